#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing:
# those of the Linux build, and those of the Windows build (MinGW-w64, its
# zlib, Wine to run the tests; Xvfb, xdotool, xclip and ImageMagick to drive
# both windows on a private display and take their pictures; xdelta3 and
# zip, which the patch benchmark measures against). The Windows build also
# needs Debian's source packages of libpng, libjpeg-turbo, libzip,
# libdivsufsort and qt6-base (scripts/build-windows.sh and
# scripts/windows-qt.sh fetch them): without a deb-src entry in apt's sources, one is added for
# the suites already listed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config dpkg-dev file
  qt6-base-dev qt6-translations-l10n libjpeg62-turbo-dev libpng-dev libcli11-dev
  libzip-dev libdivsufsort-dev nlohmann-json3-dev libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev googletest
  fonts-wine
  clang-format clang-tidy
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine64 nasm
  xvfb xdotool xclip imagemagick
  xdelta3 zip
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# deb-src lines for every enabled deb source, in the format each file uses.
# Returns 1 when apt already has a deb-src entry.
add_source_entries() {
  local sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  if grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' "${sources[@]}"; then return 1; fi
  local deb822 one_line
  deb822=$(for file in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$file" ]; then sed -E 's/^Types:.*/Types: deb-src/' "$file"; echo; fi
  done)
  one_line=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' || true)
  echo "No deb-src entry in apt's sources: adding one for the same suites (/etc/apt/sources.list.d/c100pic-deb-src.*)"
  if [ -n "$deb822" ]; then echo "$deb822" | $sudo tee /etc/apt/sources.list.d/c100pic-deb-src.sources >/dev/null; fi
  if [ -n "$one_line" ]; then echo "$one_line" | $sudo tee /etc/apt/sources.list.d/c100pic-deb-src.list >/dev/null; fi
  return 0
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
sources_added=0
add_source_entries && sources_added=1
[ ${#missing[@]} -eq 0 ] && [ $sources_added -eq 0 ] && exit 0

$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
