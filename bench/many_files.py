#!/usr/bin/env python3
"""The extraction's file work done by a short Python script, for comparison:
open the WAD file once; per entry of the list seek, read, and write a new file
named resource + "." + extension in the current directory."""
import sys

wad_name, list_name, extension = sys.argv[1:4]
with open(wad_name, "rb") as wad, open(list_name, "rb") as entries:
    for line in entries:
        name, offset, size = line.rstrip(b"\r\n").split(b",")
        wad.seek(int(offset))
        data = wad.read(int(size))
        with open(name + b"." + extension.encode(), "wb") as out:
            out.write(data)
