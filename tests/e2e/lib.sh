# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for end-to-end tests: a private X server with a window manager, a
# private sound server, and a person's keyboard and mouse through XTest.
set -euo pipefail

GODZINARZ="${GODZINARZ:?path to the godzinarz executable}"
WORK="$(mktemp -d)"
PIDS=()

cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  # None of them may outlive the test into the next one.
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ "$SOUND_SERVER" = pulseaudio ] && [ -n "${PULSE_SERVER:-}" ] && pactl exit 2>/dev/null || true
  rm -rf --one-file-system "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_x() { # [WIDTHxHEIGHT] [--no-wm]
  local size="${1:-1280x800}"
  start_server Xvfb -screen 0 "${size}x24" -nolisten tcp
  [ "${2:-}" = "--no-wm" ] || start_wm
}

# Two screens side by side, 1024x768 on the left and 1280x800 on the right,
# joined by Xinerama into one desktop, shown inside a plain X server.
start_two_screens() {
  start_x 2400x900 --no-wm
  start_server Xephyr -screen 1024x768 -screen 1280x800 +xinerama -extension RANDR -nolisten tcp
  start_wm
}

# Starts an X server on a display it picks itself and points DISPLAY at it.
# The server must not reset when its last client leaves: a client that
# connects during that reset (openbox, while xprop polls) is turned away.
start_server() { # COMMAND ARGS...
  local number="$WORK/$1.display" pid
  "$@" -noreset -displayfd 5 5>"$number" >"$WORK/$1.log" 2>&1 &
  pid=$!
  PIDS+=($pid)
  echo "$pid" > "$WORK/$1.pid"
  for _ in $(seq 400); do
    [ -s "$number" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$number" ] || fail "$1 did not start: $(tail -5 "$WORK/$1.log")"
  export DISPLAY=":$(head -1 "$number")"
}

# xprop prints "no such atom on any window" to standard output when none runs.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

start_wm() { # [MANAGER, openbox unless given]
  local manager="${1:-openbox}"
  "$manager" >"$WORK/$manager.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 200); do wm_running && break; sleep 0.05; done
  wm_running || fail "the window manager did not start: $(tail -5 "$WORK/$manager.log")"
  wait_until_windows_are_managed
}

# A manager announces itself before it manages new windows, and a window
# mapped in between may never be framed (openbox's cold start lost one in
# four that way): a small probe window is mapped, again each second, until
# the manager takes one in.
wait_until_windows_are_managed() {
  local probe window attempt
  for attempt in $(seq 30); do
    xmessage -title godzinarz-probe -geometry +0+0 . >/dev/null 2>&1 &
    probe=$!
    for _ in $(seq 20); do
      window=$(xdotool search --name '^godzinarz-probe$' 2>/dev/null | head -1 || true)
      if [ -n "$window" ] && xprop -id "$window" WM_STATE 2>/dev/null | grep -q "window state"; then
        kill "$probe" 2>/dev/null || true
        wait "$probe" 2>/dev/null || true
        return 0
      fi
      sleep 0.05
    done
    kill "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
  done
  fail "the window manager took in no window"
}

# The sound server the tests play into: pulseaudio, or pipewire with its
# PulseAudio server (pipewire-pulse), as the desktops of Debian 13 have it.
SOUND_SERVER="${SOUND_SERVER:-pulseaudio}"
# PipeWire as a desktop runs it: a 48 kHz graph, and the quantum it picks
# in a virtual machine, which a recorder asking for 10 ms may not pull down.
# PIPEWIRE_SETTINGS=stock leaves Debian's packaged settings as they are.
PIPEWIRE_RATE=48000
PIPEWIRE_MIN_QUANTUM=1024

# Starts the sound server with a null sink, the default, to record from;
# PulseAudio with PULSE_FIRST_MODULE loaded before the sink, if given.
# PipeWire's own daemons are started once; its PulseAudio server again after
# stop_sound.
start_sound() {
  export PULSE_RUNTIME_PATH="$WORK/pulse"
  export PULSE_SERVER="unix:$WORK/pulse/native"
  mkdir -p "$WORK/pulse"
  case "$SOUND_SERVER" in
    pulseaudio)
      pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=no ${PULSE_FIRST_MODULE:+--load="$PULSE_FIRST_MODULE"} \
        --load="module-null-sink sink_name=nullsink" \
        --load="module-native-protocol-unix socket=$WORK/pulse/native" >/dev/null 2>&1 ;;
    pipewire) start_pipewire ;;
    *) fail "unknown sound server $SOUND_SERVER" ;;
  esac
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || fail "the sound server did not start"
  if [ "$SOUND_SERVER" = pipewire ] && ! pactl list short sinks | grep -q nullsink; then
    pactl load-module module-null-sink sink_name=nullsink >/dev/null
    pactl set-default-sink nullsink
    run_sink_once nullsink
  fi
}

# PipeWire 1.4 takes a new null sink's level and mute only once the sink
# has run; on a desktop, the output a person sets has played before.
run_sink_once() { # SINK
  parecord --device="$1.monitor" /dev/null &
  local waker=$!
  for _ in $(seq 60); do
    pactl list short sinks | grep -qE "^[0-9]+\s+$1\s.*(RUNNING|IDLE)" && break
    sleep 0.05
  done
  kill "$waker"
  wait "$waker" 2>/dev/null || true
}

# Private to the test: its own runtime folder and session bus.
start_pipewire() {
  if [ -z "${PIPEWIRE_RUNTIME_DIR:-}" ]; then
    export PIPEWIRE_RUNTIME_DIR="$WORK/pipewire"
    mkdir -p "$PIPEWIRE_RUNTIME_DIR"
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || start_bus DBUS_SESSION_BUS_ADDRESS
    XDG_RUNTIME_DIR="$PIPEWIRE_RUNTIME_DIR" pipewire >"$WORK/pipewire.log" 2>&1 &
    PIPEWIRE_DAEMONS=($!)
    for _ in $(seq 100); do [ -S "$PIPEWIRE_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
    # Its own state too: WirePlumber remembers each stream's output, level
    # and mute and the default sink, and what one test left would route or
    # silence the next one's stream.
    XDG_RUNTIME_DIR="$PIPEWIRE_RUNTIME_DIR" XDG_STATE_HOME="$PIPEWIRE_RUNTIME_DIR/state" \
      wireplumber >"$WORK/wireplumber.log" 2>&1 &
    PIPEWIRE_DAEMONS+=($!)
    PIDS+=("${PIPEWIRE_DAEMONS[@]}")
    for _ in $(seq 100); do pw-metadata -n settings >/dev/null 2>&1 && break; sleep 0.05; done
    if [ "${PIPEWIRE_SETTINGS:-}" != stock ]; then
      pw-metadata -n settings 0 clock.force-rate "$PIPEWIRE_RATE" >/dev/null
      pw-metadata -n settings 0 clock.min-quantum "$PIPEWIRE_MIN_QUANTUM" >/dev/null
    fi
  fi
  XDG_RUNTIME_DIR="$PIPEWIRE_RUNTIME_DIR" pipewire-pulse >"$WORK/pipewire-pulse.log" 2>&1 &
  PIPEWIRE_PULSE=$!
  PIDS+=($PIPEWIRE_PULSE)
}

# The processes of the sound server, one a line.
sound_server_pids() {
  case "$SOUND_SERVER" in
    pulseaudio) pgrep -f "socket=$WORK/pulse/native" ;;
    pipewire) printf '%s\n' "${PIPEWIRE_DAEMONS[@]}" "$PIPEWIRE_PULSE" ;;
  esac
}

# The sound server goes away; PipeWire's refuses "pactl exit", and is ended
# as a crash would end it.
stop_sound() {
  case "$SOUND_SERVER" in
    pulseaudio) pactl exit ;;
    pipewire) kill "$PIPEWIRE_PULSE"; wait "$PIPEWIRE_PULSE" 2>/dev/null || true ;;
  esac
}

# A bus of the test's own, its address exported in the variable named.
start_bus() { # DBUS_SESSION_BUS_ADDRESS|DBUS_SYSTEM_BUS_ADDRESS
  export "$1=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$WORK/bus.pid")"
  PIDS+=($(cat "$WORK/bus.pid"))
}

# A session's accessibility bus, where screen readers meet the programs; Qt
# is on it from the start, as it is where a screen reader runs. Its settings
# (whether a screen reader is on) live and die with the test, not in the
# machine's user's.
start_accessibility_bus() {
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export GSETTINGS_BACKEND=memory
  start_bus DBUS_SESSION_BUS_ADDRESS
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
  PIDS+=($!)
}

# A session bus and a system bus of the test's own, where python-dbusmock's
# stand-ins for system services (logind, systemd, the screensaver) answer.
start_private_buses() {
  start_bus DBUS_SESSION_BUS_ADDRESS
  start_bus DBUS_SYSTEM_BUS_ADDRESS
}

start_mock() { # python-dbusmock's ARGUMENTS
  /usr/bin/python3 -m dbusmock "$@" >>"$WORK/mocks.log" 2>&1 &
  PIDS+=($!)
}

# What logind's stand-in holds: gdbus's text of ListInhibitors.
NO_INHIBITORS="(@a(ssssuu) [],)"
inhibitors() {
  gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
    -m org.freedesktop.login1.Manager.ListInhibitors
}

# What the program is started under, such as rights taken away.
LAUNCH=()
start_program() { # [SECONDS to wait for the main window]
  "${LAUNCH[@]}" "$GODZINARZ" >"$WORK/program.log" 2>&1 &
  PROGRAM=$!
  PIDS+=($PROGRAM)
  MAIN=$(wait_for_window "^Godzinarz wer. 1.1$" "${1:-15}")
  wait_for_keyboard
}

# The window manager gives a new window the keyboard a moment after mapping.
wait_for_keyboard() {
  if wm_running; then
    for _ in $(seq 100); do
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN" ] && break
      sleep 0.05
    done
  fi
  sleep 0.3
}

# Types text as key presses, one keysym for each character.
type_text() {
  local text="$1" i char keys=()
  for ((i = 0; i < ${#text}; i++)); do
    char="${text:i:1}"
    case "$char" in
      /) keys+=(slash) ;; .) keys+=(period) ;; -) keys+=(minus) ;; _) keys+=(underscore) ;;
      " ") keys+=(space) ;; :) keys+=(colon) ;; \\) keys+=(backslash) ;; *) keys+=("$char") ;;
    esac
  done
  xdotool key --delay 15 "${keys[@]}"
}

# Types a path into the file field, four Tabs on from the time field.
type_file_path() { # PATH
  xdotool key Tab Tab Tab Tab ctrl+a
  type_text "$1"
}

# Prints a window's client area on the screen: x y width height.
window_geometry() { # WINDOW
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width/ { w = $2 } /Height/ { h = $2 } END { print x, y, w, h }'
}

# Clicks a point given in the main window's client coordinates.
click_in_main() { # X Y
  local x y
  read -r x y _ <<< "$(window_geometry "$MAIN")"
  xdotool mousemove $(($x + $1)) $(($y + $2)) click 1
}

# The designed controls a person clicks.
click_message_mode() { click_in_main 46 56; }  # "Pokaz komunikatu"
click_ok() { click_in_main 292 23; }            # "OK"
click_open() { click_in_main 276 160; }         # "Otwórz"
click_dismiss() { # REMINDER: "Wyłącz alarm", centred in its bottom panel
  local x y w h
  read -r x y w h <<< "$(window_geometry "$1")"
  xdotool mousemove $((x + 244)) $((y + h - 21)) click 1
}

# Records the sound server's null sink, or only the given stream of it, into
# $WORK/rec.wav until stopped with SIGINT.
start_recorder() { # [STREAM]; RECORD_SINK, the sink recorded, nullsink unless given
  local source=(--device="${RECORD_SINK:-nullsink}.monitor")
  # PipeWire would move a stream's recorder to the whole sink once the
  # stream ends, where PulseAudio ends it.
  [ -n "${1:-}" ] && source+=(--monitor-stream="$1" --property=node.dont-reconnect=true)
  # At the rate the server mixes, so that the recording is not resampled.
  local rate=44100
  [ "$SOUND_SERVER" = pipewire ] && rate=$PIPEWIRE_RATE
  parecord --latency-msec=10 "${source[@]}" --file-format=wav --rate=$rate \
    --channels=1 --format=s16le "$WORK/rec.wav" &
  RECORDER=$!
  PIDS+=($RECORDER)
}

wait_for_window() { # NAME [SECONDS]
  local deadline=$((SECONDS + ${2:-10}))
  while [ $SECONDS -lt $deadline ]; do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 && return 0
    sleep 0.05
  done
  fail "no window named $1"
}

shown_windows() {
  xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
    printf '"%s" ' "$(xdotool getwindowname "$id")"
  done
}

wait_gone() { # WINDOW
  for _ in $(seq 200); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.05
  done
  fail "window $1 stayed"
}

# Waits for the program to end, which must succeed; EXIT_MS is how long it took.
wait_for_exit() { # [SECONDS]
  local start=$(date +%s%N) deadline=$((SECONDS + ${1:-10}))
  while kill -0 "$PROGRAM" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end; windows shown: $(shown_windows)"
    if grep -q "^State:.*Z" "/proc/$PROGRAM/status" 2>/dev/null; then break; fi
    sleep 0.01
  done
  local status=0
  wait "$PROGRAM" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$WORK/program.log")"
  EXIT_MS=$(( ($(date +%s%N) - start) / 1000000 ))
}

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

frame_right() { # WINDOW: outer right edge and top of the frame
  local left right top x y w
  read -r left right top _ <<< "$(frame_extents "$1")"
  read -r x y w _ <<< "$(window_geometry "$1")"
  echo "$((x + w + right)) $((y - top))"
}

# Sets the time field, which has the focus at start, to a few seconds ahead.
# Prints the chosen time as seconds since the epoch.
type_alarm_time() { # SECONDS_AHEAD
  local target=$(( $(date +%s) + $1 ))
  type_text "$(date -d "@$target" +%H%M%S)"
  echo "$target"
}
