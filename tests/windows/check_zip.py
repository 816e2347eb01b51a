#!/usr/bin/env python3
"""Builds the Windows zip into a temporary folder and checks what it holds.

The zip holds the program, README.txt, the manual wadextract.txt and the
demo files DEMO.WAD and DEMO.LST, and nothing else; each text is UTF-8 with
a byte-order mark and CR LF line ends throughout, no line over 80 columns.

    check_zip.py CPACK BUILD-DIR
"""
import glob
import os
import subprocess
import sys
import tempfile
import zipfile

cpack, build = sys.argv[1], sys.argv[2]
Expected = {"wadextract.exe", "README.txt", "wadextract.txt", "DEMO.WAD",
            "DEMO.LST"}
Texts = {"README.txt", "wadextract.txt"}
failures = []

with tempfile.TemporaryDirectory(prefix="check_zip.") as out:
    subprocess.run([cpack, "-G", "ZIP", "-B", out], cwd=build, check=True,
                   stdout=subprocess.DEVNULL)
    zips = glob.glob(os.path.join(out, "*.zip"))
    if len(zips) != 1:
        sys.exit(f"FAIL: expected one zip, found {zips}")
    with zipfile.ZipFile(zips[0]) as archive:
        files = {}
        for info in archive.infolist():
            if info.is_dir():
                continue
            files[os.path.basename(info.filename)] = archive.read(info)
    if set(files) != Expected:
        failures.append(f"the zip holds {sorted(files)}, not {sorted(Expected)}")
    for name in sorted(Texts & set(files)):
        data = files[name]
        if not data.startswith(b"\xef\xbb\xbf"):
            failures.append(f"{name}: no UTF-8 byte-order mark")
        try:
            data.decode("utf-8")
        except UnicodeDecodeError as error:
            failures.append(f"{name}: not UTF-8 ({error})")
        if not data.endswith(b"\r\n"):
            failures.append(f"{name}: does not end with CR LF")
        lone_lf = data.replace(b"\r\n", b"").count(b"\n")
        lone_cr = data.replace(b"\r\n", b"").count(b"\r")
        if lone_lf or lone_cr:
            failures.append(f"{name}: {lone_lf} lone LF, {lone_cr} lone CR")
        # Read in a console window of 80 columns, or in Notepad.
        text = data.decode("utf-8", "replace").lstrip("\ufeff")
        for number, line in enumerate(text.split("\r\n"), start=1):
            if len(line) > 80:
                failures.append(f"{name}:{number}: {len(line)} columns")
    # What the README tells a newcomer to try is in the zip.
    readme = files.get("README.txt", b"").decode("utf-8", "replace")
    if "wadextract DEMO.WAD DEMO.LST" not in readme:
        failures.append("README.txt: no line that tries the demo files")
    # PowerShell starts a program of the current folder only as .\NAME.
    if ".\\wadextract DEMO.WAD DEMO.LST" not in readme:
        failures.append("README.txt: no PowerShell line for the demo files")
    if "make " in readme or "cmake" in readme:
        failures.append("README.txt: names build commands")

for failure in failures:
    print("FAIL:", failure)
if not failures:
    print("the zip holds the five files; its texts are CR LF with a BOM")
sys.exit(1 if failures else 0)
