#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the alarm costs on each sound server a desktop runs, side by side in
# one run: PulseAudio, and PipeWire with its PulseAudio service (pipewire,
# wireplumber and pipewire-pulse together), both with the tests' settings (a
# 48 kHz graph in cycles of 1024 frames or more) and as Debian ships it. For
# a series while the reminder rings and one while the alarm is armed: the
# CPU of the program and of the server's processes, and every thread's
# voluntary and nonvoluntary switches a second (bench/cost_sampler.py).
# Given another build of the program, it is measured beside this one, in
# turn, in the same run. Usage: bash bench/sound_servers.sh [build folder]
# [other godzinarz]
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
SERIES_SECONDS=30
SERVERS=(pulseaudio pipewire pipewire-stock)
declare -A SERVER_NAME=([pulseaudio]="PulseAudio" [pipewire]="PipeWire" [pipewire-stock]="PipeWire as Debian ships it")
COMPARED="${2:-}"
WHO=(program)
[ -n "$COMPARED" ] && WHO+=(compared)

# The parent builds, runs one child per server and prints the table.
if [ -z "${SOUND_SERVER:-}" ]; then
  install_and_build
  declare -A FIGURE
  for server in "${SERVERS[@]}"; do
    settings=
    [ "$server" = pipewire-stock ] && settings=stock
    while read -r key value; do FIGURE[$server.$key]=$value; done \
      < <(SOUND_SERVER=${server%-stock} PIPEWIRE_SETTINGS=$settings bash "$0" "$BUILD" "$COMPARED")
  done
  echo "Machine: $(nproc) cores, $(uname -sr); series of $SERIES_SECONDS s; Xvfb and openbox;" \
    "the tests' PipeWire at $(awk -F= '/^PIPEWIRE_RATE=/ { print $2 }' "$ROOT/tests/e2e/lib.sh") Hz" \
    "${COMPARED:+; compared: $COMPARED}"
  echo
  header="| figure |" rule="|---|"
  for server in "${SERVERS[@]}"; do
    for who in "${WHO[@]}"; do
      header+=" ${SERVER_NAME[$server]}${COMPARED:+, $who} |"
      rule+="---|"
    done
  done
  echo "$header"
  echo "$rule"
  for series in ringing armed; do
    for figure in "program CPU:program.cpu: %" "server CPU, all its processes:server.cpu: %" \
      "program thread switches per second:program.wakeups:" "server thread switches per second:server.wakeups:" \
      "load average:load:"; do
      IFS=: read -r label key suffix <<< "$figure"
      printf '| %s, %s |' "$label" "$series"
      for server in "${SERVERS[@]}"; do
        for who in "${WHO[@]}"; do printf ' %s%s |' "${FIGURE[$server.$who.$series.$key]:-–}" "$suffix"; done
      done
      echo
    done
  done
  exit 0
fi

source "$ROOT/tests/e2e/lib.sh"
measure_series() { # WHO SERIES
  local servers program server
  mapfile -t servers < <(sound_server_pids)
  {
    read -r -a program
    read -r -a server
  } < <(sample_costs "$SERIES_SECONDS" "$PROGRAM" "${servers[@]}")
  echo "$1.$2.program.cpu ${program[0]}"
  echo "$1.$2.server.cpu ${server[0]}"
  echo "$1.$2.program.wakeups ${program[1]}"
  echo "$1.$2.server.wakeups ${server[1]}"
  echo "$1.$2.load $(cut -d' ' -f1 /proc/loadavg)"
}

start_x >&2
start_sound >&2
declare -A PROGRAMS=([program]=$GODZINARZ [compared]=$COMPARED)
for who in "${WHO[@]}"; do
  GODZINARZ=${PROGRAMS[$who]}
  start_program >&2
  type_alarm_time 2 > /dev/null
  click_message_mode
  click_ok
  wait_for_window "^Przypominam$" 6 > /dev/null
  sleep 2
  measure_series "$who" ringing
  kill "$PROGRAM"; wait "$PROGRAM" 2>/dev/null || true
  # The stream closes a few seconds after the last note.
  start_program >&2
  type_text "$(date -d '-1 hour' +%H%M%S)"
  type_file_path /bin/true
  click_ok
  sleep 5
  measure_series "$who" armed
  kill "$PROGRAM"; wait "$PROGRAM" 2>/dev/null || true
done
