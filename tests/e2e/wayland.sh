#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a Wayland session: weston's headless compositor. The main
# window must come up as a top-level window with its title and the menu
# entry's name, and draw itself. Weston lets no program other than a
# person's devices type or click, so the alarms are driven under X only; a
# Wayland client cannot place its own windows either, so the right-edge
# placement is up to the compositor there.
# With "x-server-too" the session also has an X server, as Plasma's and
# GNOME's Wayland sessions have XWayland: started as the menu starts it, the
# program runs there and its main window sits at the right edge as designed.
source "$(dirname "$0")/lib.sh"
session="${1:-wayland-only}"
if [ "$session" = x-server-too ]; then
  start_x 1024x768
else
  unset DISPLAY
fi
export XDG_RUNTIME_DIR="$WORK/runtime" WAYLAND_DISPLAY=godzinarz-test XDG_SESSION_TYPE=wayland
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --use-pixman --debug --socket="$WAYLAND_DISPLAY" \
  --idle-time=0 --width=1024 --height=768 >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(cat "$WORK/weston.log")"

if [ "$session" = x-server-too ]; then
  unset QT_QPA_PLATFORM
  start_program
  sleep 0.5
  read -r right top <<< "$(frame_right "$MAIN")"
  [ "$right" -eq 1024 ] && [ "$top" -eq 384 ] || fail "main window's frame ends at $right, top $top"
  echo "the program chose the X server: its main window at the right edge, top 384"
  xdotool key alt+k
  wait_for_exit 5
  echo PASS
  exit 0
fi

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$GODZINARZ" >"$WORK/program.log" 2>&1 &
PROGRAM=$!
PIDS+=($PROGRAM)
for _ in $(seq 200); do grep -q "wl_surface@[0-9]*\.commit" "$WORK/program.log" && break; sleep 0.05; done
sleep 1
kill -0 "$PROGRAM" || fail "the program ended: $(grep -v '^\[' "$WORK/program.log")"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Godzinarz wer. 1.1")' "$WORK/program.log" \
  || fail "no top-level window titled Godzinarz wer. 1.1"
grep -q 'set_app_id("pl.godzinarz.Godzinarz")' "$WORK/program.log" \
  || fail "the window does not name its menu entry"

mkdir "$WORK/shot"
(cd "$WORK/shot" && weston-screenshooter) || fail "no screenshot"
maroon=$(python3 "$(dirname "$0")/count_colour.py" "$WORK"/shot/*.png 800000)
echo "the main window drew ${maroon} pixels of its maroon panels"
[ "$maroon" -gt 20000 ] || fail "the main window is not drawn"
warnings=$(grep -v '^\[' "$WORK/program.log" || true)
[ -z "$warnings" ] || fail "the program complained: $warnings"
echo PASS
