# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the message-mode tests: a person arms the reminder a few
# seconds ahead, it rings, the person turns it off, the recording is checked.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Arms message mode four seconds ahead as a person does, and prints the
# reminder window once it is up.
arm_message_alarm() {
  type_alarm_time 4 > /dev/null
  click_message_mode
  click_ok
  wait_for_window "^Przypominam$" 8
}

# Arms message mode where nothing can sound: arming says so in a box, which
# the person closes; the reminder still comes at its second. Prints it.
arm_silent_alarm() {
  type_alarm_time 6 > /dev/null
  click_message_mode
  click_ok
  local warning
  warning=$(wait_for_window "^Alarm bez dźwięku$" 5)
  xdotool key Return
  wait_gone "$warning"
  echo "arming warned of a silent alarm" >&2
  wait_for_window "^Przypominam$" 10
}

# The reminder says its melody does not play, as a screen reader reads it.
reminder_says_silent() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py" labels Przypominam \
    | grep -qx "Melodia alarmu nie gra: .*"
}

# Where nothing could sound at arming (no sound server yet, and a console
# that does not answer), arming says so in a box, which the person closes.
# The program has decided within a second of the click.
close_silence_warning_if_any() {
  local warning
  for _ in $(seq 30); do
    warning=$(xdotool search --name "^Alarm bez dźwięku$" 2>/dev/null | head -1 || true)
    if [ -n "$warning" ]; then
      echo "arming warned of a silent alarm" >&2
      xdotool windowactivate --sync "$warning" key Return 2>/dev/null || xdotool key Return
      wait_gone "$warning"
      return
    fi
    sleep 0.05
  done
}

# Turns the alarm off with a click on "Wyłącz alarm", by its accelerator
# Alt+W, or by moving the focus there with Tab; the program must end with the
# rest it is in.
dismiss() { # REMINDER click|accelerator|keyboard
  case "$2" in
    click) click_dismiss "$1" ;;
    accelerator) xdotool key alt+w ;;
    keyboard) xdotool key Tab ;;
  esac
  wait_for_exit 5
  echo "program ended ${EXIT_MS} ms after the dismissal"
  # The rest is up to 1.3 s; the leak check of a sanitized build adds a few
  # hundred milliseconds to the exit.
  [ "$EXIT_MS" -lt 2000 ] || fail "the program took ${EXIT_MS} ms to end"
}

# Stops the recorder and checks the reminder's melody in the recording;
# options go to analyse_sound.py --alarm.
check_recorded_melody() { # [OPTIONS]
  sleep 0.3
  kill -INT "$RECORDER" 2>/dev/null || true  # a stream's recorder ends with the stream
  wait "$RECORDER" 2>/dev/null || true
  python3 "$(dirname "${BASH_SOURCE[0]}")/analyse_sound.py" --alarm "$WORK/rec.wav" "$@" || exit 1
}

# Where the machine's console could beep (as root on a virtual terminal),
# the program would pick it when no sound server answers; hiding it stands
# for the usual desktop user, who may not use the console.
# In a mount namespace of its own, whose /dev is made private first rather
# than its root: in a chroot the root is no mount point to make private.
launch_without_console() {
  [ -w /dev/tty0 ] || return 0
  cat > "$WORK/without-console" <<SH
#!/bin/sh
exec unshare -m --propagation unchanged sh -c 'mount --make-rprivate /dev && mount --bind /dev/null /dev/tty0 && exec "\$0"' "$GODZINARZ"
SH
  chmod +x "$WORK/without-console"
  GODZINARZ="$WORK/without-console"
}

# Points the program at where start_sound will put the server, not there yet.
point_at_later_sound_server() {
  export PULSE_RUNTIME_PATH="$WORK/pulse" PULSE_SERVER="unix:$WORK/pulse/native"
}

# No sound server answers the program, but ALSA's default device does, as
# on a machine with a sound card and no server: here that device is the
# pulse plugin aimed at the test's own recorded server, while the program's
# own server address points nowhere. After start_sound.
use_alsa_default_device() {
  export HOME="$WORK/home"
  mkdir -p "$HOME"
  cat > "$HOME/.asoundrc" <<CONF
pcm.!default { type pulse; server "$PULSE_SERVER" }
ctl.!default { type pulse; server "$PULSE_SERVER" }
CONF
  LAUNCH=(env PULSE_SERVER="unix:$WORK/no-server/native")
}

# Prints the index of the program's own stream on the sound server.
program_stream() {
  pactl list sink-inputs | awk -v pid="$PROGRAM" '
    /^Sink Input #/ { index_ = substr($3, 2) }
    $0 ~ "application.process.id = \"" pid "\"" { print index_; exit }'
}

# A sink's mute and each channel's level, as the desktop's mixer shows them:
# "Mute: yes 10% 10% ".
mixer() { # SINK
  echo "$(pactl get-sink-mute "$1") $(pactl get-sink-volume "$1" | grep -o '[0-9]*%' | tr '\n' ' ')"
}

# Leaves a sink muted at the levels given, one for each channel, as a
# person would, and waits until the server shows them: PipeWire's service
# answers a change before its sink has taken it. Prints the sink's mixer.
set_output_muted() { # SINK LEVEL...
  local sink=$1 wanted="Mute: yes "
  shift
  pactl set-sink-volume "$sink" "$@"
  pactl set-sink-mute "$sink" 1
  for level in "$@"; do wanted+="$level "; done
  for _ in $(seq 100); do
    [ "$(mixer "$sink")" = "$wanted" ] && break
    sleep 0.05
  done
  mixer "$sink"
}

# A sound server's socket that takes every connection and never says a word.
start_hung_server() { # SOCKET
  python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(64)
held = []
while True:
    held.append(server.accept()[0])' "$1" &
  PIDS+=($!)
  for _ in $(seq 100); do [ -S "$1" ] && break; sleep 0.05; done
}
