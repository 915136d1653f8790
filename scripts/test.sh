#!/usr/bin/env bash
# Checks the style, builds everything and runs every test, headless,
# warnings as errors. The steps, in the order they run:
#  1. the packages (scripts/install-deps.sh) and .clang-format over every
#     source;
#  2. where MinGW-w64 and Wine are installed, the Windows build
#     (build-windows/: c100pic-cli, and the window where the static Qt for
#     Windows is in its cache) starts in the background (step 7 waits for
#     it);
#  3. the normal build (build/): the programs and the benchmarks; then
#     .clang-tidy's checks over src/ (they need its compile commands), and
#     the install and Debian package tests there;
#  4. the test programs, built once, with AddressSanitizer and
#     UndefinedBehaviorSanitizer (build-asan/), and the whole suite there
#     (the sanitized builds compile every library in unity files, with line
#     tables only for their reports: the normal build compiles each file of
#     them on its own, which shows that each includes what it uses);
#  5. the command-line tests again, against the normal build's c100pic-cli
#     (with its memory limits);
#  6. c100pic-cli built with ThreadSanitizer (build-tsan/), and the
#     command-line tests of the commands that work on several threads
#     (import, export, pack, apply, patch create) or meet at a lock
#     against it;
#  7. the Windows build waited for, and its tests run under Wine: the
#     platform layer's, the window's (its tests and the real window driven
#     through its pages), and the command-line tests against c100pic-cli.exe.
#     Without the Qt for Windows, one line says that the window went
#     unchecked (scripts/build-windows.sh --qt makes it, once per machine).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step says when it starts, so a slow one shows in the log.
step() { echo "== $1 (at ${SECONDS} s)"; }

step "packages and format"
bash scripts/install-deps.sh
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
export QT_QPA_PLATFORM=offscreen

# Starts the Windows build (and the Wine prefix its tests use) beside the
# Linux steps, at the lowest priority while they build, so that it takes
# only what they leave idle (links, the tails of parallel steps), and at an
# equal one once they run tests (step 4's suite on). It runs in a
# process group of its own (job control for this one start) so that a
# failed step ends it too, and is not set apart with setsid, or nice would
# not count. Sets windows_build to the group's id; empty without MinGW-w64
# or Wine.
windows_build=""
start_windows_build() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || return 0
  { command -v wine64 || [ -x /usr/lib/wine/wine64 ]; } >/dev/null || return 0
  mkdir -p build-windows
  set -m
  nice -n 19 bash -c 'bash scripts/build-windows.sh && bash scripts/test-windows.sh --prepare' \
    >build-windows/build.log 2>&1 &
  windows_build=$!
  set +m
  trap 'kill -- "-$windows_build" 2>/dev/null || true' EXIT
}
step "Windows build started in the background"
start_windows_build

# ccache, where it is installed, makes a build of unchanged files cheap; it
# is never needed.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

step "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DC100PIC_WERROR=ON -DC100PIC_BUILD_BENCH=ON \
  -DC100PIC_TEST_PROGRAMS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${launcher[@]}" >/dev/null
cmake --build build --parallel
step "clang-tidy"
bash scripts/tidy.sh
step "install and package tests"
ctest --test-dir build --output-on-failure --parallel 2

step "AddressSanitizer and UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DC100PIC_SANITIZE=ON -DC100PIC_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${launcher[@]}" >/dev/null
cmake --build build-asan --parallel
step "the whole suite in it"
# From here on the Linux steps are mostly tests, which wait on the programs
# they start: the Windows build takes an equal share of the processors.
[ -z "$windows_build" ] || renice -n 0 -g "$windows_build" >/dev/null 2>&1 || true
# Three at a time: many cases wait on the programs they start.
C100PIC_STRESS_RUNS=20 ctest --test-dir build-asan --output-on-failure --parallel 3

step "command-line tests against the normal build's CLI"
C100PIC_CLI="$PWD/build/bin/c100pic-cli" ctest --test-dir build-asan --output-on-failure --parallel 3 -R "^Cli"

step "ThreadSanitizer build of the CLI, and its threaded commands' tests"
bash scripts/test-tsan.sh

if [ -n "$windows_build" ]; then
  step "Windows build of the CLI (the end of it)"
  windows_status=0
  wait "$windows_build" || windows_status=$?
  cat build-windows/build.log
  [ "$windows_status" -eq 0 ]
  step "its tests under Wine"
  C100PIC_TEST_BUILD=build-asan bash scripts/test-windows.sh
  bash scripts/windows-qt.sh --where >/dev/null 2>&1 ||
    echo "Окно для Windows не проверено: нет Qt для Windows (bash scripts/build-windows.sh --qt, около 30 минут один раз)"
fi
step "done"
