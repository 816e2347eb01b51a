#include "extract/wad_entries.h"

#include "extract/command_mode.h"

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
