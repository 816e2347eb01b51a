#include "waddir/wad_directory.h"

std::variant<WadHeader, WadDamage> ReadWadHeader(std::string_view firstBytes,
                                                 std::int64_t fileLength) {
  (void)firstBytes;
  (void)fileLength;
  return WadDamage{"too short for a header"};
}

std::vector<WadEntry> ReadWadEntries(const WadHeader& header,
                                     std::string_view directory) {
  (void)header;
  (void)directory;
  return {};
}
