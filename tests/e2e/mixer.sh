#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The output was left muted at 10 % (or, on a sink of four channels, muted
# at unequal levels, one of them high): the reminder still rings out loud,
# the sink unmuted and each channel at 70 % or its own higher level while it
# rings, and it gets back exactly what it had when the alarm is turned off
# or the program is ended by a signal or the loss of its display; a level
# the person sets while it rings is theirs to keep, channel by channel. The
# same on ALSA's default card, through its mixer.
source "$(dirname "$0")/message_mode_lib.sh"
how="${1:?dismissed, ended, display, changed, apart, channels or alsa}"
start_x; start_sound
# The melody on ALSA's default card where no sound server answers: the
# card's own mixer is the one raised and given back.
[ "$how" = alsa ] && use_alsa_default_device
sink=nullsink
levels=(10% 10%)
if [ "$how" = channels ]; then
  pactl load-module module-null-sink sink_name=quad channels=4 \
    channel_map=front-left,front-right,rear-left,rear-right > /dev/null
  pactl set-default-sink quad
  run_sink_once quad
  sink=quad
  levels=(10% 20% 85% 30%)
fi
[ "$how" = apart ] && levels=(10% 40%)
before=$(set_output_muted "$sink" "${levels[@]}")
echo "before: $before"
[ "$sink" = nullsink ] && start_recorder
start_program
reminder=$(arm_message_alarm)
sleep 1.5
during=$(mixer "$sink")
echo "while ringing: $during"
heard="Mute: no "
for level in "${levels[@]}"; do heard+="$(( ${level%\%} > 70 ? ${level%\%} : 70 ))% "; done
[ "$during" = "$heard" ] || fail "while the alarm rang the sink was \"$during\", not \"$heard\""
expected=$before
case "$how" in
  changed)
    pactl set-sink-volume "$sink" 50%
    expected="Mute: yes 50% 50% " ;;
  apart)
    # The left channel moved by the person; the right one left alone.
    pactl set-sink-volume "$sink" 50% 70%
    expected="Mute: yes 50% 40% " ;;
esac
sleep 1.5
if [ "$how" = ended ]; then
  kill -TERM "$PROGRAM"
  wait "$PROGRAM" || true
elif [ "$how" = display ]; then
  kill "$(cat "$WORK/Xvfb.pid")"
  wait "$PROGRAM" || true
else
  dismiss "$reminder" click
fi
after=$(mixer "$sink")
echo "after: $after"
[ "$after" = "$expected" ] || fail "the sink was left at \"$after\", not \"$expected\""
case "$how" in dismissed|alsa) check_recorded_melody ;; esac
echo PASS
