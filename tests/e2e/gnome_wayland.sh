#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GNOME's Wayland session: mutter, headless, with its XWayland and its own
# session bus, and the environment a login sets. Started as the menu starts
# it, the program runs through XWayland: its main window at the right edge
# at top 400, kept above. A message alarm is armed, a full-screen terminal
# takes the focus and the displays are powered down: at the alarm the
# displays are on again, the reminder is the top window, and "Wyłącz alarm"
# ends the program. Then file mode runs a program at its second.
source "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
  WAYLAND_DISPLAY=godzinarz-gnome
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus.address" 4>"$WORK/bus.pid"
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$WORK/bus.address")"
PIDS+=("$(head -1 "$WORK/bus.pid")")

x_sockets() { ls /tmp/.X11-unix 2>/dev/null | sort; }
x_sockets > "$WORK/x-before"
mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display "$WAYLAND_DISPLAY" \
  > "$WORK/mutter.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 200); do
  display=$(x_sockets | comm -13 "$WORK/x-before" - | head -1)
  [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
  sleep 0.05
done
[ -n "$display" ] || fail "mutter started no XWayland: $(tail -5 "$WORK/mutter.log")"
export DISPLAY=":${display#X}"
for _ in $(seq 100); do
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  [ -n "$XAUTHORITY" ] && export XAUTHORITY && wm_running && break
  sleep 0.05
done
wm_running || fail "mutter does not manage XWayland's windows: $(tail -5 "$WORK/mutter.log")"

power_save_mode() { # [MODE to set]
  local display_config=(--session --dest org.gnome.Mutter.DisplayConfig
    --object-path /org/gnome/Mutter/DisplayConfig)
  if [ -n "${1:-}" ]; then
    gdbus call "${display_config[@]}" --method org.freedesktop.DBus.Properties.Set \
      org.gnome.Mutter.DisplayConfig PowerSaveMode "<$1>" > /dev/null
  else
    gdbus call "${display_config[@]}" --method org.freedesktop.DBus.Properties.Get \
      org.gnome.Mutter.DisplayConfig PowerSaveMode | tr -dc '0-9-'
  fi
}
top_window() { xprop -root _NET_CLIENT_LIST_STACKING | awk '{ print $NF }'; }
same_window() { [ $(($1)) -eq $(($2)) ]; }

start_program
sleep 0.5
read -r right top <<< "$(frame_right "$MAIN")"
[ "$right" -eq 1280 ] && [ "$top" -eq 400 ] || fail "main window's frame ends at $right, top $top"
xprop -id "$MAIN" _NET_WM_STATE | grep -q ABOVE || fail "the main window is not kept above"
echo "main window at the right edge, top 400, kept above"

# Message mode by keyboard: back to the mode pair, Down, Alt+O for "OK".
type_alarm_time 5 > /dev/null
xdotool key shift+Tab Down alt+o
xterm -fullscreen > /dev/null 2>&1 &
PIDS+=($!)
terminal=$(wait_for_window "^xterm$")
xdotool windowactivate "$terminal" 2>/dev/null || true
sleep 0.5
same_window "$(xdotool getactivewindow)" "$terminal" || fail "the terminal did not take the focus"
power_save_mode 3
[ "$(power_save_mode)" = 3 ] || fail "the displays could not be powered down here"
reminder=$(wait_for_window "^Przypominam$" 10)
sleep 0.5
[ "$(power_save_mode)" = 0 ] || fail "the displays stayed powered down: mode $(power_save_mode)"
same_window "$(top_window)" "$reminder" || fail "the reminder is not above the full-screen terminal"
click_dismiss "$reminder"
wait_for_exit 5
echo "over a full-screen terminal with the focus: displays woken, reminder on top, dismissed by a click"

target_program="$WORK/alarm program.sh"
printf '#!/bin/sh\ntouch "%s/ran"\n' "$WORK" > "$target_program"
chmod +x "$target_program"
start_program
type_alarm_time 3 > /dev/null
xdotool key Tab Tab Tab Tab ctrl+a
type_text "$target_program"
xdotool key alt+o
wait_for_exit 10
[ -f "$WORK/ran" ] || fail "the chosen program did not run"
echo "file mode ran the program and ended"
echo PASS
