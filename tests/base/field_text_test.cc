#include "base/field_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

constexpr std::size_t End = std::string::npos;  // the raw text's length

TEST(TrimFieldText, ValuesAndContinuations) {
  struct Case {
    std::string raw, value;
    std::size_t continuation;  // End: the raw text's length
  } cases[] = {
      // Unquoted: up to the first comma, trailing spaces removed.
      {"", "", End},
      {"TITLE", "TITLE", End},
      {"  A B  ", "A B", End},
      {" \t\n A", "A", End},
      {"A\t", "A\t", End},
      {"A \t ", "A \t", End},
      {"a,b", "a", 1},
      {"  a  ,b", "a", 5},
      {",", "", 0},
      {"   ", "", End},
      {"A\"B", "A\"B", End},
      {"A\rB\n", "A\rB\n", End},  // only the start is skipped
      // Quoted: up to the next double quote, kept as it stands.
      {"\"A,B\"", "A,B", End},
      {"\"  x  \"", "  x  ", End},
      {"\"A,B", "A,B", End},
      {"\"A  ", "A  ", End},
      {"\"\"", "", End},
      {"\"a\"b", "a", 3},
      {"\"a\" \t\n b", "a", 7},
      {"\"a\"   ", "a", End},
      {"\"a\",b", "a", 3},
      {"\"a\"\"b\"", "a", 3},
      {"\t\"A\"B", "A", 4},
      {" \n\"A\r\nB\"", "A\r\nB", End},
      // A NUL ends the raw text: what follows it is not looked at.
      {"AB\0,C"s, "AB", End},
      {"AB \0,C"s, "AB", End},
      {"\0A"s, "", End},
      {" \0\"A\""s, "", End},
      {"\"A\0\"B"s, "A", End},
      {"\"A\" \0B"s, "A", End},
      {"\"A\"\0"s, "A", End},
      {"A,\0"s, "A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.raw));
    const TrimmedField trimmed = TrimFieldText(c.raw);
    EXPECT_EQ(trimmed.value, c.value);
    EXPECT_EQ(trimmed.continuation,
              c.continuation == End ? c.raw.size() : c.continuation);
  }
}

TEST(TrimFieldText, KeepsEveryByteValueOfTheValue) {
  std::string raw;
  for (int b = 1; b < 256; ++b) {
    if (b != ',' && b != '"') raw.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(TrimFieldText(raw).value, raw);
  EXPECT_EQ(TrimFieldText("\"" + raw + ",\"").value, raw + ",");
}

}  // namespace
