// The conversion against the exact model over many generated texts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "listinput/numeric_exact_model.h"
#include "listinput/numeric_field.h"
#include "support/double_bits.h"
#include "support/expect_error.h"

namespace {

// Texts that crowd the places where the conversion can go wrong: range
// ends, long mantissas, huge exponents, blanks, suffixes, the window end.
class TextGenerator {
 public:
  // The engine's sequence is fixed by the standard, so one seed gives the same raw numbers on each
  // run and a failing text can be met again.
  explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

  std::string Next() {
    std::string text = LeadingBlanks();
    // Eight of the ten draws fall to the default, so most texts are decimal.
    switch (Below(10)) {
      case 0:
        text += Radix();
        break;
      case 1:
        text += Noise();
        break;
      default:
        text += Decimal();
        break;
    }
    if (Chance(30)) text += Noise();
    return text;
  }

 private:
  // Gives 0 to n - 1; n must be above 0, as it is the divisor.
  int Below(int n) { return static_cast<int>(random_() % n); }
  bool Chance(int percent) { return Below(100) < percent; }
  char Pick(std::string_view bytes) { return bytes[Below(bytes.size())]; }

  std::string LeadingBlanks() {
    std::string s;
    if (Chance(20)) {
      for (int n = Below(4); n > 0; --n) s += Pick(" \t\n\r");
    }
    // Drawn apart from the short run above, so up to 199 spaces may follow other blanks.
    if (Chance(2)) s += std::string(Below(200), ' ');
    return s;
  }

  std::string Digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }

  std::string Number(std::int64_t value) { return std::to_string(value); }

  std::string Mantissa() {
    switch (Below(8)) {
      case 0:  // a typical offset or size
        return Digits(1 + Below(10));
      case 1: {  // next to the ends of the 16- and 32-bit ranges
        // Below(3) - 1 shifts the chosen end by -1, 0 or 1: 32767 gives 32766, 32767 or 32768. The
        // index bound must match the number of entries, here and for the fractions.
        static constexpr std::int64_t kEnds[] = {
            32767,      32768,      65535,      65536,      2147483646,
            2147483647, 2147483648, 2147483649, 4294967295, 9007199254740992};
        std::string s = Number(kEnds[Below(10)] + Below(3) - 1);
        if (Chance(50)) {
          static constexpr std::string_view kFractions[] = {
              ".5",
              ".4999999",
              ".5000001",
              ".49999999999999999999",
              ".50000000000000000001",
              ".0",
              ".25",
              ".75"};
          s += kFractions[Below(8)];
        }
        return s;
      }
      case 2: {  // long, with a point anywhere and leading zeros
        std::string s = std::string(Below(6), '0') + Digits(15 + Below(12));
        // The + 1 lets the point also land after the last digit.
        s.insert(Below(s.size() + 1), ".");
        return s;
      }
      case 3:  // next to the largest double and the least denormal
        // These are only leading digits; Exponent's 280 to 359 brings them to the ends. With one
        // digit added, the first has 15 digits and needs E294 to reach 1.797E308; the second needs
        // E-338 to reach 2.47E-324, half the least denormal.
        return Chance(50) ? "17976931348623" + Digits(1 + Below(6))
                          : "24703282292062" + Digits(1 + Below(6));
      case 4:  // long runs of zeros that reach the window end
        return (Chance(50) ? "" : "0.") + std::string(100 + Below(35), '0') +
               Digits(1 + Below(3));
      case 5:  // exactly 19 or 20 significant digits
        return Digits(19 + Below(2)) + (Chance(50) ? "" : "." + Digits(3));
      case 6:  // only a point, or nothing
        return Chance(50) ? "." : "";
      default:
        // Either side of the point may be empty, so "12.", ".5" and "." all occur.
        return Digits(Below(6)) + (Chance(50) ? "." + Digits(Below(6)) : "");
    }
  }

  std::string Exponent() {
    std::string s(1, Pick("EeDd"));
    if (Chance(60)) s += Pick("+-");
    switch (Below(5)) {
      case 0:
        break;  // the letter (and sign) alone
      case 1:
        s += Number(Below(30));
        break;
      case 2:  // brings the magnitude to the ends of the double range
        s += Number(280 + Below(80));
        break;
      case 3:
        // 32700 to 32799 lies on both sides of 32767, the largest signed 16-bit value.
        s += Number(32700 + Below(100));
        break;
      default:
        s += Digits(1 + Below(8));
        break;
    }
    return s;
  }

  // Spreads blanks through a decimal text, where they are ignored.
  std::string Spread(const std::string& text) {
    // Seven texts in ten stay as they are; the others get one rate from 1 to 40 percent for the
    // whole text.
    const int percent = Chance(70) ? 0 : 1 + Below(40);
    std::string s;
    for (char c : text) {
      s += c;
      if (Chance(percent)) s += Pick(" \t\n\r");
    }
    return s;
  }

  std::string Decimal() {
    std::string s;
    if (Chance(30)) s += Pick("+-");
    s += Mantissa();
    if (Chance(40)) s += Exponent();
    if (Chance(35)) s += Pick("!#%&@");
    if (Chance(10)) s += Pick(".%&@E");
    // Spreading comes last, so blanks also fall inside the exponent and before the suffix.
    return Spread(s);
  }

  std::string Radix() {
    std::string s = "&";
    const bool hex = Chance(60);
    if (hex) {
      s += Pick("Hh");
    } else if (Chance(50)) {
      s += Pick("Oo");
    }
    if (Chance(15)) s += Pick("+-");
    if (Chance(30)) s += std::string(Below(10), '0');
    // Without a letter the digits are octal too, as in "&17".
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "01234567";
    // No digits leaves the bare prefix; twelve hex digits are 48 bits, well past 32.
    const int count = Chance(20) ? 0 : 1 + Below(12);
    for (int i = 0; i < count; ++i) s += Pick(digits);
    if (Chance(40)) s += Pick("!#%&@");
    if (Chance(10)) s += Pick(" \t8G");
    return s;
  }

  std::string Noise() {
    static constexpr char kRaw[] = "0123456789.+-eEdD&hHoO!#%@ \t\n\r,x\0\xff";
    // The length is given because the bytes contain a NUL, at which a plain conversion would stop;
    // the - 1 leaves out the literal's own terminator.
    static constexpr std::string_view kBytes(kRaw, sizeof kRaw - 1);
    std::string s;
    for (int n = Below(12); n > 0; --n) s += Pick(kBytes);
    return s;
  }

  std::mt19937_64 random_;
};

std::string Escaped(const std::string& text) {
  std::string out;
  // Unsigned, so that byte 0xff gives the indexes 15 and 15, where a signed char would give a
  // negative one.
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) +
             "0123456789abcdef"[c & 15];
    }
  }
  return out;
}

TEST(NumericFieldProperty, AgreesWithTheExactModel) {
  TextGenerator generator(20240607);
  for (int i = 0; i < 300000; ++i) {
    const std::string text = generator.Next();
    const model::ParseOutcome expected = model::ParseNumber(text);
    double parsed = 0;
    const int error = RaisedError([&] { parsed = ParseNumber(text); });
    ASSERT_EQ(error, expected.error) << "text \"" << Escaped(text) << "\"";
    // Where both refuse the text with the same error there is no value to compare, and the integer
    // conversion is not tried.
    if (error != 0) continue;
    // Comparing bits tells -0 from 0, which == would not.
    ASSERT_EQ(BitsOf(parsed),
              BitsOf(expected.value))
        << "text \"" << Escaped(text) << "\": " << parsed << " vs "
        << expected.value;

    // The model rounds its own value, by now known to equal the parsed one bit for bit, while
    // FieldToInt32 starts again from the text.
    const model::RoundOutcome rounded = model::RoundToInt32(expected.value);
    std::int32_t converted = 0;
    ASSERT_EQ(RaisedError([&] { converted = FieldToInt32(text); }),
              rounded.error)
        << "text \"" << Escaped(text) << "\"";
    if (rounded.error == 0) {
      ASSERT_EQ(converted, rounded.value) << "text \"" << Escaped(text) << "\"";
    }
  }
}

// Integer texts below 2^53 come out exact, however their digits are spread.
TEST(NumericFieldProperty, IntegersBelow2To53AreExact) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    // A shift of 11 to 63 leaves 53 bits down to 1, so each magnitude is below 2^53 and short
    // numbers are as common as long ones.
    const std::int64_t magnitude =
        static_cast<std::int64_t>(random() >> (11 + random() % 53));
    const bool negative = random() % 2 != 0;
    std::string text = negative ? "-" : "";
    text += std::string(random() % 4, '0');
    for (char c : std::to_string(magnitude)) {
      text += c;
      if (random() % 8 == 0) text += " \t\n\r"[random() % 4];
    }
    // The cast is exact below 2^53. A text such as "-0" expects 0, and == accepts either sign of
    // zero.
    const double expected =
        static_cast<double>(negative ? -magnitude : magnitude);
    ASSERT_EQ(ParseNumber(text), expected) << Escaped(text);
  }
}

}  // namespace
