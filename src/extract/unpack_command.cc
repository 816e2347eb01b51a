#include "extract/unpack_command.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "base/ascii_text.h"
#include "base/decimal_text.h"
#include "base/shown_text.h"
#include "extract/command_mode.h"
#include "extract/path_handle.h"
#include "extract/path_refusal_text.h"
#include "extract/wad_entries.h"
#include "extract/write_whole.h"
#include "waddir/wad_directory.h"

namespace {

// The WAD is read in large parts, each holding many lumps, which are then
// written from it: lumps lie mostly one after another, so most need no read
// of their own. The dialogue's 32000-byte chunks are the PC's; this mode
// has no such bound.
constexpr std::size_t ReadPartSize = std::size_t{1} << 18;

constexpr std::string_view ListFileName = "LUMPS.LST";
constexpr std::string_view NotesFileName = "NOTES.TXT";
constexpr std::string_view LumpExtension = ".LMP";

// "PART of WHOLE".
void AppendShare(std::string& text, std::int64_t part, std::int64_t whole) {
  AppendNumber(text, part);
  text += " of ";
  AppendNumber(text, whole);
}

// One kept entry of the list: a line "NAME,OFFSET,SIZE".
struct Lump {
  std::string_view name;
  std::int64_t position = 0;
  std::int64_t size = 0;
};

// The next lump of the list text, taken off its front. The list maker
// writes every line in one form (no name holds a comma; decimal numbers;
// CR LF), so the text is taken apart without checks.
Lump TakeLump(std::string_view& list) {
  const std::size_t firstComma = list.find(',');
  const std::size_t secondComma = list.find(',', firstComma + 1);
  const std::size_t end = list.find('\r', secondComma);
  Lump lump;
  lump.name = list.substr(0, firstComma);
  std::from_chars(list.data() + firstComma + 1, list.data() + secondComma,
                  lump.position);
  std::from_chars(list.data() + secondComma + 1, list.data() + end, lump.size);
  list.remove_prefix(end + 2);
  return lump;
}

// One unpack: the WAD open, the folder open, the file being written.
class Unpacker {
 public:
  Unpacker(PathFileHost& paths, StandardStreams& streams,
           const ByteString& wadPath, const ByteString& folderPath,
           std::string_view separator)
      : paths_(paths),
        streams_(streams),
        wadPath_(wadPath),
        folderPath_(folderPath),
        separator_(separator),
        console_(streams.ErrorIsConsole()) {}

  void Run() {
    const PathOpenResult wad = paths_.OpenForReading(wadPath_);
    if (wad.refusal != PathRefusal::None) FailOn(wadPath_, wad.refusal);
    PathHandle wadHandle(paths_, wad.handle);
    wad_ = wad.handle;
    wadIdentity_ = paths_.Identity(wad_);
    // A damaged WAD fails here, before anything of the directory is read.
    start_ = ReadWadStart(paths_, wad_, wadPath_);

    // The folder is only looked at here: it is made once the whole list is
    // known to be made, so that a WAD that cannot be listed makes nothing.
    const PathOpenResult found = paths_.OpenFolder(folderPath_, false);
    if (found.refusal != PathRefusal::None &&
        found.refusal != PathRefusal::NotFound) {
      FailOn(folderPath_, found.refusal);
    }
    const bool existed = found.refusal == PathRefusal::None;
    std::optional<PathHandle> folderHandle;
    if (existed) folderHandle.emplace(paths_, folder_ = found.handle);
    const bool notes = Plan(existed);
    if (existed) {
      CheckName(ByteString(ListFileName), wadIdentity_);
      if (notes) CheckName(ByteString(NotesFileName), wadIdentity_);
    } else {
      const PathOpenResult made = paths_.OpenFolder(folderPath_, true);
      if (made.refusal != PathRefusal::None) FailOn(folderPath_, made.refusal);
      folderHandle.emplace(paths_, folder_ = made.handle);
    }

    buffer_.resize(ReadPartSize);
    WriteEverything();

    folderHandle->Close();
    wadHandle.Close();
    EndProgressLine();
    streams_.WriteError(UnpackSummaryLine(wadPath_, folderPath_, total_) +
                        "\n");
  }

 private:
  // The list as --list makes it, line by line (wad_entries.h).
  template <typename Take>
  void ForEachLine(Take take) {
    ForEachListLine(paths_, wad_, wadPath_, start_, take);
  }

  // The first time through the list, before anything is written: the
  // totals of the summary, a name that cannot be made, and, in a folder
  // that was there already, every lump's name looked at. Returns whether
  // there are notes.
  bool Plan(bool folderExisted) {
    bool notes = false;
    ForEachLine([&](const WadEntry& entry, std::string_view line,
                    std::string_view lineNotes) {
      notes = notes || !lineNotes.empty();
      if (line.empty()) {
        ++total_.leftOut;
        return;
      }
      const Lump lump = TakeLump(line);
      ++total_.lumps;
      total_.bytes += lump.size;
      if (lump.name != UpperCaseAscii(entry.storedName)) ++total_.renamed;
      if (lump.size != entry.size) ++total_.cut;
      if (folderExisted) CheckName(LumpFileName(lump), wadIdentity_);
    });
    return notes;
  }

  // The second time through: every lump into its file, the list into
  // LUMPS.LST and the notes into NOTES.TXT (and, redirected, onto standard
  // error), each written in parts as it grows.
  void WriteEverything() {
    OutputFile listFile(*this, ByteString(ListFileName));
    std::optional<OutputFile> notesFile;
    std::string lines;
    std::string notes;
    auto writeNotes = [&] {
      if (notes.empty()) return;
      if (!notesFile) notesFile.emplace(*this, ByteString(NotesFileName));
      notesFile->Write(notes.data(), notes.size());
      if (!console_) streams_.WriteError(notes);
      notes.clear();
    };
    ForEachLine([&](const WadEntry&, std::string_view line,
                    std::string_view lineNotes) {
      notes += lineNotes;
      if (notes.size() >= WrittenAtOnce) writeNotes();
      if (line.empty()) return;
      lines += line;
      const Lump lump = TakeLump(line);
      WriteLump(lump);
      ++done_.lumps;
      done_.bytes += lump.size;
      ShowProgress();
      if (lines.size() >= WrittenAtOnce) {
        listFile.Write(lines.data(), lines.size());
        lines.clear();
      }
    });
    writeNotes();
    listFile.Write(lines.data(), lines.size());
    listFile.Close();
    if (notesFile) notesFile->Close();
  }

  // One read of the WAD; the file ending sooner than it did at the start
  // is a failure, not a shorter lump.
  std::size_t ReadWadSome(char* data, std::size_t count, std::int64_t offset) {
    const PathTransferResult read = paths_.ReadAt(wad_, data, count, offset);
    if (read.refusal != PathRefusal::None) FailOn(wadPath_, read.refusal);
    if (read.count == 0)
      Fail(wadPath_, "the file got shorter while it was read");
    return read.count;
  }

  // Whether the run may write `leaf` in a folder that was there already: a
  // file there is replaced only when it is a writable plain file other than
  // the WAD.
  void CheckName(const ByteString& leaf,
                 const std::optional<HostFileIdentity>& wad) {
    const PathEntry entry = paths_.Inspect(folder_, leaf);
    std::string_view why;
    if (entry.refusal != PathRefusal::None) {
      why = PathRefusalText(entry.refusal);
    } else {
      switch (entry.kind) {
        case PathKind::Missing:
          return;
        case PathKind::File:
          if (wad && entry.identity == wad) {
            why = "Is the WAD file itself";
          } else if (entry.readOnly) {
            why = PathRefusalText(PathRefusal::ReadOnly);
          } else {
            return;
          }
          break;
        case PathKind::Folder:
          why = PathRefusalText(PathRefusal::IsAFolder);
          break;
        case PathKind::Link:
          // Wherever it leads: the run writes through no link.
          why = "Is a link, not followed";
          break;
        case PathKind::Pipe:
        case PathKind::Device:
        case PathKind::Other:
          why = PathRefusalText(PathRefusal::NotAFile);
          break;
      }
    }
    Fail(InFolder(leaf), why);
  }

  ByteString LumpFileName(const Lump& lump) const {
    return ByteString(lump.name) + ByteString(LumpExtension);
  }

  // The path of `leaf` in FOLDER, as the messages show it.
  ByteString InFolder(std::string_view leaf) const {
    ByteString path = folderPath_;
    if (path.find_last_of(separator_) != path.size() - 1) path += separator_;
    return path + ByteString(leaf);
  }

  // A new file `leaf` in the folder, or the file there emptied. Until it is
  // closed whole, a failure removes it again.
  class OutputFile {
   public:
    OutputFile(Unpacker& unpacker, const ByteString& leaf)
        : unpacker_(unpacker), leaf_(leaf) {
      PathFileHost& paths = unpacker.paths_;
      PathOpenResult opened = paths.CreateNew(unpacker.folder_, leaf);
      if (opened.refusal == PathRefusal::Exists) {
        // Something came to stand at the name after the folder was looked
        // at (or made): looked at in its turn before it is emptied.
        unpacker.CheckName(leaf, unpacker.wadIdentity_);
        opened = paths.OpenExistingForWriting(unpacker.folder_, leaf);
      }
      if (opened.refusal != PathRefusal::None) {
        unpacker.FailOn(unpacker.InFolder(leaf), opened.refusal);
      }
      handle_ = opened.handle;
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() {
      if (handle_ < 0) return;
      unpacker_.paths_.Close(handle_);
      unpacker_.paths_.Remove(unpacker_.folder_, leaf_);
    }

    void Write(const char* data, std::size_t count) {
      const PathRefusal refusal =
          WriteWhole(unpacker_.paths_, handle_, data, count);
      if (refusal != PathRefusal::None) {
        unpacker_.FailOn(unpacker_.InFolder(leaf_), refusal);
      }
    }

    // A close may still report a write the disk did not take.
    void Close() {
      const PathRefusal refusal =
          unpacker_.paths_.Close(std::exchange(handle_, -1));
      if (refusal != PathRefusal::None) {
        unpacker_.paths_.Remove(unpacker_.folder_, leaf_);
        unpacker_.FailOn(unpacker_.InFolder(leaf_), refusal);
      }
    }

   private:
    Unpacker& unpacker_;
    ByteString leaf_;
    int handle_ = -1;
  };

  void WriteLump(const Lump& lump) {
    OutputFile output(*this, LumpFileName(lump));
    std::int64_t at = lump.position;
    std::int64_t left = lump.size;
    while (left > 0) {
      if (at < partStart_ || at >= partEnd_) FillPart(at);
      const std::int64_t count = std::min(left, partEnd_ - at);
      output.Write(buffer_.data() + (at - partStart_),
                   static_cast<std::size_t>(count));
      at += count;
      left -= count;
    }
    output.Close();
  }

  // The part of the WAD from `offset` on, as much as the buffer holds.
  void FillPart(std::int64_t offset) {
    partStart_ = partEnd_ = offset;
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(buffer_.size()), start_.length - offset));
    std::size_t got = 0;
    while (got < count) {
      got += ReadWadSome(buffer_.data() + got, count - got,
                         offset + static_cast<std::int64_t>(got));
    }
    partEnd_ = offset + static_cast<std::int64_t>(count);
  }

  // On the console: the line rewritten when the share of lumps done has
  // grown by a percent, so that a large WAD costs a hundred writes or so.
  void ShowProgress() {
    if (!console_ || total_.lumps == 0) return;
    const std::int64_t percent = done_.lumps * 100 / total_.lumps;
    if (percent == shownPercent_ && done_.lumps != total_.lumps) return;
    shownPercent_ = percent;
    const std::string line = UnpackProgressLine(done_, total_);
    streams_.WriteError("\r" + line + Padding(line.size()));
    progressShown_ = std::max(progressShown_, line.size());
  }

  // Spaces over what is left of a longer line shown before.
  std::string Padding(std::size_t length) const {
    return std::string(progressShown_ > length ? progressShown_ - length : 0,
                       ' ');
  }

  // Blanks the progress line, so that the summary stands in its place.
  void EndProgressLine() {
    if (progressShown_ > 0) {
      streams_.WriteError("\r" + std::string(progressShown_, ' ') + "\r");
    }
  }

  [[noreturn]] void FailOn(std::string_view path, PathRefusal refusal) {
    Fail(path, PathRefusalText(refusal));
  }

  // The failure's line; once lumps are written, it says how many stay.
  [[noreturn]] void Fail(std::string_view path, std::string_view what) {
    std::string line(what);
    if (done_.lumps > 0) {
      line += "; ";
      AppendShare(line, done_.lumps, total_.lumps);
      line += " lumps written";
    }
    // On the console the progress line stays as it was, above the failure.
    if (progressShown_ > 0) streams_.WriteError("\n");
    RaiseCommandFailure(path, line);
  }

  PathFileHost& paths_;
  StandardStreams& streams_;
  const ByteString& wadPath_;
  const ByteString& folderPath_;
  std::string_view separator_;
  const bool console_;
  int wad_ = -1;
  std::optional<HostFileIdentity> wadIdentity_;
  WadStart start_;
  int folder_ = -1;
  // The part of the WAD in the buffer: bytes partStart_ to partEnd_.
  std::string buffer_;
  std::int64_t partStart_ = 0;
  std::int64_t partEnd_ = 0;
  UnpackTally total_;
  UnpackTally done_;
  std::int64_t shownPercent_ = -1;
  std::size_t progressShown_ = 0;  // the longest progress line shown
};

}  // namespace

std::string UnpackSummaryLine(std::string_view wadPath,
                              std::string_view folderPath,
                              const UnpackTally& tally) {
  std::string line = CommandLineStart(wadPath);
  AppendNumber(line, tally.lumps);
  line += tally.lumps == 1 ? " lump, " : " lumps, ";
  AppendNumber(line, tally.bytes);
  line += tally.bytes == 1 ? " byte into " : " bytes into ";
  line += ShowOutsideText(folderPath, ShownForm::Utf8Path);
  line += " (";
  AppendNumber(line, tally.renamed);
  line += " renamed, ";
  AppendNumber(line, tally.cut);
  line += " cut, ";
  AppendNumber(line, tally.leftOut);
  line += " left out)";
  return line;
}

std::string UnpackProgressLine(const UnpackTally& done,
                               const UnpackTally& total) {
  std::string line = "wadextract: ";
  AppendShare(line, done.lumps, total.lumps);
  line += " lumps, ";
  AppendShare(line, done.bytes, total.bytes);
  line += " bytes";
  return line;
}

void RunUnpackCommand(PathFileHost& paths, StandardStreams& streams,
                      const ByteString& wadPath, const ByteString& folderPath,
                      std::string_view separator) {
  Unpacker(paths, streams, wadPath, folderPath, separator).Run();
}
