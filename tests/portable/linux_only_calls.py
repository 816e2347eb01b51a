#!/usr/bin/env python3
"""Lists the calls a program imports that only Linux offers.

The portable build must run where they are missing (macOS, the BSDs): it
may import none of them. Only the program's own imports count, as
`nm -D --undefined-only` shows them; what the C library and the C++ runtime
call inside themselves is theirs to port.

    linux_only_calls.py NM PROGRAM

Prints "Linux-only calls imported: NAME..." and exits 1 when it imports any,
prints "no Linux-only call imported (N imports)" and exits 0 when it imports
none, exits 2 when the imports cannot be read.
"""
import fnmatch
import re
import subprocess
import sys

# Linux's own calls; a pattern stands for a family of them.
LINUX_ONLY = ["ppoll", "syscall", "openat2", "getdents64", "epoll_*",
              "inotify_*", "signalfd", "eventfd"]

# The form a call takes where the C library checks its arguments
# (_FORTIFY_SOURCE): __ppoll_chk is ppoll.
FORTIFIED = re.compile(r"^__(\w+)_chk$")


def imports(nm, program):
    done = subprocess.run([nm, "-D", "--undefined-only", program],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"linux_only_calls: {nm} failed on {program}:\n{done.stderr}")
    names = []
    for line in done.stdout.splitlines():
        fields = line.split()
        if len(fields) >= 2 and fields[-2] in ("U", "w", "v"):
            names.append(fields[-1].split("@")[0])
    return names


def is_linux_only(name):
    m = FORTIFIED.match(name)
    plain = m.group(1) if m else name
    return any(fnmatch.fnmatchcase(plain, pattern) for pattern in LINUX_ONLY)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    names = imports(sys.argv[1], sys.argv[2])
    if not names:
        # A program linked dynamically imports at least its C library's
        # start: none means nm saw nothing, not that the program is clean.
        print(f"linux_only_calls: no imports found in {sys.argv[2]}",
              file=sys.stderr)
        return 2
    found = sorted({name for name in names if is_linux_only(name)})
    if found:
        print("Linux-only calls imported: " + " ".join(found))
        return 1
    print(f"no Linux-only call imported ({len(names)} imports)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
