// The process: the system's version, the load segment, the end.
#pragma once

#include <cstdint>

struct SystemVersion {
  int major = 5;
  int minor = 0;  // 2.10 is {2, 10}
};

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;
  virtual SystemVersion Version() = 0;
  // The segment at which the code was loaded: may differ between runs.
  virtual std::uint16_t LoadSegment() = 0;
  // Puts the terminal back and ends the process with `code`.
  [[noreturn]] virtual void Exit(int code) = 0;
};
