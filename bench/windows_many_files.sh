#!/bin/sh
# Many small resources into one folder, on Windows under Wine: the Windows
# program against a plain C program doing the same file work with stdio
# (windows/many_files_peer.c: one fopen, fwrite and fclose per entry),
# cross-built here with MinGW and run in the same Wine prefix. 1 000 and
# 5 000 resources of 1-4 KiB (BENCH_COUNTS), each into a fresh folder and
# into one that already holds the outputs. Prints, of BENCH_RUNS whole runs
# of each (default 7, the tool's and the C program's taking turns), the
# median seconds and the spread (fastest to slowest), and the ratio
# tool/C by medians and by the fastest runs (goal: at most 1.2); the folder
# reads of a run of each at each count, counted by strace when it is there;
# then the Win32 file calls per create counted by windows/create_calls.exe
# through a counting Win32FileCalls, and the cost of one look at a folder's
# identity beside that of a create. The runs use a Wine prefix of their own
# whose server stays up for the whole bench, so that no run pays for its
# start and no test run elsewhere shares it. Needs the Windows build
# (WINDOWS_BUILD, default build-windows beside the build folder); without
# it, or without Wine or MinGW, says so and stops.
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
wbuild=${WINDOWS_BUILD:-$(dirname "$build")/build-windows}
runs=${BENCH_RUNS:-7}
counts=${BENCH_COUNTS:-1000 5000}
if [ ! -f "$wbuild/wadextract.exe" ] || ! command -v wine >/dev/null ||
   ! command -v x86_64-w64-mingw32-gcc >/dev/null; then
  echo "skipped: needs $wbuild/wadextract.exe (make windows), wine and MinGW"
  exit 0
fi
wbuild=$(cd "$wbuild" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/winmany.XXXXXX")
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$dir"' EXIT
sh "$here/../cmake/wine-run.sh" --init "$WINEPREFIX"
wineserver -p

x86_64-w64-mingw32-gcc -O2 -static -o "$dir/peer.exe" "$here/windows/many_files_peer.c"
# shellcheck disable=SC2086
python3 "$here/many_files_data.py" "$dir" $counts
printf 'MANY.WAD\r\nLIST.LST\r\nLMP\r\n' > "$dir/answers"

now() { date +%s.%N; }
# A fresh folder holding only the WAD file and the list of $1 entries.
fresh() {
  rm -rf "$dir/out"
  mkdir "$dir/out"
  ln "$dir/MANY.WAD" "$dir/out/MANY.WAD"
  cp "$dir/L$1.LST" "$dir/out/LIST.LST"
}
# $1: a command to run Wine under (strace), or nothing.
run_tool() {
  (cd "$dir/out" && ${1:-} wine "$wbuild/wadextract.exe" < "$dir/answers" > /dev/null)
}
run_peer() {
  (cd "$dir/out" && ${1:-} wine "$dir/peer.exe" MANY.WAD LIST.LST LMP > /dev/null)
}
# Seconds of one run of $1 with $2 entries; $3 is "fresh" (a fresh folder)
# or "again" (the folder of a first, untimed run).
once() {
  fresh "$2"
  [ "$3" = again ] && "$1"
  t0=$(now); "$1"; t1=$(now)
  python3 -c 'import sys; print(float(sys.argv[2]) - float(sys.argv[1]))' "$t0" "$t1"
}
median() {
  python3 -c 'import statistics,sys; print("%.2f" % statistics.median(float(x) for x in sys.argv[1:]))' "$@"
}
# "fastest-slowest" of the runs
spread() {
  python3 -c 'import sys; t = [float(x) for x in sys.argv[1:]]; print("%.2f-%.2f" % (min(t), max(t)))' "$@"
}
best() {
  python3 -c 'import sys; print("%.2f" % min(float(x) for x in sys.argv[1:]))' "$@"
}
ratio() {
  python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"
}

wine "$dir/peer.exe" > /dev/null || true  # starts the Wine server first
# The tool's and the C program's runs take turns, so that both meet the
# same load of a shared machine.
for n in $counts; do
  for mode in fresh again; do
    tools=""
    peers=""
    i=0
    while [ $i -lt "$runs" ]; do
      tools="$tools $(once run_tool "$n" "$mode")"
      peers="$peers $(once run_peer "$n" "$mode")"
      i=$((i + 1))
    done
    # shellcheck disable=SC2086
    tool=$(median $tools); tools_spread=$(spread $tools); tool_best=$(best $tools)
    # shellcheck disable=SC2086
    peer=$(median $peers); peers_spread=$(spread $peers); peer_best=$(best $peers)
    echo "$n entries, $mode folder: tool $tool s ($tools_spread), C $peer s ($peers_spread), ratio $(ratio "$tool" "$peer") by medians, $(ratio "$tool_best" "$peer_best") by fastest"
  done
done
# The folder reads (getdents64) of a whole run into a fresh folder, at each
# count: Wine reads the folder to find a name without regard to case, so
# each create of a name not there reads the whole folder, tool and C alike.
if command -v strace >/dev/null; then
  for n in $counts; do
    reads=""
    for who in run_tool run_peer; do
      fresh "$n"
      "$who" "strace -f -c -e trace=getdents64 -o $dir/reads.txt" 2>/dev/null
      reads="$reads $(awk '$NF == "getdents64" { print $4 }' "$dir/reads.txt" | grep . || echo 0)"
    done
    echo "folder reads (getdents64) of a run of $n entries, tool and C:$reads"
  done
fi
calls="$wbuild/bench/windows/create_calls.exe"
if [ -f "$calls" ]; then
  mkdir -p "$dir/calls"
  (cd "$dir/calls" && wine "$calls" 1000)
fi
