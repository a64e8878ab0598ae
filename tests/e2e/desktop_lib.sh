# SPDX-License-Identifier: GPL-3.0-or-later
# What a person sees of the program on a desktop, checked the same way on
# each: the main window at the right edge at top 400 and kept above; a
# message alarm armed, then a full-screen terminal given the focus: at the
# alarm the reminder is the top window, has the focus or asks for attention,
# and "Wyłącz alarm" (a click) ends the program; file mode runs a program at
# its second. The screen is 1280x800.
# A test may define before_alarm and after_alarm to check more around the
# alarm.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# What a login into the desktop's session sets: the session's kind, the
# desktop's name, a runtime folder, the session's own bus, and for Wayland
# the compositor's socket name. The display comes with the session's server.
start_login_session() { # x11|wayland DESKTOP
  export XDG_SESSION_TYPE="$1" XDG_CURRENT_DESKTOP="$2" XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY QT_QPA_PLATFORM
  [ "$1" = wayland ] && export WAYLAND_DISPLAY="godzinarz-$2"
  start_bus DBUS_SESSION_BUS_ADDRESS
}

# Marks the moment before a compositor starts, for wait_for_xwayland.
mark_before_xwayland() { touch "$WORK/before-xwayland"; }

# Points DISPLAY at the compositor's XWayland: the X socket made since the
# mark. By name alone it might be missed: a display number an earlier server
# left behind is taken again, its socket made anew.
wait_for_xwayland() { # COMPOSITOR_LOG
  local socket=
  for _ in $(seq 300); do
    socket=$(find /tmp/.X11-unix -name 'X*' -newer "$WORK/before-xwayland" 2>/dev/null | head -1)
    [ -n "$socket" ] && break
    sleep 0.05
  done
  [ -n "$socket" ] || fail "no XWayland started: $(tail -5 "$1")"
  export DISPLAY=":${socket##*/X}"
}

top_window() { xprop -root _NET_CLIENT_LIST_STACKING | awk '{ print $NF }'; }
same_window() { [ $(($1)) -eq $(($2)) ]; }

check_desktop() {
  # Where nothing could play the melody, arming would say so first.
  start_sound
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
  local terminal reminder
  terminal=$(wait_for_window "^xterm$")
  xdotool windowactivate "$terminal" 2>/dev/null || true
  sleep 0.5
  same_window "$(xdotool getactivewindow)" "$terminal" || fail "the terminal did not take the focus"
  if declare -F before_alarm > /dev/null; then before_alarm; fi
  reminder=$(wait_for_window "^Przypominam$" 10)
  sleep 0.5
  if declare -F after_alarm > /dev/null; then after_alarm; fi
  same_window "$(top_window)" "$reminder" || fail "the reminder is not above the full-screen terminal"
  # Coming up long after the last click, it may be refused the focus; then
  # it asks for attention, half a second after it shows.
  sleep 0.7
  if same_window "$(xdotool getactivewindow)" "$reminder"; then
    echo "the reminder has the focus"
  else
    xprop -id "$reminder" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION \
      || fail "the reminder has neither the focus nor asks for attention"
    echo "the reminder asks for attention without the focus"
  fi
  click_dismiss "$reminder"
  wait_for_exit 5
  echo "over a full-screen terminal with the focus: the reminder on top, dismissed by a click"

  local target_program="$WORK/alarm program.sh"
  printf '#!/bin/sh\ntouch "%s/ran"\n' "$WORK" > "$target_program"
  chmod +x "$target_program"
  start_program
  type_alarm_time 3 > /dev/null
  type_file_path "$target_program"
  xdotool key alt+o
  wait_for_exit 10
  [ -f "$WORK/ran" ] || fail "the chosen program did not run"
  echo "file mode ran the program and ended"
}
