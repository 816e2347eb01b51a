#!/usr/bin/env python3
"""The round trip of --list and the extraction done by a short Python script,
for comparison: read a Doom WAD's directory, and write every lump into its
own file in the current directory, named after the lump (a repeat numbered
so that each has its own file), a full stop and the extension."""
import struct
import sys

wad_name, extension = sys.argv[1:3]
with open(wad_name, "rb") as wad:
    _, count, offset = struct.unpack("<4sii", wad.read(12))
    wad.seek(offset)
    directory = wad.read(16 * count)
    given = set()
    for i in range(count):
        position, size, raw = struct.unpack_from("<ii8s", directory, 16 * i)
        name = raw.split(b"\0")[0].upper().decode("latin-1")
        base, number = name, 0
        while name in given:
            number += 1
            name = base[:8 - len(str(number))] + str(number)
        given.add(name)
        wad.seek(position)
        with open(name + "." + extension, "wb") as out:
            out.write(wad.read(size))
