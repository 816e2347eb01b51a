#!/bin/sh
# One resource of 1 GiB copied out of a larger WAD file, by the tool and by
# dd doing the same work (32000-byte blocks at a byte offset), alternately.
# Prints the median time of each and the ratio tool/dd.
set -e
build=$(cd "${1:-build}" && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-5}
dir=$(mktemp -d "${TMPDIR:-/tmp}/wadbench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
offset=12345
size=1073741824
dd if=/dev/urandom of="$dir/BIG.WAD" bs=1M count=1100 status=none
printf 'BIG,%s,%s\r\n' "$offset" "$size" > "$dir/BIG.LST"
printf 'BIG.WAD\r\nBIG.LST\r\nRAW\r\n' > "$dir/answers"

now() { date +%s.%N; }
stamps=""
i=0
while [ $i -lt "$runs" ]; do
  rm -f "$dir/BIG.RAW" "$dir/DD.RAW"
  t0=$(now)
  (cd "$dir" && setsid "$tool" < answers > /dev/null)
  t1=$(now)
  dd if="$dir/BIG.WAD" of="$dir/DD.RAW" bs=32000 iflag=skip_bytes,count_bytes \
     skip=$offset count=$size status=none
  t2=$(now)
  stamps="$stamps $t0 $t1 $t2"
  i=$((i + 1))
done
cmp "$dir/BIG.RAW" "$dir/DD.RAW"
python3 - "$stamps" <<'PY'
import statistics, sys
s = [float(x) for x in sys.argv[1].split()]
tool = [s[i + 1] - s[i] for i in range(0, len(s), 3)]
dd = [s[i + 2] - s[i + 1] for i in range(0, len(s), 3)]
mt, md = statistics.median(tool), statistics.median(dd)
print(f"copy 1 GiB: tool {mt:.3f} s, dd {md:.3f} s (median of {len(tool)}), ratio tool/dd {mt/md:.3f}")
PY
