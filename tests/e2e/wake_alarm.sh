#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Armed for an hour before now (so tomorrow), a program allowed to wake the
# computer (root) aims its own waking timer at the alarm's second and asks
# nobody. Any other asks the user's service manager for a timer that wakes
# the computer where that manager may wake it (systemd 254 on), else Plasma's
# power manager where it runs, and otherwise holds logind's block on sleep,
# "Alarm o HH:MM:SS", while it waits; so it does where the manager's timer
# failed (a manager without the right to wake the computer), and where
# Plasma's power manager runs without the right (its cookie promises a
# wake-up nobody will make). Where logind refuses the block too, arming says
# so in a box, and the alarm stays armed. Each is given back when the
# program ends. systemd, Plasma's power manager and logind are
# python-dbusmock's stand-ins on private buses; the manager's version, how
# its timer stands, whether Plasma's runs and with what right, and whether
# logind grants the block say which route holds.
source "$(dirname "$0")/lib.sh"
route="${1:?own, timer, failed-timer, plasma, plasma-without-right, inhibitor or refused-inhibitor}"
start_x
start_private_buses
start_mock --system --template logind
logind() { # METHOD ARGS...
  gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 -m "$@"
}
timer_state=active
[ "$route" = failed-timer ] && timer_state=failed
start_mock --session --template "$(dirname "$0")/systemd_timers.py" --parameters "{\"timer_state\": \"$timer_state\"}"
manager() { # METHOD ARGS...
  gdbus call --session -d org.freedesktop.systemd1 -o /org/freedesktop/systemd1 -m "$@"
}
for _ in $(seq 100); do
  manager org.freedesktop.DBus.Mock.ClearCalls >/dev/null 2>&1 && inhibitors >/dev/null 2>&1 && break
  sleep 0.1
done
case "$route" in
  own) version="257.9-1~deb13u1" ;;
  timer|failed-timer) version="257.9-1~deb13u1" ;;
  plasma|plasma-without-right) version="252.36-1~deb12u1" ;;
  inhibitor|refused-inhibitor) version="252.36-1~deb12u1" ;;
esac
if [ "$route" = refused-inhibitor ]; then
  # As for a user outside an active session of the seat, without polkit's leave.
  logind org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager Inhibit ssss h \
    "raise dbus.exceptions.DBusException('Access denied', name='org.freedesktop.DBus.Error.AccessDenied')" >/dev/null
fi
plasma() { # METHOD ARGS...
  gdbus call --session -d org.kde.Solid.PowerManagement -o /org/kde/Solid/PowerManagement -m "$@"
}
if [[ "$route" = plasma* ]]; then
  # Plasma's power manager holds the right to wake the computer (root's
  # here) unless its installation could not give it.
  rights=()
  [ "$route" = plasma-without-right ] && rights=(setpriv --bounding-set=-wake_alarm --inh-caps=-wake_alarm)
  "${rights[@]}" /usr/bin/python3 -m dbusmock --session org.kde.Solid.PowerManagement /org/kde/Solid/PowerManagement \
    org.kde.Solid.PowerManagement >>"$WORK/mocks.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    plasma org.freedesktop.DBus.Mock.AddMethod org.kde.Solid.PowerManagement scheduleWakeup sot u "ret = 7" \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  plasma org.freedesktop.DBus.Mock.AddMethod org.kde.Solid.PowerManagement clearWakeup i "" "" >/dev/null
fi
# CLOCK_REALTIME_ALARM
WAKING_CLOCK=8
if [ "$route" != own ]; then
  LAUNCH=(setpriv --bounding-set=-wake_alarm --inh-caps=-wake_alarm)
fi
manager org.freedesktop.DBus.Properties.Set org.freedesktop.systemd1.Manager Version "<'$version'>" >/dev/null

start_program
# Its moment a day less an hour from now: "tomorrow" at the time an hour ago
# would be two days on in the first hour after midnight.
wakeup=$(( $(date +%s) + 23 * 3600 ))
alarm=$(date -d "@$wakeup" +%H:%M:%S)
type_text "${alarm//:/}"
type_file_path /bin/true
click_ok
sleep 1.5
calls=$(manager org.freedesktop.DBus.Mock.GetCalls)
# The alarm's own timer: its clock, and its absolute time (flags 3: absolute,
# cancelled when the clock is set) a day less an hour away.
timer_info=$(grep -l "^clockid:" /proc/"$PROGRAM"/fdinfo/* | xargs cat)
echo "alarm timer: $(echo "$timer_info" | tr '\n' ' ')"
echo "$timer_info" | grep -q "^settime flags: 03$" || fail "the alarm timer is not absolute and cancelled on clock changes"
left=$(echo "$timer_info" | sed -n 's/^it_value: (\([0-9]*\),.*/\1/p')
[ "$left" -gt $((23 * 3600 - 5)) ] && [ "$left" -le $((23 * 3600)) ] || fail "the alarm timer ends in $left s"
if [ "$route" = own ]; then
  echo "$timer_info" | grep -q "^clockid: $WAKING_CLOCK$" || fail "the alarm timer does not wake the computer"
  echo "$calls" | grep -qF "StartTransientUnit" && fail "a timer was asked for although the program's own wakes"
  [ "$(inhibitors)" = "$NO_INHIBITORS" ] || fail "sleep blocked although the program's own timer wakes: $(inhibitors)"
elif [ "$route" = plasma ]; then
  plasma org.freedesktop.DBus.Mock.GetCalls | grep -F "'scheduleWakeup'" | grep -qF "<uint64 $wakeup>" \
    || fail "Plasma was not asked to wake the computer at $wakeup: $(plasma org.freedesktop.DBus.Mock.GetCalls)"
  echo "Plasma asked to wake the computer at $wakeup"
  [ "$(inhibitors)" = "$NO_INHIBITORS" ] || fail "sleep blocked although Plasma wakes: $(inhibitors)"
elif [ "$route" = timer ]; then
  calendar=$(date -u -d "@$wakeup" '+%Y-%m-%d %H:%M:%S UTC')
  echo "$calls" | grep -F "'StartTransientUnit'" | grep -F "('OnCalendar', '$calendar')" \
    | grep -F "'WakeSystem', <true>" | grep -qF "'ExecStart'" \
    || fail "no timer waking the computer at $calendar: $calls"
  timer=$(echo "$calls" | grep -oE "godzinarz-wake-[0-9]+-[0-9]+\.timer" | head -1)
  echo "asked for $timer at $calendar"
  [ "$(inhibitors)" = "$NO_INHIBITORS" ] || fail "sleep blocked although the timer wakes: $(inhibitors)"
elif [ "$route" = refused-inhibitor ]; then
  box=$(wait_for_window "^Komputer może zasnąć$" 5)
  echo "arming told that nothing keeps the computer awake: \"$(xdotool getwindowname "$box")\""
  xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
  wait_gone "$box"
  kill -0 "$PROGRAM" || fail "the program ended after the box"
  [ -n "$(grep -l "^clockid:" /proc/"$PROGRAM"/fdinfo/*)" ] || fail "the alarm is no longer armed after the box"
else
  echo "while armed: $(inhibitors)"
  inhibitors | grep -qF "('sleep', 'Godzinarz', 'Alarm o $alarm', 'block'" || fail "sleep not blocked while armed"
  if [ "$route" = plasma-without-right ]; then
    plasma org.freedesktop.DBus.Mock.GetCalls | grep -F "'clearWakeup'" | grep -qF "<7>" \
      || fail "the wake-up Plasma cannot make was not withdrawn: $(plasma org.freedesktop.DBus.Mock.GetCalls)"
    echo "Plasma's power manager may not wake the computer: its wake-up withdrawn, sleep blocked"
  elif [ "$route" = failed-timer ]; then
    echo "$calls" | grep -qF "'StartTransientUnit'" || fail "no timer was tried: $calls"
  else
    echo "$calls" | grep -qF "StartTransientUnit" && fail "a timer that cannot wake was asked for"
  fi
fi

# Told only where nothing guards the computer's sleep.
if [ "$route" != refused-inhibitor ] && xdotool search --name "^Komputer może zasnąć$" > /dev/null 2>&1; then
  fail "arming said the computer may sleep through the alarm"
fi
kill -TERM "$PROGRAM"
wait "$PROGRAM" || true
sleep 0.3
if [ "$route" = plasma ]; then
  plasma org.freedesktop.DBus.Mock.GetCalls | grep -F "'clearWakeup'" | grep -qF "<7>" \
    || fail "Plasma's wake-up was not withdrawn: $(plasma org.freedesktop.DBus.Mock.GetCalls)"
elif [ "$route" = timer ]; then
  manager org.freedesktop.DBus.Mock.GetCalls | grep -F "'StopUnit'" | grep -qF "'$timer'" \
    || fail "the timer was not withdrawn: $(manager org.freedesktop.DBus.Mock.GetCalls)"
else
  [ "$(inhibitors)" = "$NO_INHIBITORS" ] || fail "sleep still blocked after the program ended: $(inhibitors)"
fi
echo PASS
