#!/usr/bin/env bash
# Runs the Windows build's tests under Wine:
#  1. the platform layer's own tests (build-windows/bin/c100pic_windows_tests.exe);
#  2. where the window was built (the static Qt for Windows was there), the
#     window's tests (build-windows/bin/c100pic_ui_tests.exe) on Qt's
#     offscreen platform, and, beside the next step, the real c100pic.exe
#     driven through its three pages on a private X display beside the
#     Linux window (scripts/test-window-end-to-end.sh);
#  3. the command-line tests of a Linux build (build/, or the folder that
#     C100PIC_TEST_BUILD names) against build-windows/bin/c100pic-cli.exe,
#     every run of it through wine64.
# Needs both builds (scripts/build-windows.sh and a Linux build with its
# test programs; the window's run also needs build/ with its programs and
# benchmarks). The cases left out, each for its reason, are listed below.
#   --prepare   only makes Wine's prefix for the tests (the first start of
#               Wine takes some seconds), and stops its server again
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build-windows
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=$root/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A Wine of its own for the tests, made once; its server stays up for the
# whole run instead of starting with every program (once the one that made
# the prefix has ended).
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -d "$WINEPREFIX" ] || "$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
[ "${1:-}" = --prepare ] && exit 0  # only the prefix, made ahead of the tests

echo "Platform tests under Wine"
"$wine" "$root/bin/c100pic_windows_tests.exe" --gtest_brief=1

if [ -x "$root/bin/c100pic_ui_tests.exe" ]; then
  # The window's tests, but for these, which cannot pass under Wine:
  ui_excluded=(
    # Wine's Tahoma is some 3 % wider than Windows' own, for which the
    # layout is made (the Linux build checks the layout with the spacing
    # it sets for Wine's Tahoma)
    MainForm.EveryLabelFitsItsWidth
    # makes the work directory read-only with chmod and chattr, which
    # Windows folders do not honour
    ReplacementTest.AFailedWriteKeepsTheOldPicture
  )
  echo "The window's tests under Wine"
  # (Wine says now and then that the label of its Z: drive cannot be
  # read: that line is left out.)
  QT_QPA_PLATFORM=offscreen "$wine" "$root/bin/c100pic_ui_tests.exe" --gtest_brief=1 \
    --gtest_filter="-$(IFS=:; echo "${ui_excluded[*]}")" 2> >(grep -v "FS volume label and serial" >&2)
fi

# The real window, driven beside the Linux window while the command-line
# tests run (it waits on the windows most of its time, and brings its own
# Wine and displays).
window_run=""
if [ -x "$root/bin/c100pic.exe" ]; then
  bash scripts/test-window-end-to-end.sh >"$root/window-test.log" 2>&1 &
  window_run=$!
fi

# The command-line tests, each stopped after five minutes (a Wine program
# that keeps a test's pipe open would otherwise hold the run forever) and
# run once more when it fails: now and then, under load, a run of wine64
# ends with status 1 and no word at all, before the program says anything
# (the output the test shows is empty); a case that fails twice fails.
# All but these, which cannot run under Wine:
excluded=(
  # holds a flock(2) on the folder from Linux and expects the refusal that
  # names its holder: c100pic-cli takes no such lock on Windows (README)
  CliConcurrencyTest.ABusyFolderOrTargetIsRefusedNamingTheHolder
  # the same lock, held for 300 ms: unseen on Windows, the test proves nothing
  CliConcurrencyTest.ACommandWaitsForOneThatEndsSoon
)
cat >"$root/c100pic-cli-wine" <<WRAPPER
#!/bin/sh
exec "$wine" "$root/bin/c100pic-cli.exe" "\$@"
WRAPPER
chmod +x "$root/c100pic-cli-wine"
echo "Command-line tests against c100pic-cli.exe under Wine"
exclusion=$(IFS='|'; echo "${excluded[*]:-^$}")
C100PIC_CLI="$root/c100pic-cli-wine" C100PIC_CLI_WINDOWS=1 \
  ctest --test-dir "${C100PIC_TEST_BUILD:-build}" --output-on-failure --parallel 3 --timeout 300 \
  --repeat until-pass:2 -R "^Cli" -E "$exclusion"

if [ -n "$window_run" ]; then
  window_status=0
  wait "$window_run" || window_status=$?
  echo "The window itself under Wine, beside the Linux window"
  cat "$root/window-test.log"
  [ "$window_status" -eq 0 ]
fi
