#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Godzinarz twice (plain, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test on
# both; then builds and tests it on Debian 13 as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Both builds run their tests; the run fails at the end if either failed.
status=0
for variant in plain sanitize; do
  dir="build-test-$variant"
  sanitize=OFF
  [ "$variant" = sanitize ] && sanitize=ON
  echo "=== $variant build ==="
  cmake -S . -B "$dir" -DGODZINARZ_SANITIZE=$sanitize > /dev/null
  cmake --build "$dir" -j2
  ctest --test-dir "$dir" --output-on-failure || status=1
done
bash scripts/test-debian13.sh || status=1
exit $status
