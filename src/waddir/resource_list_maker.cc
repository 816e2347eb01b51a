#include "waddir/resource_list_maker.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/ascii_text.h"
#include "base/monotonic_arena.h"
#include "base/shown_text.h"
#include "files/file_name.h"
#include "waddir/extraction_reach.h"

namespace {

constexpr std::size_t LongestName = 8;

// The characters a NAME may hold: what both hosts create as they are.
constexpr std::array<bool, 256> MayStandTable = [] {
  std::array<bool, 256> table{};
  for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c : std::string_view("`!#$%&'()-@^_{}~")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool MayStand(char c) { return MayStandTable[static_cast<unsigned char>(c)]; }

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

void AppendNumber(std::string& text, std::int64_t number) {
  std::array<char, 20> digits;
  char* const start = digits.data();
  const char* end = std::to_chars(start, start + digits.size(), number).ptr;
  text.append(start, static_cast<std::size_t>(end - start));
}

std::string NumberedName(std::string_view stem, std::int64_t number) {
  std::string name(stem);
  AppendNumber(name, number);
  return name;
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

  // Only valid names are reserved or given.
  void Reserve(std::string_view name) { uses_[KeyOf(name)].reserved = true; }

  // Gives `name` when it is free: neither given nor reserved.
  bool TryGive(std::string_view name) {
    Use& use = uses_[KeyOf(name)];
    if (use.given || use.reserved) return false;
    use.given = true;
    return true;
  }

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
      const auto [next, added] = nextOfFamily_.try_emplace(family, end / 10);
      std::int64_t& number = next->second;
      // The names of a family differ in their digits alone, which the rule
      // takes all alike: when its first name is not valid (a stem that ends
      // in `~`, or COM or LPT with one digit), none is.
      if (added && !IsValidName(NumberedName(stem, number))) number = end;
      for (; number < end; ++number) {
        std::string name = NumberedName(stem, number);
        if (TryGive(name)) {
          ++number;
          return name;
        }
      }
    }
    return std::nullopt;
  }

 private:
  struct Use {
    bool reserved = false;  // some kept entry's own valid name
    bool given = false;     // as a base or a numbered name
  };
  // A name's entry lives as long as the list is made: the sets take their
  // memory in large blocks and give none back on the way.
  template <typename Value>
  using ArenaMap =
      std::unordered_map<std::uint64_t, Value, std::hash<std::uint64_t>,
                         std::equal_to<std::uint64_t>,
                         ArenaAllocator<std::pair<const std::uint64_t, Value>>>;
  MonotonicArena memory_;
  ArenaMap<Use> uses_{ArenaMap<Use>::allocator_type(memory_)};
  ArenaMap<int> digitsOfBase_{ArenaMap<int>::allocator_type(memory_)};
  ArenaMap<std::int64_t> nextOfFamily_{
      ArenaMap<std::int64_t>::allocator_type(memory_)};
};

// What the naming knows of one own name (the stored name, a-z upper-cased),
// worked out once however many entries have it: a map's lump names repeat
// in every map.
struct OwnName {
  bool valid = false;     // then it is its own base
  bool reserved = false;  // valid, and an entry that has it is kept
  bool taken = false;     // by an earlier kept entry
  std::string base;
  bool baseValid = false;
  std::string shown;  // in quotes, as the notes show it; made when needed
};
using OwnNames = std::unordered_map<std::string, OwnName>;
using OwnNameRef = OwnNames::value_type*;

OwnNameRef FindOwnName(OwnNames& names, const ByteString& storedName) {
  auto [at, added] = names.try_emplace(UpperCaseAscii(storedName));
  if (added) {
    OwnName& own = at->second;
    own.valid = IsValidName(at->first);
    own.base = BaseOf(at->first);
    own.baseValid = IsValidName(own.base);
  }
  return &*at;
}

const std::string& Shown(OwnNameRef own) {
  std::string& shown = own->second.shown;
  if (shown.empty()) {
    shown = "\"" + ShowOutsideText(own->first, ShownForm::PlainBytes) + "\"";
  }
  return shown;
}

enum class Fate { Kept, NegativePosition, NegativeSize, Unreachable };

// What becomes of one directory entry before it is named.
struct Placement {
  OwnNameRef own;
  Fate fate;
  std::int32_t size;  // after the cut
};

// The entry's size cut at the end of the file, or why it is left out.
Placement Place(const WadEntry& entry, OwnNameRef own,
                std::int64_t fileLength) {
  if (entry.position < 0) return {own, Fate::NegativePosition, 0};
  if (entry.size < 0) return {own, Fate::NegativeSize, 0};
  const std::int64_t inFile =
      std::max<std::int64_t>(fileLength - entry.position, 0);
  const std::int64_t size = std::min<std::int64_t>(entry.size, inFile);
  if (!ExtractionReaches(entry.position, size)) {
    return {own, Fate::Unreachable, 0};
  }
  return {own, Fate::Kept, static_cast<std::int32_t>(size)};
}

// "entry 12 \"VILE[1\"": how every note and the failure begin.
void AppendEntry(std::string& text, std::size_t index, OwnNameRef own) {
  text += "entry ";
  AppendNumber(text, static_cast<std::int64_t>(index));
  text += ' ';
  text += Shown(own);
}

// The notes' lines, written straight into parts of whole lines: no string
// of their own, for they may be as many as the entries.
class Notes {
 public:
  Notes(std::string_view lineStart, std::vector<std::string>& parts)
      : lineStart_(lineStart), parts_(parts) {}

  // Begins the line of entry `index`: the part to add the rest of it to,
  // up to its LF.
  std::string& Start(std::size_t index, OwnNameRef own) {
    if (parts_.empty() || parts_.back().size() >= PartSize) {
      // Room for its last line too (a note is at most some 250 bytes after
      // the line start), so that no part is copied as it grows.
      parts_.emplace_back().reserve(PartSize + 1024 + lineStart_.size());
    }
    std::string& part = parts_.back();
    part += lineStart_;
    AppendEntry(part, index, own);
    return part;
  }

 private:
  static constexpr std::size_t PartSize = 65536;
  std::string_view lineStart_;
  std::vector<std::string>& parts_;
};

// The note of a cut size or an entry left out, if it has one.
void NotePlacement(Notes& notes, std::size_t index, const WadEntry& entry,
                   const Placement& placement) {
  if (placement.fate == Fate::Kept && placement.size == entry.size) return;
  std::string& line = notes.Start(index, placement.own);
  switch (placement.fate) {
    case Fate::Kept:
      line += " cut from ";
      AppendNumber(line, entry.size);
      line += " to ";
      AppendNumber(line, placement.size);
      line += " bytes at the end of the file";
      break;
    case Fate::NegativePosition:
      line += " left out: negative position ";
      AppendNumber(line, entry.position);
      break;
    case Fate::NegativeSize:
      line += " left out: negative size ";
      AppendNumber(line, entry.size);
      break;
    case Fate::Unreachable:
      line +=
          " left out: it reaches beyond byte 2147483647, which the "
          "extraction cannot read";
      break;
  }
  line += '\n';
}

// The last kept entry of size 0 before the one being named.
struct Marker {
  std::size_t index;
  OwnNameRef own;
};

// The note of a changed name; a repeat says after which marker it stands.
void NoteName(Notes& notes, std::size_t index, OwnNameRef own,
              std::string_view name, bool repeat,
              const std::optional<Marker>& lastMarker) {
  std::string& line = notes.Start(index, own);
  line += " written as ";
  line += name;
  if (repeat) {
    line += ": a repeat";
    if (lastMarker) {
      line += ", after the marker ";
      line += Shown(lastMarker->own);
      line += " (entry ";
      AppendNumber(line, static_cast<std::int64_t>(lastMarker->index));
      line += ')';
    }
  }
  line += '\n';
}

}  // namespace

MadeList MakeResourceList(const std::vector<WadEntry>& entries,
                          std::int64_t fileLength, std::string_view noteStart) {
  OwnNames ownNames;
  std::vector<Placement> placements;
  placements.reserve(entries.size());
  // An own name that is valid is kept from every other entry's base and
  // numbered names, also from those of entries before it.
  Names names(entries.size());
  for (const WadEntry& entry : entries) {
    const OwnNameRef own = FindOwnName(ownNames, entry.storedName);
    placements.push_back(Place(entry, own, fileLength));
    OwnName& facts = own->second;
    if (placements.back().fate == Fate::Kept && facts.valid &&
        !facts.reserved) {
      names.Reserve(own->first);
      facts.reserved = true;
    }
  }

  MadeList list;
  list.text.reserve(entries.size() * 24);
  Notes notes(noteStart, list.noteParts);
  std::optional<Marker> lastMarker;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const WadEntry& entry = entries[i];
    const Placement& placement = placements[i];
    NotePlacement(notes, i, entry, placement);
    if (placement.fate != Fate::Kept) continue;
    OwnName& own = placement.own->second;
    const bool repeat = std::exchange(own.taken, true);
    std::string_view name = placement.own->first;
    std::optional<std::string> numbered;
    if (!own.valid || repeat) {
      // A valid own name is its own base, and reserved.
      if (!own.valid && own.baseValid && names.TryGive(own.base)) {
        name = own.base;
      } else if ((numbered = names.GiveNumbered(own.base))) {
        name = *numbered;
      } else {
        MadeList failed;
        failed.failure.emplace();
        AppendEntry(*failed.failure, i, placement.own);
        *failed.failure += " can be given no name: every numbered name of " +
                           own.base + " is taken";
        return failed;
      }
      NoteName(notes, i, placement.own, name, repeat, lastMarker);
    }

    list.text += name;
    list.text += ',';
    AppendNumber(list.text, entry.position);
    list.text += ',';
    AppendNumber(list.text, placement.size);
    list.text += "\r\n";
    if (entry.size == 0) lastMarker = Marker{i, placement.own};
  }
  return list;
}
