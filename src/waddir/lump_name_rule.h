// The rule a NAME of the list follows: a name the tool can create on every
// host, with a full stop and any extension of 1 to 3 such characters after
// it. 1 to 8 characters of A-Z, 0-9 and `!#$%&'()-@^_{}~; no `~` before a
// digit (Windows could take it for another file's short name); none of the
// names Windows opens as devices in every folder (CON PRN AUX NUL CLOCK$
// CONIN$ CONOUT$ COM0-COM9 LPT0-LPT9).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t LongestLumpName = 8;

bool IsWritableName(std::string_view name);

// What an own name (the stored name, a-z upper-cased) becomes when it does
// not follow the rule: every character the rule refuses replaced by `_`,
// cut to 8 characters, "_" if nothing is left.
std::string BaseOf(std::string_view ownName);

// A name of 1 to 8 bytes, none of them NUL, as one number (byte i in bits
// 8i to 8i+7), so that sets of names hold numbers, not strings. No name
// gives 0. A writable name leaves bit 7 of every byte clear.
std::uint64_t KeyOf(std::string_view name);
