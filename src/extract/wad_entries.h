// The WAD's bytes as the command-line modes read them through the files
// named by system paths: a stretch read whole, the checked header, the
// directory's entries read in parts, and the list made from them line by
// line, so that neither the directory nor the list is ever held whole and
// the directory may be gone through as often as a mode needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/chunk_size.h"
#include "extract/command_mode.h"
#include "host/path_file_host.h"
#include "waddir/resource_list_maker.h"
#include "waddir/wad_directory.h"

// How much of the list or of the notes a mode gathers before it writes it.
inline constexpr std::size_t WrittenAtOnce = ChunkSize;

// `count` bytes of the WAD from `offset` on into `bytes`; fewer when the
// file ends sooner (it shrank under the tool). A refused read is raised
// under `wadName`.
void ReadExactly(PathFileHost& paths, int wad, std::string_view wadName,
                 std::int64_t offset, std::string& bytes, std::size_t count);

// Every entry of the directory in order, read in parts of whole entries.
template <typename Visit>
void ForEachEntry(PathFileHost& paths, int wad, std::string_view wadName,
                  const WadHeader& header, Visit visit) {
  if (header.entryCount == 0) return;
  const std::size_t entrySize =
      static_cast<std::size_t>(header.directorySize / header.entryCount);
  const std::size_t partSize =
      static_cast<std::size_t>(ChunkSize) / entrySize * entrySize;
  std::string part;
  for (std::int64_t at = 0; at < header.directorySize;
       at += static_cast<std::int64_t>(partSize)) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(partSize), header.directorySize - at));
    ReadExactly(paths, wad, wadName, header.directoryOffset + at, part, count);
    for (const WadEntry& entry : ReadWadEntries(header, part)) visit(entry);
    if (part.size() < count) return;
  }
}

// What every mode reads first: the WAD's length and its header, checked
// against that length before anything of the directory is read. A refusal
// or a damaged header is raised under `wadName`.
struct WadStart {
  std::int64_t length = 0;
  WadHeader header{};
};
WadStart ReadWadStart(PathFileHost& paths, int wad, std::string_view wadName);

// Gives every line of the list the directory makes, as --list writes it, to
// `take` in directory order: take(entry, line, notes), where `line` is empty
// for an entry left out and `notes` holds the entry's notes. These are the
// list maker's two passes, each reading the directory from the WAD again.
// An entry that no name can be made for is raised under `wadName`.
template <typename Take>
void ForEachListLine(PathFileHost& paths, int wad, std::string_view wadName,
                     const WadStart& start, Take take) {
  ResourceListMaker maker(static_cast<std::size_t>(start.header.entryCount),
                          start.length, CommandLineStart(wadName));
  ForEachEntry(paths, wad, wadName, start.header,
               [&](const WadEntry& entry) { maker.Survey(entry); });
  std::string line;
  std::string notes;
  ForEachEntry(paths, wad, wadName, start.header, [&](const WadEntry& entry) {
    line.clear();
    notes.clear();
    if (std::optional<std::string> failure = maker.Add(entry, line, notes)) {
      RaiseCommandFailure(wadName, *failure);
    }
    take(entry, std::string_view(line), std::string_view(notes));
  });
}
