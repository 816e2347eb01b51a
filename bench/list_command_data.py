#!/usr/bin/env python3
"""PWADs for bench/list_command.sh: DIRECTORY/<KIND><count>.WAD for each
count given, of two kinds. M: as a Doom map WAD lays them out, a map marker
of size 0, then its ten lumps, whose names repeat in every map (so that
most names are numbered). D: every name distinct and kept as it is. Each
lump holds 16 bytes; the data is a hole in a sparse file, so only the
directory takes room on the disk."""
import struct
import sys

MAP_LUMPS = [b"THINGS", b"LINEDEFS", b"SIDEDEFS", b"VERTEXES", b"SEGS",
             b"SSECTORS", b"NODES", b"SECTORS", b"REJECT", b"BLOCKMAP"]
DIGITS = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def distinct(i):
    name = b""
    for _ in range(7):
        name = DIGITS[i % 36:i % 36 + 1] + name
        i //= 36
    return b"D" + name


def write(path, count, name_of):
    data_size = 16 * count
    entry = struct.Struct("<ii8s")
    with open(path, "wb") as wad:
        wad.write(b"PWAD" + struct.pack("<ii", count, 12 + data_size))
        wad.seek(12 + data_size)
        chunk = []
        for i in range(count):
            size, name = name_of(i)
            chunk.append(entry.pack(12 + 16 * i, size, name))
            if len(chunk) == 65536:
                wad.write(b"".join(chunk))
                chunk = []
        wad.write(b"".join(chunk))


def map_entry(i):
    if i % 11 == 0:
        return 0, b"MAP%02d" % (i // 11 % 100)
    return 16, MAP_LUMPS[i % 11 - 1]


directory = sys.argv[1]
for count in (int(n) for n in sys.argv[2:]):
    write("%s/M%d.WAD" % (directory, count), count, map_entry)
    write("%s/D%d.WAD" % (directory, count), count,
          lambda i: (16, distinct(i)))
