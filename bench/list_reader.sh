#!/bin/sh
# The resource list reader on a 10 MB list of 300 000 entries:
#  1. the built tool extracts the whole list (every size 0, so copying costs
#     nothing) under strace, counting the system reads of the list file and
#     their sizes: one read of 512 bytes per block, and one at the end;
#  2. the reader alone parses the list, side by side with Python's csv
#     module reading the same file; goal: at least 3 times Python's rate.
set -e
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-7}
dir=$(mktemp -d "${TMPDIR:-/tmp}/listbench.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# 300 000 entries of 33 bytes: a quoted name, an offset and a size padded
# with spaces. The names repeat every 100 entries so the extraction makes
# 100 files, not 300 000.
python3 - "$dir/BENCH.LST" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for i in range(300000):
        f.write(b'"LUMP%04d", %10d, %7d\r\n' % (i % 100, (i * 7919) % 2000000000, 0))
PY
printf 'x' > "$dir/BENCH.WAD"
printf 'BENCH.WAD\r\nBENCH.LST\r\nLMP\r\n' > "$dir/answers"
size=$(wc -c < "$dir/BENCH.LST")

# 1. System reads of the list file by the tool.
(cd "$dir" && setsid strace -f --seccomp-bpf -e trace=openat,read \
   -o "$dir/trace" "$tool" < answers > "$dir/out")
entries=$(grep -c '^Extracting ' "$dir/out" || true)
awk -v size="$size" -v entries="$entries" '
  /openat\(.*"BENCH\.LST"/ && fd == "" { fd = $NF; next }
  fd != "" && $0 ~ "read\\(" fd "," {
    n++
    if ($0 ~ ", 512\\) +=") asked++
    got += $NF + 0
  }
  END {
    want = int((size + 511) / 512) + 1
    printf "tool: %d entries; list of %d bytes read in %d system reads (%d asked 512 bytes, %d bytes delivered); expected %d\n", entries, size, n, asked, got, want
    if (n != want || asked != n || got != size) { print "list reads: MISMATCH"; exit 1 }
  }' "$dir/trace"

# 2. The reader alone against Python's csv module, same file, the runs
#    taking turns so that both meet the same load of a shared machine.
python3 - "$dir" "$runs" "$size" "$build/bench/list_reader_bench" <<'PY'
import csv, os, statistics, subprocess, sys, time
folder, runs, size, bench = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
path = os.path.join(folder, "BENCH.LST")
reader, bare, times = [], [], []
for _ in range(runs):
    out = subprocess.run([bench, folder, "BENCH.LST", "1"], check=True,
                         capture_output=True, text=True).stdout.split()
    entries = int(out[0])
    reader.append(float(out[2]))
    bare.append(float(out[4]))
    t = time.perf_counter()
    rows = 0
    with open(path, newline="", encoding="latin-1") as f:
        for row in csv.reader(f, skipinitialspace=True):
            rows += 1
    times.append(time.perf_counter() - t)
assert rows == entries, (rows, entries)
best, median = min(reader), statistics.median(reader)
bare_best, bare_median = min(bare), statistics.median(bare)
pbest, pmedian = min(times), statistics.median(times)
mb = size / 1e6
print(f"reader:     {entries} entries, {mb:.1f} MB: best {best*1e3:.1f} ms "
      f"({mb/best:.0f} MB/s), median {median*1e3:.1f} ms ({mb/median:.0f} MB/s)")
print(f"python csv: {rows} rows,    {mb:.1f} MB: best {pbest*1e3:.1f} ms "
      f"({mb/pbest:.0f} MB/s), median {pmedian*1e3:.1f} ms ({mb/pmedian:.0f} MB/s)")
print(f"bare 512-byte reads of the file: best {bare_best*1e3:.1f} ms, median {bare_median*1e3:.1f} ms "
      f"(the reader's floor; {pmedian/bare_median:.1f}x python's median)")
print(f"reader / python csv: {pmedian/median:.1f}x by medians, {pbest/best:.1f}x by best "
      f"(goal: at least 3x)")
PY
