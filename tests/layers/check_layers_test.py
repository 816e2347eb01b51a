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

# A clean tree: each folder of the layer map, system headers and calls that
# end the process or reach the system only in the host implementation and
# the program, and comments and strings that merely mention includes or
# those calls.
CLEAN_TREE = {
    "src/base/key.h": "#include <cstdint>\n",
    "src/host/keyboard.h": '#include "base/key.h"\n',
    "src/host/common/cp437.h": "#include <string>\n",
    "src/host/common/cp437.cc": ('#include "host/common/cp437.h"\n'
                                 "FILE* f = std::fopen(name, \"rb\");\n"),
    "src/host/posix/terminal.h": ('#include <termios.h>\n'
                                  '#include "host/keyboard.h"\n'),
    "src/host/posix/terminal.cc": ('#include "host/posix/terminal.h"\n'
                                   '#include <unistd.h>\n'
                                   '#include "host/common/cp437.h"\n'
                                   "void Die() { std::abort(); _exit(1); }\n"),
    "src/host/windows/console.cc": ('#include <windows.h>\n'
                                    '#include "host/keyboard.h"\n'),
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
    "src/extract/driver.h": ('#include "listinput/list_reader.h"\n'
                             '#include "console/screen_model.h"\n'
                             "// Returns the exit code; never calls abort().\n"
                             "int ExitCode(Run& run) { run.exit(); "
                             'Log("std::terminate(), system(x)"); '
                             "return p->abort + terminate; }\n"),
    "src/extract/main.cc": ('#include <unistd.h>\n'
                            '#include "extract/driver.h"\n'
                            '#include "host/posix/terminal.h"\n'
                            "int main() { std::exit(Run()); }\n"),
}

SCREEN = "src/console/screen_model.cc"
DRIVER = "src/extract/driver.h"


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


def planted(line):
    """The screen model with one more include on its line 4."""
    lines = CLEAN_TREE[SCREEN].split("\n")
    lines.insert(3, line)
    return {SCREEN: "\n".join(lines)}


# name -> (changes to the clean tree, exit status, lines the output holds)
CASES = {
    "clean tree": ({}, 0, ["src/ keeps its layers: 13 files, 23 includes"]),
    "system header windows.h": (planted("#include <windows.h>"), 1, [
        "src/console/screen_model.cc:4: #include <windows.h>: not a C++ "
        "standard header (only the host may use the system's headers)"]),
    "system header termios.h": (planted("#include <termios.h>"), 1, [
        "src/console/screen_model.cc:4: #include <termios.h>: not a C++ "
        "standard header (only the host may use the system's headers)"]),
    "csignal is the host's": (planted("#  include <csignal>"), 1, [
        "src/console/screen_model.cc:4: #include <csignal>: not a C++ "
        "standard header (only the host may use the system's headers)"]),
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
        "cycle of 2 folders: console -> files -> console",
        '  src/console/prompt.h:1: #include "files/file_table.h"',
        '  src/files/file_table.h:1: #include "console/screen_model.h"',
        "1 layering violation(s) in src/"]),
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
    ("namespace fs = std::filesystem;", "std::filesystem", SYSTEM),
    ("std::filesystem::remove(p);", "std::filesystem", SYSTEM),
    ("std::fstream f;", "std::fstream", SYSTEM),
    ("std::ifstream in(p);", "std::ifstream", SYSTEM),
    ("std::ofstream out(p);", "std::ofstream", SYSTEM),
]
for line, name, why in PLANTED_NAMES:
    CASES[f"planted name: {line}"] = (
        planted_code(line), 1,
        [forbidden(name, why), "1 layering violation(s) in src/"])


def run_checker(changes):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**CLEAN_TREE, **changes}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, "--root", root],
                              capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout.splitlines()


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


if __name__ == "__main__":
    unittest.main()
