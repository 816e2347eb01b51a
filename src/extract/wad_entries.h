// The WAD's bytes as the command-line modes read them through the files
// named by system paths: a stretch read whole, and the directory's entries
// read in parts, so that the directory is never held whole and may be gone
// through as often as a mode needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/chunk_size.h"
#include "host/path_file_host.h"
#include "waddir/wad_directory.h"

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
