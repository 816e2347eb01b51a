// Writing a whole buffer to a file named by a system path, for the
// command-line modes: one host write may take only part of it.
#pragma once

#include <cstddef>

#include "host/path_file_host.h"

// Writes all `count` bytes of `data` to `handle`, in as many writes as it
// takes. A write that moves nothing and gives no reason is taken as a full
// disk, so that the loop always ends.
inline PathRefusal WriteWhole(PathFileHost& paths, int handle,
                              const char* data, std::size_t count) {
  while (count > 0) {
    const PathTransferResult written = paths.Write(handle, data, count);
    if (written.refusal != PathRefusal::None) return written.refusal;
    if (written.count == 0) return PathRefusal::NoSpace;
    data += written.count;
    count -= written.count;
  }
  return PathRefusal::None;
}
