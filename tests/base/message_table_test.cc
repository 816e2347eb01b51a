// The message table, row by row: every error number with its message, every
// named text the program writes, and the stand-in for numbers without one.
#include "base/message_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct NumberRow {
  ErrorNumber number;
  std::string message;
};

// All 45 error numbers of the table.
const std::vector<NumberRow> NumberRows = {
    // raised by the program
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {80, "Feature removed"},
    // in the table, never raised
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {56, "FIELD statement active"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {69, "Communication-buffer overflow"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {431, "No currently active form"},
    {255, "Unprintable error"},
};

TEST(MessageTable, EveryErrorNumberHasItsMessage) {
  ASSERT_EQ(NumberRows.size(), 45u);
  for (const NumberRow& row : NumberRows) {
    EXPECT_EQ(MessageOf(row.number), row.message) << row.number;
  }
}

TEST(MessageTable, NumbersWithoutAMessageAreUnprintable) {
  std::set<ErrorNumber> known;
  for (const NumberRow& row : NumberRows) known.insert(row.number);
  for (ErrorNumber number = -2; number <= 1000; ++number) {
    if (known.count(number)) continue;
    // ASSERT stops at the first wrong number; with EXPECT a broken fallback could report hundreds
    // of failures.
    ASSERT_EQ(MessageOf(number), "Unprintable error") << number;
  }
  EXPECT_EQ(MessageOf(65535), "Unprintable error");
}

// Blanks and line ends are part of a text. In, Module, the module name and AtAddress join to " in
// module MORBEKAN at address " with no blank added between them, so a lost blank would run two
// words together.
TEST(MessageTable, NamedTextsAreTheProgramsOwnWords) {
  struct Row {
    NamedText name;
    std::string text;
  };
  const std::vector<Row> rows = {
      {NamedText::In, " in "},
      {NamedText::Module, "module "},
      {NamedText::AtAddress, " at address "},
      {NamedText::PressAnyKey, "Press any key to return to system"},
      {NamedText::Break, "*Break*"},
      {NamedText::RedoFromStart, "Redo from start"},
      {NamedText::StringSpaceCorrupt, "String space corrupt"},
      {NamedText::OutOfStackSpace, "Out of stack space"},
      {NamedText::RunTimeInitialization,
       "Error during run-time initialization"},
      {NamedText::MemoryArenaError, "MS-DOS memory-arena error"},
      {NamedText::FarHeapCorrupt, "Far heap corrupt"},
      {NamedText::RunTimeErrorPrefix, "run-time error "},
      // R-texts end with a line end, except R6004.
      {NamedText::R6000, "R6000\r\n- stack overflow\r\n"},
      {NamedText::R6002, "R6002\r\n- floating point not loaded\r\n"},
      {NamedText::R6003, "R6003\r\n- integer divide by 0\r\n"},
      {NamedText::R6004, "R6004\r\n- MS-DOS 2.10 or later required"},
      {NamedText::BytesFree, "Bytes free"},
      {NamedText::Of, " of "},
      {NamedText::Line, "line "},
      {NamedText::NoLineNumberIn, "No line number in "},
      {NamedText::Stop, "STOP"},
      {NamedText::CustomControlUnavailable,
       "Support for Custom control type not available"},
      {NamedText::OutOfMemorySetUp, "Out of memory"},
      {NamedText::InvalidXeciSegment, "Invalid XECI Segment"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TextOf(row.name), row.text) << static_cast<int>(row.name);
  }
  EXPECT_EQ(ModuleName, "MORBEKAN");
}

// R6000, R6002, R6003 and R6004 are compared whole in the test above; for the other 17 texts only
// the first line is checked.
TEST(MessageTable, EveryStartUpRTextBeginsWithItsNumber) {
  struct Row {
    NamedText name;
    std::string number;
  };
  const std::vector<Row> rows = {
      {NamedText::R6000, "R6000"}, {NamedText::R6002, "R6002"},
      {NamedText::R6003, "R6003"}, {NamedText::R6004, "R6004"},
      {NamedText::R6008, "R6008"}, {NamedText::R6009, "R6009"},
      {NamedText::R6012, "R6012"}, {NamedText::R6013, "R6013"},
      {NamedText::R6014, "R6014"}, {NamedText::R6015, "R6015"},
      {NamedText::R6800, "R6800"}, {NamedText::R6801, "R6801"},
      {NamedText::R6802, "R6802"}, {NamedText::R6803, "R6803"},
      {NamedText::R6804, "R6804"}, {NamedText::R6805, "R6805"},
      {NamedText::R6806, "R6806"}, {NamedText::R6807, "R6807"},
      {NamedText::R6808, "R6808"}, {NamedText::R6809, "R6809"},
      {NamedText::R6810, "R6810"},
  };
  for (const Row& row : rows) {
    // Five characters of number and CR LF make 7. A shorter text does not throw, since substr from
    // 0 stops at its end, and then fails the comparison.
    std::string_view text = TextOf(row.name);
    EXPECT_EQ(text.substr(0, 7), row.number + "\r\n") << row.number;
  }
}

}  // namespace
