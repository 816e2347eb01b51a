// Small WAD files made in the test: a header, the lumps' bytes and a
// directory, in any of the four formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "waddir/resource_list_maker.h"
#include "waddir/wad_directory.h"

struct CraftedEntry {
  std::int32_t position;
  std::int32_t size;
  // The bytes of the name field, padded with NUL to the format's width.
  std::string name;
};

inline std::string Int32Bytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string bytes;
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>(bits >> (8 * i)));
  return bytes;
}

inline std::string MagicOf(WadFormat format) {
  switch (format) {
    case WadFormat::Iwad:
      return "IWAD";
    case WadFormat::Pwad:
      return "PWAD";
    case WadFormat::Wad2:
      return "WAD2";
    case WadFormat::Wad3:
      return "WAD3";
  }
  return "";
}

inline bool IsQuakeFormat(WadFormat format) {
  return format == WadFormat::Wad2 || format == WadFormat::Wad3;
}

inline std::string HeaderBytes(std::string_view magic, std::int32_t count,
                               std::int32_t offset) {
  return std::string(magic) + Int32Bytes(count) + Int32Bytes(offset);
}

inline std::string DirectoryBytes(WadFormat format,
                                  const std::vector<CraftedEntry>& entries) {
  const std::size_t nameWidth = IsQuakeFormat(format) ? 16 : 8;
  std::string bytes;
  for (const CraftedEntry& entry : entries) {
    bytes += Int32Bytes(entry.position) + Int32Bytes(entry.size);
    if (IsQuakeFormat(format)) {
      // Size once uncompressed, type, no compression, padding.
      bytes += Int32Bytes(entry.size) + std::string("\x40\0\0\0", 4);
    }
    std::string name = entry.name.substr(0, nameWidth);
    name.resize(nameWidth, '\0');
    bytes += name;
  }
  return bytes;
}

// The header, then `lumps` from byte 12, then the directory.
inline std::string CraftWad(WadFormat format,
                            const std::vector<CraftedEntry>& entries,
                            std::string_view lumps = "") {
  const auto offset = static_cast<std::int32_t>(WadHeaderSize + lumps.size());
  return HeaderBytes(MagicOf(format), static_cast<std::int32_t>(entries.size()),
                     offset) +
         std::string(lumps) + DirectoryBytes(format, entries);
}

// What the list mode does with a whole file: the header, the directory it
// names, the list; a damaged file as its damage.
inline std::variant<MadeList, WadDamage> ListOfWad(std::string_view file) {
  const auto header = ReadWadHeader(file.substr(0, WadHeaderSize),
                                    static_cast<std::int64_t>(file.size()));
  if (const WadDamage* damage = std::get_if<WadDamage>(&header)) return *damage;
  const WadHeader& read = std::get<WadHeader>(header);
  const std::vector<WadEntry> entries = ReadWadEntries(
      read, file.substr(static_cast<std::size_t>(read.directoryOffset),
                        static_cast<std::size_t>(read.directorySize)));
  return MakeResourceList(entries, static_cast<std::int64_t>(file.size()));
}
