#!/bin/sh
# Many small resources into one directory: 1 000 and 50 000 resources of
# 1-4 KiB, extracted by the tool and by many_files.py doing the same file
# work, each in a fresh directory, in the same run. Prints seconds per 1 000
# entries (the fixed cost of a run with an empty list taken off, median of
# BENCH_RUNS runs), the growth from 1 000 to 50 000 entries (goal: at most
# 1.1), and the system calls of file work per entry counted by strace -c
# (goal: at most 5). The tool's standard output goes to /dev/null.
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-3}
dir=$(mktemp -d "${TMPDIR:-/tmp}/manyfiles.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# The WAD file and lists of the first 0, 1 000 and 50 000 of its resources.
python3 - "$dir" <<'PY'
import os, random, sys
d = sys.argv[1]
rng = random.Random(5)
sizes = [rng.randint(1024, 4096) for _ in range(50000)]
with open(os.path.join(d, "MANY.WAD"), "wb") as wad:
    wad.write(os.urandom(sum(sizes)))
entries, offset = [], 0
for i, size in enumerate(sizes):
    entries.append(b"R%05d,%d,%d\r\n" % (i, offset, size))
    offset += size
for n in (0, 1000, 50000):
    with open(os.path.join(d, "L%d.LST" % n), "wb") as f:
        f.writelines(entries[:n])
PY

now() { date +%s.%N; }

# A fresh directory holding only the WAD file and the list.
fresh() {
  rm -rf "$dir/out"
  mkdir "$dir/out"
  ln "$dir/MANY.WAD" "$dir/out/MANY.WAD"
  cp "$dir/L$1.LST" "$dir/out/LIST.LST"
}
run_tool() {
  (cd "$dir/out" && printf 'MANY.WAD\r\nLIST.LST\r\nLMP\r\n' |
     setsid $2 "$tool" > /dev/null)
}
run_python() {
  (cd "$dir/out" && $2 python3 "$here/many_files.py" MANY.WAD LIST.LST LMP)
}
# Median seconds of `runs` runs of "$1 $2", each in a fresh directory.
timed() {
  stamps=""
  i=0
  while [ $i -lt "$runs" ]; do
    fresh "$2"
    sync
    t0=$(now); "$1" "$2"; t1=$(now)
    stamps="$stamps $t0 $t1"
    i=$((i + 1))
  done
  python3 -c 'import statistics,sys; s=[float(x) for x in sys.argv[1:]]; print(statistics.median(s[i+1]-s[i] for i in range(0,len(s),2)))' $stamps
}
# System calls of file work (not the progress lines' writes to standard
# output) per entry of a run of 1 000 entries.
calls() {
  out="$dir/strace.txt"
  fresh 1000
  "$1" 1000 "strace -f -c -o $out" > /dev/null 2>&1
  fresh 0
  base="$dir/strace0.txt"
  "$1" 0 "strace -f -c -o $base" > /dev/null 2>&1
  python3 - "$out" "$base" <<'PY'
import sys
file_work = {"openat", "openat2", "open", "creat", "close", "read", "pread64",
             "pwrite64", "lseek", "fstat", "newfstatat", "statx", "ftruncate",
             "getdents64", "ioctl"}
def count(path):
    total = 0
    for line in open(path):
        parts = line.split()
        if len(parts) >= 5 and parts[-1] in file_work and parts[3].isdigit():
            total += int(parts[3])
    return total
print("%.2f" % ((count(sys.argv[1]) - count(sys.argv[2])) / 1000))
PY
}

tool0=$(timed run_tool 0); tool1=$(timed run_tool 1000); tool50=$(timed run_tool 50000)
py0=$(timed run_python 0); py1=$(timed run_python 1000); py50=$(timed run_python 50000)
tool_calls=$(calls run_tool); py_calls=$(calls run_python)

python3 - "$tool0" "$tool1" "$tool50" "$py0" "$py1" "$py50" "$tool_calls" "$py_calls" <<'PY'
import sys
t0, t1, t50, p0, p1, p50 = map(float, sys.argv[1:7])
tc, pc = sys.argv[7:9]
per = lambda t, base, n: (t - base) / n * 1000
tool1, tool50 = per(t1, t0, 1000), per(t50, t0, 50000)
py1, py50 = per(p1, p0, 1000), per(p50, p0, 50000)
print(f"tool:   {tool1:.4f} s per 1000 entries at 1 000, {tool50:.4f} s at 50 000; "
      f"growth {tool50 / tool1:.2f}; {tc} file system calls per entry")
print(f"python: {py1:.4f} s per 1000 entries at 1 000, {py50:.4f} s at 50 000; "
      f"growth {py50 / py1:.2f}; {pc} file system calls per entry")
print(f"tool/python at 50 000: {tool50 / py50:.2f}")
PY
