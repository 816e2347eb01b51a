#!/usr/bin/env python3
"""Checks that the sources under src/ keep their layers.

1. Includes point down. A file may include the project headers of its own
   folder and of the layers its layer is built on, as the build's table of
   layers (LAYERS_TABLE) and of hosts (HOSTS_LIST) says, and no others;
   the build gives each library only those headers, so the two agree.
   Outside the host floor a file includes no system header, and of the C++
   standard library's (STANDARD_HEADERS) none that reaches the system
   itself (SYSTEM_HEADERS). The program's entry point sees of the host only
   its "system_host.h", the header that names the host, which the build
   takes from the host it picks; every host of the build's list has one.
2. The include graph has no cycle, between files (a header and its .cc
   count as one file) or between folders.
3. Outside the host floor no code names a call that ends the process, jumps
   out of the stack or reaches the system by itself (FORBIDDEN_NAMES): every
   end returns to main, and the system is the host's. The program's entry
   point is exempt. Comments and string literals do not count.
4. Outside the host floor no #if, #ifdef or #elif tests which system the
   code is built for (SYSTEM_MACROS): the build names the host, in one
   place.

Each violation is printed with its file and line; the exit status is 1 if
there is any, 0 if there is none, 2 if the tree cannot be read.

    tools/check_layers.py [--root DIR]      (DIR holds src/ and cmake/;
                                             default: here)
"""
import argparse
import os
import re
import sys
from collections import deque

# The layers, one a line: a folder under src/, its library, its floor and
# the libraries it is built on; "#" begins a comment line. The build makes
# its libraries from the same table.
LAYERS_TABLE = "cmake/layers.txt"
LAYER_LINE = re.compile(
    r"^([a-z0-9_/]+)[ \t]+([a-z0-9_]+)[ \t]+([0-9]+)((?:[ \t]+[a-z0-9_]+)*)"
    r"[ \t]*$")
# The floor of the host interfaces and of every host's code. A layer is built
# on layers of lower floors only, but within the host floor one folder of
# host code may be built on another.
HOST_FLOOR = 2

# The hosts the build knows, one a line: a folder under src/host/, the
# CMake variable of the systems it is for, and the folders of host code it
# shares with other hosts; "#" begins a comment line. Each host, and each
# shared folder, is built on the code every host shares (HOST_BASE).
HOSTS_LIST = "cmake/hosts.txt"
HOST_LINE = re.compile(
    r"^([a-z0-9_]+)[ \t]+([A-Za-z0-9_]+)((?:[ \t]+[a-z0-9_]+)*)[ \t]*$")
HOST_BASE = "host/common"

# The program's entry point, and the header that names the host to it (the
# build puts the chosen host's src/host/HOST/system_host.h on its path).
PROGRAM = "extract/main.cc"
SYSTEM_HOST_HEADER = "system_host.h"

# The macros that tell which system the code is built for.
SYSTEM_MACROS = frozenset("""
    _WIN32 _WIN64 __CYGWIN__ __MINGW32__ __MINGW64__ __linux__ __linux
    __gnu_linux__ __ANDROID__ __APPLE__ __MACH__ __unix__ __unix __FreeBSD__
    __NetBSD__ __OpenBSD__ __DragonFly__ __sun __EMSCRIPTEN__
""".split())
CONDITIONAL = re.compile(
    r"^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b(.*)")
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")

# The C++20 standard library's headers.
STANDARD_HEADERS = frozenset("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt
    compare complex concepts condition_variable coroutine deque exception
    execution filesystem format forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator latch
    limits list locale map memory memory_resource mutex new numbers numeric
    optional ostream queue random ranges ratio regex scoped_allocator
    semaphore set shared_mutex source_location span sstream stack stdexcept
    stop_token streambuf string string_view strstream syncstream
    system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath
    csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar
    cwchar cwctype
""".split())

# The standard headers that reach the system by themselves (files, signals,
# threads, jumps out of the stack): only the host may include them.
SYSTEM_HEADERS = frozenset("""
    csetjmp csignal cstdio filesystem fstream thread
""".split())

# Names that code outside the host may not use, each as a whole identifier
# (a member of that name, after . or ->, is another thing), and why. A name
# written "std::x" counts only so qualified. The headers that declare them
# are refused already (SYSTEM_HEADERS), but another standard header may
# bring some in by itself (libstdc++'s <string> declares std::rename), and
# a using-directive lets them be spelt without std::.
ENDS, JUMPS, SYSTEM = ("ends the process", "jumps out of the stack",
                       "reaches the system itself")
FORBIDDEN_NAMES = {
    "exit": ENDS, "_Exit": ENDS, "quick_exit": ENDS, "abort": ENDS,
    "std::terminate": ENDS, "raise": ENDS, "signal": SYSTEM,
    "setjmp": JUMPS, "longjmp": JUMPS,
    "system": SYSTEM, "popen": SYSTEM, "fopen": SYSTEM, "freopen": SYSTEM,
    "tmpfile": SYSTEM, "tmpnam": SYSTEM, "rename": SYSTEM,
    "filesystem": SYSTEM, "fstream": SYSTEM, "ifstream": SYSTEM,
    "ofstream": SYSTEM, "basic_fstream": SYSTEM, "basic_ifstream": SYSTEM,
    "basic_ofstream": SYSTEM, "basic_filebuf": SYSTEM, "filebuf": SYSTEM,
    "std::thread": SYSTEM, "jthread": SYSTEM, "this_thread": SYSTEM,
}
# Names forbidden only when called with one argument, unqualified or as
# std::NAME: the C library's remove(path) deletes a file, while the
# algorithm std::remove (three arguments) and std::ranges::remove (two) are
# harmless.
ONE_ARGUMENT_NAMES = {"remove": SYSTEM}

# A name, maybe qualified: identifiers joined by "::", blanks allowed.
QUALIFIED_NAME = re.compile(r"(?:\b[A-Za-z_]\w*\s*::\s*)*\b[A-Za-z_]\w*\b")

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".cc", ".cpp", ".cxx", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include(?:_next)?\b\s*(?:<([^>]*)>|"([^"]*)"|(.*))')


def strip_comments(text, blank_literals=False):
    """Blanks out comments, keeping every line where it was.

    String and character literals are stepped over so that a "/*" or "//"
    inside one does not start a comment; with blank_literals their contents
    are blanked too, the quotes kept.
    """
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' and i > 0 and text[i - 1] == "R":
            # A raw string: R"delim( ... )delim".
            open_paren = text.find("(", i)
            delim = text[i + 1:open_paren] if open_paren >= 0 else ""
            end = text.find(")" + delim + '"', open_paren)
            end = n if open_paren < 0 or end < 0 else end + len(delim) + 2
            out.append(blank_inside(text[i:end]) if blank_literals
                       else text[i:end])
            i = end
        elif c == '"' or (c == "'" and not is_digit_separator(text, i)):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(blank_inside(text[i:j + 1]) if blank_literals
                       else text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blank_inside(literal):
    """A literal with all but its first and last character blanked."""
    if len(literal) < 2:
        return literal
    return literal[0] + re.sub(r"[^\n]", " ", literal[1:-1]) + literal[-1]


def is_digit_separator(text, i):
    """True if the ' at i sits inside a number, as in 1'000."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_.'"):
        j -= 1
    return j < i and text[j].isdigit()


class Include:
    """One #include line of a file under src/."""

    def __init__(self, source, line, spelling, target):
        self.source = source      # the including file, relative to src/
        self.line = line          # its line number, from 1
        self.spelling = spelling  # as written: <name>, "name" or the rest
        self.target = target      # the project file included, or None

    def where(self):
        return f"src/{self.source}:{self.line}"


def folder_of(path):
    return os.path.dirname(path)


def component_of(path):
    """A header and its .cc make one file of the design."""
    return os.path.splitext(path)[0]


def read_tree(src):
    """Every source file under src (relative paths) and the files' includes."""
    files = []
    for directory, subdirs, names in os.walk(src):
        subdirs.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                files.append(os.path.relpath(os.path.join(directory, name), src))
    includes = []
    problems = []
    for path in files:
        with open(os.path.join(src, path), encoding="utf-8",
                  errors="replace") as f:
            text = strip_comments(f.read())
        for number, line in enumerate(text.split("\n"), start=1):
            m = INCLUDE.match(line)
            if not m:
                continue
            angled, quoted, other = m.groups()
            if other is not None:
                problems.append(f"src/{path}:{number}: #include {other.strip()}: "
                                "a computed include cannot be checked")
                continue
            name = angled if angled is not None else quoted
            spelling = f"<{name}>" if angled is not None else f'"{name}"'
            target = resolve(src, path, name, angled is not None)
            includes.append(Include(path, number, spelling, target))
    return files, includes, problems


def resolve(src, path, name, angled):
    """The file an include names, relative to src/ ("../x" if outside it)."""
    candidates = [name] if angled else [os.path.join(folder_of(path), name), name]
    for candidate in candidates:
        if os.path.isfile(os.path.join(src, candidate)):
            return os.path.normpath(candidate)
    return None


def table_lines(root, name):
    """The lines of one of the build's tables that are not comments, each
    with its number."""
    with open(os.path.join(root, name), encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    return [(number, line) for number, line in enumerate(lines, start=1)
            if line and not line.startswith("#")]


def read_layers(root):
    """The table of layers: folder -> (floor, the folders it is built on)."""
    rows = []
    for number, line in table_lines(root, LAYERS_TABLE):
        m = LAYER_LINE.match(line)
        if not m:
            raise ValueError(f"{LAYERS_TABLE}:{number}: not a folder, its "
                             f"library, its floor and what it is built on: "
                             f"{line}")
        rows.append((number, m.group(1), m.group(2), int(m.group(3)),
                     m.group(4).split()))
    folder_of_library = {library: folder for _, folder, library, _, _ in rows}
    layers = {}
    for number, folder, library, floor, built_on in rows:
        below = []
        for other in built_on:
            if other not in folder_of_library:
                raise ValueError(f"{LAYERS_TABLE}:{number}: {library} is "
                                 f"built on {other}, which is not in the table")
            below.append(folder_of_library[other])
        layers[folder] = (floor, tuple(below))
    return layers


def read_hosts(root):
    """The hosts of the build's list, in its order: each its folder and the
    folders of host code it shares with other hosts."""
    hosts = []
    for number, line in table_lines(root, HOSTS_LIST):
        m = HOST_LINE.match(line)
        if not m:
            raise ValueError(f"{HOSTS_LIST}:{number}: not a host and its "
                             f"variable: {line}")
        hosts.append((m.group(1), tuple(m.group(3).split())))
    return hosts


def layer_map(layers, hosts):
    """Folder -> (floor, the folders its files may include), the hosts'
    folders added as the build makes them: a shared folder is built on the
    code every host shares, a host on that and on the folders it shares.
    A folder sees itself and, through what it is built on, every folder
    below; a folder built on a layer of its own floor or above it (other
    than within the host floor) is an error of the table."""
    if HOST_BASE not in layers:
        raise ValueError(f"{LAYERS_TABLE}: no {HOST_BASE}, the code every "
                         "host is built on")
    built = {folder: below for folder, (_, below) in layers.items()}
    floors = {folder: floor for folder, (floor, _) in layers.items()}
    for host, shared in hosts:
        for folder in shared:
            built[f"host/{folder}"] = (HOST_BASE,)
            floors[f"host/{folder}"] = HOST_FLOOR
    for host, shared in hosts:
        built[f"host/{host}"] = (HOST_BASE,) + tuple(f"host/{f}" for f in shared)
        floors[f"host/{host}"] = HOST_FLOOR
    for folder, below in built.items():
        for other in below:
            if floors[other] > floors[folder] or (
                    floors[other] == floors[folder] != HOST_FLOOR):
                raise ValueError(
                    f"{LAYERS_TABLE}: {folder} (floor {floors[folder]}) is "
                    f"built on {other} (floor {floors[other]}): a layer is "
                    "built on lower floors only")
    seen = {}

    def sees(folder, path=()):
        if folder in path:
            raise ValueError(f"{LAYERS_TABLE}: {folder} is built on itself")
        if folder not in seen:
            found = {folder}
            for other in built[folder]:
                found |= sees(other, path + (folder,))
            seen[folder] = frozenset(found)
        return seen[folder]

    return {folder: (floors[folder], sees(folder)) for folder in built}


def check_hosts(src, hosts):
    """Check 1, for the program: every host names itself to it."""
    return [f"src/host/{host}: no {SYSTEM_HOST_HEADER}, the header that "
            f"names the host to the program ({HOSTS_LIST} lists it)"
            for host, _ in hosts
            if not os.path.isfile(os.path.join(src, "host", host,
                                               SYSTEM_HOST_HEADER))]


def check_includes(files, includes, layers):
    """Check 1: headers that exist, standard ones only, and pointing down."""
    problems = []
    for path in files:
        folder = folder_of(path)
        if folder in layers:
            continue
        if folder.startswith("host/"):
            problems.append(f"src/{path}: folder src/{folder} is not a host "
                            f"of {HOSTS_LIST}")
        else:
            problems.append(f"src/{path}: folder src/{folder or '.'} "
                            "is not in the layer map")
    for inc in includes:
        if folder_of(inc.source) not in layers:
            continue
        if inc.source == PROGRAM and inc.spelling == f'"{SYSTEM_HOST_HEADER}"':
            continue
        floor, visible = layers[folder_of(inc.source)]
        outside_host = floor != HOST_FLOOR
        lead = f"{inc.where()}: #include {inc.spelling}:"
        if inc.target is None:
            header = inc.spelling[1:-1]
            if inc.spelling.startswith('"'):
                problems.append(f"{lead} no such project header")
            elif outside_host and header not in STANDARD_HEADERS:
                problems.append(f"{lead} not a C++ standard header "
                                "(only the host may use the system's headers)")
            elif (outside_host and header in SYSTEM_HEADERS
                  and inc.source != PROGRAM):
                problems.append(f"{lead} reaches the system itself (only the "
                                "host and the program's entry point may "
                                "include it)")
            continue
        target_folder = folder_of(inc.target)
        if inc.target.startswith(".."):
            problems.append(f"{lead} a header outside src/")
        elif target_folder not in layers:
            problems.append(f"{lead} src/{target_folder or '.'} is not in the layer map")
        elif layers[target_folder][0] > floor:
            problems.append(
                f"{lead} upward: {folder_of(inc.source)} (floor {floor}) "
                f"includes {target_folder} (floor {layers[target_folder][0]})")
        elif target_folder not in visible:
            problems.append(f"{lead} {folder_of(inc.source)} may not see "
                            f"src/{target_folder}")
    return problems


def check_names(src, files, layers):
    """Check 3: no forbidden name outside the host floor and the program."""
    problems = []
    for path in files:
        folder = folder_of(path)
        if folder not in layers or layers[folder][0] == HOST_FLOOR:
            continue
        if path == PROGRAM:
            continue
        with open(os.path.join(src, path), encoding="utf-8",
                  errors="replace") as f:
            lines = strip_comments(f.read(), blank_literals=True).split("\n")
        # Include lines blanked; the rest as one text, since a call's
        # arguments may go on over lines.
        text = "\n".join("" if INCLUDE.match(line) else line
                         for line in lines)
        for m in QUALIFIED_NAME.finditer(text):
            before = text[:m.start()].rstrip()
            if before.endswith((".", "->")):
                continue
            number = text.count("\n", 0, m.start()) + 1
            parts = [part.strip() for part in m.group(0).split("::")]
            for i, part in enumerate(parts):
                qualified = f"{parts[i - 1]}::{part}" if i else None
                name = next((name for name in (qualified, part)
                             if name in FORBIDDEN_NAMES), None)
                why = FORBIDDEN_NAMES.get(name)
                if (not name and part in ONE_ARGUMENT_NAMES
                        and i == len(parts) - 1
                        and (i == 0 or parts[i - 1] in ("std", ""))
                        and argument_count(text, m.end()) == 1):
                    name, why = part, ONE_ARGUMENT_NAMES[part]
                if name:
                    problems.append(f"src/{path}:{number}: {name}: {why} "
                                    "(only the host and the program's entry "
                                    "point may)")
    return problems


def argument_count(text, at):
    """The number of arguments of a call whose "(" follows at `at`, or None
    if no call follows. Commas count only outside inner brackets."""
    m = re.compile(r"\s*\(").match(text, at)
    if not m:
        return None
    depth, count, empty = 0, 1, True
    for c in text[m.end():]:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return 0 if empty else count
            depth -= 1
        elif c == "," and depth == 0:
            count += 1
        if not c.isspace():
            empty = False
    return None


def check_system_tests(src, files, layers):
    """Check 4: no test of the system outside the host floor."""
    problems = []
    for path in files:
        folder = folder_of(path)
        if folder not in layers or layers[folder][0] == HOST_FLOOR:
            continue
        with open(os.path.join(src, path), encoding="utf-8",
                  errors="replace") as f:
            lines = strip_comments(f.read(), blank_literals=True).split("\n")
        for number, line in enumerate(lines, start=1):
            m = CONDITIONAL.match(line)
            if not m:
                continue
            # A condition may go on over lines ended by a backslash.
            condition, more = m.group(2), number
            while condition.endswith("\\") and more < len(lines):
                condition = condition[:-1] + " " + lines[more]
                more += 1
            for name in IDENTIFIER.findall(condition):
                if name in SYSTEM_MACROS:
                    problems.append(f"src/{path}:{number}: #{m.group(1)} "
                                    f"{name}: tests the system (only the host "
                                    "may; the build names the host)")
    return problems


def check_cycles(includes):
    """Check 2: no cycle between files, none between folders."""
    problems = []
    for kind, node_of in (("files", component_of), ("folders", folder_of)):
        # For each edge, the first include line that makes it.
        edges = {}
        for inc in includes:
            if inc.target is None or inc.target.startswith(".."):
                continue
            a, b = node_of(inc.source), node_of(inc.target)
            if a != b:
                edges.setdefault(a, {}).setdefault(b, inc)
        for cycle in find_cycles(edges):
            path = " -> ".join(cycle + [cycle[0]])
            lines = [f"cycle of {len(cycle)} {kind}: {path}"]
            for a, b in zip(cycle, cycle[1:] + cycle[:1]):
                inc = edges[a][b]
                lines.append(f"  {inc.where()}: #include {inc.spelling}")
            problems.append("\n".join(lines))
    return problems


def find_cycles(edges):
    """Cycles that together touch every node caught in one.

    In each strongly connected part of the graph: a shortest cycle through
    its first node, then one through the first node no cycle has touched
    yet, and so on; so a tangle of folders shows each of its loops.
    """
    cycles = []
    for part in strongly_connected(edges):
        if len(part) < 2:
            continue
        untouched = set(part)
        while untouched:
            cycle = shortest_cycle(edges, part, min(untouched))
            cycles.append(cycle)
            untouched -= set(cycle)
    return sorted(cycles)


def shortest_cycle(edges, part, start):
    """Breadth first from start, inside the part, back to start."""
    came_from = {start: None}
    queue = deque([start])
    while queue:
        node = queue.popleft()
        if start in edges.get(node, {}):
            cycle = [node]
            while came_from[cycle[-1]] is not None:
                cycle.append(came_from[cycle[-1]])
            return cycle[::-1]
        for nxt in sorted(edges.get(node, {})):
            if nxt in part and nxt not in came_from:
                came_from[nxt] = node
                queue.append(nxt)
    raise AssertionError(f"{start} is on no cycle of its part")


def strongly_connected(edges):
    """Tarjan's algorithm, without recursion."""
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})
    index, low, on_stack, stack, parts = {}, {}, set(), [], []
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, {}))))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, {})))))
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            else:
                work.pop()
                if work:
                    parent = work[-1][0]
                    low[parent] = min(low[parent], low[node])
                if low[node] == index[node]:
                    part = set()
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        part.add(member)
                        if member == node:
                            break
                    parts.append(part)
    return parts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(
        os.path.abspath(__file__)), ".."), help="the tree that holds src/")
    args = parser.parse_args()
    src = os.path.join(args.root, "src")
    if not os.path.isdir(src):
        print(f"check_layers: no src/ in {args.root}", file=sys.stderr)
        return 2
    try:
        hosts = read_hosts(args.root)
        layers = layer_map(read_layers(args.root), hosts)
    except (OSError, ValueError) as e:
        print(f"check_layers: the layers and hosts: {e}", file=sys.stderr)
        return 2
    files, includes, problems = read_tree(src)
    problems += (check_includes(files, includes, layers)
                 + check_hosts(src, hosts) + check_cycles(includes)
                 + check_names(src, files, layers)
                 + check_system_tests(src, files, layers))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layering violation(s) in src/")
        return 1
    print(f"src/ keeps its layers: {len(files)} files, {len(includes)} includes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
