#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Godzinarz side by side with the smallest Qt Widgets program (an empty
# window) and with the alarm clocks a Debian desktop offers (GNOME Clocks,
# alarm-clock-applet, KAlarm), in one run on one virtual desktop and one sound
# server, measured from outside as anyone could: start-up from before the
# fork to the first window the X server maps (the first, cold round left
# out), memory as RSS and PSS, and what the program and the sound server
# cost while the alarm waits and while it rings (CPU, and every thread's
# voluntary and nonvoluntary switches read four times a second). The
# program is built Release, as its package is.
# Usage: bash bench/peers.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/prepare.sh"

# The peers keep their alarms in GSettings, served on the session bus: a
# private bus and settings folder keep the user's own alarms out of it.
if [ -z "${PEERS_PRIVATE_SESSION:-}" ]; then
  install_and_build
  settings="$(mktemp -d)"
  status=0
  # The bus and the services it starts talk a lot; what they said is shown
  # only when the benchmark fails.
  PEERS_PRIVATE_SESSION=1 XDG_CONFIG_HOME="$settings" dbus-run-session -- \
    bash "$0" "$BUILD" 2> "$settings/errors" || { status=$?; cat "$settings/errors" >&2; }
  rm -rf --one-file-system "$settings"
  exit "$status"
fi

source "$ROOT/tests/e2e/lib.sh"
# GTK 4 would draw through OpenGL, which Xvfb only emulates on the CPU.
export GSK_RENDERER=cairo
# GStreamer would pick PipeWire's output first; the machine's server is
# PulseAudio, as for the other programs.
export GST_PLUGIN_FEATURE_RANK=pipewiresink:NONE
SERIES_SECONDS=20
START_ROUNDS=9
# An armed peer's alarm is half a day away, never inside a series: GNOME
# Clocks keeps only the hour and minute, so a day ahead is a minute ahead.
ARMED_AHEAD=43200

PROGRAMS=(godzinarz smallest gnome-clocks alarm-clock-applet kalarm)
declare -A TITLE=([godzinarz]=Godzinarz [smallest]="smallest Qt Widgets"
  [gnome-clocks]="GNOME Clocks" [alarm-clock-applet]=alarm-clock-applet [kalarm]=KAlarm)
declare -A COMMAND=([godzinarz]="$GODZINARZ" [smallest]="$BUILD/smallest_widgets"
  [gnome-clocks]=gnome-clocks [alarm-clock-applet]=alarm-clock-applet [kalarm]=kalarm)
declare -A FIGURE

installed() { command -v "${COMMAND[$1]}" > /dev/null; }
rss_mb() { awk '/VmRSS/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status"; }
pss_mb() { awk '/^Pss:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Program and server CPU and switches over one series, and the load the
# machine carried meanwhile.
measure_series() { # KEY PID
  local servers
  mapfile -t servers < <(sound_server_pids)
  {
    read -r "FIGURE[$1.program]" "FIGURE[$1.program_wakeups]"
    read -r "FIGURE[$1.server]" "FIGURE[$1.wakeups]"
  } < <(sample_costs "$SERIES_SECONDS" "$2" "${servers[@]}")
  FIGURE[$1.load]=$(cut -d' ' -f1 /proc/loadavg)
}

launch() { # PROGRAM
  "${COMMAND[$1]}" > "$WORK/$1.log" 2>&1 &
  LAUNCHED=$!
  PIDS+=($LAUNCHED)
}

stop() { # PID
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

wait_for_stream() {
  for _ in $(seq 1200); do
    [ "$(pactl list short sink-inputs | wc -l)" -gt 0 ] && return 0
    sleep 0.1
  done
  fail "no sound within two minutes"
}

# GNOME Clocks rings at a whole minute of the day; alarm-clock-applet's
# timer at a moment in seconds.
set_gnome_clocks_alarm() { # SECONDS_AHEAD: the first whole minute at least that far
  local at
  at=$(date -d "@$(( ($(date +%s) + $1 + 59) / 60 * 60 ))" +%H:%M)
  gsettings set org.gnome.clocks alarms "[{'name': <'bench'>, 'id': <'bench'>,
    'hour': <int32 $((10#${at%:*}))>, 'minute': <int32 $((10#${at#*:}))>,
    'days': <@ai []>, 'ring_minutes': <int32 5>, 'snooze_minutes': <int32 10>}]"
}

set_applet_alarm() { # SECONDS_AHEAD
  local alarm=io.github.alarm-clock-applet.alarm:/io/github/alarm-clock-applet/alarm-0/
  gsettings set io.github.alarm-clock-applet alarms "[0]"
  gsettings set "$alarm" type timer
  gsettings set "$alarm" time "$1"
  gsettings set "$alarm" timestamp $(( $(date +%s) + $1 ))
  gsettings set "$alarm" notify-type sound
  gsettings set "$alarm" sound-file "file:///usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga"
  gsettings set "$alarm" active true
}

# KAlarm keeps its alarms in calendar files of its own, named in its
# settings, where it would otherwise start Akonadi and a database to move
# old calendars into them; its alarm is set over the session bus while it
# runs, to the minute, with a sound repeated until it is acknowledged.
KALARM_CALENDARS="$XDG_CONFIG_HOME/kalarm-calendars"
give_kalarm_calendars() {
  mkdir -p "$KALARM_CALENDARS"
  : > "$KALARM_CALENDARS/active.ics"
  local id=0 kind
  {
    echo "[General]"
    echo "LastId=3"
    for kind in Active Archived Template; do
      id=$((id + 1))
      printf '\n[Resource_%d]\nId=%d\nType=File\nPath=%s/%s.ics\nName=%s\nAlarmTypes=%s\nEnabled=%s\nStandard=%s\n' \
        "$id" "$id" "$KALARM_CALENDARS" "${kind,,}" "$kind" "$kind" "$kind" "$kind"
    done
  } > "$XDG_CONFIG_HOME/kalarmresources"
}
# KAlarm's flag for a sound repeated until the alarm is acknowledged, as
# Godzinarz's melody is (kalarmiface.h's REPEAT_SOUND); without it KAlarm
# plays the sound once and then shows a silent window.
KALARM_REPEAT_SOUND=8
set_kalarm_alarm() { # SECONDS_AHEAD: the first whole minute at least that far
  local at
  at=$(date -d "@$(( ($(date +%s) + $1 + 59) / 60 * 60 ))" +%Y-%m-%dT%H:%M)
  for _ in $(seq 100); do
    gdbus call --session -d org.kde.kalarm -o /kalarm -m org.kde.kalarm.kalarm.scheduleMessage \
      "bench" "$at" 0 "$KALARM_REPEAT_SOUND" "" "" "" "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga" 0 "" 0 0 \
      > /dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail "KAlarm took no alarm"
}
kalarm_series() {
  give_kalarm_calendars
  launch kalarm
  set_kalarm_alarm "$ARMED_AHEAD"
  sleep 2
  measure_series kalarm.armed "$LAUNCHED"
  stop "$LAUNCHED"
  give_kalarm_calendars
  launch kalarm
  set_kalarm_alarm 5
  wait_for_stream
  sleep 1
  measure_series kalarm.ringing "$LAUNCHED"
  stop "$LAUNCHED"
  sleep 1
}

# Start-up: from before the fork to the first window mapped, as the X
# server tells it, the programs taking turns so that the machine's state is
# shared alike. The first round reads every file from the disk: it is not
# counted.
measure_start_up() {
  set_gnome_clocks_alarm "$ARMED_AHEAD"
  set_applet_alarm "$ARMED_AHEAD"
  give_kalarm_calendars
  local round name took pid
  for round in $(seq 0 "$START_ROUNDS"); do
    for name in "${PROGRAMS[@]}"; do
      installed "$name" || continue
      # A program that maps no window within ten seconds gets no figure.
      read -r took pid < <("$BUILD/start_to_map" 10 "${COMMAND[$name]}" 2> "$WORK/$name.log" || true)
      PIDS+=("$pid")
      sleep 1
      if [ "$round" -gt 0 ]; then
        [ "$took" = - ] || echo "$took" >> "$WORK/$name.start"
        rss_mb "$pid" >> "$WORK/$name.rss"
        pss_mb "$pid" >> "$WORK/$name.pss"
      fi
      stop "$pid"
      sleep 0.5
    done
  done
  for name in "${PROGRAMS[@]}"; do
    installed "$name" || continue
    if [ -s "$WORK/$name.start" ]; then FIGURE[$name.start]=$(median < "$WORK/$name.start"); fi
    FIGURE[$name.rss]=$(median < "$WORK/$name.rss")
    FIGURE[$name.pss]=$(median < "$WORK/$name.pss")
  done
}

armed_godzinarz() {
  start_program
  type_text "$(date -d '-1 hour' +%H%M%S)"
  type_file_path /bin/true
  click_ok
  sleep 2
  measure_series godzinarz.armed "$PROGRAM"
  stop "$PROGRAM"
}

ringing_godzinarz() {
  start_program
  type_alarm_time 2 > /dev/null
  click_message_mode
  click_ok
  wait_for_window "^Przypominam$" 6 > /dev/null
  sleep 1
  measure_series godzinarz.ringing "$PROGRAM"
  stop "$PROGRAM"
}

armed_smallest() {
  launch smallest
  sleep 2
  measure_series smallest.armed "$LAUNCHED"
  stop "$LAUNCHED"
}

peer_series() { # PROGRAM SET_ALARM
  "$2" "$ARMED_AHEAD"
  launch "$1"
  sleep 2
  measure_series "$1.armed" "$LAUNCHED"
  stop "$LAUNCHED"
  "$2" 5
  launch "$1"
  wait_for_stream
  sleep 1
  measure_series "$1.ringing" "$LAUNCHED"
  stop "$LAUNCHED"
  sleep 1
}

cell() { # KEY [SUFFIX]
  if [ -n "${FIGURE[$1]:-}" ]; then echo "${FIGURE[$1]}${2:-}"; else echo "–"; fi
}

ratio() { # KEY of a figure, compared with the smallest program's
  local kind=${1#*.}
  [ -n "${FIGURE[$1]:-}" ] && [ -n "${FIGURE[smallest.$kind]:-}" ] || return 0
  awk -v a="${FIGURE[$1]}" -v b="${FIGURE[smallest.$kind]}" 'BEGIN { printf " (%.2f×)", a / b }'
}

sum_cell() { # SERIES: program and server CPU together
  [ -n "${FIGURE[$1.program]:-}" ] || { echo "–"; return; }
  awk -v p="${FIGURE[$1.program]}" -v s="${FIGURE[$1.server]}" 'BEGIN { printf "%.2f %% (%.2f + %.2f)", p + s, p, s }'
}

print_table() {
  local header="| figure |" rule="|---|" name
  for name in "${PROGRAMS[@]}"; do header+=" ${TITLE[$name]} |"; rule+="---|"; done
  echo "$header"
  echo "$rule"
  row "start to first window mapped (median of $START_ROUNDS)" start " ms" ratio
  row "resident memory (RSS) 1 s after start (median)" rss " MB" ratio
  row "proportional memory (PSS) 1 s after start (median)" pss " MB" ratio
  for series in armed ringing; do
    local line="| CPU $series: program + sound server |"
    for name in "${PROGRAMS[@]}"; do line+=" $(sum_cell "$name.$series") |"; done
    echo "$line"
    row "program switches per second, $series" "$series.program_wakeups"
    row "sound-server switches per second, $series" "$series.wakeups"
    row "load average during the $series series" "$series.load"
  done
}

row() { # LABEL KEY [SUFFIX] [ratio]
  local line="| $1 |" name
  for name in "${PROGRAMS[@]}"; do
    line+=" $(cell "$name.$2" "${3:-}")"
    [ -n "${4:-}" ] && line+="$(ratio "$name.$2")"
    line+=" |"
  done
  echo "$line"
}

echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(uname -sr); series of $SERIES_SECONDS s; PulseAudio with a null sink, Xvfb and openbox"
for name in "${PROGRAMS[@]}"; do installed "$name" || echo "${TITLE[$name]}: not installed, left out"; done
echo

start_x
start_sound
# As a login does: the services the bus starts for the peers (the desktop
# portal, the accessibility bus) find the display.
dbus-update-activation-environment DISPLAY GSK_RENDERER
measure_start_up
armed_smallest
armed_godzinarz
ringing_godzinarz
installed gnome-clocks && peer_series gnome-clocks set_gnome_clocks_alarm
installed alarm-clock-applet && peer_series alarm-clock-applet set_applet_alarm
installed kalarm && kalarm_series
print_table
