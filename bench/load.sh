# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by a benchmark after tests/e2e/lib.sh: the load an alarm meets on a
# busy desktop, on this machine's two cores. An emulated machine running
# flat out (QEMU without acceleration, as a virtual machine or an emulator a
# developer runs: one host thread that takes whole time slices), two busy
# loops, and a churn of short processes (a build's shell steps). CPU load
# alone (four busy loops, or a parallel build) does not move the melody;
# with the emulated machine beside them it does.

# The project's own test guest (tests/vm/image.sh), starting short processes
# for ever: new code and new address spaces all the time, the emulator's
# hardest work (one process summing zeros moved nothing).
start_emulated_machine() {
  local image
  image=$(bash "$ROOT/tests/vm/image.sh" trixie)
  qemu-system-x86_64 -accel tcg -cpu max -smp 1 -m 512 -display none -no-reboot -serial null \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append 'console=ttyS0 root=/dev/vda ro quiet init=/bin/sh -- -c "while :; do /bin/true; done"' \
    -drive "file=$image/disk.img,format=raw,if=virtio,snapshot=on" > "$WORK/qemu.log" 2>&1 &
  PIDS+=($!)
}

start_busy_loops() { # COUNT
  for _ in $(seq "$1"); do
    bash -c 'while :; do :; done' &
    PIDS+=($!)
  done
}

start_process_churn() {
  bash -c "while :; do sh -c 'for k in 1 2 3 4 5 6 7 8; do :; done'; done" &
  PIDS+=($!)
}

start_desktop_load() {
  start_emulated_machine
  start_busy_loops 2
  start_process_churn
  # The emulated machine's boot is its own kind of load; what is measured
  # is the steady one after it.
  sleep 30
}
