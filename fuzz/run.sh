#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/, writes their seed corpora and
# runs each for SECONDS seconds (default 60), two at a time.
#   bash fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(decoder codec_roundtrip unpack build picture_files bps bps_writer pack)

bash scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)"; exit 1; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DC100PIC_FUZZ=ON -DBUILD_TESTING=OFF -DC100PIC_BUILD_BENCH=OFF -DC100PIC_BUILD_UI=OFF >/dev/null
cmake --build build-fuzz --parallel
mkdir -p build-fuzz/corpus build-fuzz/logs
build-fuzz/bin/make_seeds build-fuzz/corpus

export QT_QPA_PLATFORM=offscreen
# The targets write scratch files; on a RAM disk the flushes that make real
# files durable cost nothing.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
# A smaller quarantine keeps AddressSanitizer's own memory out of the way of
# the 512 MB limit that the targets are held to.
export ASAN_OPTIONS="quarantine_size_mb=64:${ASAN_OPTIONS:-}"
run_one() {
  local target="$1"
  mkdir -p "build-fuzz/corpus/$target"
  build-fuzz/bin/fuzz_"$target" "build-fuzz/corpus/$target" -max_total_time="$seconds" -rss_limit_mb=512 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="build-fuzz/logs/$target-" \
    > "build-fuzz/logs/$target.log" 2>&1 && echo "$target: done" || echo "$target: FAILED (build-fuzz/logs/$target.log)"
}
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge 2 ]; then wait -n; running=$((running - 1)); fi
done
wait
for target in "${targets[@]}"; do
  echo "== $target"
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+ +DONE|ERROR|SUMMARY" \
    "build-fuzz/logs/$target.log" | tail -6
done
