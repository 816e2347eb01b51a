#!/usr/bin/env python3
"""Lists the calls of the system that the layers above the host make.

Those layers reach the system only through the host's interfaces, so what
their libraries leave for the linker to find must be the C++ runtime's
(exceptions, memory), the C library's memory, string and number functions,
what the sanitizers add, and each other's symbols. Anything else (remove,
rename, fopen, signal, exit, std::filesystem, the file streams, threads,
the standard streams of iostream) is reported. This catches what a
spelling-based check of the sources cannot: a call reached through a
using-directive, an alias or a macro, or declared by a header that brought
it in by itself. The program's entry point is not in these libraries.

    system_calls.py NM CXXFILT LIBRARY...

Prints "system calls left undefined: NAME..." and exits 1 when there are
any, "no system call left undefined (N symbols)" and exits 0 when there are
none, exits 2 when the libraries cannot be read.
"""
import re
import subprocess
import sys

# The C library's functions that touch nothing outside the process.
ALLOWED_C = frozenset("""
    memchr memcmp memcpy memmove memset memrchr strlen strnlen strchr strrchr
    strcmp strncmp strstr strtod strtof strtold strtol strtoll strtoul
    strtoull ceil floor fmod round trunc ldexp frexp modf pow sqrt fabs
    malloc calloc realloc free aligned_alloc __errno_location
""".split())
# The C++ runtime's and the sanitizers' own symbols, by prefix, and the
# linker's.
ALLOWED_PREFIXES = ("__cxa_", "__gxx_", "_Unwind_", "__asan_", "__ubsan_",
                    "__sanitizer_", "__lsan_")
ALLOWED_LINKER = frozenset("__dso_handle _GLOBAL_OFFSET_TABLE_ "
                           "__stack_chk_fail __stack_chk_guard".split())
# The form a call takes where the C library checks its arguments
# (_FORTIFY_SOURCE): __memcpy_chk is memcpy.
FORTIFIED = re.compile(r"^__(\w+)_chk$")

# The parts of the C++ library that reach the system, by their demangled
# names; each reported as the name it matched. (std::terminate is not among
# them: the compiler itself calls it where an exception would leave a
# noexcept function, and the sources' check refuses it by name.)
SYSTEM_CXX = re.compile(
    r"^(?:typeinfo for |vtable for |VTT for )?"
    r"(std::filesystem|std::(?:__cxx11::)?basic_(?:i|o)?fstream"
    r"|std::(?:__cxx11::)?basic_filebuf|std::__basic_file"
    r"|std::j?thread|std::this_thread"
    r"|std::w?(?:cin|cout|cerr|clog)\b)")


def symbols(nm, libraries, which):
    done = subprocess.run([nm, which, *libraries], capture_output=True,
                          text=True)
    if done.returncode != 0:
        sys.exit(f"system_calls: {nm} failed:\n{done.stderr}")
    names = set()
    for line in done.stdout.splitlines():
        fields = line.split()
        if len(fields) >= 2 and len(fields[-2]) == 1:
            names.add(fields[-1].split("@")[0])
    return names


def demangled(cxxfilt, names):
    done = subprocess.run([cxxfilt], input="\n".join(names) + "\n",
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"system_calls: {cxxfilt} failed:\n{done.stderr}")
    return dict(zip(names, done.stdout.splitlines()))


def refused(name, readable):
    """The name to report for a symbol the layers may not use, or None."""
    if name.startswith("_Z"):
        m = SYSTEM_CXX.match(readable)
        return m.group(1) if m else None
    m = FORTIFIED.match(name)
    plain = m.group(1) if m else name
    if (plain in ALLOWED_C or name in ALLOWED_LINKER
            or name.startswith(ALLOWED_PREFIXES)):
        return None
    return plain


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    nm, cxxfilt, libraries = sys.argv[1], sys.argv[2], sys.argv[3:]
    undefined = sorted(symbols(nm, libraries, "--undefined-only")
                       - symbols(nm, libraries, "--defined-only"))
    if not undefined:
        print("system_calls: no undefined symbol found: nm saw nothing",
              file=sys.stderr)
        return 2
    readable = demangled(cxxfilt, undefined)
    found = sorted({r for r in (refused(n, readable[n]) for n in undefined)
                    if r})
    if found:
        print("system calls left undefined: " + " ".join(found))
        return 1
    print(f"no system call left undefined ({len(undefined)} symbols)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
