// WAD files made for a test, and a Doom WAD's directory read on its own, to
// check what --list and the extraction make of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Lump {
  std::string name;   // as stored: up to 8 bytes (16 for WAD2 and WAD3)
  std::string bytes;  // its data, laid out after the header in order
};

// `value` as 4 bytes, little-endian.
inline std::string Int32Bytes(std::int32_t value) {
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[i] = static_cast<char>(
        (static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
  }
  return bytes;
}

inline std::int32_t Int32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])}
             << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

// A WAD of `magic` (IWAD, PWAD, WAD2, WAD3) holding `lumps`, its directory
// after their data.
inline std::string MakeWad(const std::string& magic,
                           const std::vector<Lump>& lumps) {
  const bool quake = magic == "WAD2" || magic == "WAD3";
  std::string data;
  std::string directory;
  for (const Lump& lump : lumps) {
    const auto position = static_cast<std::int32_t>(12 + data.size());
    const auto size = static_cast<std::int32_t>(lump.bytes.size());
    directory += Int32Bytes(position) + Int32Bytes(size);
    // The size uncompressed, the type, no compression, padding.
    if (quake) directory += Int32Bytes(size) + std::string(4, '\0');
    std::string name = lump.name;
    name.resize(quake ? 16 : 8, '\0');
    directory += name;
    data += lump.bytes;
  }
  return magic + Int32Bytes(static_cast<std::int32_t>(lumps.size())) +
         Int32Bytes(static_cast<std::int32_t>(12 + data.size())) + data +
         directory;
}

// The bytes of every lump of a Doom WAD (IWAD, PWAD), in directory order.
inline std::vector<std::string> DoomLumpBytes(const std::string& wad) {
  const auto count = static_cast<std::size_t>(Int32At(wad, 4));
  const auto directory = static_cast<std::size_t>(Int32At(wad, 8));
  std::vector<std::string> lumps;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = directory + 16 * i;
    lumps.push_back(
        wad.substr(static_cast<std::size_t>(Int32At(wad, entry)),
                   static_cast<std::size_t>(Int32At(wad, entry + 4))));
  }
  return lumps;
}

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A resource data file's lines as its names, split at CR LF.
inline std::vector<std::string> ListedNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = list.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    names.push_back(list.substr(start, list.find(',', start) - start));
  }
  return names;
}

// Where Debian's freedoom package puts its WADs.
inline std::string FreedoomWad(const std::string& name) {
  return "/usr/share/games/doom/" + name;
}

// After `wadextract WAD LIST EXT` in `directory`: one file per lump of the
// Doom WAD `wad`, named as `list` says, holding the lump's bytes, and no
// other file beside the WAD, the list and `others`.
inline void ExpectEveryLumpExtracted(const std::string& directory,
                                     const std::string& wad,
                                     const std::string& list,
                                     const std::string& extension,
                                     std::size_t others) {
  const std::vector<std::string> lumps = DoomLumpBytes(wad);
  const std::vector<std::string> names = ListedNames(list);
  ASSERT_EQ(names.size(), lumps.size()) << "one line per lump";
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    EXPECT_EQ(FileBytes(std::filesystem::path(directory) /
                        (names[i] + "." + extension)),
              lumps[i])
        << "entry " << i << ", " << names[i];
  }
  const auto files =
      std::distance(std::filesystem::directory_iterator(directory), {});
  EXPECT_EQ(static_cast<std::size_t>(files), lumps.size() + others)
      << "every name its own file";
}
