#!/usr/bin/env python3
"""Counts the write calls the program makes to its terminal per progress line.

Runs the program under strace on an 80x25 pseudo-terminal, answers the three
questions, and counts the writes to terminal file descriptors during runs of
two list lengths; the difference divided by the difference in entries is the
cost of one progress line, free of the fixed cost of the prompts and the end.
"""
import os
import pty
import re
import struct
import sys
import tempfile
import time
import fcntl
import termios

sys.dont_write_bytecode = True  # no __pycache__ beside the scripts
from pty_output import pump

binary = os.path.abspath(sys.argv[1])


def run(entries):
    work = tempfile.mkdtemp(prefix="terminal_writes.")
    with open(os.path.join(work, "GAME.WAD"), "wb") as f:
        f.write(bytes(range(256)) * 4)
    with open(os.path.join(work, "LIST.TXT"), "wb") as f:
        for i in range(entries):
            f.write(b"R%05d,%d,16\r\n" % (i, i % 1000))
    log = os.path.join(work, "strace.log")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ["TERM"] = "xterm-256color"
        os.execvp("strace", ["strace", "-f", "-qq", "-yy", "-e", "trace=write",
                             "-e", "signal=none", "-o", log, binary])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    prompts = [b"extract from:", b"data file:", b"output files:"]
    answers = [b"GAME.WAD\r", b"LIST.TXT\r", b"RAW\r"]
    for prompt, answer in zip(prompts, answers):
        pump(fd, 10, lambda out: prompt in out)
        os.write(fd, answer)
    deadline = time.time() + 120
    while time.time() < deadline:
        pump(fd, 0.2)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            break
    os.close(fd)
    writes = 0
    progress = 0
    with open(log, errors="replace") as f:
        for line in f:
            if re.search(r"write\(\d+<(/dev/pts/\d+|/dev/tty[^>]*)>", line):
                writes += 1
                if "Extracting" in line:
                    progress += 1
    for name in os.listdir(work):
        os.remove(os.path.join(work, name))
    os.rmdir(work)
    return writes, progress


small, large = 100, 300
w_small, p_small = run(small)
w_large, p_large = run(large)
if p_large < large:
    print(f"only {p_large} of {large} progress lines seen; result unusable")
    sys.exit(1)
per_line = (w_large - w_small) / (large - small)
print(f"terminal writes: {w_small} for {small} entries, {w_large} for {large}")
print(f"write calls to the terminal per progress line: {per_line:.2f} (goal <= 2)")
