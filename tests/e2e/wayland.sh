#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a Wayland session: weston's headless compositor. The main
# window must come up as a top-level window with its title and the menu
# entry's name, and draw itself. Weston lets no program other than a
# person's devices type or click, so the alarms are driven under X only; a
# Wayland client cannot place its own windows either, so the right-edge
# placement is up to the compositor there.
source "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR="$WORK/runtime" WAYLAND_DISPLAY=godzinarz-test
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
weston --backend=headless-backend.so --use-pixman --debug --socket="$WAYLAND_DISPLAY" \
  --idle-time=0 --width=1024 --height=768 >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(cat "$WORK/weston.log")"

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
