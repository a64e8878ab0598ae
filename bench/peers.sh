#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Godzinarz side by side with the smallest Qt Widgets program and with the
# alarm clocks a Debian desktop offers (GNOME Clocks, alarm-clock-applet),
# in one run on one virtual desktop and one sound server: start-up, memory,
# and what the program and the sound server cost while the alarm waits and
# while it rings. Usage: bash bench/peers.sh [build folder]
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
HZ=$(getconf CLK_TCK)
# GTK 4 would draw through OpenGL, which Xvfb only emulates on the CPU.
export GSK_RENDERER=cairo
# GStreamer would pick PipeWire's output first; the machine's server is
# PulseAudio, as for the other programs.
export GST_PLUGIN_FEATURE_RANK=pipewiresink:NONE
SERIES_SECONDS=20
START_ROUNDS=9

PROGRAMS=(godzinarz smallest gnome-clocks alarm-clock-applet)
declare -A TITLE=([godzinarz]=Godzinarz [smallest]="smallest Qt Widgets"
  [gnome-clocks]="GNOME Clocks" [alarm-clock-applet]=alarm-clock-applet)
declare -A COMMAND=([godzinarz]="$GODZINARZ" [smallest]="$BUILD/smallest_widgets"
  [gnome-clocks]=gnome-clocks [alarm-clock-applet]=alarm-clock-applet)
declare -A FIGURE

installed() { command -v "${COMMAND[$1]}" > /dev/null; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_mb() { awk '/VmRSS/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
server_pid() { pgrep -f "socket=$WORK/pulse/native" | head -1; }
per_second() { awk -v n="$1" -v s="$SERIES_SECONDS" 'BEGIN { printf "%.2f", n / s }'; }
percent() { awk -v t="$1" -v hz="$HZ" -v s="$SERIES_SECONDS" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

# Program CPU, server CPU and server wake-ups over one series, and the load
# the machine carried meanwhile.
measure_series() { # KEY PID
  local server p0 s0 w0 pw0
  server=$(server_pid)
  p0=$(cpu_ticks "$2"); s0=$(cpu_ticks "$server"); w0=$(thread_wakeups "$server"); pw0=$(thread_wakeups "$2")
  sleep "$SERIES_SECONDS"
  FIGURE[$1.program]=$(percent $(($(cpu_ticks "$2") - p0)))
  FIGURE[$1.server]=$(percent $(($(cpu_ticks "$server") - s0)))
  FIGURE[$1.wakeups]=$(per_second $(($(thread_wakeups "$server") - w0)))
  FIGURE[$1.program_wakeups]=$(per_second $(($(thread_wakeups "$2") - pw0)))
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

# Start-up: launch to the first window mapped, as the X server tells it,
# the programs taking turns so that the machine's state is shared alike.
measure_start_up() {
  (xev -root -event substructure | while IFS= read -r line; do
     case "$line" in MapNotify*) date +%s%N ;; esac
   done) >> "$WORK/maps" &
  PIDS+=($!)
  sleep 0.5
  set_gnome_clocks_alarm 86400
  set_applet_alarm 86400
  for _ in $(seq "$START_ROUNDS"); do
    for name in "${PROGRAMS[@]}"; do
      installed "$name" || continue
      : > "$WORK/maps"
      local t0
      t0=$(date +%s%N)
      launch "$name"
      for _ in $(seq 1000); do [ -s "$WORK/maps" ] && break; sleep 0.01; done
      # A program that maps no window within ten seconds gets no figure.
      if [ -s "$WORK/maps" ]; then
        echo $(( ($(head -1 "$WORK/maps") - t0) / 1000000 )) >> "$WORK/$name.start"
      fi
      sleep 1
      rss_mb "$LAUNCHED" >> "$WORK/$name.rss"
      stop "$LAUNCHED"
      sleep 0.5
    done
  done
  for name in "${PROGRAMS[@]}"; do
    installed "$name" || continue
    if [ -s "$WORK/$name.start" ]; then FIGURE[$name.start]=$(median < "$WORK/$name.start"); fi
    FIGURE[$name.rss]=$(median < "$WORK/$name.rss")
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
  "$2" 86400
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
  row "resident memory 1 s after start (median)" rss " MB" ratio
  for series in armed ringing; do
    local line="| CPU $series: program + sound server |"
    for name in "${PROGRAMS[@]}"; do line+=" $(sum_cell "$name.$series") |"; done
    echo "$line"
    row "program wake-ups per second, $series" "$series.program_wakeups"
    row "sound-server wake-ups per second, $series" "$series.wakeups"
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
print_table
