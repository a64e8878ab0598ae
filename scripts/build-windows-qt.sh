#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for Windows (static, MinGW-w64) from Debian's own qtbase sources
# of the host's Qt version and release (6.4.2 on Debian 12), once per
# machine, into a cache outside the work tree, and prints its prefix.
# The cache is keyed by the Qt version and the configure line, so a change
# of either builds a new one beside the old. About an hour on two cores.
# With --cached-only it builds nothing and fails where there is none yet.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${GODZINARZ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/godzinarz}"
# The host's own Qt, from the host's own release: its moc and tools build
# the Windows program, and their output must suit the Windows Qt's headers.
QT_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
[ -n "$QT_VERSION" ] || { echo "build-windows-qt: qt6-base-dev is not installed" >&2; exit 1; }
SUITE=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
TOOLCHAIN="$ROOT/cmake/mingw-w64.cmake"

# Only what the program uses: Core, Gui, Widgets and the Windows platform
# plugin. Debian's tarball has no tablet (wintab) sources. The archive serves
# no qt6-svg sources, so the Windows program draws its glyphs from PNGs.
CONFIGURE=(-static -release -optimize-size -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-pch
  -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-testlib
  -no-feature-concurrent -no-feature-xml
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre)
CMAKE_ARGS=(-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF)

# The toolchain's settings count, its comments do not.
key=$( (echo "$QT_VERSION" "${CONFIGURE[@]}" "${CMAKE_ARGS[@]}"; grep -v '^#' "$TOOLCHAIN") | sha256sum | cut -c1-12)
PREFIX="$CACHE/qt-$QT_VERSION-mingw-$key"
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi
[ "${1:-}" != --cached-only ] || exit 1

log() { echo "build-windows-qt: $*" >&2; }
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# Source packages come from the archive the machine already uses.
sources_list=/etc/apt/sources.list.d/godzinarz-sources.sources
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
  log "adding the archive's source packages ($sources_list)"
  base=/etc/apt/sources.list.d/debian.sources
  uri=$(awk '/^URIs:/ { print $2; exit }' "$base" 2>/dev/null || true)
  keyring=$(awk '/^Signed-By:/ { print $2; exit }' "$base" 2>/dev/null || true)
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "${uri:-http://deb.debian.org/debian}" "$SUITE" "${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}" \
    | $SUDO tee "$sources_list" >/dev/null
  $SUDO apt-get update -qq
fi

work="$CACHE/build-$key"
started=$SECONDS
# A build cut short (a session ending) goes on where it stopped.
if [ ! -f "$work/base-build/build.ninja" ]; then
  rm -rf "$work" "$PREFIX"
  mkdir -p "$work"
  cd "$work"
  log "fetching the sources of qt6-base $QT_VERSION"
  apt-get source --download-only qt6-base >/dev/null
  mkdir base
  tar -xf qt6-base_"$QT_VERSION"*.orig.tar.* -C base --strip-components=1
  log "configuring qtbase"
  mkdir base-build
  (cd base-build && ../base/configure -prefix "$PREFIX" "${CONFIGURE[@]}" -- \
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" "${CMAKE_ARGS[@]}" > ../configure.log 2>&1) \
    || { tail -40 configure.log >&2; exit 1; }
fi
cd "$work"
log "building qtbase (about an hour on two cores)"
nice -n 19 cmake --build base-build --parallel 2 >> build.log 2>&1 || { tail -40 build.log >&2; exit 1; }
cmake --install base-build > /dev/null

cd /
rm -rf "$work"
echo "built in $(( (SECONDS - started) / 60 )) min" > "$PREFIX/.complete"
log "done in $(( (SECONDS - started) / 60 )) min: $PREFIX"
echo "$PREFIX"
