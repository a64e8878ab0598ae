#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Godzinarz needs to build and run on Debian 12 and 13, and
# with --tests what its tests need as well, with --desktop-tests what its
# tests in an X server with a sound server need, with --bench what its
# benchmarks need, with --package what building its Debian package needs,
# with --windows what building the Windows program needs, with
# --windows-tests that and Wine to run it.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # build
  cmake g++ make pkg-config qt6-base-dev libpulse-dev libasound2-dev libx11-dev libxext-dev
  librsvg2-bin
  # run
  qt6-translations-l10n qt6-wayland fonts-liberation xdg-utils
)
# An X server, window manager, sound server and their tools: the
# benchmarks and the end-to-end tests use the real program in them.
DESKTOP_PACKAGES=(
  xvfb xauth x11-utils xdotool wmctrl openbox pulseaudio pulseaudio-utils python3
  pipewire pipewire-pulse pipewire-bin wireplumber
  # what the reminder says, as a screen reader reads it; ALSA's plugin that
  # plays into a sound server, standing in for a sound card
  at-spi2-core python3-pyatspi python3-gi gir1.2-atspi-2.0 libasound2-plugins
)
WINDOWS_PACKAGES=(
  # the cross compiler, Qt's sources (dpkg-source) and build tool, and the
  # icon drawn as pictures
  g++-mingw-w64-x86-64-posix dpkg-dev ninja-build icoutils zip
)
WINDOWS_TEST_PACKAGES=("${WINDOWS_PACKAGES[@]}" wine wine64)
case "${1:-}" in
  # the alarm clocks Godzinarz is compared with, and the session bus that
  # holds their settings
  --bench) PACKAGES+=("${DESKTOP_PACKAGES[@]}" gnome-clocks alarm-clock-applet kalarm dbus) ;;
  --package) PACKAGES+=(dpkg-dev) ;;
  --windows) PACKAGES+=("${WINDOWS_PACKAGES[@]}") ;;
  --windows-tests) PACKAGES+=("${WINDOWS_TEST_PACKAGES[@]}") ;;
  --desktop-tests) PACKAGES+=("${DESKTOP_PACKAGES[@]}") ;;
  --tests)
    PACKAGES+=(
      "${DESKTOP_PACKAGES[@]}" xserver-xephyr faketime valgrind strace
      # libdbus's own way of starting a session bus, which the program must not use
      dbus-x11
      # a Wayland session; GNOME's and Plasma's compositors with XWayland;
      # Xfce's and Plasma's X11 window managers; a full-screen terminal to
      # put in front of the program
      weston mutter kwin-wayland xwayland xfwm4 kwin-x11 xterm
      # a screen reader; logind and the screensaver stood in for on private
      # buses
      orca python3-dbusmock libglib2.0-bin
      # pictures of the windows on scaled desktops
      imagemagick
      # the Debian package, its metadata and a fresh system to install it on;
      # its manual pages read in a person's locales
      dpkg-dev desktop-file-utils appstream lintian debootstrap man-db locales
      # a virtual machine that really sleeps
      qemu-system-x86
      # the Windows program, cross-compiled and run under Wine
      "${WINDOWS_TEST_PACKAGES[@]}"
    ) ;;
esac

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  # A package manager busy with another installation is waited for.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi
