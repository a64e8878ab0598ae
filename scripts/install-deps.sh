#!/bin/bash
# Installs what Godzinarz needs to build, run and be tested on Debian 12.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # build
  cmake g++ make pkg-config qt6-base-dev libpulse-dev libx11-dev libxext-dev
  # run
  qt6-translations-l10n libqt6svg6 fonts-liberation xdg-utils
  # test: an X server, a window manager, a sound server and their tools
  xvfb xserver-xephyr xauth x11-utils xdotool openbox pulseaudio pulseaudio-utils python3 faketime
  valgrind
  # test: a Wayland session
  weston qt6-wayland
  # test: the Debian package, its metadata and a fresh system to install it on
  dpkg-dev desktop-file-utils appstream debootstrap
  # test: the Windows sources, cross-compiled and run under Wine
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
