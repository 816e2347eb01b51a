#!/usr/bin/env python3
"""PWADs for bench/list_command.sh: DIRECTORY/L<count>.WAD for each count
given, each holding <count> entries as a Doom map WAD lays them out: a map
marker of size 0, then its ten lumps, whose names repeat in every map (so
that most names are numbered), each 16 bytes of data."""
import struct
import sys

MAP_LUMPS = [b"THINGS", b"LINEDEFS", b"SIDEDEFS", b"VERTEXES", b"SEGS",
             b"SSECTORS", b"NODES", b"SECTORS", b"REJECT", b"BLOCKMAP"]

directory = sys.argv[1]
for count in (int(n) for n in sys.argv[2:]):
    entries = []
    data_size = 0
    for i in range(count):
        if i % 11 == 0:
            entries.append((12 + data_size, 0, b"MAP%02d" % (i // 11 % 100)))
        else:
            entries.append((12 + data_size, 16, MAP_LUMPS[i % 11 - 1]))
            data_size += 16
    with open("%s/L%d.WAD" % (directory, count), "wb") as wad:
        wad.write(b"PWAD" + struct.pack("<ii", count, 12 + data_size))
        wad.write(b"\x5a" * data_size)
        wad.write(b"".join(struct.pack("<ii8s", position, size, name)
                           for position, size, name in entries))
