#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of one commit, minutes apart and with no SOURCE_DATE_EPOCH from
# the builder (as a distribution's or a person's build may have none), give
# the same program and sound module to the byte, once stripped as the
# package strips them: nothing of the time of building gets in.
set -euo pipefail
BUILD="${1:?the build directory}"
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
WORK="$(mktemp -d)"
# Beside the first, at the same depth in the sources: the generated sources
# reach the headers by a path relative to the build, which the debugging
# data keeps (it is stripped, but the build ID is made before).
AGAIN="$BUILD-again"
trap 'rm -rf "$WORK" "$AGAIN"' EXIT
unset SOURCE_DATE_EPOCH
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt")
cmake -S "$SOURCE" -B "$AGAIN" -DCMAKE_BUILD_TYPE="$build_type" -DGODZINARZ_SANITIZE=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$AGAIN" -j2 --target godzinarz >/dev/null
status=0
for file in godzinarz godzinarz-sound.so; do
  strip -o "$WORK/first-$file" "$BUILD/$file"
  strip -o "$WORK/second-$file" "$AGAIN/$file"
  if cmp -s "$WORK/first-$file" "$WORK/second-$file"; then
    echo "$file: the same"
  else
    echo "FAIL: $file differs between two builds of one commit" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo PASS
exit $status
