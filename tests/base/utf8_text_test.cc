// The one reading of UTF-8 that the command line, the terminal's keys and
// the messages share, and its encoder.
#include "base/utf8_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Utf8Text, OnlyWellFormedCharactersAreRead) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<char32_t> code;  // nullopt: no character
  };
  const Case cases[] = {
      {"ASCII", "A", U'A'},
      {"only the first character counts", "\xc3\xa9x", U'\u00e9'},
      {"the last of one byte", "\x7f", 0x7F},
      {"the first of two bytes", "\xc2\x80", 0x80},
      {"the last of two bytes", "\xdf\xbf", 0x7FF},
      {"the first of three bytes", "\xe0\xa0\x80", 0x800},
      {"just below the surrogates", "\xed\x9f\xbf", 0xD7FF},
      {"just above the surrogates", "\xee\x80\x80", 0xE000},
      {"the first of four bytes", "\xf0\x90\x80\x80", 0x10000},
      {"the last character", "\xf4\x8f\xbf\xbf", 0x10FFFF},
      {"nothing", "", std::nullopt},
      {"a lone continuation byte", "\x80", std::nullopt},
      {"a character cut short", "\xe2\x82", std::nullopt},
      {"a byte that continues nothing inside", "\xe2\x41\x82", std::nullopt},
      {"an overlong form of two bytes", "\xc0\xaf", std::nullopt},
      {"C1 leads only overlong forms", "\xc1\xbf", std::nullopt},
      {"an overlong form of three bytes", "\xe0\x9f\xbf", std::nullopt},
      {"an overlong form of four bytes", "\xf0\x8f\xbf\xbf", std::nullopt},
      {"a surrogate", "\xed\xa0\x80", std::nullopt},
      {"the last surrogate", "\xed\xbf\xbf", std::nullopt},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
      {"a lead beyond F4", "\xf5\x80\x80\x80", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Utf8Character> character = FirstUtf8Character(c.bytes);
    ASSERT_EQ(character.has_value(), c.code.has_value());
    if (!character) continue;
    EXPECT_EQ(character->code, *c.code);
    EXPECT_EQ(character->length, Utf8LengthOf(c.bytes[0]));
    // Encoded again, it is the same bytes.
    std::string encoded = "<";
    AppendUtf8(encoded, character->code);
    EXPECT_EQ(encoded, "<" + c.bytes.substr(0, character->length));
  }
}

// A lone surrogate (a Windows command line may hold one) is written in the
// three-byte form, which reads back as no character.
TEST(Utf8Text, ALoneSurrogateIsWrittenInAFormNoTextHolds) {
  std::string encoded;
  AppendUtf8(encoded, 0xDC80);
  EXPECT_EQ(encoded, "\xed\xb2\x80");
  EXPECT_FALSE(FirstUtf8Character(encoded).has_value());
}

}  // namespace
