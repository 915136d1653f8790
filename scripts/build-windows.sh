#!/usr/bin/env bash
# Cross-builds c100pic for 64-bit Windows with MinGW-w64, into
# build-windows/: bin/c100pic-cli.exe always, and bin/c100pic.exe (the
# window) with its test program where the static Qt for Windows is in its
# cache (scripts/windows-qt.sh); then the zip that ships them,
# c100pic-<version>-win64.zip (c100pic-cli-<version>-win64.zip without the
# window). Each program is linked statically: it needs no DLL outside
# Windows itself.
#
# zlib is Debian's libz-mingw-w64-dev; CLI11 and nlohmann-json are
# header-only and Debian's own. libpng, libjpeg-turbo, libzip and
# libdivsufsort are not packaged for MinGW: they are built from Debian's source packages
# (apt-get source), GoogleTest likewise from Debian's /usr/src/googletest
# for the Windows unit tests, once per machine: into a cache outside the
# work tree (C100PIC_CACHE, by default ~/.cache/c100pic), in a folder named
# after what decides their build (this script and the toolchain file), so
# that a fresh clone reuses them.
#
#   --qt     only builds the static Qt into its cache, once per machine
#            (about 30 minutes on two cores; nothing when it is there)
#   --test   afterwards runs the tests under Wine (scripts/test-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=0
case "${1:-}" in
  --qt) exec bash scripts/windows-qt.sh --build ;;
  --test) run_tests=1 ;;
  "") ;;
  *) echo "Usage: $0 [--qt | --test]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
root=$PWD/build-windows
sources=$root/sources
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
cache=${C100PIC_CACHE:-${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/c100pic}
# Where no cache can be made (no home, a read-only one), inside the build.
if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then
  echo "No cache folder can be made at $cache: the libraries are built into build-windows" >&2
  cache=$root
fi
deps=$cache/mingw-deps-$(cat scripts/build-windows.sh "$toolchain" | sha256sum | cut -c1-16)
export C100PIC_WINDOWS_PREFIX=$deps
mkdir -p "$deps/include" "$sources"

# The libraries at -O1: they build in two thirds of the time, and the work
# that costs (inflating, JPEG's DCT and colours) is in zlib, built by Debian,
# and in libjpeg-turbo's SIMD code.
cross_cmake() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$deps" "$@" >/dev/null
}

# Unpacks Debian's source package $1 into $sources (once) and prints its
# folder: the newest version apt lists whose files can be fetched (a
# mirror may lack a suite's sources).
debian_source() {
  local folder version
  folder=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
  if [ -z "$folder" ]; then
    for version in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -rV); do
      (cd "$sources" && apt-get source -qq "$1=$version" >/dev/null 2>&1) && break
      echo "Debian's source of $1 $version could not be fetched; trying an older one" >&2
    done
    folder=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
    [ -n "$folder" ] || { echo "No source package of $1 could be fetched" >&2; exit 1; }
  fi
  echo "$folder"
}

# Keeps library $1's licence files (the rest of the arguments) in
# $deps/share/licenses/$1: the zip carries them.
keep_licence() {
  local name=$1; shift
  mkdir -p "$deps/share/licenses/$name"
  cp "$@" "$deps/share/licenses/$name/"
}

# Each library is built once; its stamp in $deps says it is there.
build_library() {
  local name=$1
  [ -f "$deps/.built-$name" ] && return
  echo "Building $name for Windows"
  "build_$name"
  touch "$deps/.built-$name"
}

build_libpng() {
  local source; source=$(debian_source libpng1.6)
  cross_cmake -S "$source" -B "$root/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
  cmake --build "$root/libpng" --parallel --target png_static
  cmake --install "$root/libpng" >/dev/null
  keep_licence libpng "$source/LICENSE" "$source/debian/copyright"
}

# Only the static library and its four headers: libjpeg-turbo's programs
# and TurboJPEG are not needed.
build_libjpeg() {
  local source; source=$(debian_source libjpeg-turbo)
  cross_cmake -S "$source" -B "$root/libjpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DCMAKE_ASM_NASM_COMPILER=nasm
  cmake --build "$root/libjpeg" --parallel --target jpeg-static
  mkdir -p "$deps/lib"
  cp "$root/libjpeg/libjpeg.a" "$deps/lib/"
  cp "$root/libjpeg/jconfig.h" "$source/jpeglib.h" "$source/jmorecfg.h" "$source/jerror.h" "$deps/include/"
  keep_licence libjpeg-turbo "$source/LICENSE.md" "$source/README.ijg" "$source/debian/copyright"
}

build_libzip() {
  local source; source=$(debian_source libzip)
  cross_cmake -S "$source" -B "$root/libzip" -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF
  cmake --build "$root/libzip" --parallel
  cmake --install "$root/libzip" >/dev/null
  keep_licence libzip "$source/LICENSE" "$source/debian/copyright"
}

# The suffix sorter of the patch writer, at -O3 as Debian builds it: the
# sort is most of a patch's time.
build_libdivsufsort() {
  local source; source=$(debian_source libdivsufsort)
  cross_cmake -S "$source" -B "$root/libdivsufsort" -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF \
    -DCMAKE_C_FLAGS_RELEASE="-O3 -DNDEBUG"
  cmake --build "$root/libdivsufsort" --parallel
  cmake --install "$root/libdivsufsort" >/dev/null
  keep_licence libdivsufsort "$source/COPYING" "$source/debian/copyright"
}

# Test code only: not optimised.
build_googletest() {
  cross_cmake -S /usr/src/googletest -B "$root/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_CXX_FLAGS_RELEASE="-O0"
  cmake --build "$root/googletest" --parallel
  cmake --install "$root/googletest" >/dev/null
}

# Those not yet in the cache: the sources fetched one after the other, the
# libraries then built side by side (each one's configure step keeps one
# core busy). Another run building them meanwhile is waited for.
exec 9>"$deps.lock"
flock 9
missing=()
for library in libpng libjpeg libzip libdivsufsort googletest; do
  [ -f "$deps/.built-$library" ] || missing+=("$library")
done
if [ ${#missing[@]} -gt 0 ]; then
  for package in libpng1.6 libjpeg-turbo libzip libdivsufsort; do debian_source "$package" >/dev/null; done
  builds=()
  for library in "${missing[@]}"; do
    build_library "$library" &
    builds+=($!)
  done
  for build in "${builds[@]}"; do wait "$build"; done
fi
flock -u 9
# Debian's header-only libraries, with their CMake packages, seen through
# links in $deps: their packages then name $deps/include, and no other
# folder of the build machine's headers is searched.
mkdir -p "$deps/share/cmake"
for package in CLI11:CLI nlohmann_json:nlohmann; do
  ln -sfn "/usr/share/cmake/${package%%:*}" "$deps/share/cmake/${package%%:*}"
  ln -sfn "/usr/include/${package##*:}" "$deps/include/${package##*:}"
done

# The window where the static Qt is there: configured through Qt's
# toolchain file, which loads this project's in turn.
qt_prefix=$(bash scripts/windows-qt.sh --where) || qt_prefix=""
configure=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DC100PIC_BUILD_UI=OFF)
if [ -n "$qt_prefix" ]; then
  configure=(-DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
             -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DC100PIC_BUILD_UI=ON)
else
  echo "No Qt for Windows: only c100pic-cli.exe is built. The window needs it once per machine:" \
    "bash scripts/build-windows.sh --qt (about 30 minutes)"
fi
# A build folder configured with the other toolchain starts anew (CMake
# keeps the first toolchain of a folder).
if [ -f "$root/CMakeCache.txt" ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=${configure[0]#-DCMAKE_TOOLCHAIN_FILE=}" \
  "$root/CMakeCache.txt"; then
  rm -rf "$root/CMakeCache.txt" "$root/CMakeFiles"
fi
cmake -S . -B "$root" -G Ninja "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DC100PIC_WERROR=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$root" --parallel
rm -f "$root"/c100pic-*win64.zip
(cd "$root" && cpack -G ZIP >/dev/null)
built=bin/c100pic-cli.exe
[ -n "$qt_prefix" ] && built="bin/c100pic.exe, $built"
echo "Built in build-windows: $built and $(cd "$root" && ls c100pic-*win64.zip)"

if [ $run_tests -eq 1 ]; then bash scripts/test-windows.sh; fi
