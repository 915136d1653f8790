#!/usr/bin/env bash
# Checks the style, builds everything and runs every test, headless,
# warnings as errors:
#  0. .clang-format over every source, .clang-tidy's checks over src/;
#  1. the normal build (build/): the programs, the benchmarks, and the
#     install and Debian package it makes (their tests run there);
#  2. the test programs, built once, with AddressSanitizer and
#     UndefinedBehaviorSanitizer (build-asan/), run there, the whole suite;
#  (the sanitized builds compile every library in unity files, with line
#  tables only for their reports: the normal build compiles each file of
#  them on its own, which shows that each includes what it uses);
#  3. their command-line tests again, run against the c100pic-cli of the
#     normal build (with its memory limits); the same against c100pic-cli
#     built with ThreadSanitizer is scripts/test-tsan.sh, left out here for
#     the time the Windows step takes;
#  4. where MinGW-w64 and Wine are installed (install-deps.sh installs
#     them), c100pic-cli cross-built for Windows (build-windows/) and its
#     tests run under Wine: the platform layer's, and the command-line tests
#     against c100pic-cli.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step says when it starts, so a slow one shows in the log.
step() { echo "== $1 (at ${SECONDS} s)"; }
step "packages and format"
bash scripts/install-deps.sh
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
export QT_QPA_PLATFORM=offscreen

# The Windows build runs beside the Linux steps at the lowest priority, so
# that it takes only what they leave idle (links, test runs, the tails of
# parallel steps); its log is shown when it is waited for.
windows_build=""
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && { command -v wine64 || [ -x /usr/lib/wine/wine64 ]; } >/dev/null; then
  mkdir -p build-windows
  # In a process group of its own (job control for this one start), so that
  # a failed step ends it too; not set apart (setsid), or nice would not count.
  set -m
  nice -n 19 bash -c 'bash scripts/build-windows.sh && bash scripts/test-windows.sh --prepare' \
    >build-windows/build.log 2>&1 &
  windows_build=$!
  set +m
  trap 'kill -- "-$windows_build" 2>/dev/null || true' EXIT
fi

step "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DC100PIC_WERROR=ON -DC100PIC_BUILD_BENCH=ON \
  -DC100PIC_TEST_PROGRAMS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build --parallel
step "clang-tidy"
bash scripts/tidy.sh
step "install and package tests"
ctest --test-dir build --output-on-failure --parallel 2

step "AddressSanitizer and UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DC100PIC_SANITIZE=ON -DC100PIC_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build-asan --parallel
step "the whole suite in it"
C100PIC_STRESS_RUNS=20 ctest --test-dir build-asan --output-on-failure --parallel 2
step "command-line tests against the normal build's CLI"
C100PIC_CLI="$PWD/build/bin/c100pic-cli" ctest --test-dir build-asan --output-on-failure --parallel 2 -R "^Cli"

if [ -n "$windows_build" ]; then
  step "Windows build of the CLI (the end of it)"
  renice -n 0 -g "$windows_build" >/dev/null 2>&1 || true
  windows_status=0
  wait "$windows_build" || windows_status=$?
  cat build-windows/build.log
  [ "$windows_status" -eq 0 ]
  step "its tests under Wine"
  C100PIC_TEST_BUILD=build-asan bash scripts/test-windows.sh
fi
step "done"
