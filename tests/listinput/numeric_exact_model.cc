/*
 * Turns field text into a double, and a double into a 32-bit integer, with failures returned as
 * the numbers 6 and 13. ParseNumber cuts a window from the text and hands it to the radix or the
 * decimal parser. The decimal one reduces the text to 19 digits and a power of ten, which
 * ScaledValue multiplies out from a table of rounded powers. Each of these roundings goes through
 * RoundDyadic, which works on big integers and looks at the dropped bits directly. The table,
 * built on first use, is the only state that outlives a call.
 */
#include "listinput/numeric_exact_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace model {

// ---- BigUint ----

BigUint::BigUint(std::uint64_t value) {
  // Zero pushes no limb, and the empty vector is the one form of zero that IsZero recognises.
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

// Restores the rule that the top limb is nonzero. BitLength, IsZero and the comparison all rely on
// it, so arithmetic that may leave high zeros has to end here.
void BigUint::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

BigUint BigUint::Power(std::uint32_t base, int exponent) {
  BigUint result = 1;
  for (int i = 0; i < exponent; ++i) result = result * BigUint(base);
  return result;
}

BigUint BigUint::FromDecimal(const std::string& digits) {
  BigUint result;
  for (char c : digits) {
    if (c < '0' || c > '9') throw std::invalid_argument("not a digit");
    result =
        result * BigUint(10) + BigUint(static_cast<std::uint64_t>(c - '0'));
  }
  return result;
}

int BigUint::BitLength() const {
  if (limbs_.empty()) return 0;
  // Stops only because the top limb has a set bit. For 2^32 the limbs are {0, 1}: top falls to 1
  // and the result is 32 + 1 = 33.
  int top = 32;
  while (((limbs_.back() >> (top - 1)) & 1) == 0) --top;
  return static_cast<int>(32 * (limbs_.size() - 1)) + top;
}

bool BigUint::Bit(int index) const {
  if (index < 0) return false;
  const std::size_t limb = static_cast<std::size_t>(index) / 32;
  return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
}

bool BigUint::LowBitsZero(int count) const {
  for (int i = 0; i < count; ++i) {
    if (Bit(i)) return false;
  }
  return true;
}

std::uint64_t BigUint::Low64() const {
  std::uint64_t low = 0;
  if (limbs_.size() > 0) low |= limbs_[0];
  if (limbs_.size() > 1) low |= std::uint64_t{limbs_[1]} << 32;
  return low;
}

BigUint BigUint::operator*(const BigUint& other) const {
  BigUint product;
  if (IsZero() || other.IsZero()) return product;
  // A product of n and m limbs never needs more than n + m.
  product.limbs_.assign(limbs_.size() + other.limbs_.size(), 0);
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
      // Cannot overflow: (2^32 - 1)^2 plus two further values of 2^32 - 1 is exactly 2^64 - 1.
      const std::uint64_t t = std::uint64_t{limbs_[i]} * other.limbs_[j] +
                              product.limbs_[i + j] + carry;
      product.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    // Earlier rows reached only the limb below this one, so the carry is stored rather than added.
    product.limbs_[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  product.Trim();
  return product;
}

BigUint BigUint::operator+(const BigUint& other) const {
  BigUint sum;
  const std::size_t n = std::max(limbs_.size(), other.limbs_.size());
  sum.limbs_.assign(n + 1, 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t t = carry + (i < limbs_.size() ? limbs_[i] : 0) +
                            (i < other.limbs_.size() ? other.limbs_[i] : 0);
    sum.limbs_[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  sum.limbs_[n] = static_cast<std::uint32_t>(carry);
  sum.Trim();
  return sum;
}

BigUint BigUint::operator-(const BigUint& other) const {
  BigUint difference = *this;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < difference.limbs_.size(); ++i) {
    // Signed arithmetic lets a negative t show that a borrow is needed. A borrow out of the top
    // limb would be lost, hence the condition that other is not larger.
    std::int64_t t = std::int64_t{difference.limbs_[i]} - borrow -
                     (i < other.limbs_.size() ? other.limbs_[i] : 0);
    borrow = t < 0 ? 1 : 0;
    if (t < 0) t += std::int64_t{1} << 32;
    difference.limbs_[i] = static_cast<std::uint32_t>(t);
  }
  difference.Trim();
  return difference;
}

BigUint BigUint::operator<<(int shift) const {
  if (IsZero() || shift == 0) return *this;
  BigUint result;
  const int whole = shift / 32;
  const int part = shift % 32;
  // The extra limb takes the bits pushed out of the top one. For 1 << 33, whole and part are both
  // 1 and the limbs become {0, 2}. The shift must not be negative.
  result.limbs_.assign(limbs_.size() + whole + 1, 0);
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t t = std::uint64_t{limbs_[i]} << part;
    result.limbs_[i + whole] |= static_cast<std::uint32_t>(t);
    result.limbs_[i + whole + 1] |= static_cast<std::uint32_t>(t >> 32);
  }
  result.Trim();
  return result;
}

BigUint BigUint::operator>>(int shift) const {
  BigUint result;
  const std::size_t whole = static_cast<std::size_t>(shift) / 32;
  const int part = shift % 32;
  if (whole >= limbs_.size()) return result;
  result.limbs_.assign(limbs_.size() - whole, 0);
  for (std::size_t i = 0; i < result.limbs_.size(); ++i) {
    std::uint64_t t = limbs_[i + whole] >> part;
    if (part != 0 && i + whole + 1 < limbs_.size()) {
      // The next limb supplies the upper bits; whatever lands above bit 31 is cut by the cast
      // below.
      t |= std::uint64_t{limbs_[i + whole + 1]} << (32 - part);
    }
    result.limbs_[i] = static_cast<std::uint32_t>(t);
  }
  result.Trim();
  return result;
}

std::strong_ordering operator<=>(const BigUint& a, const BigUint& b) {
  // With no zero limbs on top, the longer number is the larger one.
  if (a.limbs_.size() != b.limbs_.size()) {
    return a.limbs_.size() <=> b.limbs_.size();
  }
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

void BigUint::Divide(const BigUint& dividend, const BigUint& divisor,
                     BigUint& quotient, BigUint& remainder) {
  if (divisor.IsZero()) throw std::invalid_argument("division by zero");
  // The outputs are written before the inputs are last read, so quotient must be a different
  // object from both inputs, and remainder from divisor.
  quotient = BigUint();
  remainder = dividend;
  if (dividend < divisor) return;
  // Before each step remainder < divisor × 2^(shift + 1), so one subtraction per shift is enough.
  // For 13 / 3 the shifts run 2, 1, 0: 12 is taken out at shift 2, then 6 and 3 do not fit, which
  // leaves quotient 4 and remainder 1.
  for (int shift = dividend.BitLength() - divisor.BitLength(); shift >= 0;
       --shift) {
    const BigUint step = divisor << shift;
    if (remainder >= step) {
      remainder = remainder - step;
      quotient = quotient + (BigUint(1) << shift);
    }
  }
}

// ---- Rounding ----

Dyadic RoundDyadic(const Dyadic& value, int bits, int lowest_exponent) {
  if (value.mantissa.IsZero()) return {};
  // value lies in [2^top, 2^(top + 1)).
  const int top = value.mantissa.BitLength() - 1 + value.exponent;
  // The floor takes over for tiny values, which then keep fewer bits. With 53 bits and floor
  // -1074, 3 × 2^-1075 drops one bit, a tie above an odd 1, and becomes 2 × 2^-1074.
  const int exponent = std::max(top - bits + 1, lowest_exponent);
  const int drop = exponent - value.exponent;
  // The mantissa is returned as it came, so it can have fewer than `bits` bits.
  if (drop <= 0) return value;  // already exact
  BigUint kept = value.mantissa >> drop;
  const bool half = value.mantissa.Bit(drop - 1);
  const bool beyond_half = !value.mantissa.LowBitsZero(drop - 1);
  // `half` is the highest dropped bit and `beyond_half` says whether anything below it is set. An
  // exact half goes up only when the kept part is odd.
  if (half && (beyond_half || kept.Bit(0))) kept = kept + BigUint(1);
  Dyadic rounded{kept, exponent};
  // With three bits, 7 + 1 = 8 needs four; halving it loses only a zero bit.
  if (kept.BitLength() > bits) {  // rounded up to a power of two
    rounded.mantissa = kept >> 1;
    ++rounded.exponent;
  }
  return rounded;
}

Dyadic RoundFraction(const BigUint& numerator, const BigUint& denominator,
                     int bits, int lowest_exponent) {
  // Scale so that the integer quotient has `bits` + 2 bits or more, then
  // fold the remainder into one sticky bit below them.
  const int scale =
      bits + 2 - (numerator.BitLength() - denominator.BitLength()) + 1;
  BigUint quotient, remainder;
  if (scale >= 0) {
    BigUint::Divide(numerator << scale, denominator, quotient, remainder);
  } else {
    // Reached when the numerator is much longer. 10^448 over 1 has 1489 bits against 1, so for 64
    // bits scale is 67 - 1488 = -1421.
    BigUint::Divide(numerator, denominator << -scale, quotient, remainder);
  }
  // quotient × 2^-scale ≤ value < (quotient + 1) × 2^-scale; a nonzero
  // remainder becomes a 1 in a new lowest bit, which settles ties exactly.
  Dyadic sticky{(quotient << 1) + BigUint(remainder.IsZero() ? 0 : 1),
                -scale - 1};
  return RoundDyadic(sticky, bits, lowest_exponent);
}

Dyadic PowerOfTen64(int power) {
  const BigUint exact = BigUint::Power(10, power < 0 ? -power : power);
  constexpr int kNoLimit = -1000000;
  // Whole powers also go through the division, by 1, because its quotient is longer than 64 bits
  // and so rounds to a full 64-bit mantissa. RoundDyadic alone would leave 10 as a four-bit
  // mantissa.
  return power >= 0 ? RoundFraction(exact, 1, 64, kNoLimit)
                    : RoundFraction(1, exact, 64, kNoLimit);
}

namespace {

// Far below the exponents that arise here, so only the bit count limits the rounding.
constexpr int kNoLimit = -1000000;

// The power-of-ten constants, computed once.
const Dyadic& Constant(int power) {
  static const std::vector<Dyadic> table = [] {
    std::vector<Dyadic> t;
    for (int p = -448; p <= 448; ++p) {
      // ScaledValue asks only for digit × 1, × 8 or × 64 with digits up to 7, so the largest power
      // is 448 and the other slots stay as unused zeros that keep the index simple.
      t.push_back(p % 8 == 0 || (p > -8 && p < 8) ? PowerOfTen64(p) : Dyadic{});
    }
    return t;
  }();
  return table.at(static_cast<std::size_t>(power + 448));
}

double ToDouble(const Dyadic& value) {
  // The mantissa has at most 53 bits here, so both steps are exact.
  return std::ldexp(static_cast<double>(value.mantissa.Low64()),
                    value.exponent);
}

bool AtLeastDoubleMax(const Dyadic& value) {
  // (2^53 - 1) × 2^971
  const BigUint max_mantissa = (BigUint(1) << 53) - BigUint(1);
  // Shifts whichever side has the larger exponent, so that both shifts are non-negative and the
  // comparison is exact.
  if (value.exponent >= 971) {
    return (value.mantissa << (value.exponent - 971)) >= max_mantissa;
  }
  return value.mantissa >= (max_mantissa << (971 - value.exponent));
}

}  // namespace

ParseOutcome ScaledValue(std::uint64_t mantissa, int power) {
  Dyadic x = RoundDyadic({BigUint(mantissa), 0}, 64, kNoLimit);
  const int sign = power < 0 ? -1 : 1;
  int rest = power * sign;
  // Takes the octal digits of the power, lowest first. -20 is -(4 + 2 × 8), so x is multiplied by
  // 10^-4 and then by 10^-16. Each product is rounded, so changing the order or merging steps can
  // change the last bit. Powers of 512 and beyond would run off the table.
  for (int place = 1; rest != 0; place *= 8, rest /= 8) {
    const int digit = rest % 8;
    if (digit == 0) continue;
    const Dyadic& c = Constant(sign * digit * place);
    x = RoundDyadic({x.mantissa * c.mantissa, x.exponent + c.exponent}, 64,
                    kNoLimit);
  }
  // The value is below 2^(bit length + exponent), so a sum up to 1020 cannot reach the limit near
  // 2^1024 and skips the big comparison.
  if (!x.mantissa.IsZero() && x.mantissa.BitLength() + x.exponent > 1020 &&
      AtLeastDoubleMax(x)) {
    return {6, 0};
  }
  return {0, ToDouble(RoundDyadic(x, 53, -1074))};
}

// ---- Parsing ----

namespace {

bool Among(char c, std::string_view set) {
  return c != '\0' && set.find(c) != set.npos;
}

// The longest run of bytes from `set` at position i of s.
std::string Run(const std::string& s, std::size_t& i, std::string_view set) {
  // Leaves i on the first byte outside the set, where the caller goes on reading; the run may be
  // empty.
  const std::size_t start = i;
  while (i < s.size() && Among(s[i], set)) ++i;
  return s.substr(start, i - start);
}

std::string WithoutLeadingZeros(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "" : digits.substr(first);
}

ParseOutcome ParseRadix(const std::string& w) {
  std::size_t i = 1;
  int base = 8;
  std::string_view digit_set = "01234567";
  if (i < w.size() && Among(w[i], "Hh")) {
    base = 16;
    digit_set = "0123456789abcdefABCDEF";
    ++i;
  } else if (i < w.size() && Among(w[i], "Oo")) {
    ++i;
  }
  bool negative = false;
  // A sign is accepted, but below only a zero value may be negative.
  if (i < w.size() && Among(w[i], "+-")) negative = w[i++] == '-';
  const std::string digits = Run(w, i, digit_set);
  BigUint value;
  for (char c : digits) {
    // Setting bit 0x20 turns capitals into small letters: 'F' becomes 'f', which gives 15.
    const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * BigUint(static_cast<std::uint64_t>(base)) +
            BigUint(static_cast<std::uint64_t>(d));
  }
  // Tested before the suffix, so a value over 32 bits gives 6 even when '%' follows.
  if (value > BigUint(0xFFFFFFFFu)) return {6, 0};
  const char suffix = i < w.size() && Among(w[i], "!#%&@") ? w[i] : '\0';
  if (negative && !value.IsZero()) return {6, 0};
  const std::uint64_t v = value.Low64();
  // Up to 0xFFFF the digits are read as a signed 16-bit number unless '&' follows: &HFFFF is -1
  // but &HFFFF& is 65535. Larger values are read as signed 32-bit.
  const bool short_reading = v <= 0xFFFF && suffix != '&';
  if (suffix == '%' && !short_reading) return {13, 0};
  if (suffix == '&' && v > 0x7FFFFFFF) return {13, 0};
  const std::int64_t reading =
      short_reading
          ? (v >= 0x8000 ? std::int64_t(v) - 0x10000 : std::int64_t(v))
          : (v >= 0x80000000u ? std::int64_t(v) - 0x100000000
                              : std::int64_t(v));
  return {0, static_cast<double>(reading)};
}

ParseOutcome ParseDecimal(const std::string& window) {
  // Blanks are ignored up to the end of the number, and nothing after the
  // end matters, so they can go first.
  std::string s;
  for (char c : window) {
    if (!Among(c, " \t\n\r")) s += c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && Among(s[i], "+-")) negative = s[i++] == '-';
  const std::string whole = Run(s, i, "0123456789");
  bool point = false;
  std::string fraction;
  if (i < s.size() && s[i] == '.') {
    point = true;
    ++i;
    fraction = Run(s, i, "0123456789");
  }
  bool exponent_letter = false;
  int exponent = 0;
  if (i < s.size() && Among(s[i], "EeDd")) {
    exponent_letter = true;
    ++i;
    bool exponent_negative = false;
    if (i < s.size() && Among(s[i], "+-")) exponent_negative = s[i++] == '-';
    const std::string digits = WithoutLeadingZeros(Run(s, i, "0123456789"));
    // Six or more digits skip stoi, which would throw on very long ones; five digits such as 99999
    // are capped at 32767.
    exponent = digits.size() > 5
                   ? 32767
                   : std::min(32767, digits.empty() ? 0 : std::stoi(digits));
    if (exponent_negative) exponent = -exponent;
  }
  const char suffix = i < s.size() && Among(s[i], "!#%&@") ? s[i] : '\0';

  ParseOutcome outcome;
  const std::string significant = WithoutLeadingZeros(whole + fraction);
  if (!significant.empty()) {
    const std::string whole_significant = WithoutLeadingZeros(whole);
    // Places the decimal point relative to the first significant digit. "0.00123" gives -2, so
    // kept is 1230000000000000000 and power is -2 - 19 = -21.
    const int before_point =
        !whole_significant.empty()
            ? static_cast<int>(whole_significant.size())
            : -static_cast<int>(fraction.size() -
                                WithoutLeadingZeros(fraction).size());
    // Digits after the 19th are cut, not rounded. Nineteen digits always fit in 64 bits.
    std::string kept = significant.substr(0, 19);
    kept.resize(19, '0');
    // Clamping does not change the outcome. kept is at least 10^18, so power 314 already
    // overflows, and it is below 10^19, so power -346 already rounds to zero. It also keeps
    // ScaledValue inside its table.
    const int power = std::clamp(exponent + before_point - 19, -346, 314);
    outcome = ScaledValue(std::stoull(kept), power);
    // A range error wins over a suffix error: "1E999%" gives 6, not 13.
    if (outcome.error != 0) return outcome;
  }
  // Zero is negated too, so "-0" gives negative zero.
  if (negative) outcome.value = -outcome.value;

  const double v = outcome.value;
  const bool integer_text = !point && !exponent_letter;
  bool fits = true;
  if (suffix == '%') fits = integer_text && v >= -32768 && v <= 32767;
  if (suffix == '&') {
    fits = integer_text && v >= -2147483648.0 && v <= 2147483647.0;
  }
  if (suffix == '@') {
    // Checks all the digits as a count of ten-thousandths, since a double could not tell the
    // limits apart: 922337203685477.5807 fits, and .5808 fits only with a minus. The length test
    // comes first so that Power gets no negative exponent.
    fits = !exponent_letter && fraction.size() <= 4 &&
           BigUint::FromDecimal(whole + fraction) *
                   BigUint::Power(10, 4 - static_cast<int>(fraction.size())) <=
               (BigUint(1) << 63) - BigUint(negative ? 0 : 1);
  }
  if (!fits) return {13, 0};
  return outcome;
}

}  // namespace

ParseOutcome ParseNumber(const std::string& text) {
  // Carriage return is not skipped here, so a text starting with one takes the decimal path even
  // if '&' follows.
  const std::size_t start = text.find_first_not_of(std::string_view(" \t\n"));
  if (start == std::string::npos) return {0, 0};
  // The 128 bytes count from the first non-blank and include inner blanks, which are removed only
  // later.
  const std::string window = text.substr(start, 128);
  return window[0] == '&' ? ParseRadix(window) : ParseDecimal(window);
}

RoundOutcome RoundToInt32(double value) {
  if (std::isnan(value) || std::isinf(value)) return {6, 0};
  // value = ±mantissa × 2^exponent with an integer mantissa.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const std::uint64_t mantissa =
      static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  if (exponent > 0) return {6, 0};  // at least 2^53
  // With 1000 bits allowed, only the exponent floor of 0 matters, so this rounds to an integer:
  // 2.5 becomes 2 and 3.5 becomes 4.
  const Dyadic nearest = RoundDyadic({BigUint(mantissa), exponent}, 1000, 0);
  const std::int64_t magnitude =
      static_cast<std::int64_t>(nearest.mantissa.Low64() << nearest.exponent);
  const std::int64_t rounded = value < 0 ? -magnitude : magnitude;
  // Tested after rounding, so 2147483647.25 fits while 2147483647.5 goes up to 2147483648 and
  // fails.
  if (rounded < -2147483648LL || rounded > 2147483647LL) return {6, 0};
  return {0, static_cast<std::int32_t>(rounded)};
}

RoundOutcome FieldToInt32(const std::string& text) {
  const ParseOutcome parsed = ParseNumber(text);
  if (parsed.error != 0) return {parsed.error, 0};
  return RoundToInt32(parsed.value);
}

}  // namespace model
