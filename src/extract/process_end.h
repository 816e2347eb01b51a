// Every way the process can end: the normal end, a run-time error, a break,
// and the start-up failures before the run. Each closes every open file
// first and returns to main, which returns the exit code; nothing exits
// from deeper in the stack.
#pragma once

#include <functional>

#include "console/console_output.h"
#include "console/line_input.h"
#include "extract/command_line.h"
#include "files/file_table.h"
#include "host/host.h"

// What the run is: the program's own work, on the objects of one run.
using ProcessBody = std::function<void(FileTable&, Console&, LineInput&)>;

// Runs the program: --help, --version and a usage error answered at once
// (exit codes 0, 0 and 2, the screen untouched; 1 when standard output does
// not take the help or the version); else the start-up check of
// the system's version and the process's set-up, the open-file table, the
// console and the line input built (with the answers of the command line),
// then `body`, then the end the run took; returns the exit code for main to
// return. It is the only place that catches a RunTimeError or a break:
// - `body` returns: the normal end; every file closed, nothing written, 0.
// - a RunTimeError escapes: the report, every file closed, the key prompt
//   when the console is both input and output, 255.
// - a break (BreakRequested) escapes: type-ahead emptied, "*Break*" at the
//   cursor, every file closed, the key prompt, 0.
// A close that fails at the end is reported in its turn and makes it 255.
// No memory for the objects of the run is the set-up failure; so is none for
// the reserve that the end's throws may need (memory_reserve.h). The end
// itself (report, closing, key prompt) takes no memory.
// `readCommandLine` gives the command line; no memory for it is the set-up
// failure too.
// --list runs on its own, with no console and no terminal state: a failure is
// one line on standard error and exit code 1 (command_mode.h); so is the
// set-up failure when `commandModeAsked` (AsksForCommandMode).
int RunProcess(Host& host, const std::function<CommandLine()>& readCommandLine,
               const ProcessBody& body, bool commandModeAsked = false);
