#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An X11 session of another desktop: its window manager (xfwm4 for Xfce,
# kwin_x11 for Plasma) on an X server of 1280x800, with the session's bus
# and the environment a login sets; the program holds there as on any
# desktop (desktop_lib.sh).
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
echo PASS
