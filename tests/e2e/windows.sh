#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A person opens the help with "Pomoc": it shows at the top right of the
# desktop and Escape closes it. Then message mode is armed and the reminder
# window comes up above the others. The desktop is one screen of 1024x768,
# or with "two-screens" a 1024x768 and a 1280x800 screen side by side, whose
# right edge is the right screen's, or with "small-screen" a 640x480 screen
# at 200 % scale, smaller than the windows: each stays whole on the screen.
# With "scaled-150" or "scaled-200", a 1280x800 desktop at that scale. With
# a folder given, the three windows' pictures are saved there (the README's
# screenshots, and the scaled windows' to be looked at).
source "$(dirname "$0")/lib.sh"
desktop="${1:-one-screen}"
shots="${2:-}"
[ -z "$shots" ] || mkdir -p "$shots"
case "$desktop" in
  one-screen) start_x 1024x768; desktop_right=1024 main_top=384 ;;
  two-screens) start_two_screens; desktop_right=2304 main_top=400 ;;
  scaled-150|scaled-200)
    # A 1280x800 desktop at 150 % or 200 %: every figure, in device pixels,
    # that many times as large.
    percent="${desktop#scaled-}"
    start_x "$((1280 * percent / 100))x$((800 * percent / 100))"
    desktop_right=$((1280 * percent / 100)) main_top=$((400 * percent / 100)) edge_slack=1
    export QT_SCALE_FACTOR="$(awk -v p="$percent" 'BEGIN { print p / 100 }')" ;;
  small-screen)
    start_x 640x480; desktop_right=640 main_top=
    # A frame of 1 device pixel a side is half a pixel to the program, and
    # each half is rounded: a frame's edge may end up to two device pixels
    # short of the screen's edge, or past it.
    edge_slack=2
    export QT_SCALE_FACTOR=2 ;;
  *) fail "unknown desktop $desktop" ;;
esac
start_sound
start_program

grab() { # WINDOW NAME
  [ -n "$shots" ] || return 0
  local id="$1" frame left right top bottom x y w h
  read -r left right top bottom <<< "$(frame_extents "$id")"
  read -r x y w h <<< "$(window_geometry "$id")"
  frame="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
  import -window root -crop "$frame" +repage "$shots/$2.png"
}


at_right_edge() { # RIGHT
  [ "$1" -le "$desktop_right" ] && [ "$1" -ge $((desktop_right - ${edge_slack:-0})) ]
}

# Fails unless the whole frame lies on the screen, in small-screen, to the
# rounding of its half-pixel sides.
check_on_screen() { # WINDOW NAME
  [ "$desktop" = small-screen ] || return 0
  local left right top bottom x y w h
  read -r left right top bottom <<< "$(frame_extents "$1")"
  read -r x y w h <<< "$(window_geometry "$1")"
  [ $((x - left)) -ge -"$edge_slack" ] && [ $((y - top)) -ge -"$edge_slack" ] \
    && [ $((x + w + right)) -le $((640 + edge_slack)) ] && [ $((y + h + bottom)) -le $((480 + edge_slack)) ] \
    || fail "$2 reaches off the screen: ${w}x${h}+${x}+${y}, frame $left $right $top $bottom"
}

sleep 0.5
read -r right top <<< "$(frame_right "$MAIN")"
at_right_edge "$right" || fail "main window's right edge at $right"
[ -z "$main_top" ] || [ "$top" -eq "$main_top" ] || fail "main window's top at $top"
check_on_screen "$MAIN" "the main window"
grab "$MAIN" main-window

# Windows from the bottom of the stack to the top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
above() { # WINDOW OTHER: whether WINDOW is stacked above OTHER
  stacking | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" \
    '{ for (i = 1; i <= NF; i++) { if ($i == a) ia = i; if ($i == b) ib = i } } END { exit !(ia > ib) }'
}

xdotool key alt+p
help=$(wait_for_window "^Pomoc$")
sleep 0.5
above "$help" "$MAIN" || fail "the help window is under the main window: $(stacking)"
read -r right top <<< "$(frame_right "$help")"
at_right_edge "$right" || fail "help window's right edge at $right"
[ "$top" -eq 0 ] || fail "help window's top at $top"
check_on_screen "$help" "the help window"
grab "$help" help-window
xdotool key Escape
wait_gone "$help"

xdotool key alt+w
dialog=$(wait_for_window "^Otwarcie pliku wykonywalnego$")
sleep 0.5
check_on_screen "$dialog" "the file dialog"
above "$dialog" "$MAIN" || fail "the file dialog is under the main window: $(stacking)"
xdotool key Escape
wait_gone "$dialog"

# Maximized by the window manager, as a taskbar's menu asks it (openbox
# offers no title double-click for a window without a maximize button): the
# window goes back to its size and place.
read -r x y w h <<< "$(window_geometry "$MAIN")"
wmctrl -i -r "$MAIN" -b add,maximized_vert,maximized_horz
sleep 1
read -r x2 y2 w2 h2 <<< "$(window_geometry "$MAIN")"
[ "${w2}x$h2+$x2+$y2" = "${w}x$h+$x+$y" ] || fail "after maximizing, the main window is ${w2}x$h2+$x2+$y2, not ${w}x$h+$x+$y"

# By keyboard, which reaches the controls however the window is scaled:
# back to the mode pair, Down to "Pokaz komunikatu", Alt+O for "OK".
type_alarm_time 2 >/dev/null
xdotool key shift+Tab Down alt+o
reminder=$(wait_for_window "^Przypominam$" 6)
sleep 0.5
xprop -id "$reminder" _NET_WM_STATE | grep -q ABOVE || fail "the reminder is not kept on top"
check_on_screen "$reminder" "the reminder"
grab "$reminder" reminder-window
xdotool key Tab
wait_for_exit 5
echo PASS
