#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the screen reader Orca says, as a blind person hears it: the main
# window and its time field as the program starts, the reminder's alert with
# its message as soon as it appears, without the person moving the focus,
# and "Wyłącz alarm" when Tab reaches it, which turns the alarm off. Orca's
# speech is read from its debug log; no speech synthesizer is needed.
source "$(dirname "$0")/message_mode_lib.sh"
command -v orca > /dev/null || { echo "SKIP: Orca is not installed (apt-get install orca)"; exit 77; }
start_x
start_accessibility_bus
start_sound
# Orca writes its log in blocks; line by line, each utterance is there as
# it is spoken. Its settings are its own, not the machine's user's.
mkdir "$WORK/orca"
cat > "$WORK/orca/orca-customizations.py" <<'PY'
import orca.debug
orca.debug.debugFile.reconfigure(line_buffering=True)
PY
# Orca's own words in English, whatever the machine's language.
LANG=C.UTF-8 LANGUAGE=en orca --user-prefs "$WORK/orca" --debug-file "$WORK/orca.log" > "$WORK/orca.out" 2>&1 &
PIDS+=($!)

# What Orca has said so far, one utterance a line.
# Each is logged as SPEECH OUTPUT: 'words' followed by the voice, {...}.
spoken() { sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' \?{.*$/\1/p" "$WORK/orca.log" 2>/dev/null; }
wait_spoken() { # PATTERN (extended regular expression of a whole utterance)
  for _ in $(seq 200); do
    spoken | grep -qxE "$1" && return 0
    sleep 0.05
  done
  fail "Orca did not say /$1/; it said: $(spoken | tr '\n' '|'); $(tail -3 "$WORK/orca.out")"
}

wait_spoken "Screen reader on\."
start_program
wait_spoken "Godzinarz wer\. 1\.1 frame\."
wait_spoken "Czas alarmu: [0-9]{2}:[0-9]{2}:[0-9]{2} spin button\."
# With a screen reader on, Qt hands each key to it before the field gets
# it, while clicks go straight to the program: the time is in the field
# before the person's clicks, as it would be at a person's pace.
target=$(date -d "@$(type_alarm_time 5)" +%T)
for _ in $(seq 100); do
  [ "$(/usr/bin/python3 "$(dirname "$0")/screen_reader.py" time-field | cut -d' ' -f1)" = "$target" ] && break
  sleep 0.05
done
click_message_mode
click_ok
reminder=$(wait_for_window "^Przypominam$" 8)
wait_spoken "alert Przypominam\."
wait_spoken "O 14\.00 pobierz z kasy 13 -tkę\."
wait_spoken "Treść przypomnienia text\."
xdotool key Tab
wait_spoken "Wyłącz alarm push button\."
wait_for_exit 5
echo "Orca said:"
spoken | sed 's/^/  /'
echo PASS
