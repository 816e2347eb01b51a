// A handle of the files named by system paths, closed when its owner goes,
// also as a failure unwinds past it; a close then can report nothing more.
#pragma once

#include <utility>

#include "host/path_file_host.h"

class PathHandle {
 public:
  PathHandle(PathFileHost& paths, int handle)
      : paths_(paths), handle_(handle) {}
  ~PathHandle() {
    if (handle_ >= 0) paths_.Close(handle_);
  }
  PathHandle(const PathHandle&) = delete;
  PathHandle& operator=(const PathHandle&) = delete;
  int get() const { return handle_; }
  // Closes it now, for the answer: a close may still report a write the
  // disk did not take.
  PathRefusal Close() { return paths_.Close(std::exchange(handle_, -1)); }

 private:
  PathFileHost& paths_;
  int handle_;
};
