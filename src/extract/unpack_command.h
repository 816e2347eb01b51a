// `wadextract --unpack WAD-FILE [FOLDER]`: every lump of a WAD, raw, in a
// file of its own. The WAD's directory is read and named as --list names
// it; each kept entry goes into FOLDER/NAME.LMP byte for byte (a marker of
// size 0 gives an empty file), the list itself into FOLDER/LUMPS.LST, and
// the list maker's notes, when there are any, into FOLDER/NOTES.TXT.
//
// Nothing is made before every entry of the directory has been named, so a
// damaged WAD leaves no folder behind; as with --list, neither the directory
// nor the list is ever held whole. FOLDER is made when it is missing (its
// parent must exist); when it was there already, every name about to be
// written in it is looked at first, and a name that is the WAD itself, a
// read-only file, a link, a folder or anything else but a file stops the
// run before a byte is written. Every file is made relative to the folder's
// handle, never through a link.
//
// Standard error: on the console one progress line, rewritten in place, and
// a summary line at the end; otherwise the notes, exactly as --list writes
// them, then the summary line. A failure is raised as one CommandFailure line
// that names the file and, once lumps have been written, how many; the lumps
// written before it stay, and the file it failed in is removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_string.h"
#include "host/path_file_host.h"
#include "host/standard_streams.h"

// What the run did, for its summary line.
struct UnpackTally {
  std::int64_t lumps = 0;
  std::int64_t bytes = 0;
  std::int64_t renamed = 0;
  std::int64_t cut = 0;
  std::int64_t leftOut = 0;
};

// "wadextract: WAD: 3649 lumps, 28592816 bytes into FOLDER (334 renamed,
// 0 cut, 0 left out)", with no line end; the paths shown as given.
std::string UnpackSummaryLine(std::string_view wadPath,
                              std::string_view folderPath,
                              const UnpackTally& tally);

// "wadextract: 1200 of 3649 lumps, 10485760 of 28592816 bytes", with no
// line end.
std::string UnpackProgressLine(const UnpackTally& done,
                               const UnpackTally& total);

// The whole run. `separator` is what joins FOLDER and a file's name in the
// messages (the system's own, "/" or "\").
void RunUnpackCommand(PathFileHost& paths, StandardStreams& streams,
                      const ByteString& wadPath, const ByteString& folderPath,
                      std::string_view separator);
