#!/bin/sh
# Peak memory of the tool extracting 1 000, 50 000 and 200 000 resources
# into one directory, against the smallest C++ program of the same build and
# against many_files.py doing the same file work, in the same run. Prints
# the peak resident set size of each (KiB) and the tool's excess over the
# small program; goal: at most 2 MiB at every count, the same at every count.
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/wadextract"
trivial="$build/bench/trivial_program"
counts=${BENCH_MEMORY_COUNTS:-"1000 50000 200000"}
dir=$(mktemp -d "${TMPDIR:-/tmp}/memory.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# shellcheck disable=SC2086
python3 "$here/many_files_data.py" "$dir" $counts
printf 'MANY.WAD\r\nLIST.LST\r\nLMP\r\n' > "$dir/answers"

# A fresh directory holding only the WAD file and the list of $1 entries.
fresh() {
  rm -rf "$dir/out"
  mkdir "$dir/out"
  ln "$dir/MANY.WAD" "$dir/out/MANY.WAD"
  cp "$dir/L$1.LST" "$dir/out/LIST.LST"
}
peak() { "$build/bench/peak_rss" "$dir/out" "$dir/answers" "$@"; }

fresh 1000
small=$(peak "$trivial")
printf '%-8s %12s %12s %14s %12s\n' entries "tool KiB" "C++ KiB" "tool excess" "Python KiB"
for n in $counts; do
  fresh "$n"
  tool_kib=$(peak "$tool")
  fresh "$n"
  python_kib=$(peak python3 "$here/many_files.py" MANY.WAD LIST.LST LMP)
  printf '%-8s %12s %12s %14s %12s\n' "$n" "$tool_kib" "$small" \
    "$((tool_kib - small))" "$python_kib"
done
