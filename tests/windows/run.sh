#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles the Windows program's system calls with MinGW-w64 and runs
# their test under Wine, in a Wine prefix of its own.
set -euo pipefail
QT_HEADERS="${1:?the host Qt include directory}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

cmake -S "$here" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw-w64.cmake" \
  -DQT_HEADERS="$QT_HEADERS" > /dev/null
cmake --build "$work/build" -j2

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
wine "$work/build/tst_windows.exe" "$(winepath -w "$work/build/leave_trace.exe")"
