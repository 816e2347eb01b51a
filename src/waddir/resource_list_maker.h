// The resource data file written from a WAD's directory: one line per entry
// the extraction can copy, under a name that the tool can create on every
// host.
//
// Which entries and their sizes:
// - SIZE is the size on disk cut at the end of the file; an entry that
//   starts at or past the end has size 0. Zero-size markers and entries that
//   share bytes are kept.
// - Left out: a negative position or size; after the cut, an entry the
//   extraction would refuse with 63 "Bad record number" (a read position or
//   a read's last byte beyond 2147483647, possible only in files over 2 GiB).
//
// Names (NAME): 1 to 8 characters of A-Z, 0-9 and `!#$%&'()-@^_{}~, no `~`
// before a digit, none of CON PRN AUX NUL CLOCK$ CONIN$ CONOUT$ COM0-COM9
// LPT0-LPT9, each different from every other. An entry keeps its own name
// (the stored name, a-z upper-cased) when that is valid and no earlier entry
// has it. Otherwise its base (every other character `_`, `~` before a digit
// too, cut to 8, `_` if empty) when that is valid and neither given nor any
// kept entry's own valid name; otherwise the base cut to 8 minus the digits
// and the lowest number from 1 up that makes a free valid name (THINGS1,
// LINEDE12).
//
// The notes, each after "wadextract: GAME.WAD: ", give the entry's
// index from 0 and its own name shown printable (bytes 32-126 but `\` as
// they are, others as \xNN), then one of:
// - written as VILE_1
// - written as THINGS3: a repeat, after the marker "MAP04" (entry 39)
// - cut from 9000 to 1200 bytes at the end of the file
// - left out: negative position -12 (or: negative size -1)
// - left out: it reaches beyond byte 2147483647, which the extraction
//   cannot read
// as in: entry 12 "VILE[1" written as VILE_1
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "waddir/wad_directory.h"

// How many entries the notes speak of, by kind, for a summary.
struct ListCounts {
  std::int64_t renamed = 0;  // written under another name than their own
  std::int64_t cut = 0;      // their size cut at the end of the file
  std::int64_t leftOut = 0;  // not in the list at all
};

struct MadeList {
  // "NAME,OFFSET,SIZE\r\n" per kept entry, in directory order, decimal.
  std::string text;
  ListCounts counts;
  // The lines for standard error, one per changed name, cut size and
  // left-out entry, in directory order: the note start given, the note,
  // LF. In parts of whole lines of about 64 KiB, each written as it is:
  // there may be a note per entry, and no part is copied as the notes grow.
  std::vector<std::string> noteParts;
  // Set when no name could be made (only with tens of millions of entries):
  // the message, with no note start and no line end; then text and notes
  // are not to be written.
  std::optional<std::string> failure;
};

// The list of `entries` (as ReadWadEntries gives them) of a file of
// `fileLength` bytes, each note line starting with `noteStart` (such as
// "wadextract: GAME.WAD: "). The same entries always give the same list;
// time and memory grow linearly with the entries.
MadeList MakeResourceList(const std::vector<WadEntry>& entries,
                          std::int64_t fileLength,
                          std::string_view noteStart = "");
