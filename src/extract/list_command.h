// `wadextract --list WAD-FILE [LIST-FILE]`: the resource data file of every
// lump, made from the WAD's own directory and written into LIST-FILE (made
// as the extraction makes an output) or to standard output. No console and
// no question: every line it writes on standard error starts "wadextract: "
// and the name of the file it is about.
#pragma once

#include <string>
#include <vector>

#include "base/byte_string.h"
#include "base/run_time_error.h"
#include "files/file_table.h"
#include "host/standard_streams.h"

// The names of one run and the one its current step works on, so that a
// RunTimeError that a step raises is reported under that name.
struct ListCommandNames {
  ByteString wad;
  ByteString list;  // empty: standard output
  ByteString atWork;
  // From the list file's create until it is closed whole: a failure then
  // leaves part of the list in it, which the end takes back.
  bool listUnfinished = false;
};

// Reads the WAD's directory, makes the whole list, then writes it, then the
// notes of the list maker on standard error, one line each. Returns the exit
// code of an end that raised nothing: 0, or 1 after a damaged WAD, a list
// that cannot be named or a refused write to standard output, each reported
// in its one line; nothing of the list is written then. A failing file
// operation raises its RunTimeError (see ListFailureLine).
int RunListCommand(FileTable& files, StandardStreams& streams,
                   ListCommandNames& names);

// The line of a failure of the file operation on `name`:
// "wadextract: NAME: Message", LF-ended. "Bad file name" adds how long
// names may be.
std::string ListFailureLine(const ByteString& name, ErrorNumber number);
