#!/usr/bin/env python3
"""The layering checker on small trees with one planted fault each.

Every case starts from a clean tree shaped like the real one, changes a file
or two, runs tools/check_layers.py --root on it, and compares the exit status
and the violations printed.
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "..", "..", "tools", "check_layers.py")

# A clean tree: each folder of the table of layers, the table itself, the
# build's list of hosts and each host's header that names it to the
# program, system headers, tests of
# the system and calls that end the process or reach the system only in the
# host implementation (the calls also in the program), and comments and
# strings that merely mention includes, those tests or those calls. A path
# given None in a case's changes is left out of the tree.
LAYERS = """# folder library floor built on
base         wad_base         1
host         wad_host_api     2  wad_base

host/common  wad_host_common  2  wad_host_api
files        wad_files        3  wad_host_api
console      wad_console      3  wad_host_api
listinput    wad_listinput    4  wad_files
waddir       wad_waddir       4  wad_files
extract      wad_extract      5  wad_listinput wad_waddir wad_console wad_files
"""

CLEAN_TREE = {
    "cmake/layers.txt": LAYERS,
    "cmake/hosts.txt": "# host  variable\nwindows  WIN32\n\nposix UNIX\n",
    "src/base/key.h": "#include <cstdint>\n",
    "src/host/keyboard.h": '#include "base/key.h"\n',
    "src/host/common/cp437.h": "#include <string>\n",
    "src/host/common/cp437.cc": ('#include "host/common/cp437.h"\n'
                                 "FILE* f = std::fopen(name, \"rb\");\n"),
    "src/host/posix/terminal.h": ('#include <termios.h>\n'
                                  '#include "host/keyboard.h"\n'
                                  "#ifdef __linux__\n#endif\n"),
    "src/host/posix/system_host.h": ('#include "host/posix/terminal.h"\n'
                                     "using SystemHost = PosixHost;\n"),
    "src/host/posix/terminal.cc": ('#include "host/posix/terminal.h"\n'
                                   '#include <unistd.h>\n'
                                   '#include "host/common/cp437.h"\n'
                                   "void Die() { std::abort(); _exit(1); }\n"),
    "src/host/windows/console.cc": ('#include <windows.h>\n'
                                    '#include "host/keyboard.h"\n'),
    "src/host/windows/system_host.h": '#include "host/keyboard.h"\n',
    "src/files/file_table.h": '#include "host/keyboard.h"\n',
    "src/console/screen_model.h": "#include <string_view>\n",
    "src/console/screen_model.cc": (
        '#include "console/screen_model.h"\n'
        "\n"
        "#include <vector>\n"
        "\n"
        '#include "base/key.h"\n'
        "// Not here: #include <termios.h>\n"
        "/* nor\n"
        "#include <windows.h> */\n"
        "const char* kQuote = \"/*\"; int n = 1'000; char q = '\"';\n"
        '#include "host/keyboard.h"\n'),
    "src/listinput/list_reader.h": '#include "files/file_table.h"\n',
    "src/waddir/wad_directory.h": ('#include "files/file_table.h"\n'
                                   "#include <algorithm>\n"
                                   "void Tidy(std::vector<int>& v) {\n"
                                   "  v.erase(std::remove(v.begin(), v.end(), 0),"
                                   "\n          v.end());\n"
                                   "  std::ranges::remove(v, 1);\n}\n"),
    "src/extract/driver.h": ('#include "listinput/list_reader.h"\n'
                             '#include "console/screen_model.h"\n'
                             "// Returns the exit code; never calls abort().\n"
                             "int ExitCode(Run& run) { run.exit(); "
                             'Log("std::terminate(), system(x)"); '
                             "return p->abort + terminate; }\n"),
    "src/extract/main.cc": ('#include "extract/driver.h"\n'
                            '#include "system_host.h"\n'
                            "// Not here: #ifdef _WIN32\n"
                            "int main() { std::exit(Run()); }\n"),
}

SCREEN = "src/console/screen_model.cc"
DRIVER = "src/extract/driver.h"
PROGRAM = "src/extract/main.cc"


def planted_code(line):
    """The driver with one more line of code after its includes."""
    lines = CLEAN_TREE[DRIVER].split("\n")
    lines.insert(2, line)
    return {DRIVER: "\n".join(lines)}


def forbidden(name, why, where=f"{DRIVER}:3"):
    return (f"{where}: {name}: {why} (only the host and the program's entry "
            "point may)")


ENDS = "ends the process"
JUMPS = "jumps out of the stack"
SYSTEM = "reaches the system itself"


def tests_the_system(name, where=f"{DRIVER}:3", directive="ifdef"):
    return (f"{where}: #{directive} {name}: tests the system (only the host "
            "may; the build names the host)")


def in_program(line):
    """The program with one more line at its top."""
    return {PROGRAM: line + "\n" + CLEAN_TREE[PROGRAM]}


def planted(line):
    """The screen model with one more include on its line 4."""
    lines = CLEAN_TREE[SCREEN].split("\n")
    lines.insert(3, line)
    return {SCREEN: "\n".join(lines)}


# name -> (changes to the clean tree, exit status, lines the output holds)
CASES = {
    "clean tree": ({}, 0, ["src/ keeps its layers: 16 files, 26 includes"]),
    "system header windows.h": (planted("#include <windows.h>"), 1, [
        "src/console/screen_model.cc:4: #include <windows.h>: not a C++ "
        "standard header (only the host may use the system's headers)"]),
    "system header termios.h": (planted("#include <termios.h>"), 1, [
        "src/console/screen_model.cc:4: #include <termios.h>: not a C++ "
        "standard header (only the host may use the system's headers)"]),
    "the C library's own header": (planted("#include <stdio.h>"), 1, [
        "src/console/screen_model.cc:4: #include <stdio.h>: not a C++ "
        "standard header (only the host may use the system's headers)"]),
    "the program may include what reaches the system": (
        in_program("#include <csignal>\n#include <cstdio>"), 0, []),
    "waddir sees not listinput, of its own floor": (
        {"src/waddir/wad_directory.h": '#include "listinput/list_reader.h"\n'},
        1, ['src/waddir/wad_directory.h:1: #include "listinput/list_reader.h": '
            "waddir may not see src/listinput",
            "1 layering violation(s) in src/"]),
    "console sees not files, of its own floor": (
        planted('#include "files/file_table.h"'), 1, [
            'src/console/screen_model.cc:4: #include "files/file_table.h": '
            "console may not see src/files",
            "1 layering violation(s) in src/"]),
    "upward include": (planted('#include "listinput/list_reader.h"'), 1, [
        'src/console/screen_model.cc:4: #include "listinput/list_reader.h": '
        "upward: console (floor 3) includes listinput (floor 4)"]),
    "upward from the host, relative": (
        {"src/host/posix/terminal.cc": '#include "../../files/file_table.h"\n'},
        1, ['src/host/posix/terminal.cc:1: #include "../../files/file_table.h": '
            "upward: host/posix (floor 2) includes files (floor 3)"]),
    "Linux host seen above the host": (
        planted('#include "host/posix/terminal.h"'), 1, [
            'src/console/screen_model.cc:4: #include "host/posix/terminal.h": '
            "console may not see src/host/posix"]),
    "interfaces see no implementation": (
        {"src/host/keyboard.h": '#include "host/common/cp437.h"\n'}, 1, [
            'src/host/keyboard.h:1: #include "host/common/cp437.h": '
            "host may not see src/host/common"]),
    "one host sees not the other": (
        {"src/host/windows/console.cc": '#include "host/posix/terminal.h"\n'},
        1, ['src/host/windows/console.cc:1: #include "host/posix/terminal.h": '
            "host/windows may not see src/host/posix"]),
    "missing project header": (planted('#include "console/screen.h"'), 1, [
        'src/console/screen_model.cc:4: #include "console/screen.h": '
        "no such project header"]),
    "folder outside the map": ({"src/util/strings.h": ""}, 1, [
        "src/util/strings.h: folder src/util is not in the layer map"]),
    "a test of the system in the program": (in_program("#ifdef _WIN32"), 1, [
        tests_the_system("_WIN32", f"{PROGRAM}:1"),
        "1 layering violation(s) in src/"]),
    "the program sees a host's own header": (
        in_program('#include "host/posix/terminal.h"'), 1, [
            f'{PROGRAM}:1: #include "host/posix/terminal.h": '
            "extract may not see src/host/posix"]),
    "the program sees no system header": (in_program("#include <unistd.h>"), 1, [
        f"{PROGRAM}:1: #include <unistd.h>: not a C++ standard header "
        "(only the host may use the system's headers)"]),
    "only the program sees the host's name": (
        planted('#include "system_host.h"'), 1, [
            'src/console/screen_model.cc:4: #include "system_host.h": '
            "no such project header"]),
    "a host of the list that names itself not": (
        {"src/host/windows/system_host.h": None}, 1, [
            "src/host/windows: no system_host.h, the header that names the "
            "host to the program (cmake/hosts.txt lists it)",
            "1 layering violation(s) in src/"]),
    "a host folder not in the list": ({"src/host/web/web_host.h": ""}, 1, [
        "src/host/web/web_host.h: folder src/host/web is not a host of "
        "cmake/hosts.txt"]),
    "a host added to the list is a host": ({
        "cmake/hosts.txt": "web EMSCRIPTEN\nposix UNIX\nwindows WIN32\n",
        "src/host/web/system_host.h": '#include "host/common/cp437.h"\n'
                                      "#ifdef __EMSCRIPTEN__\n#endif\n",
        "src/host/web/web_host.cc": '#include "host/posix/terminal.h"\n',
    }, 1, ['src/host/web/web_host.cc:1: #include "host/posix/terminal.h": '
           "host/web may not see src/host/posix",
           "1 layering violation(s) in src/"]),
    "a folder shared by hosts is seen by those that name it only": ({
        "cmake/hosts.txt": "web EMSCRIPTEN shared_files\n"
                           "posix UNIX shared_files\nwindows WIN32\n",
        "src/host/web/system_host.h": '#include "host/shared_files/f.h"\n',
        "src/host/posix/terminal.cc": '#include "host/shared_files/f.h"\n',
        "src/host/shared_files/f.h": '#include <unistd.h>\n'
                                     '#include "host/common/cp437.h"\n',
        "src/host/shared_files/g.h": '#include "host/posix/terminal.h"\n',
        "src/host/windows/console.cc": '#include "host/shared_files/f.h"\n',
    }, 1, ['src/host/shared_files/g.h:1: #include "host/posix/terminal.h": '
           "host/shared_files may not see src/host/posix",
           'src/host/windows/console.cc:1: #include "host/shared_files/f.h": '
           "host/windows may not see src/host/shared_files",
           "cycle of 2 folders: host/posix -> host/shared_files -> host/posix",
           "3 layering violation(s) in src/"]),
    "cycle of three files": ({
        "src/files/a.h": '#include "files/b.h"\n',
        "src/files/b.h": '#include <string>\n#include "files/c.h"\n',
        "src/files/c.h": '#include "files/a.h"\n',
    }, 1, [
        "cycle of 3 files: files/a -> files/b -> files/c -> files/a",
        '  src/files/a.h:1: #include "files/b.h"',
        '  src/files/b.h:2: #include "files/c.h"',
        '  src/files/c.h:1: #include "files/a.h"',
        "1 layering violation(s) in src/"]),
    "a header and its .cc are one file": ({
        "src/console/screen_model.h": '#include "console/line_editor.h"\n',
        "src/console/line_editor.h": "",
        "src/console/line_editor.cc": '#include "console/screen_model.h"\n',
    }, 1, [
        "cycle of 2 files: console/line_editor -> console/screen_model "
        "-> console/line_editor",
        '  src/console/line_editor.cc:1: #include "console/screen_model.h"',
        '  src/console/screen_model.h:1: #include "console/line_editor.h"']),
    "two on one line, in a lower layer": (
        {"src/base/key.h": "#include <cstdint>\nvoid F() { abort(); exit(1); }\n"},
        1, [forbidden("abort", ENDS, "src/base/key.h:2"),
            forbidden("exit", ENDS, "src/base/key.h:2"),
            "2 layering violation(s) in src/"]),
    "cycle of folders on one floor": ({
        "src/files/file_table.h": '#include "console/screen_model.h"\n',
        "src/console/prompt.h": '#include "files/file_table.h"\n',
    }, 1, [
        'src/console/prompt.h:1: #include "files/file_table.h": '
        "console may not see src/files",
        'src/files/file_table.h:1: #include "console/screen_model.h": '
        "files may not see src/console",
        "cycle of 2 folders: console -> files -> console",
        '  src/console/prompt.h:1: #include "files/file_table.h"',
        '  src/files/file_table.h:1: #include "console/screen_model.h"',
        "3 layering violation(s) in src/"]),
}

# Names planted on a line of the driver: the line, the name reported, why.
PLANTED_NAMES = [
    ("void End() { exit(3); }", "exit", ENDS),
    ("std::_Exit(3);", "_Exit", ENDS),
    ("::quick_exit(3);", "quick_exit", ENDS),
    ("if (x) abort();", "abort", ENDS),
    ("std :: terminate();", "std::terminate", ENDS),
    ("if (setjmp(env)) return;", "setjmp", JUMPS),
    ("std::longjmp(env, 1);", "longjmp", JUMPS),
    ('std::system("ls");', "system", SYSTEM),
    ('auto p = popen("ls", "r");', "popen", SYSTEM),
    ('auto f = fopen(n, "rb");', "fopen", SYSTEM),
    ("namespace fs = std::filesystem;", "filesystem", SYSTEM),
    ("std::filesystem::remove(p);", "filesystem", SYSTEM),
    ("std::fstream f;", "fstream", SYSTEM),
    ("std::ifstream in(p);", "ifstream", SYSTEM),
    ("std::ofstream out(p);", "ofstream", SYSTEM),
]
PLANTED_NAMES += [
    ("std::basic_ofstream<char> out(p);", "basic_ofstream", SYSTEM),
    ("using namespace std; void F() { filesystem::remove(p); }", "filesystem",
     SYSTEM),
    ('std::freopen("x", "w", stdout);', "freopen", SYSTEM),
    ('std::remove("GAME.WAD");', "remove", SYSTEM),
    ('int gone = std::remove(\n    name);', "remove", SYSTEM),
    ('std::rename("A.LST", "B.LST");', "rename", SYSTEM),
    ("std::signal(SIGINT, SIG_IGN);", "signal", SYSTEM),
    ("std::raise(SIGTERM);", "raise", ENDS),
    ("std::thread worker(Run);", "std::thread", SYSTEM),
    ("std::this_thread::sleep_for(d);", "this_thread", SYSTEM),
]
for line, name, why in PLANTED_NAMES:
    CASES[f"planted name: {line}"] = (
        planted_code(line), 1,
        [forbidden(name, why), "1 layering violation(s) in src/"])

# Tests of the system planted on a line of the driver: the line, the
# directive and the macro reported. A condition may go on over lines.
PLANTED_TESTS = [
    ("#ifdef _WIN32", "ifdef", "_WIN32"),
    ("#  ifndef __APPLE__", "ifndef", "__APPLE__"),
    ("#if defined(WADEXTRACT_PORTABLE) && defined(__linux__)", "if",
     "__linux__"),
    ("#elif __FreeBSD__ >= 12", "elif", "__FreeBSD__"),
    ("#if defined(X) || \\\n    defined(__EMSCRIPTEN__)", "if",
     "__EMSCRIPTEN__"),
]
for line, directive, name in PLANTED_TESTS:
    CASES[f"planted test of the system: {line}"] = (
        planted_code(line), 1,
        [tests_the_system(name, directive=directive),
         "1 layering violation(s) in src/"])
# The standard headers that reach the system: only the host may include
# them (the program's entry point too).
for header in ("fstream", "filesystem", "cstdio", "csignal", "csetjmp",
               "thread"):
    CASES[f"a header that reaches the system: <{header}>"] = (
        planted(f"#  include <{header}>"), 1, [
            f"src/console/screen_model.cc:4: #include <{header}>: reaches "
            "the system itself (only the host and the program's entry point "
            "may include it)", "1 layering violation(s) in src/"])
CASES["a test of the build, not the system"] = (
    planted_code("#ifdef WADEXTRACT_PORTABLE\n#endif"), 0, [])


def run_checker_on(changes):
    """The checker's exit status, output lines and standard error on the
    clean tree with `changes`."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**CLEAN_TREE, **changes}.items():
            if text is None:
                continue
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, "--root", root],
                              capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout.splitlines(), done.stderr


def run_checker(changes):
    code, lines, _ = run_checker_on(changes)
    return code, lines


class CheckLayersTest(unittest.TestCase):
    def test_planted_faults(self):
        for name, (changes, status, expected) in CASES.items():
            with self.subTest(name):
                code, lines = run_checker(changes)
                for line in expected:
                    self.assertIn(line, lines)
                self.assertEqual(code, status, "\n".join(lines))

    def test_a_tree_without_src_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, CHECKER, "--root", root],
                                  capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no src/", done.stderr)

    def test_a_list_of_hosts_that_cannot_be_read_is_refused(self):
        for name, hosts, message in [
                ("missing", None, "cmake/hosts.txt"),
                ("a host without its variable", "posix\n",
                 "cmake/hosts.txt:1: not a host and its variable: posix")]:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "src"))
                if hosts is not None:
                    os.makedirs(os.path.join(root, "cmake"))
                    with open(os.path.join(root, "cmake", "hosts.txt"),
                              "w") as f:
                        f.write(hosts)
                done = subprocess.run(
                    [sys.executable, CHECKER, "--root", root],
                    capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)

    def test_a_table_of_layers_that_cannot_be_read_is_refused(self):
        for name, table, message in [
                ("missing", None, "cmake/layers.txt"),
                ("a layer without its floor", "base wad_base\n",
                 "cmake/layers.txt:1: not a folder, its library, its floor "
                 "and what it is built on: base wad_base"),
                ("built on a library not in the table",
                 LAYERS.replace("wad_host_api\nfiles", "wad_host_api\n"
                                "files2 wad_files2 3 wad_nothing\nfiles"),
                 "cmake/layers.txt:6: wad_files2 is built on wad_nothing, "
                 "which is not in the table"),
                ("built on its own floor",
                 LAYERS.replace("waddir       wad_waddir       4  wad_files",
                                "waddir wad_waddir 4 wad_listinput"),
                 "cmake/layers.txt: waddir (floor 4) is built on listinput "
                 "(floor 4): a layer is built on lower floors only")]:
            with self.subTest(name):
                code, _, error = run_checker_on(
                    {"cmake/layers.txt": table})
                self.assertEqual(code, 2)
                self.assertIn(message, error)


if __name__ == "__main__":
    unittest.main()
