#include "listinput/numeric_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/expect_error.h"

namespace {

// What ParseNumber gives: a value, or an error number.
struct Parsed {
  int error = 0;
  double value = 0;
};
Parsed Value(double v) { return {0, v}; }
Parsed Error(int number) { return {number, 0}; }

// What FieldToInt32 gives.
struct Converted {
  int error = 0;
  std::int32_t value = 0;
};
Converted Int(std::int32_t v) { return {0, v}; }
Converted Fails(int number) { return {number, 0}; }

struct Row {
  std::string text;
  Parsed parsed;
  Converted converted;
};
// A row whose ParseNumber already fails, so FieldToInt32 fails the same way.
Row Failing(std::string text, int number) {
  return {std::move(text), Error(number), Fails(number)};
}

std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ') {
      out += "{SP}";
    } else if (c == '\t') {
      out += "{TAB}";
    } else if (c == '\n') {
      out += "{LF}";
    } else if (c == '\r') {
      out += "{CR}";
    } else if (c < 32 || c > 126) {
      out += "{" + std::to_string(c) + "}";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE("text " + Printable(row.text));
    double parsed = 0;
    EXPECT_EQ(RaisedError([&] { parsed = ParseNumber(row.text); }),
              row.parsed.error);
    if (row.parsed.error == 0) {
      EXPECT_EQ(parsed, row.parsed.value);
    }
    std::int32_t converted = 0;
    EXPECT_EQ(RaisedError([&] { converted = FieldToInt32(row.text); }),
              row.converted.error);
    if (row.converted.error == 0) {
      EXPECT_EQ(converted, row.converted.value);
    }
  }
}

const std::string k128Zeros(128, '0');

TEST(FieldToInt32, WorkedExamples) {
  CheckRows({
      {"1200", Value(1200), Int(1200)},
      {"", Value(0), Int(0)},
      {"-5", Value(-5), Int(-5)},
      {"+5", Value(5), Int(5)},
      {"12abc", Value(12), Int(12)},
      {" 1 2 ", Value(12), Int(12)},
      {"70000\t", Value(70000), Int(70000)},
      {"1 000 000", Value(1000000), Int(1000000)},
      {"1,000", Value(1), Int(1)},
      {"0x10", Value(0), Int(0)},
      {"$5", Value(0), Int(0)},
      {"--5", Value(0), Int(0)},
      {"1E3", Value(1000), Int(1000)},
      {"1 e 3", Value(1000), Int(1000)},
      {"1D3", Value(1000), Int(1000)},
      {"12E", Value(12), Int(12)},
      {"1.5E2", Value(150), Int(150)},
      {".5", Value(0.5), Int(0)},
      {"1.5", Value(1.5), Int(2)},
      {"2.5", Value(2.5), Int(2)},
      {"-2.5", Value(-2.5), Int(-2)},
      {"3.5", Value(3.5), Int(4)},
      {"1.2.3", Value(1.2), Int(1)},
      {"&H10", Value(16), Int(16)},
      {"&h1f", Value(31), Int(31)},
      {"&O17", Value(15), Int(15)},
      {"&17", Value(15), Int(15)},
      {"&H 10", Value(0), Int(0)},
      {"&HFFFF", Value(-1), Int(-1)},
      {"&HFFFF&", Value(65535), Int(65535)},
      {"&H10000", Value(65536), Int(65536)},
      {"&HFFFFFFFF", Value(-1), Int(-1)},
      Failing("&H-1", 6),
      Failing("&H100000000", 6),
      {"100%", Value(100), Int(100)},
      Failing("40000%", 13),
      Failing("1.5%", 13),
      {"3000000000", Value(3000000000.0), Fails(6)},
      Failing("3000000000&", 13),
      {"2147483647.4", Value(2147483647.4), Int(2147483647)},
      {"2147483647.5", Value(2147483647.5), Fails(6)},
      {"-2147483648.5", Value(-2147483648.5), Int(-2147483648)},
      Failing("1E400", 6),
      {"1E-400", Value(0), Int(0)},
      {k128Zeros + "5", Value(0), Int(0)},
  });
}

TEST(FieldToInt32, TextsWithoutANumberGiveZero) {
  CheckRows({
      {" ", Value(0), Int(0)},
      {" \t\n\r \t", Value(0), Int(0)},
      {"abc", Value(0), Int(0)},
      {"XYZ", Value(0), Int(0)},
      {"+", Value(0), Int(0)},
      {"-", Value(0), Int(0)},
      {".", Value(0), Int(0)},
      {"- .", Value(0), Int(0)},
      {"+-5", Value(0), Int(0)},
      {",5", Value(0), Int(0)},
      {std::string("\0"
                   "5",
                   2),
       Value(0), Int(0)},
  });
}

// Blanks (space, tab, LF, CR) are ignored anywhere inside a decimal number,
// exponent included; leading blanks do not use up the 128-byte window.
TEST(FieldToInt32, BlanksInsideADecimalNumber) {
  CheckRows({
      {"- 5", Value(-5), Int(-5)},
      {"-\t\r\n5", Value(-5), Int(-5)},
      {"\r5", Value(5), Int(5)},
      {"1\r\n2", Value(12), Int(12)},
      {"1 . 5", Value(1.5), Int(2)},
      {"2 E 1", Value(20), Int(20)},
      {"1E 1 0", Value(1e10), Fails(6)},
      {"1E-\t2", Value(0.01), Int(0)},
      {"5E+ 2", Value(500), Int(500)},
      {"5 E - 0 1", Value(0.5), Int(0)},
      {"1 2 E 2 %", Error(13), Fails(13)},
      {"5 %", Value(5), Int(5)},
      {std::string(300, ' ') + "7", Value(7), Int(7)},
      {std::string(300, '\n') + "\t7", Value(7), Int(7)},
  });
}

TEST(FieldToInt32, OnlyTheFirst128BytesAfterLeadingBlanksCount) {
  CheckRows({
      {std::string(127, '0') + "5", Value(5), Int(5)},
      {"1" + std::string(126, ' ') + "5", Value(15), Int(15)},
      {"1" + std::string(127, ' ') + "5", Value(1), Int(1)},
      {"  " + std::string(127, '0') + "5", Value(5), Int(5)},
      // A CR is no leading blank, so it takes a place in the window.
      {"\r" + std::string(127, '0') + "5", Value(0), Int(0)},
      {"5" + std::string(126, ' ') + "E2", Value(5), Int(5)},
      {"5" + std::string(125, ' ') + "E2", Value(500), Int(500)},
      {"40000" + std::string(123, ' ') + "%", Value(40000), Int(40000)},
      {"&H" + std::string(125, '0') + "1", Value(1), Int(1)},
      {"&H" + std::string(126, '0') + "1", Value(0), Int(0)},
      {"9.9" + std::string(200, '9'), Value(10), Int(10)},
  });
}

// Only the first 19 significant digits are kept; later ones still count
// for the magnitude when they stand before the decimal point.
TEST(FieldToInt32, MoreThan19SignificantDigits) {
  EXPECT_EQ(ParseNumber("12345678901234567891"),
            ParseNumber("12345678901234567890"));
  EXPECT_EQ(ParseNumber("0.12345678901234567891"),
            ParseNumber("0.1234567890123456789"));
  EXPECT_EQ(ParseNumber("000000000000012345678901234567899999"),
            ParseNumber("12345678901234567890000"));
  CheckRows({
      {"12345678901234567891", Value(12345678901234567168.0), Fails(6)},
      {std::string(128, '9'), Value(1e128), Fails(6)},
      {"1" + std::string(100, '0') + "E-100", Value(1), Int(1)},
      {"0." + std::string(30, '0') + "25E31", Value(2.5), Int(2)},
      {"2147483646.50000000001", Value(2147483646.5), Int(2147483646)},
  });
}

// Results of the three rounded extended multiplications and the rounding
// to double that follows them, where a correctly rounded conversion gives
// something else (values worked out separately with exact fractions).
TEST(FieldToInt32, ExtendedPrecisionResultsAreReproduced) {
  CheckRows({
      // Dropping the 20th digit leaves an exact tie between two doubles,
      // which goes to the even one.
      {"9007199254740993.0001", Value(0x1p53), Fails(6)},
      // Double rounding: 64 bits first, then 53.
      {"835646288849755E-27", Value(0x1.d66d5273ff3a0p-41), Int(0)},
      {"6530005876381122E92", Value(0x1.1cb7d5f44a2f2p+358), Fails(6)},
      {"5858469727321985E-188", Value(0x1.cfac402dde758p-573), Int(0)},
      // The 64-bit value reaches the largest double: an overflow, though
      // the text rounds to that double.
      Failing("17976931348623158E292", 6),
      {"17976931348623157E292", Value(0x1.fffffffffffffp+1023), Fails(6)},
      {"-17976931348623157E292", Value(-0x1.fffffffffffffp+1023), Fails(6)},
      Failing("-17976931348623158E292", 6),
      // Below the normal range: denormals, then 0.
      {"24703282292062328E-340", Value(0x1p-1074), Int(0)},
      {"24703282292062327E-340", Value(0), Int(0)},
      {"2.2250738585072014E-308", Value(0x1p-1022), Int(0)},
      {"1E-320", Value(1e-320), Int(0)},
  });
}

// The exponent value stops at 32767 and the power of ten is clamped, so
// huge exponents neither wrap nor lose the overflow.
TEST(FieldToInt32, ExponentLimits) {
  CheckRows({
      Failing("1E400", 6),
      Failing("1E32767", 6),
      Failing("1E32768", 6),
      Failing("1E" + std::string(100, '9'), 6),
      Failing("-1E400", 6),
      {"1E-400", Value(0), Int(0)},
      {"-1E-400", Value(0), Int(0)},
      {"1E-" + std::string(100, '9'), Value(0), Int(0)},
      {"0E99999", Value(0), Int(0)},
      {"0.000E400", Value(0), Int(0)},
      {"1E308", Value(1e308), Fails(6)},
      Failing("1E309", 6),
      Failing("1" + std::string(120, '0') + "E200", 6),
      {"1E-", Value(1), Int(1)},
      {"1E+", Value(1), Int(1)},
      {"1D-2", Value(0.01), Int(0)},
      {"1E--2", Value(1), Int(1)},
      {"1E2E3", Value(100), Int(100)},
      {"1E2.5", Value(100), Int(100)},
  });
}

TEST(FieldToInt32, TiesGoToTheEvenIntegerUpToTheRangeEnds) {
  CheckRows({
      {"0.5", Value(0.5), Int(0)},
      {"-0.5", Value(-0.5), Int(0)},
      {"-1.5", Value(-1.5), Int(-2)},
      {"4.5", Value(4.5), Int(4)},
      {"2147483646.5", Value(2147483646.5), Int(2147483646)},
      {"2147483647.5", Value(2147483647.5), Fails(6)},
      {"2147483647", Value(2147483647), Int(2147483647)},
      {"2147483648", Value(2147483648.0), Fails(6)},
      {"-2147483647.5", Value(-2147483647.5), Int(-2147483648)},
      {"-2147483648", Value(-2147483648.0), Int(-2147483648)},
      {"-2147483648.5", Value(-2147483648.5), Int(-2147483648)},
      {"-2147483648.6", Value(-2147483648.6), Fails(6)},
      {"-2147483649", Value(-2147483649.0), Fails(6)},
  });
}

TEST(FieldToInt32, RadixForms) {
  CheckRows({
      {"&", Value(0), Int(0)},
      {"&H", Value(0), Int(0)},
      {"&O", Value(0), Int(0)},
      {"&H-", Value(0), Int(0)},
      {"&H-0", Value(0), Int(0)},
      {"&H+10", Value(16), Int(16)},
      Failing("&-1", 6),
      Failing("&O-7", 6),
      {"&o17", Value(15), Int(15)},
      {"&O8", Value(0), Int(0)},
      {"&18", Value(1), Int(1)},
      {"&HG", Value(0), Int(0)},
      {"&HaBcD", Value(-21555), Int(-21555)},
      {"&H7FFF", Value(32767), Int(32767)},
      {"&H8000", Value(-32768), Int(-32768)},
      {"&H7FFFFFFF", Value(2147483647), Int(2147483647)},
      {"&H80000000", Value(-2147483648.0), Int(-2147483648)},
      {"&37777777777", Value(-1), Int(-1)},
      Failing("&40000000000", 6),
      {"&H00000000000000000001", Value(1), Int(1)},
      Failing("&H1000000000000000000000000", 6),
      Failing("&HFFFFFFFFF-", 6),
      // Nothing is ignored in the radix form: a blank ends the number.
      {"&H1 0", Value(1), Int(1)},
      {"&H10 %", Value(16), Int(16)},
      {"&H10\r", Value(16), Int(16)},
      {"  &H10", Value(16), Int(16)},
      // A CR is no leading blank: this text is decimal and holds no number.
      {"\r&H10", Value(0), Int(0)},
  });
}

TEST(FieldToInt32, SuffixesAfterARadixNumber) {
  CheckRows({
      {"&HFFFF%", Value(-1), Int(-1)},
      {"&HFFFF&", Value(65535), Int(65535)},
      {"&HFFFF!", Value(-1), Int(-1)},
      {"&HFFFF#", Value(-1), Int(-1)},
      Failing("&H10000%", 13),
      {"&H10000&", Value(65536), Int(65536)},
      {"&H7FFFFFFF&", Value(2147483647), Int(2147483647)},
      Failing("&H80000000&", 13),
      Failing("&HFFFFFFFF&", 13),
      {"&H-0%", Value(0), Int(0)},
      // Nothing after the prefix: every suffix fits and the value is 0.
      {"&%", Value(0), Int(0)},
      {"&&", Value(0), Int(0)},
      {"&H%", Value(0), Int(0)},
      {"&H&", Value(0), Int(0)},
      {"&O@", Value(0), Int(0)},
      // @ is accepted and, like every suffix but &, keeps the 16-bit
      // reading.
      {"&H10@", Value(16), Int(16)},
      {"&HFFFF@", Value(-1), Int(-1)},
      {"&HFFFFFFFF@", Value(-1), Int(-1)},
      // The suffix stands directly after the digits; a second one is
      // ignored.
      {"&H10%%", Value(16), Int(16)},
      {"&H10%x", Value(16), Int(16)},
      // A value error comes before the suffix is looked at.
      Failing("&H100000000%", 6),
      Failing("&H-1%", 6),
  });
}

TEST(FieldToInt32, SuffixesAfterADecimalNumber) {
  CheckRows({
      {"1.5!", Value(1.5), Int(2)},
      {"1E3#", Value(1000), Int(1000)},
      {"1.5E300#", Value(1.5e300), Fails(6)},
      {"32767%", Value(32767), Int(32767)},
      Failing("32768%", 13),
      {"-32768%", Value(-32768), Int(-32768)},
      Failing("-32769%", 13),
      {"0032767%", Value(32767), Int(32767)},
      Failing("1E2%", 13),
      Failing("1.%", 13),
      {"5 %", Value(5), Int(5)},
      {"5%%", Value(5), Int(5)},
      {"12%34", Value(12), Int(12)},
      {"2147483647&", Value(2147483647), Int(2147483647)},
      Failing("2147483648&", 13),
      {"-2147483648&", Value(-2147483648.0), Int(-2147483648)},
      Failing("-2147483649&", 13),
      Failing("1.0&", 13),
      Failing("12345678901234567891&", 13),
      {"1.2345@", Value(1.2345), Int(1)},
      {"1.2340@", Value(1.234), Int(1)},
      Failing("1.23450@", 13),
      Failing("1E2@", 13),
      {"123456789012345@", Value(123456789012345.0), Fails(6)},
      {"922337203685477.5807@", Value(922337203685477.5807), Fails(6)},
      Failing("922337203685477.5808@", 13),
      {"-922337203685477.5808@", Value(-922337203685477.5808), Fails(6)},
      Failing("-922337203685477.5809@", 13),
      Failing("9223372036854775807@", 13),
      // 2^128: a digit count that wraps a 128-bit accumulator to 0.
      Failing("340282366920938463463374607431768211456@", 13),
      {"00000000000000000000000000001.5@", Value(1.5), Int(2)},
      // Nothing but blanks before the suffix: it fits, and the value is 0.
      {"%", Value(0), Int(0)},
      {" &", Value(0), Int(0)},
      {"\r@", Value(0), Int(0)},
      {"\t!", Value(0), Int(0)},
      // A sign alone is an integer text of value 0; a point or an exponent
      // letter alone is not.
      {"-%", Value(0), Int(0)},
      Failing(".%", 13),
      Failing("E&", 13),
      {".@", Value(0), Int(0)},
      // The value comes first: a number out of range is error 6 whatever
      // its suffix.
      Failing("1E400%", 6),
      Failing("1E400@", 6),
  });
}

TEST(RoundToInt32, NearestWithTiesToEven) {
  struct Case {
    double value;
    Converted expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {-2.5, Int(-2)},
      {-1.5, Int(-2)},
      {-0.5, Int(0)},
      {-0.0, Int(0)},
      {0.5, Int(0)},
      {1.5, Int(2)},
      {2.5, Int(2)},
      {3.5, Int(4)},
      {0.49999999999999994, Int(0)},  // floor(x + 0.5) would give 1
      {-0.49999999999999994, Int(0)},
      {4503599627370497.0, Fails(6)},  // odd, beyond int32
      {0x1p-1074, Int(0)},
      {2147483646.5, Int(2147483646)},
      {2147483647.4999998, Int(2147483647)},
      {2147483647.5, Fails(6)},
      {-2147483647.5, Int(-2147483648)},
      {-2147483648.5, Int(-2147483648)},
      {-2147483648.5000005, Fails(6)},
      {-2147483649.5, Fails(6)},
      {1e300, Fails(6)},
      {inf, Fails(6)},
      {-inf, Fails(6)},
      {std::numeric_limits<double>::quiet_NaN(), Fails(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::int32_t result = 0;
    EXPECT_EQ(RaisedError([&] { result = RoundToInt32(c.value); }),
              c.expected.error);
    if (c.expected.error == 0) {
      EXPECT_EQ(result, c.expected.value);
    }
  }
}

}  // namespace
