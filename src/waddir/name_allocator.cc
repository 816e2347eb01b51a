#include "waddir/name_allocator.h"

#include <bit>
#include <utility>

#include "waddir/lump_name_rule.h"

namespace {

// Fibonacci hashing: the high bits of the product mix every byte of the
// key, and a table of 2^bits slots takes the top `bits` of them.
std::size_t SlotOf(std::uint64_t key, std::size_t slots) {
  const int bits = std::countr_zero(slots);
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// The slot of a name: its last character is added to the hash of the rest,
// so that names that differ only there (THI10000 to THI10009, which the
// numbered search hands out one after the other) lie side by side, in one
// or two cache lines rather than ten.
std::size_t NameSlotOf(std::uint64_t key, std::size_t slots) {
  const int last = (63 - std::countl_zero(key)) / 8 * 8;
  const std::uint64_t lastCharacter = key >> last;
  const std::uint64_t rest = key & ~(std::uint64_t{0xFF} << last);
  return (SlotOf(rest, slots) + static_cast<std::size_t>(lastCharacter)) &
         (slots - 1);
}

// Slots for `count` keys at a load of at most three quarters: a power of
// two, so that probing wraps with a mask.
std::size_t SlotsFor(std::size_t count) {
  return std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
}

bool TooFull(std::size_t count, std::size_t slots) {
  return (count + 1) * 4 > slots * 3;
}

std::uint32_t PowerOfTen(std::size_t exponent) {
  std::uint32_t power = 1;
  for (std::size_t i = 0; i < exponent; ++i) power *= 10;
  return power;
}

std::string NumberedName(std::string_view stem, std::uint32_t number) {
  return std::string(stem) + std::to_string(number);
}

std::array<std::uint64_t, 2> LongKeyOf(std::string_view name) {
  return {KeyOf(name.substr(0, 8)),
          name.size() > 8 ? KeyOf(name.substr(8, 8)) : 0};
}

}  // namespace

NameAllocator::NameAllocator(std::size_t entries)
    : names_(SlotsFor(entries), 0), families_(16) {}

std::uint64_t& NameAllocator::NameSlot(std::uint64_t key) {
  // Every writable name of the list is one entry's, and `names_` was sized
  // for all of them; it grows only past what the caller announced.
  if (TooFull(nameCount_, names_.size())) {
    std::vector<std::uint64_t> old(names_.size() * 2, 0);
    old.swap(names_);
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t at = NameSlotOf(slot & ~FlagBits, names_.size());
      while (names_[at] != 0) at = (at + 1) & (names_.size() - 1);
      names_[at] = slot;
    }
  }
  const std::size_t mask = names_.size() - 1;
  for (std::size_t at = NameSlotOf(key, names_.size());; at = (at + 1) & mask) {
    std::uint64_t& slot = names_[at];
    if ((slot & ~FlagBits) == key) return slot;
    if (slot == 0) {
      ++nameCount_;
      slot = key;
      return slot;
    }
  }
}

void NameAllocator::HoldOwnName(std::string_view ownName) {
  NameSlot(KeyOf(ownName)) |= HeldForOwner;
}

bool NameAllocator::RepeatsOwnName(std::string_view ownName) {
  if (IsWritableName(ownName)) {
    std::uint64_t& slot = NameSlot(KeyOf(ownName));
    // Handed out already: only if the WAD changed between the two passes,
    // and this name was not held then. Its entry gets a name of its own as
    // a repeat does, so that no two entries share one.
    const bool repeat = (slot & (OwnerListed | Assigned)) != 0;
    slot |= OwnerListed;
    return repeat;
  }
  // The empty name's key would be the empty slot's.
  if (ownName.empty()) return std::exchange(emptyNameListed_, true);
  if (TooFull(strangerCount_, strangers_.size())) GrowStrangers();
  const std::array<std::uint64_t, 2> key = LongKeyOf(ownName);
  const std::size_t mask = strangers_.size() - 1;
  for (std::size_t at = SlotOf(key[0] ^ (key[1] * 31), strangers_.size());;
       at = (at + 1) & mask) {
    std::array<std::uint64_t, 2>& slot = strangers_[at];
    if (slot == key) return true;
    if (slot[0] == 0) {
      slot = key;
      ++strangerCount_;
      return false;
    }
  }
}

void NameAllocator::GrowStrangers() {
  std::vector<std::array<std::uint64_t, 2>> old(
      std::max<std::size_t>(16, strangers_.size() * 2));
  old.swap(strangers_);
  const std::size_t mask = strangers_.size() - 1;
  for (const auto& key : old) {
    if (key[0] == 0) continue;
    std::size_t at = SlotOf(key[0] ^ (key[1] * 31), strangers_.size());
    while (strangers_[at][0] != 0) at = (at + 1) & mask;
    strangers_[at] = key;
  }
}

bool NameAllocator::TryAssign(std::string_view name) {
  std::uint64_t& slot = NameSlot(KeyOf(name));
  if ((slot & (HeldForOwner | Assigned)) != 0) return false;
  slot |= Assigned;
  return true;
}

void NameAllocator::GrowFamilies() {
  std::vector<Family> old(families_.size() * 2);
  old.swap(families_);
  const std::size_t mask = families_.size() - 1;
  for (const Family& family : old) {
    if (family.key == 0) continue;
    std::size_t at = SlotOf(family.key, families_.size());
    while (families_[at].key != 0) at = (at + 1) & mask;
    families_[at] = family;
  }
}

std::uint32_t& NameAllocator::NextOfFamily(std::uint64_t family,
                                           std::uint32_t first) {
  if (TooFull(familyCount_, families_.size())) GrowFamilies();
  const std::size_t mask = families_.size() - 1;
  for (std::size_t at = SlotOf(family, families_.size());;
       at = (at + 1) & mask) {
    Family& slot = families_[at];
    if (slot.key == family) return slot.next;
    if (slot.key == 0) {
      ++familyCount_;
      slot = {family, first};
      return slot.next;
    }
  }
}

std::optional<std::string> NameAllocator::AssignNumbered(
    const std::string& base) {
  // The families of a base are tried from one digit up; one that has run
  // out stays so, and costs one look-up. At most eight per call.
  for (std::size_t digits = 1; digits <= LongestLumpName; ++digits) {
    const std::string stem = base.substr(0, LongestLumpName - digits);
    const std::uint32_t end = PowerOfTen(digits);
    // The stem has at most 7 characters: the count of digits goes in the
    // eighth byte, and no family's key is 0.
    const std::uint64_t family =
        KeyOf(stem) | std::uint64_t{digits} << (8 * (LongestLumpName - 1));
    const std::size_t before = familyCount_;
    std::uint32_t& number = NextOfFamily(family, end / 10);
    // The names of a family differ in their digits alone, which the rule
    // takes all alike: when the first is not writable (a stem that ends in
    // `~`, or COM or LPT with one digit), none is.
    if (familyCount_ != before && !IsWritableName(NumberedName(stem, number))) {
      number = end;
    }
    for (; number < end; ++number) {
      std::string name = NumberedName(stem, number);
      if (TryAssign(name)) {
        ++number;
        return name;
      }
    }
  }
  return std::nullopt;
}
