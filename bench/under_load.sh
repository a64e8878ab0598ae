#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The melody under a desktop's load (bench/load.sh), beside a control: the
# reminder rings for a series, then paplay plays the same melody from a file
# (bench/melody_timing.py write), in turn, recorded alike from the sink's
# monitor; each pass's and each note's error from its planned place is
# printed for both. Then a series of reminders under the same load, each
# one's first sound timed from its second on the sink's own sample clock
# (bench/stamped_recorder.py), which a recorder starved by the load does not
# move. On PulseAudio and on PipeWire. Given another build of the program,
# it is measured beside this one, in turn, in the same run.
# Usage: bash bench/under_load.sh [build folder] [other godzinarz]
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
SERIES_SECONDS=20
ROUNDS=2
REMINDERS=16

COMPARED="${2:-}"
if [ -z "${SOUND_SERVER:-}" ]; then
  install_and_build
  on_two_cores "$@"
  echo "Machine: $(nproc) cores, $(uname -sr); load: an emulated machine (QEMU, TCG) running flat out," \
    "two busy loops and a churn of short processes; series of $SERIES_SECONDS s"
  for server in ${UNDER_LOAD_SERVERS:-pulseaudio pipewire}; do
    echo
    SOUND_SERVER=$server bash "$0" "$BUILD" "$COMPARED"
  done
  exit 0
fi

source "$ROOT/tests/e2e/lib.sh"
source "$ROOT/bench/load.sh"
start_x >&2
start_sound >&2
rate=44100
[ "$SOUND_SERVER" = pipewire ] && rate=$PIPEWIRE_RATE
python3 "$ROOT/bench/melody_timing.py" write "$rate" "$SERIES_SECONDS" "$WORK/melody.wav"

start_recording() { # FILE
  python3 "$ROOT/bench/stamped_recorder.py" nullsink.monitor "$rate" "$1" &
  RECORDING=$!
  PIDS+=($RECORDING)
  # A recorder that has just attached holds the null sink back for a moment.
  sleep 2
}
stop_recording() {
  sleep 0.5
  kill -INT "$RECORDING"
  wait "$RECORDING" 2>/dev/null || true
}

ring_reminder() { # FILE
  start_recording "$1"
  start_program >&2
  type_alarm_time 2 > /dev/null
  click_message_mode
  click_ok
  local reminder
  reminder=$(wait_for_window "^Przypominam$" 10)
  sleep "$SERIES_SECONDS"
  click_dismiss "$reminder"
  wait_for_exit 10
  stop_recording
}

play_control() { # FILE
  start_recording "$1"
  paplay --property=media.role=alarm "$WORK/melody.wav"
  stop_recording
}

start_desktop_load
declare -A PROGRAMS=([program]=$GODZINARZ [compared]=$COMPARED)
players=(program)
[ -n "$COMPARED" ] && players+=(compared)
declare -A FIGURE
columns=()
for round in $(seq "$ROUNDS"); do
  for who in "${players[@]}" paplay; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    if [ "$who" = paplay ]; then
      play_control "$WORK/$who-$round.wav"
    else
      GODZINARZ=${PROGRAMS[$who]} ring_reminder "$WORK/$who-$round.wav"
    fi
    column="$who, $round"
    columns+=("$column")
    FIGURE[$column.load]=$load
    while read -r key value; do FIGURE[$column.$key]=$value; done \
      < <(python3 "$ROOT/bench/melody_timing.py" passes "$WORK/$who-$round.wav")
  done
done

# The reminders' first sounds, one recording for the series, the programs
# taking turns.
start_recording "$WORK/reminders.wav"
declare -A SECONDS_OF
for i in $(seq "$REMINDERS"); do
  who=${players[$((i % ${#players[@]}))]}
  GODZINARZ=${PROGRAMS[$who]} start_program >&2
  second=$(type_alarm_time 3)
  click_message_mode
  click_ok
  reminder=$(wait_for_window "^Przypominam$" 10)
  SECONDS_OF[$who]+="$second "
  sleep 1.5
  click_dismiss "$reminder"
  wait_for_exit 10
done
stop_recording

server=PulseAudio
[ "$SOUND_SERVER" = pipewire ] && server=PipeWire
printf '| %s, ms | %s |\n' "$server" "$(printf '%s | ' "${columns[@]}" | sed 's/ | $//')"
printf '|---|%s\n' "$(printf -- '---|%.0s' "${columns[@]}")"
for figure in "whole passes:passes" "passes lost or doubled:lost" "pass start, median error:pass.median" \
  "pass start, worst error:pass.worst" "note edge, median error:note.median" "note edge, worst error:note.worst" \
  "note length, median error:length.median" "note length, worst error:length.worst" "load average at the start:load"; do
  IFS=: read -r label key <<< "$figure"
  printf '| %s |' "$label"
  for column in "${columns[@]}"; do printf ' %s |' "${FIGURE[$column.$key]:-–}"; done
  echo
done
for who in "${players[@]}"; do
  # shellcheck disable=SC2086
  python3 "$ROOT/bench/melody_timing.py" first-sound "$WORK/reminders.wav" ${SECONDS_OF[$who]} > "$WORK/first-$who"
  echo
  echo "$server, $who, reminders under the same load: first sound after the second" \
    "$(tr '\n' ' ' < "$WORK/first-$who")ms (median / 95th percentile / worst: $(percentiles "$WORK/first-$who"))"
done
