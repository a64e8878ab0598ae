#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Godzinarz (the program alone: no tests
# and no benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Configured once; a later build reconfigures by itself where it must.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2
cat <<TEXT

Godzinarz is $PWD/build/godzinarz: start it again from there, or install
it as a Debian package for the menu, the icon and the manual page (see
"Installing" in README.md). Starting it now.
TEXT
exec ./build/godzinarz
