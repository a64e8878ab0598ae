#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GNOME's Wayland session: mutter, headless, with its XWayland and its own
# session bus, and the environment a login sets. Started as the menu starts
# it, the program runs through XWayland and holds there as on any desktop
# (desktop_lib.sh); and displays powered down before the alarm are on again
# at the alarm.
source "$(dirname "$0")/desktop_lib.sh"
start_login_session wayland GNOME

mark_before_xwayland
mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display "$WAYLAND_DISPLAY" \
  > "$WORK/mutter.log" 2>&1 &
PIDS+=($!)
wait_for_xwayland "$WORK/mutter.log"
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
before_alarm() {
  power_save_mode 3
  [ "$(power_save_mode)" = 3 ] || fail "the displays could not be powered down here"
}
after_alarm() {
  [ "$(power_save_mode)" = 0 ] || fail "the displays stayed powered down: mode $(power_save_mode)"
  echo "the displays were powered on for the alarm"
}

check_desktop
echo PASS
