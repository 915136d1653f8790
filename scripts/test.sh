#!/usr/bin/env bash
# Builds everything and runs every test, headless: first the normal build,
# then the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel 2

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DC100PIC_SANITIZE=ON -DC100PIC_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan --parallel
ctest --test-dir build-asan --output-on-failure --parallel 2
