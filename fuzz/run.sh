#!/bin/sh
# Builds every fuzz/*_fuzz.cc with clang and libFuzzer (the WADEXTRACT_FUZZ
# build, in a build directory of its own: the first argument, by default
# build-fuzz) and runs each for a bounded time. FUZZ_SECONDS sets the time
# per target.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-fuzz"}
out="$root/fuzz/out"
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out"
echo "== building the fuzz targets in $build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DWADEXTRACT_FUZZ=ON -DWADEXTRACT_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$(nproc)" >/dev/null
for target in "$root"/fuzz/*_fuzz.cc; do
  [ -e "$target" ] || continue
  name=$(basename "$target" .cc)
  program="$build/fuzz/$name"
  corpus="$root/fuzz/corpus/$name"
  mkdir -p "$corpus"
  work="$out/$name-corpus"
  rm -rf "$work"
  mkdir -p "$work"
  echo "== $name: running ${seconds}s"
  "$program" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/$name-" \
    "$work" "$corpus" 2>&1 | grep -E "^(stat::number_of_executed_units|stat::peak_rss|==|SUMMARY|Done)" || true
  # Keep a minimal set of inputs with the coverage of the old corpus and the
  # new finds, so the kept corpus stays small.
  merged="$out/$name-merged"
  rm -rf "$merged"
  mkdir -p "$merged"
  if "$program" -merge=1 "$merged" "$corpus" "$work" >/dev/null 2>&1; then
    rm -rf "$corpus"
    mv "$merged" "$corpus"
  fi
  if [ -n "$(ls "$out" | grep -E "^$name-(crash|leak|timeout|oom)-" 2>/dev/null)" ]; then
    echo "== $name: found a fault (see fuzz/out)"; exit 1
  fi
done
