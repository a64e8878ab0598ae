#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles the Windows program's system calls with MinGW-w64 and runs
# their test under Wine, in a Wine prefix of its own, with a sound server of
# its own to be Wine's default output.
set -euo pipefail
QT_HEADERS="${1:?the host Qt include directory}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
xvfb=""
trap 'wineserver -k 2>/dev/null || true; pactl exit 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb"; rm -rf "$work"' EXIT

cmake -S "$here" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw-w64.cmake" \
  -DQT_HEADERS="$QT_HEADERS" > /dev/null
cmake --build "$work/build" -j2

export PULSE_SERVER="unix:$work/native"
pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=no --load="module-null-sink sink_name=output" \
  --load="module-native-protocol-unix socket=$work/native" > /dev/null 2>&1
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done

export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml="
# An X server of its own, from Wine's first start on: even a window never
# shown (the output's watch on the session's end) needs one under Wine,
# whose null driver makes none.
Xvfb -displayfd 3 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
# Wine's trace of its mixer shows each change the program asks of the output.
WINEDEBUG=-all,trace+mmdevapi wine "$work/build/tst_windows.exe" "$(winepath -w "$work/build/leave_trace.exe")" \
  2> "$work/trace"
grep -E "AEV_(SetMute|SetMasterVolumeLevelScalar)" "$work/trace" | sed 's/^[0-9a-f]*:trace:mmdevapi://' \
  || { echo "FAIL: no change of the output in Wine's trace" >&2; exit 1; }
