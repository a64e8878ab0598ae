#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The alarm rings on the console's speaker (root, no sound server) and the
# program is ended from outside in the middle of a note: by a signal, or by
# its X server going away. The kernel would keep the last tone sounding after
# the process is gone, so the last tone the program asked for must be
# silence, and a signal must end it at once and in order.
source "$(dirname "$0")/message_mode_lib.sh"
how="${1:?TERM, INT or display}"
[ -w /dev/tty0 ] || { echo "SKIP: the console speaker needs root"; exit 77; }
command -v strace >/dev/null || fail "strace is missing"

start_x
point_at_later_sound_server
# strace's log is written line by line (stdbuf), which the program itself
# must not inherit; LeakSanitizer cannot work under ptrace, so a sanitized
# build is traced without it.
cat > "$WORK/traced" <<SH
#!/bin/sh
ASAN_OPTIONS="\${ASAN_OPTIONS:-}:detect_leaks=0" exec stdbuf -oL strace -qq -f -e trace=ioctl -e signal=none -o "$WORK/ioctl.log" env -u LD_PRELOAD "$GODZINARZ"
SH
chmod +x "$WORK/traced"
GODZINARZ="$WORK/traced" start_program
program=$(pgrep -P "$PROGRAM" | head -1)
[ -n "$program" ] || fail "the traced program was not found"
arm_message_alarm > /dev/null

# The tones the console was asked for, in order.
tones() { grep -o 'KIOCSOUND, [0-9]*' "$WORK/ioctl.log" | awk '{ print $2 }'; }
# Waits until a note of the second pass sounds: the last request a tone.
# The signal goes at once; what was seen is kept, since the log goes on
# meanwhile (a note begins with a burst of writes, tone, silence, tone).
sounding=no
for _ in $(seq 1000); do
  seen=$(tones || true)
  if [ "$(grep -cv '^0$' <<< "$seen")" -ge 4 ] && [ "$(tail -1 <<< "$seen")" != 0 ]; then
    sounding=yes
    break
  fi
  sleep 0.005
done
[ "$sounding" = yes ] || fail "no note was sounding: $(tones | tr '\n' ' ')"
if [ "$how" = display ]; then
  kill "$(cat "$WORK/Xvfb.pid")"
else
  kill -"$how" "$program"
fi
started=$(date +%s%N)
status=0
wait "$PROGRAM" || status=$?
echo "ended $(( ($(date +%s%N) - started) / 1000000 )) ms after the $how, status $status"
echo "tones asked for: $(tones | tr '\n' ' ')"
[ "$(tones | tail -1)" = 0 ] || fail "the console was left sounding"
if [ "$how" != display ]; then
  expected=$((128 + $(kill -l "$how")))
  [ "$status" -eq "$expected" ] || fail "status $status, not $expected: $(cat "$WORK/program.log")"
fi
echo PASS
