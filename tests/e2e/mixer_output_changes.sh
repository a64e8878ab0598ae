#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two outputs, both left muted at 10 %. While the reminder rings, its stream
# is moved to the other output (as the desktop's sound settings move it), or
# the output it plays on goes away (a headset unplugged). The melody goes on
# on the other output, each output is loud only while it carries the melody,
# and both are left as the person had them.
source "$(dirname "$0")/message_mode_lib.sh"
how="${1:?moved or removed}"
start_x; start_sound
pactl load-module module-null-sink sink_name=spare > /dev/null
for sink in nullsink spare; do
  pactl set-sink-volume "$sink" 10%
  pactl set-sink-mute "$sink" 1
done
before="Mute: yes 10% 10% "
loud="Mute: no 70% 70% "

# The name of the output the program's stream plays on, and the module that
# made it.
stream_sink() {
  local index
  index=$(pactl list short sink-inputs | awk -v s="$(program_stream)" '$1 == s { print $2 }')
  pactl list short sinks | awk -v i="$index" '$1 == i { print $2 }'
}
sink_module() { # SINK
  pactl list sinks | awk -v name="$1" '/^\tName: / { found = ($2 == name) } found && /Owner Module:/ { print $3; exit }'
}

start_program
reminder=$(arm_message_alarm)
sleep 1.5
ringing=$(stream_sink)
other=nullsink
[ "$ringing" = nullsink ] && other=spare
[ "$(mixer "$ringing")" = "$loud" ] || fail "the output ringing was \"$(mixer "$ringing")\""
[ "$(mixer "$other")" = "$before" ] || fail "the other output was changed to \"$(mixer "$other")\""
RECORD_SINK=$other start_recorder
case "$how" in
  moved) pactl move-sink-input "$(program_stream)" "$other" ;;
  removed) pactl set-default-sink "$other"; pactl unload-module "$(sink_module "$ringing")" ;;
esac
sleep 4
kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended when its output changed"
[ "$(mixer "$other")" = "$loud" ] || fail "the output now ringing was \"$(mixer "$other")\""
if [ "$how" = moved ]; then
  [ "$(mixer "$ringing")" = "$before" ] || fail "the output left behind was \"$(mixer "$ringing")\""
fi
echo "the melody went from $ringing to $other, which was raised$([ "$how" = moved ] && echo "; $ringing given back")"
dismiss "$reminder" click
for sink in "$other" $([ "$how" = moved ] && echo "$ringing"); do
  [ "$(mixer "$sink")" = "$before" ] || fail "$sink was left at \"$(mixer "$sink")\""
done
# Heard on the new output: the melody's notes, each at least once. (Their
# lengths just after a move are not checked: the new output's delay is
# learnt from the server's next reports.)
sleep 0.3
kill -INT "$RECORDER"; wait "$RECORDER" || true
python3 "$(dirname "$0")/analyse_sound.py" "$WORK/rec.wav" | python3 -c '
import json, sys
heard = sorted({round(note["frequency"]) for note in json.load(sys.stdin) if note["frequency"]})
missing = [f for f in (932, 988, 1046) if not any(abs(h - f) < f * 0.02 for h in heard)]
sys.exit(f"FAIL: the new output never played {missing} Hz; heard {heard}" if missing else 0)'
echo PASS
