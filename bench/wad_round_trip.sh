#!/bin/sh
# Freedoom's second WAD (freedoom2.wad of Debian's freedoom package, 3 649
# lumps) through both steps, `--list FREEDM2.WAD FREEDM2.LST` and then
# `FREEDM2.WAD FREEDM2.LST LMP`, against wad_round_trip.py reading the
# directory and writing the files itself, each in a fresh directory, in the
# same run. Prints the median seconds of BENCH_RUNS runs of each and their
# ratio (tool / Python).
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-5}
source=/usr/share/games/doom/freedoom2.wad
if [ ! -f "$source" ]; then
  echo "skipped: $source is missing (Debian's package freedoom)"
  exit 0
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/roundtrip.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp "$source" "$dir/FREEDM2.WAD"

now() { date +%s.%N; }
fresh() {
  rm -rf "$dir/out"
  mkdir "$dir/out"
  ln "$dir/FREEDM2.WAD" "$dir/out/FREEDM2.WAD"
}
run_tool() {
  (cd "$dir/out" &&
     "$tool" --list FREEDM2.WAD FREEDM2.LST 2> /dev/null &&
     "$tool" FREEDM2.WAD FREEDM2.LST LMP < /dev/null > /dev/null)
}
run_python() {
  (cd "$dir/out" && python3 "$here/wad_round_trip.py" FREEDM2.WAD LMP)
}
# Median seconds of `runs` runs of $1, each in a fresh directory.
timed() {
  stamps=""
  i=0
  while [ $i -lt "$runs" ]; do
    fresh
    sync
    t0=$(now); "$1"; t1=$(now)
    stamps="$stamps $t0 $t1"
    i=$((i + 1))
  done
  python3 -c 'import statistics,sys; s=[float(x) for x in sys.argv[1:]]; print("%.4f" % statistics.median(s[i+1]-s[i] for i in range(0,len(s),2)))' $stamps
}

fresh
run_python
python_files=$(ls "$dir/out" | wc -l)
fresh
run_tool
tool_files=$(ls "$dir/out" | wc -l)
t_tool=$(timed run_tool)
t_python=$(timed run_python)
echo "files: tool $((tool_files - 2)) (beside the WAD and the list), Python $((python_files - 1))"
python3 -c '
import sys
tool, python = map(float, sys.argv[1:])
print("tool %.4f s (list and extraction), Python %.4f s: ratio %.2f" % (tool, python, tool / python))
' "$t_tool" "$t_python"
