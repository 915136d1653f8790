#!/usr/bin/env bash
# Configures build/ and builds the two programs, the window and the command
# line (build/bin/c100pic, build/bin/c100pic-cli); tests and benchmarks are
# built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel --target c100pic c100pic-cli
