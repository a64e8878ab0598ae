# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by each benchmark: where the project and the build folder are (the
# benchmark's argument, build-bench/ unless given), and how to install what
# the benchmarks need and build the program there with the benchmarks' own
# programs (built with the tests).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
export GODZINARZ="$BUILD/godzinarz"

install_and_build() {
  bash "$ROOT/scripts/install-deps.sh" --bench
  # Release, as the package builds it.
  cmake -S "$ROOT" -B "$BUILD" -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "$BUILD" -j2 > /dev/null
}

# What a program and its sound server cost over the same series, measured
# side by side: two lines, the program's and the server's processes'
# together, each "CPU_PERCENT SWITCHES_PER_SECOND".
sample_costs() { # SECONDS PROGRAM_PID SERVER_PID...
  local seconds=$1 program=$2 own
  shift 2
  own=$(mktemp)
  python3 "$ROOT/bench/cost_sampler.py" "$seconds" "$program" > "$own" &
  local sampler=$!
  python3 "$ROOT/bench/cost_sampler.py" "$seconds" "$@" > "$own.server"
  wait "$sampler"
  cat "$own" "$own.server"
  rm -f "$own" "$own.server"
}

# The figures are for a desktop of two cores: on a machine with more, a
# benchmark that measures what load does is run on two of them, the load,
# the servers and the program alike.
on_two_cores() { # the benchmark's own arguments
  if [ "$(nproc)" -gt 2 ]; then
    exec taskset -c 0,1 bash "$0" "$@"
  fi
}

percentiles() { # FILE of milliseconds: median, 95th percentile, worst
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    printf "%d / %d / %d ms", v[int((NR + 1) / 2)], v[int(NR * 0.95 + 0.999)], v[NR] }'
}
