// The failure of a command-line mode (--list, --unpack), which asks nothing
// and has no console to report on: the one line of standard error that says
// what failed, raised where it fails. Only the mode's end in RunProcess
// catches it; it writes the line and ends with exit code 1.
#pragma once

#include <string>

struct ModeFailure {
  std::string line;  // "wadextract: NAME: what", LF-ended
};

[[noreturn]] inline void RaiseModeFailure(std::string line) {
  throw ModeFailure{std::move(line)};
}
