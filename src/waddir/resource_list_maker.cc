#include "waddir/resource_list_maker.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii_text.h"
#include "base/shown_text.h"
#include "files/file_name.h"
#include "waddir/extraction_reach.h"

namespace {

constexpr std::size_t LongestName = 8;

// The characters a NAME may hold: what both hosts create as they are.
bool MayStand(char c) {
  constexpr std::string_view Others = "`!#$%&'()-@^_{}~";
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         Others.find(c) != std::string_view::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole names that Windows opens as devices in every folder.
bool IsDeviceName(std::string_view name) {
  constexpr std::array<std::string_view, 7> Devices = {
      "CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
  for (std::string_view device : Devices) {
    if (name == device) return true;
  }
  // COM0-COM9 and LPT0-LPT9.
  return name.size() == 4 &&
         (name.substr(0, 3) == "COM" || name.substr(0, 3) == "LPT") &&
         IsDigit(name[3]);
}

// A NAME: so that NAME, a full stop and any extension of 1 to 3 characters
// that may stand is a file the tool creates on both hosts. A `~` before a
// digit could be the short name Windows gives another file.
bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > LongestName) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!MayStand(name[i])) return false;
    if (name[i] == '~' && i + 1 < name.size() && IsDigit(name[i + 1])) {
      return false;
    }
  }
  return !IsDeviceName(name) && IsNormalFileName(name);
}

// The own name as one that may stand: every other character a `_`, cut to
// eight.
std::string BaseOf(std::string_view ownName) {
  std::string base(ownName);
  for (std::size_t i = 0; i < base.size(); ++i) {
    const bool tildeBeforeDigit =
        base[i] == '~' && i + 1 < base.size() && IsDigit(base[i + 1]);
    if (!MayStand(base[i]) || tildeBeforeDigit) base[i] = '_';
  }
  if (base.size() > LongestName) base.resize(LongestName);
  if (base.empty()) base = "_";
  return base;
}

std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// A name of 1 to 8 characters, none of them NUL, as one number: the sets of
// names are the list maker's hot path.
std::uint64_t KeyOf(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  return key;
}

// The names given so far and the ones reserved for the entries that keep
// their own, with the numbered names' search.
//
// A numbered name is the base cut to 8 minus the digits, then the number.
// Every base cut to the same stem with the same count of digits shares one
// family of names, and a name once given stays given; so each family keeps
// the lowest number it has not yet found given (or invalid), and each base
// the count of digits it has reached. No search starts over, however many
// entries share a name or a family, and every base still gets the lowest
// number that is free.
class Names {
 public:
  explicit Names(std::size_t entries) { uses_.reserve(entries); }

  // Only valid names are given, reserved or asked about.
  void Reserve(std::string_view name) { uses_[KeyOf(name)].reserved = true; }
  bool IsGiven(std::string_view name) const {
    const auto use = uses_.find(KeyOf(name));
    return use != uses_.end() && use->second.given;
  }
  bool IsFree(std::string_view name) const {
    const auto use = uses_.find(KeyOf(name));
    return use == uses_.end() || (!use->second.given && !use->second.reserved);
  }
  void Give(std::string_view name) { uses_[KeyOf(name)].given = true; }

  // The lowest free numbered name of `base`, given; nullopt when every
  // number up to 8 digits is used.
  std::optional<std::string> GiveNumbered(const std::string& base) {
    int& digits = digitsOfBase_.try_emplace(KeyOf(base), 1).first->second;
    for (; digits <= static_cast<int>(LongestName); ++digits) {
      const std::string stem =
          base.substr(0, LongestName - static_cast<std::size_t>(digits));
      const std::int64_t end = PowerOfTen(digits);
      // The stem has at most 7 characters: the count of digits goes in the
      // eighth byte.
      const std::uint64_t family = KeyOf(stem) | std::uint64_t(digits)
                                                     << (8 * (LongestName - 1));
      std::int64_t& number =
          nextOfFamily_.try_emplace(family, end / 10).first->second;
      // A stem that ends in `~` puts it before a digit: no name of the
      // family is valid.
      if (!stem.empty() && stem.back() == '~') number = end;
      for (; number < end; ++number) {
        std::string name = stem + std::to_string(number);
        if (IsValidName(name) && IsFree(name)) {
          ++number;
          Give(name);
          return name;
        }
      }
    }
    return std::nullopt;
  }

 private:
  struct Use {
    bool reserved = false;  // some entry's own valid name
    bool given = false;
  };
  std::unordered_map<std::uint64_t, Use> uses_;
  std::unordered_map<std::uint64_t, int> digitsOfBase_;
  std::unordered_map<std::uint64_t, std::int64_t> nextOfFamily_;
};

// What becomes of one directory entry before it is named.
struct Placement {
  bool kept = false;
  std::int32_t size = 0;  // after the cut
  std::string ownName;    // the stored name, a-z upper-cased
  std::string note;       // why it is left out, or how it was cut
};

std::string Shown(std::string_view name) {
  return "\"" + ShowOutsideText(name, ShownForm::PlainBytes) + "\"";
}

std::string EntryText(std::size_t index, std::string_view ownName) {
  return "entry " + std::to_string(index) + " " + Shown(ownName);
}

// The entry's size cut at the end of the file, or why it is left out.
Placement Place(std::size_t index, const WadEntry& entry,
                std::int64_t fileLength) {
  Placement placement;
  placement.ownName = UpperCaseAscii(entry.storedName);
  auto what = [&] { return EntryText(index, placement.ownName); };
  if (entry.position < 0) {
    placement.note = what() + " left out: negative position " +
                     std::to_string(entry.position);
    return placement;
  }
  if (entry.size < 0) {
    placement.note =
        what() + " left out: negative size " + std::to_string(entry.size);
    return placement;
  }
  const std::int64_t inFile =
      std::max<std::int64_t>(fileLength - entry.position, 0);
  const std::int64_t size = std::min<std::int64_t>(entry.size, inFile);
  if (!ExtractionReaches(entry.position, size)) {
    placement.note = what() +
                     " left out: it reaches beyond byte 2147483647, which "
                     "the extraction cannot read";
    return placement;
  }
  if (size < entry.size) {
    placement.note = what() + " cut from " + std::to_string(entry.size) +
                     " to " + std::to_string(size) +
                     " bytes at the end of the file";
  }
  placement.kept = true;
  placement.size = static_cast<std::int32_t>(size);
  return placement;
}

}  // namespace

MadeList MakeResourceList(const std::vector<WadEntry>& entries,
                          std::int64_t fileLength) {
  std::vector<Placement> placements;
  placements.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    placements.push_back(Place(i, entries[i], fileLength));
  }

  // An own name that is valid is kept from every other entry's base and
  // numbered names, also from those of entries before it.
  Names names(entries.size());
  for (const Placement& placement : placements) {
    if (placement.kept && IsValidName(placement.ownName)) {
      names.Reserve(placement.ownName);
    }
  }

  MadeList list;
  list.text.reserve(entries.size() * 24);
  // The invalid own names seen so far, for telling a repeat (a valid one
  // is a repeat when it is given already); and the last marker.
  std::unordered_set<std::string_view> invalidSeen;
  std::optional<std::size_t> lastMarker;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const Placement& placement = placements[i];
    if (!placement.note.empty()) list.notes.push_back(placement.note);
    if (!placement.kept) continue;
    std::string name = placement.ownName;
    const bool ownValid = IsValidName(name);
    const bool repeat = ownValid
                            ? names.IsGiven(name)
                            : !invalidSeen.insert(placement.ownName).second;
    if (ownValid && !repeat) {
      names.Give(name);
    } else {
      name = BaseOf(placement.ownName);
      if (IsValidName(name) && names.IsFree(name)) {
        names.Give(name);
      } else if (std::optional<std::string> numbered =
                     names.GiveNumbered(name)) {
        name = *numbered;
      } else {
        MadeList failed;
        failed.failure = EntryText(i, placement.ownName) +
                         " can be given no name: every numbered name of " +
                         name + " is taken";
        return failed;
      }
      std::string note =
          EntryText(i, placement.ownName) + " written as " + name;
      if (repeat) {
        note += ": a repeat";
        if (lastMarker) {
          note += ", after the marker " +
                  Shown(placements[*lastMarker].ownName) + " (entry " +
                  std::to_string(*lastMarker) + ")";
        }
      }
      list.notes.push_back(std::move(note));
    }

    list.text += name + "," + std::to_string(entries[i].position) + "," +
                 std::to_string(placement.size) + "\r\n";
    if (entries[i].size == 0) lastMarker = i;
  }
  return list;
}
