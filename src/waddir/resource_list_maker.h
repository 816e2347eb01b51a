// The resource data file written from a WAD's directory: one line per entry
// the extraction can copy, under a name that the tool can create on every
// host (lump_name_rule.h, name_allocator.h), and a note on standard error
// for every entry whose name, size or place in the list changed.
//
// Which entries and their sizes:
// - SIZE is the size on disk cut at the end of the file; an entry that
//   starts at or past the end has size 0. Zero-size markers and entries that
//   share bytes are kept.
// - Left out: a negative position or size; after the cut, an entry the
//   extraction would refuse with 63 "Bad record number" (a read position or
//   a read's last byte beyond 2147483647, possible only in files over 2 GiB).
//
// The notes, each after the note start (such as "wadextract: GAME.WAD: "),
// give the entry's index from 0 and its stored name upper-cased, bytes
// 32-126 but `\` as they are, others as \xNN, then one of:
// - written as VILE_1
// - written as THINGS3: a repeat, after the marker "MAP04" (entry 39)
// - cut from 9000 to 1200 bytes at the end of the file
// - left out: negative position -12 (or: negative size -1)
// - left out: it reaches beyond byte 2147483647, which the extraction
//   cannot read
// as in: entry 12 "VILE[1" written as VILE_1
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "waddir/name_allocator.h"
#include "waddir/wad_directory.h"

// Makes the list as the directory is read, so that neither the directory
// nor the list is ever held whole: the caller gives every entry to Survey,
// in directory order, then every entry again to Add, in the same order, and
// writes out what Add appends whenever it likes. Time and memory grow
// linearly with the entries, a few words each.
class ResourceListMaker {
 public:
  // `entries`: the directory's entry count; `fileLength`: the WAD's length
  // in bytes.
  ResourceListMaker(std::size_t entries, std::int64_t fileLength,
                    std::string_view noteStart);

  // The first pass: the own names that listed entries keep are held back
  // from every other entry's names.
  void Survey(const WadEntry& entry);

  // The second pass: appends the entry's line "NAME,OFFSET,SIZE\r\n"
  // (decimal) to `list` if it is listed, and its notes, LF-ended, to
  // `notes`. Returns the failure's message (no note start, no line end)
  // when no name can be made for it (only with tens of millions of
  // entries); the list is then not to be written.
  std::optional<std::string> Add(const WadEntry& entry, std::string& list,
                                 std::string& notes);

 private:
  struct Marker {
    std::size_t index;
    std::string shown;
  };
  std::int64_t fileLength_;
  std::string noteStart_;
  NameAllocator names_;
  std::size_t index_ = 0;  // of the entry Add takes next
  std::optional<Marker> lastMarker_;
};

// The whole list of `entries` at once, for callers that hold the directory
// anyway.
struct MadeList {
  std::string text;
  // The notes; one part per line is not promised, whole lines are.
  std::vector<std::string> noteParts;
  std::optional<std::string> failure;  // then text and notes are empty
};
MadeList MakeResourceList(const std::vector<WadEntry>& entries,
                          std::int64_t fileLength,
                          std::string_view noteStart = "");
