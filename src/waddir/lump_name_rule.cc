/*
 * Tests, repairs and packs short names. The test and the repair share one character table and the
 * tilde condition, but the repair does not look at device names or call IsNormalFileName, so its
 * result still has to pass IsWritableName before use. No state is kept between calls.
 */
#include "waddir/lump_name_rule.h"

#include <array>

#include "base/ascii_text.h"
#include "files/file_name.h"

namespace {

constexpr std::array<bool, 256> AllowedCharacters = [] {
  std::array<bool, 256> table{};
  for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c : std::string_view("`!#$%&'()-@^_{}~")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool IsAllowed(char c) {
  // Where char is signed, a byte from 0x80 up would index below the table without the cast.
  return AllowedCharacters[static_cast<unsigned char>(c)];
}

bool TildeBeforeDigit(std::string_view name, std::size_t i) {
  return name[i] == '~' && i + 1 < name.size() && IsAsciiDigit(name[i + 1]);
}

bool IsDeviceName(std::string_view name) {
  constexpr std::array<std::string_view, 7> Devices = {
      "CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
  for (std::string_view device : Devices) {
    if (name == device) return true;
  }
  return name.size() == 4 &&
         (name.substr(0, 3) == "COM" || name.substr(0, 3) == "LPT") &&
         IsAsciiDigit(name[3]);
}

}  // namespace

bool IsWritableName(std::string_view name) {
  if (name.empty() || name.size() > LongestLumpName) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!IsAllowed(name[i]) || TildeBeforeDigit(name, i)) return false;
  }
  return !IsDeviceName(name) && IsNormalFileName(name);
}

// Device names pass through: CON comes back as CON. `AB~1` becomes AB_1.
std::string BaseOf(std::string_view ownName) {
  std::string base(ownName.substr(0, LongestLumpName));
  for (std::size_t i = 0; i < base.size(); ++i) {
    // The ninth character still decides whether a `~` stands before a digit.
    const bool tilde = ownName[i] == '~' && i + 1 < ownName.size() &&
                       IsAsciiDigit(ownName[i + 1]);
    if (!IsAllowed(base[i]) || tilde) base[i] = '_';
  }
  if (base.empty()) base = "_";
  return base;
}

std::uint64_t KeyOf(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The bytes of AB, 0x41 and 0x42, give 0x4241. A ninth byte would shift by 64, which is
    // undefined.
    key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  return key;
}
