#!/usr/bin/env bash
# Drives the real window as a user would, on a private X display (Xvfb),
# by typing into its fields and clicking its buttons by their coordinates:
# page 1 unpacks a sample firmware into a folder whose name has Cyrillic
# letters and a blank, page 2 opens it and replaces entry 2 from a PNG,
# page 3 builds a new firmware file. It does so twice at once, each on a
# display of its own, with the Linux window (build/bin/c100pic) and with
# c100pic.exe under Wine, and checks:
#  - each main window is titled "Замена картинок в прошивке Samsung C100"
#    and is 601x196;
#  - the built files are byte for byte the same;
# and leaves a screenshot of each page of each window in
# build-windows/window-test/ (windows-page1.png, ..., linux-page1.png, ...).
# Needs both builds (the normal one in build/ with its sample firmware
# program, and scripts/build-windows.sh with the Qt for Windows) and the
# Wine prefix that scripts/test-windows.sh makes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build-windows
out=$root/window-test
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
title="Замена картинок в прошивке Samsung C100"

rm -rf "$out"
mkdir -p "$out/files"
files=$out/files

# Says what failed, with a picture of the screen at that moment.
fail() {
  import -window root "$out/${prefix:-}failure.png" 2>/dev/null || true
  echo "Window test failed: $* (the screen then: build-windows/window-test/${prefix:-}failure.png)" >&2
  exit 1
}

# Starts a display of its own for a run named $1, with no window manager
# (windows sit where the program puts them and are exactly their client
# area), and sets DISPLAY to it. The caller's exit ends it (displays).
start_display() {
  exec 5> >(cat >"$out/$1xvfb.display")
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$out/$1xvfb.log" 2>&1 &
  displays+=($!)
  exec 5>&-
  for _ in $(seq 50); do [ -s "$out/$1xvfb.display" ] && break; sleep 0.1; done
  [ -s "$out/$1xvfb.display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$out/$1xvfb.display")"
}
displays=()

# The sample firmware and a replacement for entry 2: its own picture,
# exported as PNG and turned into its negative (same size, other pixels).
build/bin/make_sample_firmware "$files/sample.bin" 300 >/dev/null
build/bin/c100pic-cli unpack "$files/sample.bin" "$files/reference" >/dev/null
build/bin/c100pic-cli export "$files/reference" "$files/exported" --format png >/dev/null
convert "$files/exported/Img2.png" -negate "$files/new-2.png"

# Waits until a window titled $1 is shown and prints its id.
wait_for_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window titled \"$1\" appeared"
}

# Puts the pointer into window $1: with no window manager the keyboard
# goes to the window under the pointer, and Wine lets no other program
# give its windows the focus.
point_into() {
  xdotool mousemove --window "$1" 8 8
  sleep 0.3
}

# Waits until no window titled $1 is shown.
wait_until_closed() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" stayed open"
}

# Waits until a file exists and no batch of the program is still moving
# files into its folder.
wait_for_file() {
  for _ in $(seq 600); do
    if [ -e "$1" ] && ! compgen -G "$(dirname "$1")/.c100pic-staging-*" >/dev/null; then return; fi
    sleep 0.1
  done
  fail "$1 did not appear"
}

# Clicks at x y of the window's tab page (the page's own coordinates, as
# the controls are placed), offset by where the page sits in the window.
click() {
  xdotool mousemove --window "$window" $((sheet_x + $1)) $((sheet_y + $2)) click 1
  sleep 0.3
}

# Puts $1 into the focused edit through the clipboard, as a paste (typed
# keys lose letters that the keyboard map lacks, Cyrillic ones here).
paste() {
  printf '%s' "$1" | xclip -selection clipboard 2>/dev/null
  xdotool key --clearmodifiers ctrl+v
  sleep 0.3
}

# Replaces the text of the edit at x y with $3.
type_into() {
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  paste "$3"
}

screenshot() {
  sleep 0.5
  import -window "$window" "$out/$1"
}

# Drives one window through the three pages. $1: the name of the run
# (screenshots are <prefix>page<N>.png), $2 and $3: the paths to type,
# as the program spells them, of the files folder and the folder to
# unpack into; the rest: the command that starts the window.
drive_window() {
  local prefix=$1 folder=$2 separator=$3
  shift 3
  "$@" >"$out/${prefix}window.log" 2>&1 &
  local program=$!
  window=$(wait_for_window "$title")
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window")
  grep -qx "WIDTH=601" <<<"$geometry" && grep -qx "HEIGHT=196" <<<"$geometry" ||
    fail "the ${prefix:-Windows }window is not 601x196: $(tr '\n' ' ' <<<"$geometry")"
  sleep 1

  # Page 1: the firmware, the folder, "автоматически", "Приступить".
  local work="${folder}${separator}Прошивка мод"
  type_into 260 17 "${folder}${separator}sample.bin"
  type_into 300 42 "$work"
  click 40 108
  click 552 127
  wait_for_file "$unix_work/Firmware.info"
  screenshot "${prefix}page1.png"

  # Page 2: open the folder, go to entry 1, open the PNG, "<<<".
  xdotool key --clearmodifiers ctrl+Tab
  type_into 260 12 "$work"
  click 558 12
  type_into 103 134 "2"
  xdotool key Return
  click 542 152
  point_into "$(wait_for_window "Выберите картинку")"
  paste "${folder}${separator}new-2.png"
  xdotool key Return
  wait_until_closed "Выберите картинку"
  sleep 0.5
  click 367 97
  for _ in $(seq 100); do cmp -s "$unix_work/Img2.c10" "$files/reference/Img2.c10" || break; sleep 0.1; done
  cmp -s "$unix_work/Img2.c10" "$files/reference/Img2.c10" && fail "\"<<<\" did not replace entry 2"
  screenshot "${prefix}page2.png"

  # Page 3: the folder, the new file, "Приступить", and the report closed.
  xdotool key --clearmodifiers ctrl+Tab
  type_into 260 17 "$work"
  type_into 325 42 "${folder}${separator}built.bin"
  click 552 112
  point_into "$(wait_for_window "Сборка")"
  xdotool key Return
  wait_until_closed "Сборка"
  screenshot "${prefix}page3.png"
  [ -f "$unix_files/built.bin" ] || fail "no file was built"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
}

# Runs drive_window for the run named $1 (linux- or windows-) on a display
# of its own, with its files in the folder $2 (a folder named
# "Мои прошивки" there); $3: the path separator; the rest: the command that
# starts the window.
run_window() {
  prefix=$1
  unix_files="$2/Мои прошивки"
  unix_work="$unix_files/Прошивка мод"
  mkdir -p "$unix_files"
  cp "$files/sample.bin" "$files/new-2.png" "$unix_files/"
  start_display "$1"
  local folder=$unix_files
  [ "$1" = windows- ] && folder=$("$wine" winepath -w "$unix_files" | tr -d '\r')
  drive_window "$1" "$folder" "$3" "${@:4}"
  cp "$unix_files/built.bin" "$files/${1}built.bin"
}

# The Linux window, with its own display platform.
(
  trap 'kill "${displays[@]}" 2>/dev/null || true' EXIT
  sheet_x=${C100PIC_LINUX_SHEET_X:-2} sheet_y=${C100PIC_LINUX_SHEET_Y:-25}
  HOME=$out/linux-home QT_QPA_PLATFORM=xcb run_window linux- "$files/linux" / build/bin/c100pic
) &
linux_run=$!
# The Windows window, the same steps with Windows paths, on drive C: of a
# Wine of its own (a copy of the tests' prefix): its desktop must belong to
# this display, and other Wine programs may be running meanwhile.
(
  export WINEPREFIX=$root/wine-prefix-window
  rm -rf "$WINEPREFIX"
  cp -a "$root/wine-prefix" "$WINEPREFIX"
  trap '"$wineserver" -k 2>/dev/null; kill "${displays[@]}" 2>/dev/null || true' EXIT
  sheet_x=${C100PIC_WINDOWS_SHEET_X:-2} sheet_y=${C100PIC_WINDOWS_SHEET_Y:-22}
  run_window windows- "$WINEPREFIX/drive_c" '\' "$wine" "$root/bin/c100pic.exe"
) &
windows_run=$!
status=0
wait "$linux_run" || status=1
wait "$windows_run" || status=1
[ "$status" -eq 0 ] || exit 1

cmp "$files/linux-built.bin" "$files/windows-built.bin" ||
  fail "the Windows window built another file than the Linux window"
cmp -s "$files/linux-built.bin" "$files/sample.bin" &&
  fail "the built file is the sample itself: the replacement did not happen"
echo "Window test passed: both windows built the same file; screenshots in build-windows/window-test"
