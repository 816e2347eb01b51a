#!/bin/sh
# The key prompt's pause: the built tool fails on a missing WAD file on a
# pseudo-terminal, under strace; the time between the write that shows
# "Press any key to return to system" and the first emptying of the
# type-ahead (TCFLSH) is the fixed 200 000-step pause. Several runs; the
# figures are wall-clock, for a feel of how long the pause is on this
# machine (the step count, not a clock, is what the tool holds to).
set -e
build=$(cd "${1:-build}" && pwd)
tool="$build/wadextract"
runs=${BENCH_RUNS:-7}
dir=$(mktemp -d "${TMPDIR:-/tmp}/keyprompt.XXXXXX")
trap 'rm -rf "$dir"' EXIT
python3 - "$tool" "$dir" "$runs" <<'PY'
import os, pty, re, select, statistics, sys, time
tool, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
gaps = []
for run in range(runs):
    trace = os.path.join(work, "trace%d" % run)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execvp("strace", ["strace", "-f", "-ttt", "-e", "trace=write,ioctl",
                             "-s", "200", "-o", trace, tool])
    out = b""
    def pump(seconds):
        global out
        end = time.time() + seconds
        while time.time() < end:
            r, _, _ = select.select([fd], [], [], 0.02)
            if r:
                try:
                    out += os.read(fd, 65536)
                except OSError:
                    return
    pump(0.5)
    os.write(fd, b"NONE.WAD\rL\rR\r")
    while b"Press any key" not in out:
        pump(0.1)
    pump(0.3)
    os.write(fd, b"k")
    pump(0.3)
    os.waitpid(pid, 0)
    shown = flushed = None
    for line in open(trace):
        stamp = re.match(r"\d+\s+(\d+\.\d+)\s+(.*)", line)
        if not stamp:
            continue
        t, call = float(stamp.group(1)), stamp.group(2)
        if shown is None and call.startswith("write(") and "Press any key" in call:
            shown = t
        elif shown is not None and "TCFLSH" in call:
            flushed = t
            break
    if shown is not None and flushed is not None:
        gaps.append((flushed - shown) * 1e6)
if not gaps:
    print("key prompt pause: no measurement (no prompt or no TCFLSH seen)")
    sys.exit(1)
print("key prompt pause (write of the prompt to the emptying of the type-ahead), "
      "%d runs: min %.0f us, median %.0f us, max %.0f us"
      % (len(gaps), min(gaps), statistics.median(gaps), max(gaps)))
PY
