// The resource data file written from a WAD's directory: one line per entry
// the extraction can copy, under a name that the tool can create on every
// host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "waddir/wad_directory.h"

struct MadeList {
  // "NAME,OFFSET,SIZE\r\n" per kept entry, in directory order, decimal.
  std::string text;
  // One line per changed name, cut size and left-out entry, in directory
  // order: no "wadextract: " prefix and no line end, worded to follow
  // "wadextract: GAME.WAD: ".
  std::vector<std::string> notes;
  // Set when no name could be made: the message; then text and notes are
  // not to be written.
  std::optional<std::string> failure;
};

// The list of `entries` (as ReadWadEntries gives them) of a file of
// `fileLength` bytes. The same entries always give the same list.
MadeList MakeResourceList(const std::vector<WadEntry>& entries,
                          std::int64_t fileLength);
