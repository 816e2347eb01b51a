#!/bin/sh
# FieldToInt32 alone on typical offset and size texts: time per call.
set -e
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/bench"
mkdir -p "$out"
g++ -std=c++20 -O2 -I"$root/src" "$root/bench/numeric_field_bench.cc" \
  "$root/src/listinput/numeric_field.cc" \
  "$root/src/listinput/extended_float.cc" \
  "$root/src/files/run_time_error.cc" -o "$out/numeric_field_bench"
"$out/numeric_field_bench" "${BENCH_ROUNDS:-7}"
