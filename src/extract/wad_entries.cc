#include "extract/wad_entries.h"

#include <variant>

void ReadExactly(PathFileHost& paths, int wad, std::string_view wadName,
                 std::int64_t offset, std::string& bytes, std::size_t count) {
  bytes.resize(count);
  std::size_t done = 0;
  while (done < count) {
    const PathTransferResult read =
        paths.ReadAt(wad, bytes.data() + done, count - done,
                     offset + static_cast<std::int64_t>(done));
    if (read.refusal != PathRefusal::None) {
      RaisePathRefusal(wadName, read.refusal);
    }
    // The file shrank under the tool: what is left of the directory is
    // what it can list.
    if (read.count == 0) break;
    done += read.count;
  }
  bytes.resize(done);
}

WadStart ReadWadStart(PathFileHost& paths, int wad, std::string_view wadName) {
  const PathLengthResult length = paths.Length(wad);
  if (length.refusal != PathRefusal::None) {
    RaisePathRefusal(wadName, length.refusal);
  }
  std::string first;
  ReadExactly(paths, wad, wadName, 0, first,
              static_cast<std::size_t>(
                  std::min<std::int64_t>(length.length, WadHeaderSize)));
  const auto header = ReadWadHeader(first, length.length);
  if (const WadDamage* damage = std::get_if<WadDamage>(&header)) {
    RaiseCommandFailure(wadName, damage->what);
  }
  return WadStart{length.length, std::get<WadHeader>(header)};
}
