// `wadextract --list WAD-FILE [LIST-FILE]`: the resource data file of every
// lump, made from the WAD's own directory and written into LIST-FILE or to
// standard output, with a note on standard error for every lump whose name
// or size the list changes. WAD-FILE and LIST-FILE are the system's own
// paths. A command-line mode (command_mode.h): every failure is raised as
// its one line.
#pragma once

#include <optional>

#include "base/byte_string.h"
#include "host/path_file_host.h"
#include "host/standard_streams.h"

struct ListRequest {
  ByteString wad;
  std::optional<ByteString> list;  // none: standard output
};

// LIST-FILE is replaced whole: the list goes into a new file beside it,
// synced, then renamed over it, so that an interrupted run leaves the old
// list or the new one, never part of one, and a failure removes the new
// file. A character device there (/dev/null) is written as it is. Refused
// before anything is written: a blank LIST-FILE, a WAD or LIST-FILE that
// is the file standard output writes to, a LIST-FILE that is the WAD, a
// folder, a pipe or read-only. Neither the directory nor the list is ever
// held whole: standard output gets the list as it is made, once the
// header has been checked.
void RunListCommand(PathFileHost& paths, StandardStreams& streams,
                    const ListRequest& request);
