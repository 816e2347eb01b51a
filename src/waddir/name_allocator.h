// Which NAMEs are in use while a list is made, and the search for a
// numbered name. Every entry of the list gets a name no other entry has:
// its own name where that follows the rule and no earlier entry has it;
// else its base (lump_name_rule.h) where that follows the rule and is free;
// else the lowest free numbered name of its base, the base cut to 8
// characters minus the digits followed by the number (THINGS1, LINEDE12).
// Own names that follow the rule are held back from every other entry's
// base and numbered names, also from those of entries before it, so the
// caller passes over the directory twice: HoldOwnName for every listed
// entry, then the naming itself.
//
// Memory: names are kept as 8-byte keys in open-addressed tables sized once
// from the count of entries, so the cost per entry is a few words and no
// allocation per name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NameAllocator {
 public:
  // `entries`: how many names the list may need at most.
  explicit NameAllocator(std::size_t entries);

  // `ownName` follows the rule and belongs to a listed entry.
  void HoldOwnName(std::string_view ownName);

  // Whether an earlier listed entry had `ownName` (any own name, whether it
  // follows the rule or not); the entry asking now counts from then on.
  bool RepeatsOwnName(std::string_view ownName);

  // Hands out `name` (which follows the rule) when no entry holds it or has
  // been given it.
  bool TryAssign(std::string_view name);

  // The lowest free numbered name of `base`, handed out; nullopt when every
  // number of up to 8 digits is in use.
  std::optional<std::string> AssignNumbered(const std::string& base);

 private:
  // Flags beside a writable name's key, in bits that such a key leaves
  // clear (bit 7 of its first three bytes).
  static constexpr std::uint64_t HeldForOwner = 1ull << 7;
  static constexpr std::uint64_t OwnerListed = 1ull << 15;
  static constexpr std::uint64_t Assigned = 1ull << 23;
  static constexpr std::uint64_t FlagBits =
      HeldForOwner | OwnerListed | Assigned;

  // The slot of `key` in `names_`, added empty-flagged when missing.
  std::uint64_t& NameSlot(std::uint64_t key);
  // The next number to try in a family of numbered names.
  std::uint32_t& NextOfFamily(std::uint64_t family, std::uint32_t first);
  void GrowFamilies();
  void GrowStrangers();

  // Writable names: the key with its flags; 0 is an empty slot.
  std::vector<std::uint64_t> names_;
  std::size_t nameCount_ = 0;

  // Own names that break the rule and have been listed, as up to 16 bytes
  // (the longest stored name) in two words.
  std::vector<std::array<std::uint64_t, 2>> strangers_;
  std::size_t strangerCount_ = 0;
  bool emptyNameListed_ = false;

  // A family is every numbered name of one stem with one count of digits:
  // its next number only grows, for a name once handed out stays in use, so
  // no search starts over however many entries share a base.
  struct Family {
    std::uint64_t key = 0;  // 0: empty
    std::uint32_t next = 0;
  };
  std::vector<Family> families_;
  std::size_t familyCount_ = 0;
};
