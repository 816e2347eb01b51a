// WADs made of named lumps, and a Doom WAD's directory read on its own, to
// check what --list and the extraction make of a WAD.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "waddir/crafted_wad.h"

struct Lump {
  std::string name;   // as stored; cut to the format's width
  std::string bytes;  // its data, laid out from byte 12 on in order
};

// A WAD of `format` holding `lumps`, its directory after their data.
inline std::string MakeWad(WadFormat format, const std::vector<Lump>& lumps) {
  std::vector<CraftedEntry> entries;
  std::string data;
  for (const Lump& lump : lumps) {
    entries.push_back({static_cast<std::int32_t>(WadHeaderSize + data.size()),
                       static_cast<std::int32_t>(lump.bytes.size()),
                       lump.name});
    data += lump.bytes;
  }
  return CraftWad(format, entries, data);
}

inline std::int32_t Int32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])}
             << (8 * i);
  }
  return static_cast<std::int32_t>(value);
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
