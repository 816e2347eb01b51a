#!/bin/sh
# `wadextract --unpack WAD FOLDER` on freedoom2.wad and freedm.wad (Debian's
# freedoom and freedm) against `tar -xf` of an archive holding the same
# files (the lumps, LUMPS.LST and NOTES.TXT, made by a first unpack) into a
# fresh folder, side by side in one run: BENCH_RUNS runs of each, taking
# turns, each into a new folder on the same file system, after a sync.
# Prints the median seconds of each and their ratio (tool / tar), and the
# peak resident set size of --unpack against that of --list on the same WAD.
set -e
build=$(cd "${1:-build}" && pwd)
tool="$build/wadextract"
peak="$build/bench/peak_rss"
runs=${BENCH_RUNS:-9}
dir=$(mktemp -d "${TMPDIR:-/tmp}/unpack.XXXXXX")
trap 'rm -rf "$dir"' EXIT

now() { date +%s.%N; }
median() {
  python3 -c 'import statistics,sys; print("%.4f" % statistics.median(float(x) for x in sys.argv[1:]))' "$@"
}

for name in freedoom2 freedm; do
  wad=/usr/share/games/doom/$name.wad
  if [ ! -f "$wad" ]; then
    echo "$name: skipped, $wad is missing (scripts/install-deps.sh installs it)"
    continue
  fi
  "$tool" --unpack "$wad" "$dir/first" 2> /dev/null
  files=$(ls "$dir/first" | wc -l)
  (cd "$dir/first" && tar -cf "$dir/$name.tar" .)
  rm -rf "$dir/first"
  tool_times=""
  tar_times=""
  i=0
  while [ $i -lt "$runs" ]; do
    rm -rf "$dir/out"
    sync
    t0=$(now); "$tool" --unpack "$wad" "$dir/out" 2> /dev/null; t1=$(now)
    tool_times="$tool_times $(awk "BEGIN { print $t1 - $t0 }")"
    rm -rf "$dir/out"
    sync
    t0=$(now); mkdir "$dir/out" && tar -xf "$dir/$name.tar" -C "$dir/out"; t1=$(now)
    tar_times="$tar_times $(awk "BEGIN { print $t1 - $t0 }")"
    i=$((i + 1))
  done
  rm -rf "$dir/out"
  t_tool=$(median $tool_times)
  t_tar=$(median $tar_times)
  rss_unpack=$("$peak" "$dir" /dev/null "$tool" --unpack "$wad" "$dir/out" 2> /dev/null)
  rss_list=$("$peak" "$dir" /dev/null "$tool" --list "$wad" 2> /dev/null)
  rm -rf "$dir/out"
  python3 -c '
import sys
name, files, tool, tar, unpack, listed = sys.argv[1:]
print("%s: %s files; --unpack %.4f s, tar -xf %.4f s: ratio %.2f; peak RSS --unpack %s KiB, --list %s KiB"
      % (name, files, float(tool), float(tar), float(tool) / float(tar), unpack, listed))
' "$name" "$files" "$t_tool" "$t_tar" "$rss_unpack" "$rss_list"
done
