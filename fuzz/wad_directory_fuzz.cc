// The WAD directory reader and the list maker on arbitrary bytes, taken as
// a whole WAD file. The first input byte may make the file longer than the
// bytes given (a file over 2 GiB whose directory lies in the bytes given).
// Checked on every input:
// - a header that comes back describes a directory inside the file and
//   below the last position; the directory gives exactly its entries;
// - every line is NAME,OFFSET,SIZE and CR LF, and its fields read back as
//   themselves by the list reader's rules;
// - every NAME is valid and unique, and NAME with any short extension is a
//   name the tool creates unchanged;
// - every line is an entry of the directory, in order, at its position,
//   with its size cut at the end of the file and reachable by the copy;
// - the same directory gives the same list again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/field_text.h"
#include "files/file_name.h"
#include "listinput/numeric_field.h"
#include "waddir/resource_list_maker.h"
#include "waddir/wad_directory.h"

namespace {

#define CHECK(condition)                \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)

constexpr std::int64_t LastPosition = 2147483647;

bool MayStandInName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("`!#$%&'()-@^_{}~").find(c) != std::string_view::npos;
}

void CheckName(const std::string& name) {
  CHECK(!name.empty() && name.size() <= 8);
  for (std::size_t i = 0; i < name.size(); ++i) {
    CHECK(MayStandInName(name[i]));
    CHECK(!(name[i] == '~' && i + 1 < name.size() && name[i + 1] >= '0' &&
            name[i + 1] <= '9'));
  }
  static const std::unordered_set<std::string> devices = {
      "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "CONIN$", "CONOUT$",
      "COM0", "COM1", "COM2", "COM3", "COM4",   "COM5",   "COM6",
      "COM7", "COM8", "COM9", "LPT0", "LPT1",   "LPT2",   "LPT3",
      "LPT4", "LPT5", "LPT6", "LPT7", "LPT8",   "LPT9"};
  CHECK(devices.count(name) == 0);
  for (const char* extension : {"LMP", "A", "~1", "{}", "$$$"}) {
    CHECK(IsNormalFileName(name + "." + extension));
  }
}

// A field as the list reader takes it: its raw text is its value.
void CheckField(const std::string& raw) {
  CHECK(TrimFieldText(raw).value == raw);
}

std::int64_t Decimal(const std::string& text) {
  CHECK(!text.empty() && text.size() <= 10);
  std::int64_t value = 0;
  for (char c : text) {
    CHECK(c >= '0' && c <= '9');
    value = value * 10 + (c - '0');
  }
  CHECK(text == std::to_string(value));
  CHECK(value <= LastPosition);
  CHECK(FieldToInt32(text) == value);
  return value;
}

void CheckList(const MadeList& list, const std::vector<WadEntry>& entries,
               std::int64_t fileLength) {
  std::unordered_set<std::string> names;
  std::size_t next = 0;  // the directory entry the next line may be
  std::size_t start = 0;
  while (start < list.text.size()) {
    const std::size_t end = list.text.find("\r\n", start);
    CHECK(end != std::string::npos);
    const std::string line = list.text.substr(start, end - start);
    start = end + 2;
    const std::size_t comma1 = line.find(',');
    CHECK(comma1 != std::string::npos);
    const std::size_t comma2 = line.find(',', comma1 + 1);
    CHECK(comma2 != std::string::npos);
    CHECK(line.find(',', comma2 + 1) == std::string::npos);
    const std::string name = line.substr(0, comma1);
    const std::string offsetText = line.substr(comma1 + 1, comma2 - comma1 - 1);
    const std::string sizeText = line.substr(comma2 + 1);
    CheckName(name);
    CHECK(names.insert(name).second);
    for (const std::string& field : {name, offsetText, sizeText}) {
      CheckField(field);
    }
    const std::int64_t offset = Decimal(offsetText);
    const std::int64_t size = Decimal(sizeText);

    // The next kept entry at this position with a size cut to this one.
    auto matches = [&](const WadEntry& e) {
      if (e.position != offset || e.size < 0) return false;
      const std::int64_t inFile =
          std::max<std::int64_t>(fileLength - offset, 0);
      return size == std::min<std::int64_t>(e.size, inFile);
    };
    while (next < entries.size() && !matches(entries[next])) ++next;
    CHECK(next < entries.size());
    ++next;
    CHECK(size == 0 || offset + size <= fileLength);
    CHECK(offset + size <= LastPosition);
    CHECK(offset + 1 + (size / 32000) * 32000 <= LastPosition);
  }
  // Every entry the copy can reach has its line.
  std::size_t reachable = 0;
  for (const WadEntry& e : entries) {
    if (e.position < 0 || e.size < 0) continue;
    const std::int64_t position = e.position;
    const std::int64_t cut = std::min<std::int64_t>(
        e.size, std::max<std::int64_t>(fileLength - position, 0));
    if (position + cut <= LastPosition &&
        position + 1 + (cut / 32000) * 32000 <= LastPosition) {
      ++reachable;
    }
  }
  CHECK(names.size() == reachable);
  // Parts of whole lines, one per note, each ended by LF.
  for (const std::string& part : list.noteParts) {
    CHECK(!part.empty() && part.front() != '\n' && part.back() == '\n');
    CHECK(part.find('\r') == std::string::npos);
    CHECK(part.find("\n\n") == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size) {
  if (size == 0) return 0;
  // As long as the bytes, or longer than 2 GiB, or just 2 GiB.
  const std::int64_t extra[] = {0, 0, 0, 0, 3'000'000'000, 2147483648, 1, 4096};
  const std::string_view file(reinterpret_cast<const char*>(bytes) + 1,
                              size - 1);
  const std::int64_t fileLength =
      static_cast<std::int64_t>(file.size()) + extra[bytes[0] & 7];

  const auto read = ReadWadHeader(file.substr(0, WadHeaderSize), fileLength);
  if (std::holds_alternative<WadDamage>(read)) {
    const std::string& what = std::get<WadDamage>(read).what;
    CHECK(!what.empty() && what.find_first_of("\r\n") == std::string::npos);
    return 0;
  }
  const WadHeader& header = std::get<WadHeader>(read);
  const bool doom =
      header.format == WadFormat::Iwad || header.format == WadFormat::Pwad;
  const std::int64_t entrySize = doom ? 16 : 32;
  const std::size_t nameWidth = doom ? 8 : 16;
  CHECK(header.entryCount >= 0 && header.directoryOffset >= 0);
  CHECK(header.directorySize == header.entryCount * entrySize);
  CHECK(header.directoryOffset + header.directorySize <= fileLength);
  CHECK(header.directoryOffset + header.directorySize <= LastPosition);
  // A directory beyond the bytes given is in the part only pretended.
  if (header.directoryOffset + header.directorySize >
      static_cast<std::int64_t>(file.size())) {
    return 0;
  }
  const std::vector<WadEntry> entries = ReadWadEntries(
      header, file.substr(static_cast<std::size_t>(header.directoryOffset),
                          static_cast<std::size_t>(header.directorySize)));
  CHECK(entries.size() == static_cast<std::size_t>(header.entryCount));
  for (const WadEntry& entry : entries) {
    CHECK(entry.storedName.size() <= nameWidth);
    CHECK(entry.storedName.find('\0') == std::string::npos);
  }

  const MadeList list = MakeResourceList(entries, fileLength);
  // No name is left unmade below 90 million entries.
  CHECK(!list.failure);
  CheckList(list, entries, fileLength);
  const MadeList again = MakeResourceList(entries, fileLength);
  CHECK(again.text == list.text && again.noteParts == list.noteParts);
  return 0;
}
