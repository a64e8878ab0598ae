#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where Godzinarz's start-up time and memory above the least Qt Widgets
# program go, each part measured by starting with and without it, in one run
# on one virtual desktop, the variants taking turns: any text drawn (an
# empty window against one line of text), the session bus and Qt's
# accessibility bridge, which is there only with a bus, and what is left:
# the three windows of the design, their widgets and designed fonts. The
# sound module is not loaded at start (only when a reminder is armed).
# Start is timed from before the fork to the first window mapped; memory is
# PSS and RSS a second later; medians of the rounds, the first, cold round
# left out. Usage: bash bench/start_breakdown.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
install_and_build
source "$ROOT/tests/e2e/lib.sh"
ROUNDS=11

VARIANTS=(empty text program program-without-bus)
declare -A TITLE=([empty]="empty Qt window (the floor)" [text]="Qt window with one line of text"
  [program]="Godzinarz" [program-without-bus]="Godzinarz without a session bus")
declare -A COMMAND=([empty]="$BUILD/smallest_widgets" [text]="$BUILD/smallest_widgets text"
  [program]="$GODZINARZ" [program-without-bus]="env DBUS_SESSION_BUS_ADDRESS=disabled: $GODZINARZ")

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
memory_mb() { # PID FIELD
  awk -v f="$2:" '$1 == f { printf "%.1f\n", $2 / 1024 }' "/proc/$1/smaps_rollup"
}

start_x
start_bus DBUS_SESSION_BUS_ADDRESS
for round in $(seq 0 "$ROUNDS"); do
  for name in "${VARIANTS[@]}"; do
    # shellcheck disable=SC2086
    read -r took pid < <("$BUILD/start_to_map" 10 ${COMMAND[$name]} 2> /dev/null || true)
    PIDS+=("$pid")
    sleep 1
    if [ "$round" -gt 0 ]; then
      [ "$took" = - ] || echo "$took" >> "$WORK/$name.start"
      memory_mb "$pid" Pss >> "$WORK/$name.pss"
      memory_mb "$pid" Rss >> "$WORK/$name.rss"
    fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
    sleep 0.3
  done
done

floor_start=$(median < "$WORK/empty.start")
floor_pss=$(median < "$WORK/empty.pss")
echo "Machine: $(nproc) cores, $(uname -sr); Xvfb and openbox, a session bus; medians of $ROUNDS rounds;" \
  "load $(cut -d' ' -f1 /proc/loadavg)"
echo
echo "| variant | start to first window mapped | PSS | RSS |"
echo "|---|---|---|---|"
for name in "${VARIANTS[@]}"; do
  start=$(median < "$WORK/$name.start") pss=$(median < "$WORK/$name.pss") rss=$(median < "$WORK/$name.rss")
  awk -v n="${TITLE[$name]}" -v s="$start" -v p="$pss" -v r="$rss" -v fs="$floor_start" -v fp="$floor_pss" \
    'BEGIN { printf "| %s | %.1f ms (%.2f×) | %.1f MB (%.2f×) | %.1f MB |\n", n, s, s / fs, p, p / fp, r }'
done
