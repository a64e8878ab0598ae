#!/bin/bash
# A person opens the help with "Pomoc": it shows at the top right of the
# desktop and Escape closes it. Then message mode is armed and the reminder
# window comes up above the others. The desktop is one screen of 1024x768,
# or with "two-screens" a 1024x768 and a 1280x800 screen side by side, whose
# right edge is the right screen's. With a folder given, the three windows'
# pictures are saved there (the README's screenshots).
source "$(dirname "$0")/lib.sh"
desktop="${1:-one-screen}"
shots="${2:-}"
case "$desktop" in
  one-screen) start_x 1024x768; desktop_right=1024 main_top=384 ;;
  two-screens) start_two_screens; desktop_right=2304 main_top=400 ;;
  *) fail "unknown desktop $desktop" ;;
esac
start_program

# Prints the window manager's frame extents: left right top bottom. The
# manager sets them a moment after the window is mapped.
frame_extents() { # WINDOW
  for _ in $(seq 100); do
    if xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then
      xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'
      return
    fi
    sleep 0.05
  done
  fail "window $1 got no frame"
}

grab() { # WINDOW NAME
  [ -n "$shots" ] || return 0
  local id="$1" frame left right top bottom x y w h
  read -r left right top bottom <<< "$(frame_extents "$id")"
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ { print $4 }')
  w=$(xwininfo -id "$id" | awk '/Width/ { print $2 }')
  h=$(xwininfo -id "$id" | awk '/Height/ { print $2 }')
  frame="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
  import -window root -crop "$frame" +repage "$shots/$2.png"
}

frame_right() { # WINDOW: outer right edge and top of the frame
  local extents left right top x y w
  extents=$(frame_extents "$1")
  read -r left right top _ <<< "$extents"
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $4 }')
  w=$(xwininfo -id "$1" | awk '/Width/ { print $2 }')
  echo "$((x + w + right)) $((y - top))"
}

sleep 0.5
read -r right top <<< "$(frame_right "$MAIN")"
[ "$right" -eq "$desktop_right" ] || fail "main window's right edge at $right"
[ "$top" -eq "$main_top" ] || fail "main window's top at $top"
grab "$MAIN" main-window

xdotool key alt+p
help=$(wait_for_window "^Pomoc$")
sleep 0.5
read -r right top <<< "$(frame_right "$help")"
[ "$right" -eq "$desktop_right" ] || fail "help window's right edge at $right"
[ "$top" -eq 0 ] || fail "help window's top at $top"
grab "$help" help-window
xdotool key Escape
wait_gone "$help"

type_alarm_time 2 >/dev/null
click_in_main 46 56   # "Pokaz komunikatu"
click_in_main 292 23  # "OK"
reminder=$(wait_for_window "^Przypominam$" 6)
sleep 0.5
xprop -id "$reminder" _NET_WM_STATE | grep -q ABOVE || fail "the reminder is not kept on top"
grab "$reminder" reminder-window
xdotool key Tab
wait_for_exit 5
echo PASS
