#!/bin/sh
# --list on a WAD of 65 536 entries and of 262 144 (map WADs whose lump
# names repeat, so most names are numbered), written into a list file.
# Prints seconds per run (median of BENCH_RUNS runs; goal: at most 0.1 s at
# 65 536) and peak memory (KiB) at both sizes, with the growth per entry
# from one size to the other: time and memory linear in the directory.
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-5}
small=65536
large=262144
dir=$(mktemp -d "${TMPDIR:-/tmp}/listcommand.XXXXXX")
trap 'rm -rf "$dir"' EXIT

python3 "$here/list_command_data.py" "$dir" $small $large
: > "$dir/no-input"

now() { date +%s.%N; }
# Median seconds of `runs` runs of --list on L$1.WAD.
timed() {
  stamps=""
  i=0
  while [ $i -lt "$runs" ]; do
    t0=$(now)
    (cd "$dir" && "$tool" --list "L$1.WAD" OUT.LST 2> /dev/null)
    t1=$(now)
    stamps="$stamps $t0 $t1"
    i=$((i + 1))
  done
  python3 -c 'import statistics,sys; s=[float(x) for x in sys.argv[1:]]; print("%.4f" % statistics.median(s[i+1]-s[i] for i in range(0,len(s),2)))' $stamps
}
peak() {
  "$build/bench/peak_rss" "$dir" "$dir/no-input" sh -c \
    "'$tool' --list L$1.WAD OUT.LST 2> /dev/null"
}

t_small=$(timed $small)
t_large=$(timed $large)
m_small=$(peak $small)
m_large=$(peak $large)
printf '%-8s %10s %10s\n' entries seconds "peak KiB"
printf '%-8s %10s %10s\n' $small "$t_small" "$m_small"
printf '%-8s %10s %10s\n' $large "$t_large" "$m_large"
python3 -c '
import sys
ts, tl, ms, ml, ns, nl = map(float, sys.argv[1:])
print("time growth per entry, %d to %d: %.2f (1 = linear)" % (ns, nl, (tl / nl) / (ts / ns)))
print("memory per entry: %.0f bytes from %d to %d" % ((ml - ms) * 1024 / (nl - ns), ns, nl))
' "$t_small" "$t_large" "$m_small" "$m_large" $small $large
