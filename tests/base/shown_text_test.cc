#include "base/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct ShownCase {
  std::string bytes;
  std::string utf8Text;
  std::string plainBytes;
};

TEST(ShowOutsideText, EscapesWhatCouldEndTheLineOrControlATerminal) {
  const ShownCase cases[] = {
      {"GAME.WAD", "GAME.WAD", "GAME.WAD"},
      {"", "", ""},
      // The backslash is escaped so that every \x in the result is one.
      {"C:\\A", "C:\\x5CA", "C:\\x5CA"},
      {"a\nb\r\t", "a\\x0Ab\\x0D\\x09", "a\\x0Ab\\x0D\\x09"},
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07", "\\x1B]0;owned\\x07"},
      {"\x7f", "\\x7F", "\\x7F"},
      // é and a character of four bytes are text; as plain bytes they are
      // escaped.
      {"--\xc3\xa9", "--\xc3\xa9", "--\\xC3\\xA9"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\\xF0\\x9F\\x98\\x80"},
      // C1 controls (U+009B is CSI on some terminals), shown byte by byte.
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m", "\\xC2\\x9B31m"},
      {"\xc2\xa0", "\xc2\xa0", "\\xC2\\xA0"},
      // Malformed (utf8_text_test has every kind): a lone continuation, a
      // cut sequence, the PC's own é.
      {"\x80", "\\x80", "\\x80"},
      {"\xc3", "\\xC3", "\\xC3"},
      {"\xe2\x82"
       "A",
       "\\xE2\\x82A", "\\xE2\\x82A"},
      {"\x82.WAD", "\\x82.WAD", "\\x82.WAD"},
      {std::string("A\0B", 3), "A\\x00B", "A\\x00B"},
  };
  for (const ShownCase& c : cases) {
    EXPECT_EQ(ShowOutsideText(c.bytes, ShownForm::Utf8Text), c.utf8Text)
        << c.bytes;
    EXPECT_EQ(ShowOutsideText(c.bytes, ShownForm::PlainBytes), c.plainBytes)
        << c.bytes;
  }
}

// A path shows as Utf8Text does, but its backslashes, which separate its
// folders on Windows, stay as they are.
TEST(ShowOutsideText, APathKeepsItsBackslashes) {
  const std::pair<std::string, std::string> cases[] = {
      {"GAMES\\DOOM.WAD", "GAMES\\DOOM.WAD"},
      {"C:\\\xc3\xa9t\xc3\xa9\\D\x90MO.WAD",
       "C:\\\xc3\xa9t\xc3\xa9\\D\\x90MO.WAD"},
      {"a\nb\\\x1b[2J", "a\\x0Ab\\\\x1B[2J"},
      {"\xc2\x9b", "\\xC2\\x9B"},
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(ShowOutsideText(bytes, ShownForm::Utf8Path), shown) << bytes;
  }
}

}  // namespace
