#!/usr/bin/env bash
# .clang-tidy's checks over src/. Each target is checked as one unity file
# (every file of it included in turn), so the standard and library headers
# are parsed once a target, not once a file; the normal build compiles every
# file on its own, which shows that each includes what it uses.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tidy -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 \
  -DBUILD_TESTING=OFF -DC100PIC_BUILD_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
python3 - <<'PY' | xargs -0 -P "$(nproc)" -n 1 clang-tidy -p build-tidy --quiet --checks=-bugprone-suspicious-include
import json, os, sys
src = os.path.realpath("src") + os.sep
files = [os.path.realpath(entry["file"]) for entry in json.load(open("build-tidy/compile_commands.json"))]
units = [f for f in files if f.startswith(src) or "/Unity/" in f]
sys.stdout.write("".join(f + "\0" for f in units))
PY
