#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Godzinarz.exe, one self-contained program for 64-bit Windows, and
# packs it with the licence into a zip. The first run on a machine builds Qt
# for Windows (about an hour); later runs take a minute.
# Usage: bash scripts/build-windows.sh [build folder]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build-windows}"
bash "$ROOT/scripts/install-deps.sh" --windows
QT="$(bash "$ROOT/scripts/build-windows-qt.sh")"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$QT" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake > /dev/null
cmake --build "$BUILD" -j2 --target godzinarz
x86_64-w64-mingw32-strip "$BUILD/Godzinarz.exe"
zip="$BUILD/godzinarz-1.1-windows-x64.zip"
rm -f "$zip"
zip -j -q "$zip" "$BUILD/Godzinarz.exe" "$ROOT/LICENSE"
echo "$zip"
