#!/usr/bin/env bash
# The command-line tests against c100pic-cli built with ThreadSanitizer
# (build-tsan/): import and export read pictures on one thread while the
# other encodes and writes them, pack and apply read, compare and stage
# pictures on both, patch create sorts the original beside its other work,
# and two commands meet at a folder's lock.
# Needs the test programs of scripts/test.sh (build-asan/), which runs this
# as one of its steps.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DC100PIC_TSAN=ON -DC100PIC_WERROR=ON \
  -DC100PIC_BUILD_UI=OFF -DBUILD_TESTING=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build build-tsan --parallel --target c100pic-cli
C100PIC_CLI="$PWD/build-tsan/bin/c100pic-cli" C100PIC_CLI_SANITIZED=1 C100PIC_STRESS_RUNS=20 \
  TSAN_OPTIONS="halt_on_error=1:exitcode=66" \
  ctest --test-dir build-asan --output-on-failure --parallel 2 -R "^(CliBatch|CliHostile|CliConcurrency|CliSharingTest.APack(Finds|OfMany)|CliSharingTest.APatchRebuilds)"
