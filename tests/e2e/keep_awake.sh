#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# While the reminder rings, and only then, the computer is kept from sleeping
# (logind's sleep and idle block) and the session's screensaver is inhibited;
# both are given back when the alarm is turned off. logind and the
# screensaver are python-dbusmock's stand-ins on private buses.
source "$(dirname "$0")/message_mode_lib.sh"
start_x
start_private_buses
start_mock --system --template logind
saver=(org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver org.freedesktop.ScreenSaver)
start_mock "${saver[@]}"
saver_call() { # METHOD ARGS...
  gdbus call --session -d "${saver[0]}" -o "${saver[1]}" -m "$@"
}
for _ in $(seq 100); do
  saver_call org.freedesktop.DBus.Mock.ClearCalls >/dev/null 2>&1 \
    && gdbus introspect --system -d org.freedesktop.login1 -o /org/freedesktop/login1 >/dev/null 2>&1 && break
  sleep 0.1
done
saver_call org.freedesktop.DBus.Mock.AddMethod "${saver[2]}" Inhibit ss u "ret = 7" >/dev/null
saver_call org.freedesktop.DBus.Mock.AddMethod "${saver[2]}" UnInhibit u "" "" >/dev/null
saver_call org.freedesktop.DBus.Mock.AddMethod "${saver[2]}" SimulateUserActivity "" "" "" >/dev/null

saver_calls() { saver_call org.freedesktop.DBus.Mock.GetCalls; }

start_sound; start_program
type_alarm_time 4 > /dev/null
click_message_mode
click_ok
sleep 1.5
# Armed, only the block on sleep that stands in for a wake-up (no service
# manager here): the screen may still blank, and the machine idle.
! inhibitors | grep -qF "sleep:idle" || fail "kept awake while only armed: $(inhibitors)"
reminder=$(wait_for_window "^Przypominam$" 8)
sleep 1
echo "ringing: $(inhibitors)"
inhibitors | grep -qF "('sleep:idle', 'Godzinarz', 'Dzwoni alarm', 'block'" || fail "no sleep block while ringing"
inhibitors | grep -qF "'Alarm o " && fail "the armed alarm's block outlived its second"
saver_calls | grep -qF "'Inhibit', [<'Godzinarz'>, <'Dzwoni alarm'>]" || fail "the screensaver was not inhibited: $(saver_calls)"
dismiss "$reminder" click
sleep 0.5
echo "after the alarm: $(inhibitors)"
[ "$(inhibitors)" = "$NO_INHIBITORS" ] || fail "still kept awake after the alarm: $(inhibitors)"
saver_calls | grep -qF "'UnInhibit', [<uint32 7>]" || fail "the screensaver inhibition was not given back: $(saver_calls)"
echo PASS
