// Extended-precision arithmetic for the decimal conversion: values with a
// 64-bit significand, every result rounded to nearest, ties to even.
//
// Done over integers rather than with `long double`, so that the results are
// the same on every machine and with every compiler flag (the x87 format is
// one possible `long double` among several).
#pragma once

#include <cstdint>

// significand × 2^exponent. The significand has its top bit set, except for
// the value 0 (significand 0). Far wider exponent range than a double, so
// the decimal conversion never leaves it.
struct Extended {
  std::uint64_t significand = 0;
  int exponent = 0;

  friend bool operator==(const Extended&, const Extended&) = default;
};

// An unsigned integer of up to 64 bits, which is always exact.
Extended ExtendedFromInteger(std::uint64_t value);

// The product rounded to nearest, ties to even, to a 64-bit significand.
Extended Multiply(Extended a, Extended b);

// The constants of the power-of-ten scaling: 10^(d × 8^place) for the base-8
// digit d (1..7) at place 0, 1 or 2, or its reciprocal, each the nearest
// 64-bit-significand value of the exact power.
struct PowerOfTenTable {
  // [place][d - 1]
  Extended positive[3][7];
  Extended reciprocal[3][7];
};
const PowerOfTenTable& PowerOfTenConstants();

// value × 10^power: one rounded multiplication per nonzero base-8 digit of
// |power|, lowest digit first. |power| must be below 512.
Extended ScaleByPowerOfTen(Extended value, int power);

// Whether the value is not below the largest finite double.
bool ReachesDoubleMax(Extended value);

// The nearest double, ties to even, denormals and 0 included. The value must
// be below the largest finite double.
double RoundToDouble(Extended value);
