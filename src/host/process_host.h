// The process: the system's version, its own set-up, the load segment.
#pragma once

#include <cstdint>
#include <string_view>

struct SystemVersion {
  int major = 5;
  int minor = 0;  // 2.10 is {2, 10}
};

// What the system's own texts for a person look like: the line end of the
// help and the version, and the help's last line, which says where the
// manual is.
struct SystemHelp {
  std::string_view lineEnd;
  std::string_view manual;
};

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;
  // The version of the system the program runs on.
  virtual SystemVersion Version() = 0;
  // The process's set-up for the run, before the first output to the
  // screen: the terminal taken (raw mode, no signals from its keys) and the
  // signal handling in place. False when it cannot be done; whatever was
  // done is undone when the host goes out of scope.
  virtual bool SetUp() = 0;
  // The set-up of a run that touches neither the terminal nor the screen
  // (the list mode): only that a write to a closed pipe or past the
  // file-size limit is refused rather than ending the process. False when
  // it cannot be done.
  virtual bool SetUpWithoutTerminal() = 0;
  // The segment at which the code was loaded: may differ between runs.
  virtual std::uint16_t LoadSegment() = 0;
  virtual SystemHelp Help() = 0;
  // The characters that end a folder's name in a path, the first of them
  // the one the system writes. Taken without memory: the command line is
  // read with it.
  virtual std::string_view PathSeparators() { return "/"; }
};
