#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whatever the sound server does, the alarm comes at its second, is heard or
# says it is not, and the output ends as the person had it:
#   hung            a server that takes the connection and never answers
#   stopped         the real server stopped (SIGSTOP) over arming and the
#                   alarm's second, let go while it rings
#   remembered-mute the server remembers an earlier alarm's stream muted
#                   and turned down
#   stream-killed   the server ends the melody's stream while it rings
#   server-died     the server goes away while it rings
#   server-restarted  the server restarts while it rings, and comes back
#                   with the raised level it saved (PulseAudio's own)
# No console speaker answers, as for a desktop's user.
source "$(dirname "$0")/message_mode_lib.sh"
case_="${1:?hung, stopped, remembered-mute, stream-killed, server-died or server-restarted}"

# The box that says the alarm will be silent comes within this many seconds
# of OK (the search's own limit is 2 s), and the reminder within this many
# of its second: a server that never answers held both up 20-30 s.
BOX_LIMIT_S=5
REMINDER_LIMIT_MS=2500

# The output left muted at 10 %, as the person had it; noted in BEFORE.
mute_output_low() {
  BEFORE=$(set_output_muted nullsink 10% 10%)
}

# While the alarm rings again after what the server did, it is heard.
output_heard_again() {
  local during
  during=$(mixer nullsink)
  echo "ringing again: $during"
  [ "$during" = "Mute: no 70% 70% " ] || fail "the output was \"$during\" while the alarm rang again"
}

# Turned off, the alarm leaves the output as the person had it.
dismissed_output_given_back() { # REMINDER
  dismiss "$1" click
  local after
  after=$(mixer nullsink)
  echo "after: $after"
  [ "$after" = "$BEFORE" ] || fail "the output was left at \"$after\", not \"$BEFORE\""
}

# Arms a reminder six seconds ahead where no server answers in time: the
# window goes on at once, the box comes within BOX_LIMIT_S, and the reminder
# at its second. Prints the reminder.
arm_unanswered_alarm() {
  local target clicked warning reminder late
  target=$(type_alarm_time 6)
  click_message_mode
  click_ok
  clicked=$(date +%s%N)
  # Run inside $(...), where a failure would not end the test by itself.
  warning=$(wait_for_window "^Alarm bez dźwięku$" "$BOX_LIMIT_S") || exit 1
  echo "the box came $(( ($(date +%s%N) - clicked) / 1000000 )) ms after OK" >&2
  xdotool windowactivate --sync "$warning" key Return 2>/dev/null || xdotool key Return
  wait_gone "$warning"
  reminder=$(wait_for_window "^Przypominam$" 12) || exit 1
  late=$(( ($(date +%s%N) - target * 1000000000) / 1000000 ))
  echo "the reminder came $late ms after its second" >&2
  [ "$late" -lt "$REMINDER_LIMIT_MS" ] || fail "the reminder came $late ms after its second"
  echo "$reminder"
}

# The reminder's notice that its melody does not play comes or goes within
# a few passes of the sound going or coming back.
notice() { # shown|gone
  local now
  for _ in $(seq 40); do
    now=gone
    reminder_says_silent && now=shown
    [ "$now" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the reminder's notice that its melody does not play is not $1"
}

start_x; start_accessibility_bus; launch_without_console
case "$case_" in
  hung)
    start_hung_server "$WORK/hung"
    export PULSE_SERVER="unix:$WORK/hung"
    start_program
    reminder=$(arm_unanswered_alarm)
    notice shown
    dismiss "$reminder" click ;;

  stopped)
    start_sound
    start_program
    pids=$(sound_server_pids)
    kill -STOP $pids
    reminder=$(arm_unanswered_alarm)
    notice shown
    kill -CONT $pids
    notice gone
    start_recorder
    sleep 3
    dismiss "$reminder" click
    check_recorded_melody --partial-start --min-passes 1 --unsteady ;;

  remembered-mute)
    start_sound
    [ "$SOUND_SERVER" = pulseaudio ] && pactl load-module module-stream-restore > /dev/null
    # An earlier alarm the person muted and turned down while it played.
    python3 "$(dirname "$0")/tone.py" "$WORK/earlier.wav" 440 4
    paplay --property=media.role=alarm "$WORK/earlier.wav" &
    earlier=$!
    for _ in $(seq 100); do
      stream=$(pactl list short sink-inputs | awk 'NR == 1 { print $1 }')
      [ -n "$stream" ] && break
      sleep 0.05
    done
    pactl set-sink-input-mute "$stream" 1
    pactl set-sink-input-volume "$stream" 10%
    sleep 0.5
    kill "$earlier"; wait "$earlier" 2>/dev/null || true
    start_recorder
    start_program
    reminder=$(arm_message_alarm)
    sleep 4.2
    dismiss "$reminder" click
    check_recorded_melody ;;

  stream-killed)
    start_sound
    mute_output_low
    start_program
    reminder=$(arm_message_alarm)
    sleep 1.5
    python3 "$(dirname "$0")/kill_stream.py" "$(program_stream)"
    sleep 2
    [ -n "$(program_stream)" ] || fail "the melody did not come back in a new stream"
    output_heard_again
    dismissed_output_given_back "$reminder" ;;

  server-restarted)
    # The sink's level and mute saved when the server ends, and restored
    # to the sink when it starts again.
    export PULSE_STATE_PATH="$WORK/state"
    PULSE_FIRST_MODULE=module-device-restore
    start_sound
    mute_output_low
    start_program
    reminder=$(arm_message_alarm)
    sleep 1.5
    stop_sound
    sleep 1
    start_sound
    echo "the server came back with: $(mixer nullsink)"
    sleep 2.5
    output_heard_again
    dismissed_output_given_back "$reminder" ;;

  server-died)
    start_sound
    start_program
    reminder=$(arm_message_alarm)
    sleep 1.5
    reminder_says_silent && fail "the reminder says its melody does not play while it does"
    stop_sound
    notice shown
    echo "with the server gone, the reminder says its melody does not play"
    dismiss "$reminder" click ;;
esac
echo PASS
