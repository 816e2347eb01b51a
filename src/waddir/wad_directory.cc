#include "waddir/wad_directory.h"

#include <algorithm>
#include <array>

#include "base/shown_text.h"
#include "waddir/extraction_reach.h"

namespace {

struct FormatLayout {
  std::string_view magic;
  WadFormat format;
  std::size_t entrySize;
  std::size_t nameOffset;  // of the name inside an entry
  std::size_t nameSize;
};

// One row per format: its magic and the layout of its directory entries.
constexpr std::array<FormatLayout, 4> Layouts = {{
    // position, size, name[8]
    {"IWAD", WadFormat::Iwad, 16, 8, 8},
    {"PWAD", WadFormat::Pwad, 16, 8, 8},
    // position, size on disk, size uncompressed, type, compression,
    // 2 bytes of padding, name[16]
    {"WAD2", WadFormat::Wad2, 32, 16, 16},
    {"WAD3", WadFormat::Wad3, 32, 16, 16},
}};

const FormatLayout& LayoutOf(WadFormat format) {
  return *std::find_if(
      Layouts.begin(), Layouts.end(),
      [format](const FormatLayout& layout) { return layout.format == format; });
}

std::int32_t Int32At(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])}
             << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

WadDamage Damage(std::string what) { return WadDamage{std::move(what)}; }

}  // namespace

std::variant<WadHeader, WadDamage> ReadWadHeader(std::string_view firstBytes,
                                                 std::int64_t fileLength) {
  if (firstBytes.size() < WadHeaderSize ||
      fileLength < static_cast<std::int64_t>(WadHeaderSize)) {
    return Damage("too short for a header");
  }
  const std::string_view magic = firstBytes.substr(0, 4);
  const auto layout = std::find_if(
      Layouts.begin(), Layouts.end(),
      [magic](const FormatLayout& row) { return row.magic == magic; });
  if (layout == Layouts.end()) {
    return Damage("not a WAD file (magic \"" +
                  ShowOutsideText(magic, ShownForm::PlainBytes) + "\")");
  }
  const std::int32_t entryCount = Int32At(firstBytes, 4);
  const std::int32_t directoryOffset = Int32At(firstBytes, 8);
  if (entryCount < 0) return Damage("negative entry count");
  if (directoryOffset < 0) return Damage("negative directory offset");
  const std::int64_t directorySize =
      std::int64_t{entryCount} * static_cast<std::int64_t>(layout->entrySize);
  // The length the file needs, and the position of the directory's last
  // byte as the file layer counts positions, from 1.
  const std::int64_t directoryEnd =
      std::int64_t{directoryOffset} + directorySize;
  if (directoryEnd > fileLength) {
    return Damage("directory does not fit in the file");
  }
  if (directoryEnd > LastReadPosition) {
    return Damage("directory ends beyond byte 2147483647");
  }
  return WadHeader{layout->format, entryCount, directoryOffset, directorySize};
}

std::vector<WadEntry> ReadWadEntries(const WadHeader& header,
                                     std::string_view directory) {
  const FormatLayout& layout = LayoutOf(header.format);
  // Only whole entries of the bytes given are read.
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max(header.entryCount, 0)),
               directory.size() / layout.entrySize);
  std::vector<WadEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view entry =
        directory.substr(i * layout.entrySize, layout.entrySize);
    std::string_view name = entry.substr(layout.nameOffset, layout.nameSize);
    // Some tools leave other bytes after the NUL that ends a name.
    name = name.substr(0, name.find('\0'));
    entries.push_back(
        WadEntry{Int32At(entry, 0), Int32At(entry, 4), ByteString(name)});
  }
  return entries;
}
