#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the program answers on its command line, with a display and without:
# help and version on standard output and at once, anything else (also beside
# them) refused with a Polish message and status 2 before the display is
# looked at; never a window.
source "$(dirname "$0")/lib.sh"

check() { # DISPLAY(yes|no) EXPECTED_STATUS EXPECTED_OUTPUT_PATTERN ARGUMENTS...
  local display="$1" expected="$2" pattern="$3" status=0
  shift 3
  if [ "$display" = yes ]; then
    timeout 10 "$GODZINARZ" "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
  else
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$GODZINARZ" "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
  fi
  [ "$status" -eq "$expected" ] || fail "godzinarz $* (display: $display) ended with $status, not $expected: $(cat "$WORK/err")"
  grep -qE "$pattern" "$WORK/out" "$WORK/err" || fail "godzinarz $* (display: $display) said: $(cat "$WORK/out" "$WORK/err")"
  echo "godzinarz $* (display: $display): $status, $(head -1 "$WORK/out" "$WORK/err" | grep -v '^==>' | grep . | head -1)"
}

start_x
for display in yes no; do
  check $display 0 '^Użycie: godzinarz' --help
  check $display 0 '^Użycie: godzinarz' -h
  check $display 0 '^Godzinarz 1\.1$' --version
  check $display 2 'nieznany argument „plik.txt”' plik.txt
  check $display 2 'nieznany argument „--wersja”' --wersja
  # Qt's own options pass; what follows them is still looked at.
  check $display 2 'nieznany argument „plik.txt”' -style Fusion plik.txt
  # A mistake beside help or version is refused too, wherever it stands.
  check $display 2 'nieznany argument „--bogus”' --help --bogus
  check $display 2 'nieznany argument „--bogus”' --bogus --version
done
shown=$( (xdotool search --onlyvisible --name . 2>/dev/null || true) | wc -l)
[ "$shown" -eq 0 ] || fail "a window was shown: $(shown_windows)"
echo PASS
