# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the cases that run inside the virtual machine (as root, so the
# program may wake the computer itself, unless a case starts it as an
# ordinary user): the end-to-end helpers, and a file-mode alarm whose program
# notes when it ran.
source "$(dirname "$0")/../e2e/lib.sh"

# The guest's user whose service manager lingers (its image makes them).
USER_NAME=tester
USER_ID=1000
AS_USER=(setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups
         env HOME="/home/$USER_NAME" XDG_RUNTIME_DIR="/run/user/$USER_ID"
         DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$USER_ID/bus")

# The program is started as the ordinary user: it may not set the computer's
# wake-up alarm itself, and asks the user's service manager to. The user's
# bus is started first, as a login session does (started by the program's
# own connection, the bus would not yet carry the manager it asks).
start_as_user() {
  on_user_bus org.freedesktop.systemd1 || fail "the user's service manager is not on the user's bus"
  LAUNCH=("${AS_USER[@]}")
  chmod 755 "$WORK"
  touch "$WORK/ran"
  chmod 666 "$WORK/ran"
}

# The program as a desktop starts it: inside the user's session on the
# machine's seat, the active one (logind's session on the first virtual
# terminal, as a login there makes it), where polkit lets the user block the
# computer's sleep. Elsewhere (the lingering manager's, a service's) polkit
# lets nobody but root.
start_in_session() {
  start_as_user
  LAUNCH=(systemd-run --quiet --wait --pipe --collect --uid="$USER_NAME" -p PAMName=login -p TTYPath=/dev/tty1
          --setenv=DISPLAY="$DISPLAY" --setenv=DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$USER_ID/bus" --)
}

# Waits up to a minute for a service to be on the user's bus.
on_user_bus() { # NAME
  local give_up=$(( $(date +%s) + 60 ))
  until "${AS_USER[@]}" busctl --user status "$1" > /dev/null 2>&1; do
    [ "$(date +%s)" -le "$give_up" ] || return 1
    sleep 0.2
  done
}

# Starts the program under an X server of its own and arms a file-mode alarm
# for the given seconds ahead of the moment its window is up (Qt starts
# slowly in an emulated machine); ALARM is that second since the epoch.
arm_file_alarm() { # SECONDS_AHEAD
  printf '#!/bin/sh\ndate +%%s.%%N >> "%s/ran"\n' "$WORK" > "$WORK/budzik"
  chmod +x "$WORK/budzik"
  [ -n "${DISPLAY:-}" ] || start_x
  start_program 120
  ALARM=$(( $(date +%s) + $1 ))
  type_text "$(date -d "@$ALARM" +%H%M%S)"
  type_file_path "$WORK/budzik"
  click_ok
  sleep 2
  # The program itself, not what started it.
  PROGRAM=$(pgrep -nx godzinarz) || fail "the program ended at arming: $(cat "$WORK/program.log")"
}

# Waits for the alarm's program and checks it ran once, within the bounds
# given (milliseconds after the second). After a sleep the program can act
# only once the machine runs again, which a busy host delays (the guest ran
# again 1.1 s after the second beside a test run): the latest bound then
# counts from that moment where it is later.
expect_ran() { # SECOND EARLIEST_MS LATEST_MS
  local from
  from=$(awk -v second="$1" -v again="${RUNNING_AGAIN:-0}" 'BEGIN { printf "%.3f", (again > second ? again : second) }')
  # Waited for until the latest moment it may run, by the clock: a count of
  # naps lasts as long as the emulated machine takes to start each one, which
  # was less than the zone case's 40 s on a busy host.
  local give_up=$(( ${from%.*} + $3 / 1000 + 2 ))
  while [ ! -s "$WORK/ran" ] && [ "$(date +%s)" -le "$give_up" ]; do sleep 0.1; done
  [ -s "$WORK/ran" ] || fail "the alarm's program did not run"
  sleep 1
  [ "$(wc -l < "$WORK/ran")" -eq 1 ] || fail "run more than once: $(cat "$WORK/ran")"
  local late after_from
  late=$(awk -v ran="$(cat "$WORK/ran")" -v second="$1" 'BEGIN { printf "%d", (ran - second) * 1000 }')
  after_from=$(awk -v ran="$(cat "$WORK/ran")" -v from="$from" 'BEGIN { printf "%d", (ran - from) * 1000 }')
  echo "the alarm's program ran $late ms after its second"
  [ "$late" -ge "$2" ] && [ "$after_from" -le "$3" ] \
    || fail "ran $late ms after its second ($after_from ms after the guest ran again), not $2 to $3"
}

# When a process's timers (timerfd) on the clock that wakes a sleeping
# computer (CLOCK_REALTIME_ALARM, clockid 8) run out, as seconds since the
# epoch, one a line; each read with the clock at once, since a busy emulated
# machine takes seconds over all of them.
waking_timer_expiries() { # PID
  local info left
  for info in /proc/"$1"/fdinfo/*; do
    grep -qx "clockid: 8" "$info" 2>/dev/null || continue
    left=$(sed -n 's/^it_value: (\([0-9]*\), \([0-9]*\))/\1 \2/p' "$info")
    [ "$left" = "0 0" ] || awk -v left="$left" -v now="$(date +%s.%N)" \
      'BEGIN { split(left, part, " "); printf "%.1f\n", now + part[1] + part[2] / 1e9 }'
  done
  return 0
}

# Waits until the process holds a timer that wakes the computer at the
# alarm's second (within the second its reading may take).
expect_waking_timer() { # PID WHOSE
  local give_up=$(( $(date +%s) + 20 ))
  while [ "$(date +%s)" -le "$give_up" ]; do
    if waking_timer_expiries "$1" | awk -v alarm="$ALARM" \
         '$1 - alarm <= 1 && alarm - $1 <= 1 { found = 1 } END { exit !found }'; then
      echo "guest: $2 holds a timer that wakes the computer at the alarm's second"
      return
    fi
    sleep 0.2
  done
  fail "$2 holds no timer that wakes the computer at the alarm's second $ALARM: $(waking_timer_expiries "$1")"
}

# An ordinary user's program may not hold such a timer: the route that wakes
# the computer is another's.
expect_no_waking_timer_of_the_program() {
  [ -z "$(waking_timer_expiries "$PROGRAM")" ] || fail "the ordinary user's program holds a waking timer itself"
}

# The user's service manager's timers that wake the computer for the program.
user_wake_timers() {
  "${AS_USER[@]}" systemctl --user list-timers --all --no-legend --plain 2>/dev/null \
    | grep -o 'godzinarz-wake-[^ ]*\.timer' || true
}

# Waits for the program's timer with the user's service manager, and checks
# that the manager holds a timer on the waking clock, the program none.
expect_user_wake_timer() {
  for _ in $(seq 50); do [ -n "$(user_wake_timers)" ] && break; sleep 0.2; done
  [ -n "$(user_wake_timers)" ] || fail "no wake-up timer with the user's service manager: $(cat "$WORK/program.log")"
  echo "guest: the user's service manager holds $(user_wake_timers)"
  expect_waking_timer "$(pgrep -u "$USER_NAME" -x systemd)" "the user's service manager"
  expect_no_waking_timer_of_the_program
}

# Plasma's power manager as the user's session runs it (POWER_MANAGER, the
# installed one unless given), on the test's display;
# the services it starts through the bus are told the display as a Plasma
# session's start tells them (without it, its shortcut service hangs it).
start_plasma_power_manager() {
  "${AS_USER[@]}" dbus-update-activation-environment --systemd DISPLAY="$DISPLAY"
  "${AS_USER[@]}" DISPLAY="$DISPLAY" "${POWER_MANAGER:-/usr/lib/x86_64-linux-gnu/libexec/org_kde_powerdevil}" \
    > "$WORK/powerdevil.log" 2>&1 &
  POWERDEVIL=$!
  PIDS+=("$POWERDEVIL")
  on_user_bus org.kde.Solid.PowerManagement || fail "Plasma's power manager did not come up: $(cat "$WORK/powerdevil.log")"
}

# logind set to suspend the computer as soon as it is idle for 5 s, as a
# desktop's power settings have it do after a while: from now on, only a
# block keeps it awake, the test's own until the program holds one.
suspend_when_idle() {
  systemd-inhibit --what=sleep --who="the test" --why="until armed" --mode=block sleep infinity &
  TEST_BLOCK=$!
  PIDS+=("$TEST_BLOCK")
  mkdir -p /run/systemd/logind.conf.d
  printf '[Login]\nIdleAction=suspend\nIdleActionSec=5s\n' > /run/systemd/logind.conf.d/godzinarz-idle.conf
  systemctl restart systemd-logind
}

# Armed, the program holds logind's block on sleep for its alarm: listed
# as desktops list it, and named to the person who asks to suspend from a
# terminal. The test's own block is then let go: nothing else keeps the
# idle computer awake until the alarm. The host checks that it did not
# sleep before the alarm's second.
expect_kept_awake() {
  local held
  held=$(busctl call org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.login1.Manager ListInhibitors)
  echo "guest: logind's blocks: $held"
  [[ "$held" == *'"sleep" "Godzinarz" "Alarm o '"$(date -d "@$ALARM" +%H:%M:%S)"'" "block" '"$USER_ID $PROGRAM"* ]] \
    || fail "the program holds no block on sleep"
  local refused
  refused=$("${AS_USER[@]}" script -qec "systemctl suspend" /dev/null 2>&1 || true)
  echo "guest: the user's systemctl suspend on a terminal: $refused"
  [[ "$refused" == *'Operation inhibited by "Godzinarz"'* ]] || fail "a suspend from the terminal was not refused"
  kill "$TEST_BLOCK"
  for _ in $(seq 50); do
    busctl call org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.login1.Manager ListInhibitors \
      | grep -q '"the test"' || break
    sleep 0.1
  done
  echo "guest: kept awake for the alarm's second $ALARM"
}

# Once the alarm is over and its block gone, the idle computer sleeps by
# itself (the host wakes it a moment later): the idle policy held only
# because of the block. Then it is set back, so that the guest can end.
expect_asleep_once_idle() {
  local slept
  for _ in $(seq 60); do
    slept=$(dmesg | grep -c "PM: suspend entry" || true)
    [ "$slept" -gt 0 ] && break
    sleep 1
  done
  [ "$slept" -gt 0 ] || fail "the idle computer did not sleep once the alarm was over"
  echo "guest: asleep by itself once the alarm was over"
  rm /run/systemd/logind.conf.d/godzinarz-idle.conf
  systemctl restart systemd-logind
}

# Puts the computer to sleep, where nothing from outside wakes it before the
# host's deadline. The host checks when the machine woke; the guest's own
# clock, read once its programs run again, adds the resume's time, which a
# busy host stretches (1.4 s beside two busy loops).
sleep_until_woken() { # SECOND
  echo "guest: suspending $(( $1 - $(date +%s) )) s before the alarm's second $1"
  echo mem > /sys/power/state || fail "the guest would not suspend"
  RUNNING_AGAIN=$(date +%s.%N)
  echo "guest: running again $(awk -v now="$RUNNING_AGAIN" -v second="$1" \
    'BEGIN { printf "%d", (now - second) * 1000 }') ms after the alarm's second"
}
