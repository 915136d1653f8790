#!/usr/bin/env bash
# Checks the style, builds everything and runs every test, headless,
# warnings as errors:
#  0. .clang-format over every source, .clang-tidy's checks over src/;
#  1. the normal build (build/), benchmarks included, and the install and
#     Debian package it makes;
#  2. the whole suite again built with AddressSanitizer and
#     UndefinedBehaviorSanitizer (build-asan/);
#  3. the command-line tests built with ThreadSanitizer (build-tsan/): the
#     batch commands run picture work on two threads.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DC100PIC_WERROR=ON -DC100PIC_BUILD_BENCH=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build --parallel
git ls-files 'src/*.cpp' | xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel 2

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DC100PIC_SANITIZE=ON -DC100PIC_WERROR=ON >/dev/null
cmake --build build-asan --parallel
ctest --test-dir build-asan --output-on-failure --parallel 2

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DC100PIC_TSAN=ON -DC100PIC_WERROR=ON \
  -DC100PIC_BUILD_UI=OFF >/dev/null
cmake --build build-tsan --parallel --target c100pic-cli c100pic_tests
TSAN_OPTIONS="halt_on_error=1:exitcode=66" C100PIC_STRESS_RUNS=40 \
  ctest --test-dir build-tsan --output-on-failure --parallel 2 -R "^(CliBatch|CliHostile|CliInterruption|TwoStages)"
