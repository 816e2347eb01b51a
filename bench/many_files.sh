#!/bin/sh
# Many small resources into one directory: 1 000, 50 000 and 200 000
# resources of 1-4 KiB, extracted by the tool and by many_files.py doing the
# same file work, each in a fresh directory, in the same run. Prints seconds
# per 1 000 entries (the fixed cost of a run with an empty list taken off,
# median of BENCH_RUNS runs) and the growth from 1 000 to 200 000 entries
# (goal: at most 1.1; the peer's growth beside it is the file system's own);
# the system calls of file work per entry counted by strace -c (goal: at
# most 5); and the directory reads (getdents64) of a whole run at 1 000 and
# at 50 000 entries (goal: the same: no directory is read again per entry).
# The tool's standard output goes to /dev/null.
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-3}
dir=$(mktemp -d "${TMPDIR:-/tmp}/manyfiles.XXXXXX")
trap 'rm -rf "$dir"' EXIT

python3 "$here/many_files_data.py" "$dir" 0 1000 50000 200000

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
# Median seconds of `runs` runs of "$1 $2", each in a fresh directory; five
# times as many for the short runs of 1 000 entries or fewer, whose few
# milliseconds vary the most.
timed() {
  stamps=""
  n=$runs
  [ "$2" -le 1000 ] && n=$((runs * 5))
  i=0
  while [ $i -lt "$n" ]; do
    fresh "$2"
    sync
    t0=$(now); "$1" "$2"; t1=$(now)
    stamps="$stamps $t0 $t1"
    i=$((i + 1))
  done
  python3 -c 'import statistics,sys; s=[float(x) for x in sys.argv[1:]]; print(statistics.median(s[i+1]-s[i] for i in range(0,len(s),2)))' $stamps
}
# Counts of the system calls of a run of $2 entries, by strace -c.
counted() {
  fresh "$2"
  "$1" "$2" "strace -f -c -o $dir/strace.$2.txt" > /dev/null 2>&1
  echo "$dir/strace.$2.txt"
}
# System calls of file work (not the progress lines' writes to standard
# output) per entry of a run of 1 000 entries.
calls() {
  python3 - "$(counted "$1" 1000)" "$(counted "$1" 0)" <<'PY'
import sys
file_work = {"openat", "openat2", "open", "creat", "close", "read", "pread64",
             "pwrite64", "lseek", "fstat", "newfstatat", "statx", "ftruncate",
             "getdents64", "ioctl", "readlinkat"}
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
# The directory reads of a whole run of $2 entries.
directory_reads() {
  fresh "$2"
  out="$dir/getdents.$2.txt"
  "$1" "$2" "strace -f -c --seccomp-bpf -e trace=getdents64 -o $out" > /dev/null 2>&1
  awk '$NF == "getdents64" { print $4 }' "$out" | grep . || echo 0
}

tool0=$(timed run_tool 0); tool1=$(timed run_tool 1000)
tool50=$(timed run_tool 50000); tool200=$(timed run_tool 200000)
py0=$(timed run_python 0); py1=$(timed run_python 1000)
py50=$(timed run_python 50000); py200=$(timed run_python 200000)
tool_calls=$(calls run_tool); py_calls=$(calls run_python)
tool_reads="$(directory_reads run_tool 1000) and $(directory_reads run_tool 50000)"

python3 - "$tool0" "$tool1" "$tool50" "$tool200" "$py0" "$py1" "$py50" "$py200" \
  "$tool_calls" "$py_calls" "$tool_reads" <<'PY'
import sys
t0, t1, t50, t200, p0, p1, p50, p200 = map(float, sys.argv[1:9])
tc, pc, reads = sys.argv[9:12]
per = lambda t, base, n: (t - base) / n * 1000
for who, base, a, b, c, calls in (("tool", t0, t1, t50, t200, tc),
                                  ("python", p0, p1, p50, p200, pc)):
    x, y, z = per(a, base, 1000), per(b, base, 50000), per(c, base, 200000)
    print(f"{who + ':':8}{x:.4f} s per 1000 entries at 1 000, {y:.4f} at 50 000, "
          f"{z:.4f} at 200 000; growth 200 000/1 000 {z / x:.2f}; "
          f"{calls} file system calls per entry")
print(f"tool/python at 200 000: {per(t200, t0, 200000) / per(p200, p0, 200000):.2f}")
print(f"tool: directory reads (getdents64) of a run of 1 000 and of 50 000 entries: {reads}")
PY
