// Running the built program under strace, with one system call made to fail
// as a kernel or a filter would have it fail.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// Whether strace is installed and may trace here (a container may forbid
// ptrace).
inline bool StraceWorks() {
  static const bool works =
      std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
  return works;
}

// The wrapper (see RunTool) that makes every `call` fail with `error` (an
// errno name such as "ENOSYS"). The leak check of a sanitizer build cannot
// run under a tracer, so it is off in the traced program.
inline std::vector<std::string> StraceInjecting(const std::string& call,
                                                const std::string& error) {
  return {"env",    "ASAN_OPTIONS=detect_leaks=0",
          "strace", "-qq",
          "-o",     "/dev/null",
          "-e",     "trace=" + call,
          "-e",     "inject=" + call + ":error=" + error};
}
