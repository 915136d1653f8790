#!/usr/bin/env bash
# Runs the Windows build's tests under Wine:
#  1. the platform layer's own tests (build-windows/bin/c100pic_windows_tests.exe);
#  2. the command-line tests of a Linux build (build/, or the folder that
#     C100PIC_TEST_BUILD names) against build-windows/bin/c100pic-cli.exe,
#     every run of it through wine64.
# Needs both builds (scripts/build-windows.sh and a Linux build with its
# test programs). The cases left out, each for its reason, are listed below.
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

# The command-line tests, but for these, which cannot run under Wine:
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
  ctest --test-dir "${C100PIC_TEST_BUILD:-build}" --output-on-failure --parallel 3 -R "^Cli" -E "$exclusion"
