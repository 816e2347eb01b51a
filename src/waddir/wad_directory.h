// The WAD directory formats, the one place that knows them: the header and
// the directory of Doom's IWAD and PWAD (entries of 16 bytes, 8-byte names)
// and of the Quake family's WAD2 and WAD3 (entries of 32 bytes, 16-byte
// names). All integers are signed 32-bit, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/byte_string.h"

enum class WadFormat { Iwad, Pwad, Wad2, Wad3 };

// The magic, the entry count and the directory's offset.
inline constexpr std::size_t WadHeaderSize = 12;

struct WadHeader {
  WadFormat format;
  std::int32_t entryCount;
  std::int32_t directoryOffset;  // bytes from the start of the file
  std::int64_t directorySize;    // entryCount * entry size of the format
};

struct WadEntry {
  std::int32_t position;  // as stored
  std::int32_t size;      // size on disk, as stored
  // The stored name cut at its first NUL (a 16-byte WAD3 name without NUL
  // whole).
  ByteString storedName;
};

// What is wrong with a damaged file, as the one line that says it ("too
// short for a header", "not a WAD file (magic ...)", "negative entry count",
// "negative directory offset", "directory does not fit in the file",
// "directory ends beyond byte 2147483647"): plain text, no file name, no
// line end.
struct WadDamage {
  std::string what;
};

// The header from the first bytes of the file (fewer than 12 when the file
// is shorter) and the file's length in bytes. Every count, offset and length
// is checked against the file's length before it is used, so a header that
// comes back describes a directory that lies wholly inside the file.
std::variant<WadHeader, WadDamage> ReadWadHeader(std::string_view firstBytes,
                                                 std::int64_t fileLength);

// The entries of the directory, in directory order: `directory` holds
// exactly header.directorySize bytes read at header.directoryOffset (of
// fewer bytes, only the whole entries given are read).
std::vector<WadEntry> ReadWadEntries(const WadHeader& header,
                                     std::string_view directory);
