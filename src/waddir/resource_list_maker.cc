/*
 * Turns directory entries into list lines and notes in two passes. Survey holds back the writable
 * own names of the entries that will be listed; Add takes the same decision again through Cut,
 * settles a name and appends the line with its notes. Every Survey has to come before the first
 * Add, or an early entry could be given a name that a later one owns. Between calls Add carries
 * the running index and the last marker, which serve the wording of notes and failures, not the
 * choice of names.
 */
#include "waddir/resource_list_maker.h"

#include <algorithm>
#include <utility>

#include "base/ascii_text.h"
#include "base/decimal_text.h"
#include "base/shown_text.h"
#include "waddir/extraction_reach.h"
#include "waddir/lump_name_rule.h"

namespace {

enum class Inclusion { Listed, NegativePosition, NegativeSize, Unreachable };

// Whether an entry goes into the list, decided before it is named: listed,
// with its size cut at the end of the file, or left out and why.
struct CutEntry {
  Inclusion inclusion;
  std::int32_t size;
};

// The sign tests come first because the arithmetic below relies on values of 0 or more; an entry
// with both negative is reported for its position.
CutEntry Cut(const WadEntry& entry, std::int64_t fileLength) {
  if (entry.position < 0) return {Inclusion::NegativePosition, 0};
  if (entry.size < 0) return {Inclusion::NegativeSize, 0};
  // With 10000 bytes in the file and a position of 8800, 1200 remain, so a stored size of 9000 is
  // cut to 1200. A position past the end would give a negative rest, hence the 0.
  const std::int64_t inFile =
      std::max<std::int64_t>(fileLength - entry.position, 0);
  const std::int64_t size = std::min<std::int64_t>(entry.size, inFile);
  // Tested with the cut size, so bytes the file does not have cannot rule an entry out. Position
  // 2147483647 fails even with size 0, since offset + 1 passes the limit.
  if (!ExtractionReaches(entry.position, size)) {
    return {Inclusion::Unreachable, 0};
  }
  return {Inclusion::Listed, static_cast<std::int32_t>(size)};
}

std::string Shown(std::string_view ownName) {
  return "\"" + ShowOutsideText(ownName, ShownForm::PlainBytes) + "\"";
}

// "entry 12 \"VILE[1\"": how every note and the failure begin.
void AppendEntry(std::string& text, std::size_t index,
                 std::string_view ownName) {
  text += "entry ";
  AppendNumber(text, static_cast<std::int64_t>(index));
  text += ' ';
  text += Shown(ownName);
}

void NoteCut(std::string& line, const WadEntry& entry, const CutEntry& cut) {
  switch (cut.inclusion) {
    // Add comes here for a listed entry only when the cut changed its size.
    case Inclusion::Listed:
      line += " cut from ";
      AppendNumber(line, entry.size);
      line += " to ";
      AppendNumber(line, cut.size);
      line += " bytes at the end of the file";
      break;
    case Inclusion::NegativePosition:
      line += " left out: negative position ";
      AppendNumber(line, entry.position);
      break;
    case Inclusion::NegativeSize:
      line += " left out: negative size ";
      AppendNumber(line, entry.size);
      break;
    case Inclusion::Unreachable:
      line +=
          " left out: it reaches beyond byte 2147483647, which the "
          "extraction cannot read";
      break;
  }
  line += '\n';
}

}  // namespace

ResourceListMaker::ResourceListMaker(std::size_t entries,
                                     std::int64_t fileLength,
                                     std::string_view noteStart)
    : fileLength_(fileLength), noteStart_(noteStart), names_(entries) {}

void ResourceListMaker::Survey(const WadEntry& entry) {
  // An entry that gets no line must not hold a name back from those that do.
  if (Cut(entry, fileLength_).inclusion != Inclusion::Listed) return;
  const std::string own = UpperCaseAscii(entry.storedName);
  if (IsWritableName(own)) names_.HoldOwnName(own);
}

std::optional<std::string> ResourceListMaker::Add(const WadEntry& entry,
                                                  std::string& list,
                                                  std::string& notes) {
  // Counts left-out entries too, so that the index in a note is the place in the directory.
  const std::size_t index = index_++;
  const CutEntry cut = Cut(entry, fileLength_);
  const std::string own = UpperCaseAscii(entry.storedName);
  if (cut.inclusion != Inclusion::Listed || cut.size != entry.size) {
    notes += noteStart_;
    AppendEntry(notes, index, own);
    NoteCut(notes, entry, cut);
  }
  if (cut.inclusion != Inclusion::Listed) return std::nullopt;

  const bool writable = IsWritableName(own);
  // This call also records the name, so it runs once per listed entry, and for unwritable names as
  // well.
  const bool repeat = names_.RepeatsOwnName(own);
  std::string name = own;
  if (!writable || repeat) {
    // `VILE[1` has the base VILE_1; if that is held or handed out, the numbered search starts at
    // VILE_11. A base that is itself unwritable, such as CON, goes straight to the search.
    const std::string base = BaseOf(own);
    // A repeat of a name that follows the rule gets a numbered name: its
    // base would be the name itself, which the first entry holds.
    if (!writable && IsWritableName(base) && names_.TryAssign(base)) {
      name = base;
    } else if (std::optional<std::string> numbered =
                   names_.AssignNumbered(base)) {
      name = std::move(*numbered);
    } else {
      std::string failure;
      AppendEntry(failure, index, own);
      failure +=
          " can be given no name: every numbered name of " + base + " is taken";
      return failure;
    }
    notes += noteStart_;
    AppendEntry(notes, index, own);
    notes += " written as ";
    notes += name;
    if (repeat) {
      notes += ": a repeat";
      // Still the marker before this entry, as the member is updated only at the end: a repeated
      // marker does not name itself.
      if (lastMarker_) {
        notes += ", after the marker ";
        notes += lastMarker_->shown;
        notes += " (entry ";
        AppendNumber(notes, static_cast<std::int64_t>(lastMarker_->index));
        notes += ')';
      }
    }
    notes += '\n';
  }

  list += name;
  list += ',';
  AppendNumber(list, entry.position);
  list += ',';
  AppendNumber(list, cut.size);
  list += "\r\n";
  // The stored size decides, not the cut one: an entry cut to 0 at the end of the file is no
  // marker.
  if (entry.size == 0) lastMarker_ = Marker{index, Shown(own)};
  return std::nullopt;
}

MadeList MakeResourceList(const std::vector<WadEntry>& entries,
                          std::int64_t fileLength, std::string_view noteStart) {
  ResourceListMaker maker(entries.size(), fileLength, noteStart);
  for (const WadEntry& entry : entries) maker.Survey(entry);
  MadeList made;
  std::string notes;
  for (const WadEntry& entry : entries) {
    if (std::optional<std::string> failure =
            maker.Add(entry, made.text, notes)) {
      // Lines and notes gathered so far are dropped, so a failure never comes with a partial list.
      return MadeList{{}, {}, std::move(failure)};
    }
  }
  if (!notes.empty()) made.noteParts.push_back(std::move(notes));
  return made;
}
