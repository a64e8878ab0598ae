#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No sound server answers the program, but ALSA's default device does, as
# on a machine with a sound card and no server (a window manager's session
# without one, or the program run by root): the melody plays there with the
# same notes and timing, and every note is checked in the recording. Here
# ALSA's default device is the pulse plugin aimed at the test's own
# recorded server, while the program's own server address points nowhere.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; start_sound
export HOME="$WORK/home"
mkdir -p "$HOME"
cat > "$HOME/.asoundrc" <<CONF
pcm.!default { type pulse; server "$PULSE_SERVER" }
ctl.!default { type pulse; server "$PULSE_SERVER" }
CONF
start_recorder
LAUNCH=(env PULSE_SERVER="unix:$WORK/no-server/native")
start_program
reminder=$(arm_message_alarm)
sleep 4.2
dismiss "$reminder" click
check_recorded_melody
echo PASS
