#!/bin/sh
# Builds every fuzz/*_fuzz.cc with libFuzzer and runs each for a bounded time.
# A target names the sources it needs in a line "// fuzz-sources: a.cc b.cc"
# (paths from the repository root). FUZZ_SECONDS sets the time per target.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/fuzz/out"
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out"
for target in "$root"/fuzz/*_fuzz.cc; do
  [ -e "$target" ] || continue
  name=$(basename "$target" .cc)
  sources=$(sed -n 's|^// fuzz-sources:||p' "$target")
  srcs=""
  for s in $sources; do srcs="$srcs $root/$s"; done
  echo "== $name: building"
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root/src" \
    "$target" $srcs -o "$out/$name"
  corpus="$root/fuzz/corpus/$name"
  mkdir -p "$corpus"
  work="$out/$name-corpus"
  rm -rf "$work"
  mkdir -p "$work"
  echo "== $name: running ${seconds}s"
  "$out/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/$name-" \
    "$work" "$corpus" 2>&1 | grep -E "^(stat::number_of_executed_units|stat::peak_rss|==|SUMMARY|Done)" || true
  # Keep a minimal set of inputs with the coverage of the old corpus and the
  # new finds, so the kept corpus stays small.
  merged="$out/$name-merged"
  rm -rf "$merged"
  mkdir -p "$merged"
  if "$out/$name" -merge=1 "$merged" "$corpus" "$work" >/dev/null 2>&1; then
    rm -rf "$corpus"
    mv "$merged" "$corpus"
  fi
  if [ -n "$(ls "$out" | grep -E "^$name-(crash|leak|timeout|oom)-" 2>/dev/null)" ]; then
    echo "== $name: found a fault (see fuzz/out)"; exit 1
  fi
done
