# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the cases that run inside the virtual machine (as root, so the
# program may wake the computer itself): the end-to-end helpers, and a
# file-mode alarm whose program notes when it ran.
source "$(dirname "$0")/../e2e/lib.sh"

# Starts the program under an X server of its own and arms a file-mode alarm
# for the given seconds ahead of the moment its window is up (Qt starts
# slowly in an emulated machine); ALARM is that second since the epoch.
arm_file_alarm() { # SECONDS_AHEAD
  printf '#!/bin/sh\ndate +%%s.%%N >> "%s/ran"\n' "$WORK" > "$WORK/budzik"
  chmod +x "$WORK/budzik"
  start_x
  start_program 120
  ALARM=$(( $(date +%s) + $1 ))
  type_text "$(date -d "@$ALARM" +%H%M%S)"
  type_file_path "$WORK/budzik"
  click_ok
  sleep 2
  pgrep -x godzinarz > /dev/null || fail "the program ended at arming: $(cat "$WORK/program.log")"
}

# Waits for the alarm's program and checks it ran once, within the bounds
# given (milliseconds after the second).
expect_ran() { # SECOND EARLIEST_MS LATEST_MS
  # Waited for until the latest moment it may run, by the clock: a count of
  # naps lasts as long as the emulated machine takes to start each one, which
  # was less than the zone case's 40 s on a busy host.
  local give_up=$(( $1 + $3 / 1000 + 2 ))
  while [ ! -s "$WORK/ran" ] && [ "$(date +%s)" -le "$give_up" ]; do sleep 0.1; done
  [ -s "$WORK/ran" ] || fail "the alarm's program did not run"
  sleep 1
  [ "$(wc -l < "$WORK/ran")" -eq 1 ] || fail "run more than once: $(cat "$WORK/ran")"
  local late
  late=$(awk -v ran="$(cat "$WORK/ran")" -v second="$1" 'BEGIN { printf "%d", (ran - second) * 1000 }')
  echo "the alarm's program ran $late ms after its second"
  [ "$late" -ge "$2" ] && [ "$late" -le "$3" ] || fail "ran $late ms after its second, not $2 to $3"
}
