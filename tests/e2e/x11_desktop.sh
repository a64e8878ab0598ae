#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An X11 session of another desktop: its window manager (xfwm4 for Xfce,
# kwin_x11 for Plasma) on an X server of 1280x800, with the session's bus
# and the environment a login sets; the program holds there as on any
# desktop (desktop_lib.sh). Its help window asks to be closed, not
# minimized: xfwm4 takes its word; KWin, like openbox, lets a person
# minimize any dialog whatever it asks.
source "$(dirname "$0")/desktop_lib.sh"
manager="${1:?xfwm4 or kwin_x11}"
case "$manager" in
  xfwm4) start_login_session x11 XFCE ;;
  kwin_x11) start_login_session x11 KDE ;;
  *) fail "unknown window manager $manager" ;;
esac
start_x 1280x800 --no-wm
start_wm "$manager"
check_desktop
[ "$manager" = xfwm4 ] || { echo PASS; exit 0; }

start_program
xdotool key alt+p
help=$(wait_for_window "^Pomoc$")
sleep 0.5
actions=$(xprop -id "$help" _NET_WM_ALLOWED_ACTIONS)
echo "the help window's $actions"
grep -q _NET_WM_ACTION_CLOSE <<< "$actions" || fail "the help window cannot be closed"
! grep -q _NET_WM_ACTION_MINIMIZE <<< "$actions" || fail "the help window may be minimized"
xdotool key Escape
wait_gone "$help"
xdotool key alt+k
wait_for_exit 5
echo PASS
