#include "extract/list_command.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/chunk_size.h"
#include "base/field_text.h"
#include "extract/command_mode.h"
#include "extract/path_handle.h"
#include "waddir/resource_list_maker.h"
#include "waddir/wad_directory.h"

namespace {

// Whatever the entry count, the naming always finds a name while fewer
// entries than this are listed: every name in use is one entry's, and the
// eight-digit numbered names alone are this many. Beyond it, standard
// output, which cannot be taken back, waits for a first pass that names
// every entry without writing anything.
constexpr std::int64_t AlwaysNamed = 90'000'000;

// How much of the list or of the notes is gathered before it is written.
constexpr std::size_t WrittenAtOnce = ChunkSize;

int Opened(const PathOpenResult& result, std::string_view name) {
  if (result.refusal != PathRefusal::None)
    RaisePathRefusal(name, result.refusal);
  return result.handle;
}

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

// Every entry of the directory in order, read in parts of whole entries.
template <typename Visit>
void ForEachEntry(PathFileHost& paths, int wad, std::string_view wadName,
                  const WadHeader& header, Visit visit) {
  if (header.entryCount == 0) return;
  const std::size_t entrySize =
      static_cast<std::size_t>(header.directorySize / header.entryCount);
  const std::size_t partSize = WrittenAtOnce / entrySize * entrySize;
  std::string part;
  for (std::int64_t at = 0; at < header.directorySize;
       at += static_cast<std::int64_t>(partSize)) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(partSize), header.directorySize - at));
    ReadExactly(paths, wad, wadName, header.directoryOffset + at, part, count);
    for (const WadEntry& entry : ReadWadEntries(header, part)) visit(entry);
    if (part.size() < count) return;
  }
}

// Where the list goes as it is made.
class ListOutput {
 public:
  virtual ~ListOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
};

class StandardOutputList : public ListOutput {
 public:
  explicit StandardOutputList(StandardStreams& streams) : streams_(streams) {}
  void Write(std::string_view bytes) override {
    if (!streams_.WriteOutput(bytes)) {
      RaiseCommandFailure("standard output", "the list could not be written");
    }
  }

 private:
  StandardStreams& streams_;
};

// The list written into an open file: the new one beside LIST-FILE, or a
// character device.
class FileList : public ListOutput {
 public:
  FileList(PathFileHost& paths, int handle, std::string_view name)
      : paths_(paths), handle_(handle), name_(name) {}
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const PathTransferResult put =
          paths_.Write(handle_, bytes.data(), bytes.size());
      if (put.refusal != PathRefusal::None)
        RaisePathRefusal(name_, put.refusal);
      if (put.count == 0) RaisePathRefusal(name_, PathRefusal::NoSpace);
      bytes.remove_prefix(put.count);
    }
  }

 private:
  PathFileHost& paths_;
  int handle_;
  std::string_view name_;
};

// The new file's name where LIST-FILE's own with ".new" is too long.
constexpr std::string_view ShortStem = "wadextract-list.new";

// The new file made beside LIST-FILE: put in its place once the list is in
// it whole and on the disk, removed on every other way out.
class NewListFile {
 public:
  NewListFile(PathFileHost& paths, int folder, const ByteString& leaf,
              std::string_view listName)
      : paths_(paths), folder_(folder), leaf_(leaf), listName_(listName) {
    // A name no file has: one left by a run that was killed is not reused.
    // LIST-FILE's own name with ".new" may be longer than the system takes;
    // then a short name serves.
    ByteString stem = leaf + ".new";
    for (int n = 0;; ++n) {
      name_ = stem + (n == 0 ? std::string() : std::to_string(n));
      const PathOpenResult made = paths_.CreateNew(folder_, name_);
      if (made.refusal == PathRefusal::None) {
        handle_ = made.handle;
        return;
      }
      if (made.refusal == PathRefusal::NameTooLong && stem != ShortStem) {
        stem = ShortStem;
        n = -1;
        continue;
      }
      if (made.refusal != PathRefusal::Exists) {
        RaisePathRefusal(listName_, made.refusal);
      }
    }
  }
  ~NewListFile() {
    if (handle_ >= 0) paths_.Close(handle_);
    if (!placed_) paths_.Remove(folder_, name_);
  }
  NewListFile(const NewListFile&) = delete;
  NewListFile& operator=(const NewListFile&) = delete;

  int handle() const { return handle_; }

  // Synced before the rename, so that a power cut after it cannot leave an
  // empty or partial list at the name.
  void PutInPlace() {
    if (PathRefusal synced = paths_.Sync(handle_);
        synced != PathRefusal::None) {
      RaisePathRefusal(listName_, synced);
    }
    const PathRefusal closed = paths_.Close(std::exchange(handle_, -1));
    if (closed != PathRefusal::None) RaisePathRefusal(listName_, closed);
    const PathRefusal renamed = paths_.Rename(folder_, name_, leaf_);
    if (renamed != PathRefusal::None) RaisePathRefusal(listName_, renamed);
    placed_ = true;
  }

 private:
  PathFileHost& paths_;
  int folder_;
  ByteString leaf_;
  std::string_view listName_;
  ByteString name_;
  int handle_ = -1;
  bool placed_ = false;
};

// Both passes over the directory, the list and the notes written as they
// grow. Without `list` and `streams`, a dry run that only shows that every
// entry can be named.
void MakeList(PathFileHost& paths, int wad, std::string_view wadName,
              const WadHeader& header, std::int64_t length, ListOutput* list,
              StandardStreams* streams) {
  ResourceListMaker maker(static_cast<std::size_t>(header.entryCount), length,
                          CommandLineStart(wadName));
  ForEachEntry(paths, wad, wadName, header,
               [&](const WadEntry& entry) { maker.Survey(entry); });
  std::string lines;
  std::string notes;
  ForEachEntry(paths, wad, wadName, header, [&](const WadEntry& entry) {
    if (std::optional<std::string> failure = maker.Add(entry, lines, notes)) {
      RaiseCommandFailure(wadName, *failure);
    }
    if (lines.size() >= WrittenAtOnce) {
      if (list) list->Write(lines);
      lines.clear();
    }
    if (notes.size() >= WrittenAtOnce) {
      if (streams) streams->WriteError(notes);
      notes.clear();
    }
  });
  if (list && !lines.empty()) list->Write(lines);
  if (streams && !notes.empty()) streams->WriteError(notes);
}

bool IsBlank(const ByteString& name) {
  return TrimFieldText(name).value.empty();
}

}  // namespace

void RunListCommand(PathFileHost& paths, StandardStreams& streams,
                    const ListRequest& request) {
  if (request.list && IsBlank(*request.list)) {
    throw CommandFailure{"wadextract: LIST-FILE is empty or blank\n"};
  }
  const std::string_view wadName = request.wad;
  const std::optional<HostFileIdentity> output = streams.OutputIdentity();
  PathHandle wad(paths, Opened(paths.OpenForReading(request.wad), wadName));
  const std::optional<HostFileIdentity> wadIdentity = paths.Identity(wad.get());
  if (output && wadIdentity == output) {
    RaiseCommandFailure(wadName, "Is also standard output");
  }
  const PathLengthResult length = paths.Length(wad.get());
  if (length.refusal != PathRefusal::None)
    RaisePathRefusal(wadName, length.refusal);
  std::string first;
  ReadExactly(paths, wad.get(), wadName, 0, first,
              static_cast<std::size_t>(
                  std::min<std::int64_t>(length.length, WadHeaderSize)));
  const auto header = ReadWadHeader(first, length.length);
  if (const WadDamage* damage = std::get_if<WadDamage>(&header)) {
    RaiseCommandFailure(wadName, damage->what);
  }
  const WadHeader& found = std::get<WadHeader>(header);

  if (!request.list) {
    if (found.entryCount > AlwaysNamed) {
      MakeList(paths, wad.get(), wadName, found, length.length, nullptr,
               nullptr);
    }
    StandardOutputList list(streams);
    MakeList(paths, wad.get(), wadName, found, length.length, &list, &streams);
    return;
  }

  const std::string_view listName = *request.list;
  ByteString leaf;
  PathHandle folder(
      paths, Opened(paths.OpenParentFolder(*request.list, leaf), listName));
  const PathEntry there = paths.Inspect(folder.get(), leaf);
  if (there.refusal != PathRefusal::None)
    RaisePathRefusal(listName, there.refusal);
  if (there.identity && there.identity == wadIdentity) {
    RaiseCommandFailure(listName, "Is the WAD file itself");
  }
  if (there.identity && output && there.identity == output) {
    RaiseCommandFailure(listName, "Is also standard output");
  }
  switch (there.kind) {
    case PathKind::Folder:
      RaisePathRefusal(listName, PathRefusal::IsAFolder);
    case PathKind::Pipe:
    case PathKind::Other:
      RaisePathRefusal(listName, PathRefusal::NotAFile);
    case PathKind::File:
      // The rename would replace it: a read-only list stays as it is.
      if (there.readOnly) RaisePathRefusal(listName, PathRefusal::ReadOnly);
      break;
    case PathKind::Device: {
      // Nothing to replace: a device takes the list as it is written.
      PathHandle device(
          paths,
          Opened(paths.OpenExistingForWriting(folder.get(), leaf), listName));
      FileList list(paths, device.get(), listName);
      MakeList(paths, wad.get(), wadName, found, length.length, &list,
               &streams);
      if (PathRefusal closed = device.Close(); closed != PathRefusal::None) {
        RaisePathRefusal(listName, closed);
      }
      return;
    }
    case PathKind::Missing:
    case PathKind::Link:
      break;
  }
  NewListFile made(paths, folder.get(), leaf, listName);
  FileList list(paths, made.handle(), listName);
  MakeList(paths, wad.get(), wadName, found, length.length, &list, &streams);
  made.PutInPlace();
}
