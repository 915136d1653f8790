#!/usr/bin/env bash
# The static Qt that the Windows build of the window links against: Core,
# Gui, Widgets and the windows and offscreen platform plugins, built with
# MinGW-w64 from Debian's source of the Qt the Linux build uses (the host
# tools moc, rcc and uic are that Qt's, so the versions must match).
#
# It is built once per machine into a cache outside the work tree:
#   ${C100PIC_QT_CACHE:-/var/cache/c100pic}/qt6-win64/<version>-<key>/
# (~/.cache/c100pic/qt6-win64/... where that folder cannot be written),
# the key made of what decides the build: the source version, the options
# and steps below, the toolchain file and the compiler's version. Qt records its
# prefix in its CMake files, so it is configured for that folder, installed
# into a temporary one beside it and renamed into place with its stamp,
# .complete, in it.
#
#   --where   prints the prefix and exits 0 when the cache is complete,
#             exits 1 otherwise (nothing is built); C100PIC_WINDOWS_QT,
#             when set, names another static Qt for Windows to link
#             against (one's own, changed Qt: the LGPL's relinking)
#   --build   builds it unless complete (then says so and does nothing)
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
compiler=x86_64-w64-mingw32-g++-posix

# The options that decide what Qt holds: only what the window uses. The
# dfsg source lacks src/3rdparty/wintab, so tablet events are off; with
# Direct2D off DirectWrite 3 must be off too (the GDI font database is used).
# INPUT_opengl=no tells configure that no OpenGL at all is wanted. Debian
# keeps the host Qt's CMake packages in its multiarch folder.
qt_options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_desktop=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_opengles2=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_pkg_config=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_windeployqt=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

# The Debian version of the host Qt (qt6-base-dev), whose source is built.
source_version() {
  dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null ||
    { echo "qt6-base-dev is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
}

cache_root() {
  local root=${C100PIC_QT_CACHE:-/var/cache/c100pic}
  if ! mkdir -p "$root/qt6-win64" 2>/dev/null || [ ! -w "$root/qt6-win64" ]; then
    root=${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/c100pic
    mkdir -p "$root/qt6-win64"
  fi
  echo "$root/qt6-win64"
}

prefix_of_this_build() {
  local key
  key=$({ source_version; echo; echo "${qt_options[@]}"; declare -f build_qt; cat "$toolchain"
    "$compiler" --version 2>/dev/null | head -n 1; } |
    sha256sum | cut -c1-16)
  echo "$(cache_root)/$(source_version)-$key"
}

# Builds into $work (a temporary folder beside the prefix, which the
# caller removes), installs and renames the result into place.
build_qt() {
  local prefix=$1 started=$SECONDS version
  version=$(source_version)
  echo "Building Qt $version for Windows into $prefix (about 30 minutes on two cores)"
  (cd "$work" && apt-get source -qq "qt6-base=$version" >/dev/null 2>&1) ||
    { echo "Debian's source of qt6-base $version could not be fetched" >&2; exit 1; }
  local source; source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  cmake -G Ninja -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" --parallel
  DESTDIR=$work/install cmake --install "$work/build" >/dev/null
  # The licence texts and Debian's copyright file go along: the zip of the
  # window carries them.
  local licences=$work/install$prefix/share/licenses/qt6-base
  mkdir -p "$licences"
  cp "$source"/LICENSES/* "$source/debian/copyright" "$licences/"
  echo "$version" >"$licences/debian-source-version"
  # Stamped, then renamed into place in one step.
  touch "$work/install$prefix/.complete"
  rm -rf "$prefix"
  mv "$work/install$prefix" "$prefix"
  echo "Qt for Windows built in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s: $prefix"
}

[ "${1:-}" = --build ] && bash scripts/install-deps.sh
prefix=$(prefix_of_this_build)
case "${1:-}" in
  --where)
    [ -n "${C100PIC_WINDOWS_QT:-}" ] && { echo "$C100PIC_WINDOWS_QT"; exit 0; }
    [ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }
    exit 1
    ;;
  --build)
    # Another run building the same Qt is waited for.
    exec 9>"$prefix.lock"
    flock 9
    if [ -f "$prefix/.complete" ]; then
      echo "Qt for Windows is already built: $prefix"
      exit 0
    fi
    work=$(mktemp -d "$(dirname "$prefix")/.building-XXXXXX")
    trap 'rm -rf "$work"' EXIT
    build_qt "$prefix"
    ;;
  *) echo "Usage: $0 --where|--build" >&2; exit 2 ;;
esac
