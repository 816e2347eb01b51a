#!/bin/sh
# --list into a list file at 65 536 and 4 194 304 entries, for map WADs
# (names repeat in every map, so most are numbered) and for WADs of
# distinct names. Prints seconds per run (median of BENCH_RUNS runs) and
# peak memory (KiB) at both sizes, then per kind the growth of the time per
# entry from one size to the other (goal: at most 1.2) and the memory per
# entry between them (goal: at most 64 bytes).
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-3}
small=65536
large=4194304
dir=$(mktemp -d "${TMPDIR:-/tmp}/listcommand.XXXXXX")
trap 'rm -rf "$dir"' EXIT

python3 "$here/list_command_data.py" "$dir" $small $large
: > "$dir/no-input"

now() { date +%s.%N; }
# Median seconds of `runs` runs of --list on $1.WAD.
timed() {
  stamps=""
  i=0
  while [ $i -lt "$runs" ]; do
    t0=$(now)
    (cd "$dir" && "$tool" --list "$1.WAD" OUT.LST 2> /dev/null)
    t1=$(now)
    stamps="$stamps $t0 $t1"
    i=$((i + 1))
  done
  python3 -c 'import statistics,sys; s=[float(x) for x in sys.argv[1:]]; print("%.4f" % statistics.median(s[i+1]-s[i] for i in range(0,len(s),2)))' $stamps
}
peak() {
  "$build/bench/peak_rss" "$dir" "$dir/no-input" sh -c \
    "'$tool' --list $1.WAD OUT.LST 2> /dev/null"
}

printf '%-6s %-8s %10s %10s\n' kind entries seconds "peak KiB"
for kind in M D; do
  ts=$(timed $kind$small)
  tl=$(timed $kind$large)
  ms=$(peak $kind$small)
  ml=$(peak $kind$large)
  printf '%-6s %-8s %10s %10s\n' $kind $small "$ts" "$ms"
  printf '%-6s %-8s %10s %10s\n' $kind $large "$tl" "$ml"
  python3 -c '
import sys
kind, ts, tl, ms, ml, ns, nl = sys.argv[1], *map(float, sys.argv[2:])
what = {"M": "map WADs", "D": "distinct names"}[kind]
print("%s: time growth per entry, %d to %d: %.2f (1 = linear); memory per entry: %.1f bytes" % (what, ns, nl, (tl / nl) / (ts / ns), (ml - ms) * 1024 / (nl - ns)))
' $kind "$ts" "$tl" "$ms" "$ml" $small $large
done
