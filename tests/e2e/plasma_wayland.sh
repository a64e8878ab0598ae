#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plasma's Wayland session: KWin, on a virtual screen, with its XWayland and
# the session's own bus, and the environment a login sets. Started as the
# menu starts it, the program runs through XWayland and holds there as on
# any desktop (desktop_lib.sh).
source "$(dirname "$0")/desktop_lib.sh"
start_login_session wayland KDE

# The installed KWin carries a file capability, which some sandboxes refuse
# to execute; a copy carries none and needs none here.
cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland"
mark_before_xwayland
"$WORK/kwin_wayland" --virtual --xwayland --width 1280 --height 800 \
  --socket "$WAYLAND_DISPLAY" > "$WORK/kwin.log" 2>&1 &
PIDS+=($!)
wait_for_xwayland "$WORK/kwin.log"
for _ in $(seq 200); do wm_running && break; sleep 0.05; done
wm_running || fail "KWin does not manage XWayland's windows: $(tail -5 "$WORK/kwin.log")"
sleep 1
check_desktop
echo PASS
