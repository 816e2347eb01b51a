#include "extract/list_command.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "base/message_table.h"
#include "base/shown_text.h"
#include "extract/file_numbers.h"
#include "waddir/resource_list_maker.h"
#include "waddir/wad_directory.h"

namespace {

// The directory is read, and the list written, in parts of the copy's
// chunk size, so that no byte string grows beyond what the program handles.
constexpr std::size_t PartSize = 32000;

constexpr int Success = 0;
constexpr int Failure = 1;

// "wadextract: NAME: ", the start of every line about `name`.
std::string LineStart(std::string_view name) {
  return "wadextract: " + ShowOutsideText(name, ShownForm::Utf8Text) + ": ";
}

std::string LineAbout(std::string_view name, std::string_view what) {
  return LineStart(name) + std::string(what) + "\n";
}

// `count` bytes of the WAD from byte `offset` (counted from 0) on.
std::string ReadWadBytes(FileTable& files, std::int64_t offset,
                         std::int64_t count) {
  std::string bytes;
  if (count == 0) return bytes;
  bytes.reserve(static_cast<std::size_t>(count));
  files.SetPosition(WadFile, offset + 1);
  ByteString part;
  while (static_cast<std::int64_t>(bytes.size()) < count) {
    part.resize(static_cast<std::size_t>(std::min<std::int64_t>(
        count - static_cast<std::int64_t>(bytes.size()), PartSize)));
    files.ReadBytes(WadFile, part);
    bytes += part;
  }
  return bytes;
}

void WriteListFile(FileTable& files, std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += PartSize) {
    files.WriteBytes(ResourceDataFile, ByteString(text.substr(at, PartSize)));
  }
}

}  // namespace

int RunListCommand(FileTable& files, StandardStreams& streams,
                   ListCommandNames& names) {
  names.atWork = names.wad;
  files.OpenForReading(names.wad, WadFile);
  const std::int64_t length = files.FileLength(WadFile);
  const std::string first =
      ReadWadBytes(files, 0, std::min<std::int64_t>(length, WadHeaderSize));
  const auto header = ReadWadHeader(first, length);
  if (const WadDamage* damage = std::get_if<WadDamage>(&header)) {
    streams.WriteError(LineAbout(names.wad, damage->what));
    return Failure;
  }
  const WadHeader& found = std::get<WadHeader>(header);
  // The directory's bytes are gone once its entries are read.
  const std::vector<WadEntry> entries = ReadWadEntries(
      found, ReadWadBytes(files, found.directoryOffset, found.directorySize));
  const MadeList made = MakeResourceList(entries, length, LineStart(names.wad));
  if (made.failure) {
    streams.WriteError(LineAbout(names.wad, *made.failure));
    return Failure;
  }

  if (names.list.empty()) {
    if (!streams.WriteOutput(made.text)) {
      streams.WriteError(
          LineAbout("standard output", "the list could not be written"));
      return Failure;
    }
  } else {
    // Made while the WAD is open, so that a list file that is the WAD is
    // refused as open already.
    names.atWork = names.list;
    files.CreateForWriting(names.list, ResourceDataFile);
    names.listUnfinished = true;
    WriteListFile(files, made.text);
    files.CloseFile(ResourceDataFile);
    names.listUnfinished = false;
  }
  names.atWork = names.wad;
  files.CloseFile(WadFile);

  for (const std::string& part : made.noteParts) streams.WriteError(part);
  return Success;
}

std::string ListFailureLine(const ByteString& name, ErrorNumber number) {
  std::string message(MessageOf(number));
  if (number == Err::BadFileName) {
    message += ": names have at most 8 characters, a full stop and 3";
  }
  return LineAbout(name, message);
}
