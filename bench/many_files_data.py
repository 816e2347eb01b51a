#!/usr/bin/env python3
"""The data of the many-files benchmarks: a WAD file MANY.WAD of 4 MiB and,
for each count N given, a list LN.LST of its first N resources, named
R000000, R000001, ... of 1-4 KiB each at random offsets (resources may
overlap: the outputs differ in name, not in source).

    many_files_data.py DIRECTORY N..."""
import os
import random
import sys

directory, *counts = sys.argv[1:]
counts = [int(n) for n in counts]
wad_size = 4 << 20
rng = random.Random(5)
with open(os.path.join(directory, "MANY.WAD"), "wb") as wad:
    wad.write(rng.randbytes(wad_size))
entries = []
for i in range(max(counts)):
    size = rng.randint(1024, 4096)
    entries.append(b"R%06d,%d,%d\r\n" % (i, rng.randint(0, wad_size - size), size))
for n in counts:
    with open(os.path.join(directory, "L%d.LST" % n), "wb") as f:
        f.writelines(entries[:n])
