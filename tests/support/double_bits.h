// A double's bit pattern, for comparing results exactly (std::bit_cast,
// which not every C++20 library offers yet).
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint64_t BitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
