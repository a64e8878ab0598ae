#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# QT_QPA_PLATFORM=wayland set for every program, where no Wayland compositor
# runs. With an X server named in DISPLAY the program runs there, its main
# window at the right edge as designed; with none, it ends saying which
# compositor and which X server it could not reach.
source "$(dirname "$0")/lib.sh"
export QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$WORK/runtime"
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
mkdir -m 700 "$XDG_RUNTIME_DIR"

case "${1:?x-server or nothing}" in
  x-server)
    start_x 1024x768
    start_program
    read -r right top <<< "$(frame_right "$MAIN")"
    [ "$right" -eq 1024 ] && [ "$top" -eq 384 ] || fail "main window's frame ends at $right, top $top"
    echo "the program ran on the X server: its main window at the right edge"
    xdotool key alt+k
    wait_for_exit 5
    ;;
  nothing)
    # A display no X server serves.
    number=90
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    status=0
    DISPLAY=":$number" timeout 20 "$GODZINARZ" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -eq 1 ] || fail "ended with status $status: $(cat "$WORK/err")"
    said=$(grep '^Godzinarz:' "$WORK/err") || fail "said nothing of its own: $(cat "$WORK/err")"
    echo "it said: $said"
    for reason in "kompozytor Waylanda „wayland-0” (zmienna WAYLAND_DISPLAY) nie odpowiada" \
                  "serwer X „:$number” (zmienna DISPLAY) nie odpowiada"; do
      [[ "$said" == *"$reason"* ]] || fail "the reason \"$reason\" is not given"
    done
    ;;
esac
echo PASS
