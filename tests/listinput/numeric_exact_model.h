// An exact model of the numeric field conversion, kept apart from the
// product code: big integers, rounding by inspecting bits, and a parser that
// works on the text with its blanks removed. The property tests compare the
// product against it.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace model {

// An unsigned integer of any size, little-endian 32-bit limbs, no zero limb
// at the top.
class BigUint {
 public:
  BigUint() = default;
  BigUint(std::uint64_t value);  // NOLINT: numbers convert freely here

  static BigUint Power(std::uint32_t base, int exponent);
  // The digits of a decimal digit string ("" is 0).
  static BigUint FromDecimal(const std::string& digits);

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const;
  bool Bit(int index) const;
  // Whether every bit below `count` is 0.
  bool LowBitsZero(int count) const;
  // The low 64 bits.
  std::uint64_t Low64() const;

  BigUint operator*(const BigUint& other) const;
  BigUint operator+(const BigUint& other) const;
  BigUint operator-(const BigUint& other) const;  // other <= *this
  BigUint operator<<(int shift) const;
  BigUint operator>>(int shift) const;
  friend std::strong_ordering operator<=>(const BigUint& a, const BigUint& b);
  friend bool operator==(const BigUint& a, const BigUint& b) = default;

  // Long division by shifting and subtracting.
  static void Divide(const BigUint& dividend, const BigUint& divisor,
                     BigUint& quotient, BigUint& remainder);

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;
};

// mantissa × 2^exponent.
struct Dyadic {
  BigUint mantissa;
  int exponent = 0;
};

// The nearest value with a mantissa of at most `bits` bits and an exponent
// of at least `lowest_exponent`, ties to even.
Dyadic RoundDyadic(const Dyadic& value, int bits, int lowest_exponent);
// The same for the positive fraction numerator / denominator.
Dyadic RoundFraction(const BigUint& numerator, const BigUint& denominator,
                     int bits, int lowest_exponent);

// 10^power (or 10^-power for negative power) rounded to 64 bits.
Dyadic PowerOfTen64(int power);

// What a conversion gives: an error number, or the value (error 0).
struct ParseOutcome {
  int error = 0;
  double value = 0;
};
struct RoundOutcome {
  int error = 0;
  std::int32_t value = 0;
};

// M × 10^power through the three rounded multiplications and the final
// rounding to a double; error 6 at or above the largest finite double.
ParseOutcome ScaledValue(std::uint64_t mantissa, int power);

ParseOutcome ParseNumber(const std::string& text);
RoundOutcome RoundToInt32(double value);
RoundOutcome FieldToInt32(const std::string& text);

}  // namespace model
