#include "listinput/numeric_field.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/ascii_text.h"
#include "base/run_time_error.h"
#include "listinput/extended_float.h"

namespace {

// Only this many bytes after the leading blanks take part.
constexpr std::size_t WindowLength = 128;
// Significant decimal digits kept in the mantissa; later ones only count
// for the magnitude.
constexpr int MantissaDigits = 19;
// The exponent value stops growing here while its digits are read.
constexpr int ExponentCap = 32767;
// The power of ten is clamped to this range: below it every mantissa gives
// 0, above it every mantissa overflows, and the clamped power always has
// three base-8 digits at most.
constexpr int LowestPower = -346;
constexpr int HighestPower = 314;

bool IsLeadingBlank(unsigned char byte) {
  return IsFieldBlank(static_cast<char>(byte));
}
// Inside a decimal number a CR is ignored too.
bool IsDecimalBlank(unsigned char byte) {
  return IsLeadingBlank(byte) || byte == '\r';
}

// The value of a digit in base 8 or 16, or -1 when it is none.
int RadixDigit(unsigned char byte, unsigned base) {
  int digit = -1;
  if (IsAsciiDigit(static_cast<char>(byte))) {
    digit = byte - '0';
  } else if (byte >= 'A' && byte <= 'F') {
    digit = byte - 'A' + 10;
  } else if (byte >= 'a' && byte <= 'f') {
    digit = byte - 'a' + 10;
  }
  return digit < static_cast<int>(base) ? digit : -1;
}

// The bytes of a text that take part, read front to back.
class Cursor {
 public:
  explicit Cursor(const ByteString& text) : text_(text) {
    while (pos_ < text.size() && IsLeadingBlank(ByteAt(text, pos_))) ++pos_;
    end_ = std::min(text.size(), pos_ + WindowLength);
  }
  bool AtEnd() const { return pos_ == end_; }
  // The current byte; 0 at the end (no byte of interest is 0).
  unsigned char Peek() const { return AtEnd() ? 0 : ByteAt(text_, pos_); }
  void Advance() { ++pos_; }
  // Takes the current byte when it is one of `bytes`.
  bool Take(std::string_view bytes) {
    if (AtEnd() || bytes.find(static_cast<char>(Peek())) == bytes.npos) {
      return false;
    }
    ++pos_;
    return true;
  }
  void SkipDecimalBlanks() {
    while (!AtEnd() && IsDecimalBlank(Peek())) ++pos_;
  }

 private:
  const ByteString& text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// What a number offers to the type suffix that follows it.
struct SuffixFit {
  bool integer16 = false;  // %
  bool integer32 = false;  // &
  bool currency = false;   // @
};

// The type suffixes and what each demands of the number; nullptr: nothing.
struct SuffixRule {
  char byte;
  bool SuffixFit::*demands;
};
constexpr SuffixRule Suffixes[] = {
    {'!', nullptr},                // single precision
    {'#', nullptr},                // double precision
    {'%', &SuffixFit::integer16},  // 16-bit integer
    {'&', &SuffixFit::integer32},  // 32-bit integer
    {'@', &SuffixFit::currency},   // fixed point, four decimals, 64 bits
};

const SuffixRule* FindSuffix(unsigned char byte) {
  for (const SuffixRule& rule : Suffixes) {
    if (static_cast<unsigned char>(rule.byte) == byte) return &rule;
  }
  return nullptr;
}

// Takes a type suffix at the cursor, if there is one.
const SuffixRule* TakeSuffix(Cursor& cursor) {
  const SuffixRule* rule = cursor.AtEnd() ? nullptr : FindSuffix(cursor.Peek());
  if (rule != nullptr) cursor.Advance();
  return rule;
}

// A suffix never changes the value; one that does not fit is error 13.
void CheckSuffix(const SuffixRule* rule, const SuffixFit& fit) {
  if (rule != nullptr && rule->demands != nullptr && !(fit.*rule->demands)) {
    RaiseRunTimeError(Err::TypeMismatch);
  }
}

// ---- Decimal form ----

using Wide = unsigned __int128;

// A decimal number as read, before its value is formed.
struct DecimalNumber {
  bool negative = false;
  // The first 19 significant digits as an integer.
  std::uint64_t mantissa = 0;
  // Significant digits seen (from the first nonzero one), kept or not.
  int significantDigits = 0;
  // Significant digits before the decimal point.
  int wholeDigits = 0;
  // Zeros between the decimal point and the first nonzero digit, when that
  // digit stands after the point.
  int zerosAfterPoint = 0;
  // The exponent value, its magnitude capped at 32767.
  int exponent = 0;
  bool point = false;
  bool exponentLetter = false;
  // Every digit after the decimal point, zeros included.
  int fractionDigits = 0;
  // Every digit of the mantissa as one integer (point left out), held while
  // it stays at most 2^64: enough to tell whether value × 10000 fits in a
  // signed 64-bit integer.
  Wide allDigits = 0;
  bool allDigitsOver = false;
};

void AddMantissaDigit(DecimalNumber& number, int digit) {
  if (number.point) ++number.fractionDigits;
  if (!number.allDigitsOver) {
    number.allDigits = number.allDigits * 10 + digit;
    number.allDigitsOver = number.allDigits > (Wide{1} << 64);
  }
  if (number.significantDigits == 0 && digit == 0) {
    if (number.point) ++number.zerosAfterPoint;
    return;
  }
  if (number.significantDigits < MantissaDigits) {
    number.mantissa = number.mantissa * 10 + digit;
  }
  ++number.significantDigits;
  if (!number.point) ++number.wholeDigits;
}

// Digits with at most one decimal point among them; a second point ends
// the number.
void ReadMantissa(Cursor& cursor, DecimalNumber& number) {
  for (;;) {
    cursor.SkipDecimalBlanks();
    const unsigned char byte = cursor.Peek();
    if (IsAsciiDigit(static_cast<char>(byte))) {
      AddMantissaDigit(number, byte - '0');
    } else if (byte == '.' && !number.point) {
      number.point = true;
    } else {
      return;
    }
    cursor.Advance();
  }
}

// E or D, an optional sign and digits; the letter without digits is
// exponent 0.
void ReadExponent(Cursor& cursor, DecimalNumber& number) {
  cursor.SkipDecimalBlanks();
  if (!cursor.Take("EeDd")) return;
  number.exponentLetter = true;
  cursor.SkipDecimalBlanks();
  bool negative = false;
  if (cursor.Peek() == '-' || cursor.Peek() == '+') {
    negative = cursor.Peek() == '-';
    cursor.Advance();
  }
  int value = 0;
  for (;;) {
    cursor.SkipDecimalBlanks();
    if (!IsAsciiDigit(static_cast<char>(cursor.Peek()))) break;
    value = std::min(value * 10 + (cursor.Peek() - '0'), ExponentCap);
    cursor.Advance();
  }
  number.exponent = negative ? -value : value;
}

// M × 10^e in extended precision, then rounded to a double. Error 6 when the
// magnitude reaches the largest finite double.
double DecimalValue(const DecimalNumber& number) {
  std::uint64_t mantissa = number.mantissa;
  for (int i = number.significantDigits; i < MantissaDigits; ++i) {
    mantissa *= 10;
  }
  // One of wholeDigits and zerosAfterPoint is always 0.
  const int digitsBeforePoint = number.wholeDigits - number.zerosAfterPoint;
  const int power =
      std::clamp(number.exponent + digitsBeforePoint - MantissaDigits,
                 LowestPower, HighestPower);
  const Extended magnitude =
      ScaleByPowerOfTen(ExtendedFromInteger(mantissa), power);
  if (ReachesDoubleMax(magnitude)) RaiseRunTimeError(Err::Overflow);
  const double value = RoundToDouble(magnitude);
  return number.negative ? -value : value;
}

// Whether value × 10000 fits in a signed 64-bit integer, for a number
// without exponent and with at most four decimals.
bool FitsCurrency(const DecimalNumber& number) {
  if (number.allDigitsOver) return false;
  Wide scaled = number.allDigits;
  for (int i = number.fractionDigits; i < 4; ++i) scaled *= 10;
  const Wide limit = (Wide{1} << 63) - (number.negative ? 0 : 1);
  return scaled <= limit;
}

double ParseDecimal(Cursor& cursor) {
  DecimalNumber number;
  cursor.SkipDecimalBlanks();
  if (cursor.Peek() == '-' || cursor.Peek() == '+') {
    number.negative = cursor.Peek() == '-';
    cursor.Advance();
  }
  ReadMantissa(cursor, number);
  ReadExponent(cursor, number);
  cursor.SkipDecimalBlanks();
  const SuffixRule* suffix = TakeSuffix(cursor);

  // The value comes first, so a number out of range is error 6 whatever
  // its suffix.
  const double value = DecimalValue(number);
  // A text with nothing before the suffix is 0 without point or exponent,
  // so it fits every suffix.
  const bool integerText = !number.point && !number.exponentLetter;
  SuffixFit fit;
  fit.integer16 = integerText && value >= -32768.0 && value <= 32767.0;
  fit.integer32 =
      integerText && value >= -2147483648.0 && value <= 2147483647.0;
  fit.currency = !number.exponentLetter && number.fractionDigits <= 4 &&
                 FitsCurrency(number);
  CheckSuffix(suffix, fit);
  return value;
}

// ---- Radix form ----

// &H: base 16, &O: base 8, & and any other byte: base 8 from that byte.
// Nothing is ignored here: a blank ends the number.
double ParseRadix(Cursor& cursor) {
  cursor.Advance();  // the ampersand
  unsigned base = 8;
  if (cursor.Take("Hh")) {
    base = 16;
  } else {
    cursor.Take("Oo");
  }
  bool negative = false;
  if (cursor.Peek() == '-' || cursor.Peek() == '+') {
    negative = cursor.Peek() == '-';
    cursor.Advance();
  }
  std::uint64_t value = 0;
  while (!cursor.AtEnd()) {
    const int digit = RadixDigit(cursor.Peek(), base);
    if (digit < 0) break;
    value = value * base + digit;
    if (value > 0xFFFFFFFFu) RaiseRunTimeError(Err::Overflow);
    cursor.Advance();
  }
  const SuffixRule* suffix = TakeSuffix(cursor);
  if (negative && value != 0) RaiseRunTimeError(Err::Overflow);

  // Up to FFFFh the value is a signed 16-bit integer unless & asks for 32
  // bits. With nothing after the prefix the value is 0, which fits every
  // suffix.
  const bool sixteenBits =
      value <= 0xFFFFu && (suffix == nullptr || suffix->byte != '&');
  SuffixFit fit;
  fit.integer16 = sixteenBits;
  fit.integer32 = value <= 0x7FFFFFFFu;
  // @ is accepted: a radix number is always an integer of at most 32 bits,
  // and any such value times 10000 fits in 64 bits, which is the only
  // demand @ makes of a decimal integer text. Refusing it would single out
  // the one suffix whose range holds every radix value.
  fit.currency = true;
  CheckSuffix(suffix, fit);
  return sixteenBits
             ? static_cast<std::int16_t>(value)
             : static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

double ParseNumber(const ByteString& text) {
  Cursor cursor(text);
  if (cursor.Peek() == '&') return ParseRadix(cursor);
  return ParseDecimal(cursor);
}

std::int32_t RoundToInt32(double value) {
  // Ties to even by hand rather than through the floating-point rounding
  // mode; value - floor(value) is exact for every double.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) {
    rounded += 1;
  }
  // Also false for a NaN: an invalid operation is reported as an overflow.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    RaiseRunTimeError(Err::Overflow);
  }
  return static_cast<std::int32_t>(rounded);
}

std::int32_t FieldToInt32(const ByteString& text, CallSite where) {
  const StepSite step(where);
  return RoundToInt32(ParseNumber(text));
}
