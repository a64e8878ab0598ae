#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A person picks a program in the file dialog, sets the time a few seconds
# ahead and presses OK: the window minimizes, the program runs at that second
# and Godzinarz ends, leaving nothing in the person's home folder: an empty
# one, one it may not write to, or none at all.
source "$(dirname "$0")/lib.sh"
home="${1:?empty, read-only or missing}"
start_x

export HOME="$WORK/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
case "$home" in
  empty) mkdir "$HOME" ;;
  # Root writes wherever the rights say not: the folder is mounted read-only.
  read-only)
    mkdir "$HOME"
    cat > "$WORK/read-only-home" <<SH
#!/bin/sh
exec unshare -m sh -c 'mount --bind "\$HOME" "\$HOME" && mount -o remount,bind,ro "\$HOME" && exec "\$0"' "$GODZINARZ"
SH
    chmod +x "$WORK/read-only-home"
    GODZINARZ="$WORK/read-only-home" ;;
  missing) ;;
  *) fail "unknown home folder $home" ;;
esac

target_program="$WORK/files/moj budzik.sh"
mkdir -p "$WORK/files"
printf '#!/bin/sh\ndate +%%s.%%N > "%s/ran"\n' "$WORK" > "$target_program"
chmod +x "$target_program"

start_program
target=$(type_alarm_time 4)
xdotool key alt+w
dialog=$(wait_for_window "^Otwarcie pliku wykonywalnego$")
type_text "$target_program"
sleep 0.3
xdotool key Return
wait_gone "$dialog"
click_ok
sleep 0.5
xprop -id "$MAIN" _NET_WM_STATE | grep -q HIDDEN || fail "the main window did not minimize"
wait_for_exit 10
[ -f "$WORK/ran" ] || fail "the chosen program did not run"
late_ms=$(awk -v ran="$(cat "$WORK/ran")" -v target="$target" 'BEGIN { printf "%d", (ran - target) * 1000 }')
echo "program started ${late_ms} ms after its second began"
[ "$late_ms" -ge 0 ] && [ "$late_ms" -lt 500 ] || fail "started ${late_ms} ms after the second"
if [ -d "$HOME" ]; then
  left=$(find "$HOME" -mindepth 1)
  [ -z "$left" ] || fail "left in the home folder: $left"
fi
echo "PASS"
