#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Godzinarz (the program alone, as a release)
# and installs it, through sudo only where the user is not root. With
# --build-only the package is left in build-pkg/ and nothing is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
bash scripts/install-deps.sh --package
# Every file of the package dated by the last commit, so that two builds of
# one commit are the same; from a source archive, by its own files' date.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s -r CMakeLists.txt)
  export SOURCE_DATE_EPOCH
fi
cmake -S . -B build-pkg -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
cmake --build build-pkg -j"$(nproc)"
(cd build-pkg && cpack > /dev/null)
package=$(ls build-pkg/godzinarz_*.deb)
echo "The package is $PWD/$package."
if [ "${1:-}" != --build-only ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "./$package"
  echo "Installed: start Godzinarz from the menu (Utility, Clock) or with godzinarz."
fi
