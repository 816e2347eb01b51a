// Where --help sends a reader for the manual page. `man wadextract` finds
// the page only where it was installed beside the program under a prefix
// that man searches; a program run from its build folder, or installed
// under another prefix, names the page's file for `man -l` instead, and
// with no page at all the README.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The help's last line for the program at `program` (its absolute path,
// empty when unknown), with `sourcePage` the page in the source tree it was
// built from; `exists` tells whether a file is there.
std::string ManualLine(std::string_view program, std::string_view sourcePage,
                       const std::function<bool(const std::string&)>& exists);

// The same for this process, looked up at the first call and kept for the
// process's life.
std::string_view ThisProgramsManualLine();
