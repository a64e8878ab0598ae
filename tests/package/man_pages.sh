#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both manual pages, as built for the package, read with man: the Polish
# page with its letters on every UTF-8 terminal and plain letters with no
# complaint from troff where the terminal is ASCII; the English page in
# plain letters everywhere.
set -euo pipefail
BUILD="${1:?build folder}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The locales a person's system has, made here for the test alone.
for locale in en_US pl_PL; do
  localedef -i "$locale" -f UTF-8 "$WORK/$locale.UTF-8" 2>/dev/null || fail "cannot make the $locale locale"
done
export LOCPATH="$WORK" MANWIDTH=80 MAN_DISABLE_SECCOMP=1

for page in man1/godzinarz.1.gz pl/man1/godzinarz.1.gz; do
  for locale in en_US.UTF-8 C.UTF-8 pl_PL.UTF-8 C; do
    LANG="$locale" LC_ALL="$locale" man -l "$BUILD/dist/$page" >"$WORK/page" 2>"$WORK/warnings" || fail "man failed on $page"
    expected="Wyłącz alarm"
    [ "$locale" = C ] && expected="Wylacz alarm"
    # man keeps one formatted copy of an English page for all languages:
    # it must read the same everywhere, without Polish letters.
    if [ "$page" = man1/godzinarz.1.gz ]; then
      expected="Wylacz alarm"
      ! grep -q '[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]' "$WORK/page" || fail "$page under $locale: $(grep -m1 '[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]' "$WORK/page")"
    fi
    grep -q "$expected" "$WORK/page" || fail "$page under $locale: $(grep -m1 'alarm' "$WORK/page")"
    [ ! -s "$WORK/warnings" ] || fail "$page under $locale: $(cat "$WORK/warnings")"
    echo "$page under $locale: $(grep -m1 -o 'Wy[^ ]* alarm' "$WORK/page")"
  done
done
echo PASS
