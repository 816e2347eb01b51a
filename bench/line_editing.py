#!/usr/bin/env python3
"""Terminal writes and echo time of the line editor.

Runs the program on an 80x25 pseudo-terminal (under strace for the counts)
and, at the first prompt:
- types keys one at a time, each after the echo of the one before, and
  reports the write calls to the terminal per key and the median time from
  writing a key to reading its echo (without strace);
- pastes 240 characters in one write (15 key groups of 16) and reports the
  write calls for the whole paste.
"""
import fcntl
import os
import pty
import re
import statistics
import struct
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the scripts
import pty_output

binary = os.path.abspath(sys.argv[1])
PROMPT = b"extract from:"


def pump(fd, seconds, until=None):
    return pty_output.pump(fd, seconds, until, tick=0.01)


def start(traced, log):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        if traced:
            os.execvp("strace", ["strace", "-f", "-qq", "-yy", "-e", "trace=write",
                                 "-e", "signal=none", "-o", log, binary])
        os.execv(binary, [binary])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    pump(fd, 10, lambda out: PROMPT in out)
    pump(fd, 0.2)
    return pid, fd


def stop(pid, fd):
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(fd)


def terminal_writes(log):
    count = 0
    with open(log, errors="replace") as f:
        for line in f:
            if re.search(r"write\(\d+<(/dev/pts/\d+|/dev/tty[^>]*)>", line):
                count += 1
    return count


def typed_keys(count, traced, log):
    pid, fd = start(traced, log)
    before = terminal_writes(log) if traced else 0
    times = []
    for i in range(count):
        key = bytes([ord("a") + i % 26])
        t0 = time.perf_counter()
        os.write(fd, key)
        pump(fd, 2, lambda out: key in out)
        times.append(time.perf_counter() - t0)
        pump(fd, 0.01)
    pump(fd, 0.2)
    after = terminal_writes(log) if traced else 0
    stop(pid, fd)
    return (after - before) / count, times


def paste(length, log):
    pid, fd = start(True, log)
    before = terminal_writes(log)
    os.write(fd, b"p" * length)
    pump(fd, 1.0)
    after = terminal_writes(log)
    stop(pid, fd)
    return after - before


work = tempfile.mkdtemp(prefix="line_editing.")
log = os.path.join(work, "strace.log")
try:
    per_key, _ = typed_keys(40, True, log)
    _, times = typed_keys(200, False, log)
    pasted = paste(240, log)
finally:
    for name in os.listdir(work):
        os.remove(os.path.join(work, name))
    os.rmdir(work)
times.sort()
print(f"typed keys: {per_key:.2f} terminal writes per key "
      f"(goal: 1, the cursor hidden, the echo and the cursor shown in one)")
print(f"echo time: median {statistics.median(times) * 1e3:.3f} ms, "
      f"95th percentile {times[int(len(times) * 0.95)] * 1e3:.3f} ms over {len(times)} keys")
print(f"paste of 240 characters (15 groups of 16): {pasted} terminal writes "
      f"(goal: at most one per group)")
