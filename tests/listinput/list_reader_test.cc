#include "listinput/list_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "files/text_cursor.h"
#include "support/expect_error.h"
#include "support/native_file_host.h"
#include "support/temp_dir.h"

namespace {

// The open-file table the test acts on.
std::optional<FileTable> table;

using namespace std::string_literals;

constexpr FileNumber List = 2;

// The real file services, counting the sequential reads and their sizes.
class CountingFileHost : public NativeFileHost {
 public:
  using NativeFileHost::NativeFileHost;
  HostTransferResult Read(int handle, char* data, std::size_t count) override {
    ++reads;
    if (count != TextInputBuffer::BlockSize) ++readsNotOfABlock;
    HostTransferResult result = NativeFileHost::Read(handle, data, count);
    delivered += result.count;
    return result;
  }
  int reads = 0;
  int readsNotOfABlock = 0;
  std::size_t delivered = 0;
};

// What the reader makes of a whole file: the fields in order, read as the
// driver does (AtEnd before each three), and the error that stopped it.
struct FieldRun {
  std::vector<std::string> fields;
  int error = 0;
  bool operator==(const FieldRun&) const = default;
};

void PrintTo(const FieldRun& run, std::ostream* out) {
  *out << "{";
  for (const std::string& f : run.fields)
    *out << ::testing::PrintToString(f) << " ";
  *out << "error " << run.error << "}";
}

// The resource data file as a real file opened for text input.
class ListReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { table.emplace(files_); }
  void TearDown() override { table->CloseAllFiles(); }

  void Open(const std::string& bytes) {
    table->CloseAllFiles();
    dir_.Write("LIST.TXT", bytes);
    table->OpenForTextInput("LIST.TXT", List);
    files_.reads = files_.readsNotOfABlock = 0;
    files_.delivered = 0;
  }

  // The bytes not yet delivered, for files that fit one block.
  std::string Rest() {
    return std::string(TextCursor(*table, List).Buffered());
  }

  FieldRun ReadEntries() {
    FieldRun run;
    run.error = RaisedError([&] {
      while (!AtEnd(*table, List)) {
        for (int i = 0; i < 3; ++i)
          run.fields.push_back(ReadField(*table, List));
      }
    });
    return run;
  }

  FieldRun EntriesOf(const std::string& bytes) {
    Open(bytes);
    return ReadEntries();
  }

  // Every field up to the error that ends them, with AtEnd asked before
  // each one (it must change nothing) and its answers kept as "e" or "-".
  FieldRun AllFields(std::string& atEndAnswers) {
    FieldRun run;
    run.error = RaisedError([&] {
      for (;;) {
        atEndAnswers += AtEnd(*table, List) ? "e" : "-";
        run.fields.push_back(ReadField(*table, List));
      }
    });
    return run;
  }

  TempDir dir_;
  CountingFileHost files_{dir_.path()};
};

// The examples: the value of one read and where the next read starts.
TEST_F(ListReaderTest, ExamplesGiveTheirValueAndLeaveTheRest) {
  struct Case {
    std::string bytes, value, rest;
  } cases[] = {
      {"TITLE,1200,70000\r\n", "TITLE", "1200,70000\r\n"},
      {"  A B  ,C", "A B", "C"},
      {",C", "", "C"},
      {"\r\nC", "", "C"},
      {"70000\r\nNEXT", "70000", "NEXT"},
      {"70000\rNEXT", "70000", "NEXT"},
      {"70000\r\r\nNEXT", "70000", "\r\nNEXT"},
      {"70000\nNEXT,X", "70000NEXT", "X"},
      {"\"A,B\",C", "A,B", "C"},
      {"\"A B\"  C", "A B", "C"},
      {"\n\"A,B\",C", "A", "B\",C"},
      {"\"A\r\nB\"\r\nC", "A\r\nB", "C"},
      {"A\"B,C", "A\"B", "C"},
      {"\tA\t,C", "A\t", "C"},
      {"\t\"A\"B,C", "A", "C"},
      {"\"AB", "AB", ""},
      {"AB", "AB", ""},
      // The rules around them.
      {"A\n\r\nB,C", "AB", "C"},  // CR after LF dropped, then LF too
      {"A\n\n\r\rB", "A", "B"},   // only one CR after the LFs is dropped
      {"A\r\n\nB", "A", "\nB"},   // one LF belongs to the line end
      {"A\n\0\rB"s, "A", "B"},    // a NUL between them breaks the pair
      {"A\r", "A", ""},
      {"A\r\x1A"
       "B",
       "A", ""},  // the end mark after a CR ends the data
      {"\"A\"  \x1A"
       "B",
       "A", ""},
      {"\"A\"", "A", ""},
      {"\"A\"  ", "A", ""},
      {"\"A\"  ,B", "A", "B"},
      {"\"A\" \r\nB", "A", "B"},
      {"\"A\" \rB", "A", "B"},
      {"\"A\"\nB", "A", "\nB"},  // handed back to the next field
      {"\"A\"\tB", "A", "\tB"},
      {"\"A\"\"B\"", "A", "\"B\""},
      {"\"\",B", "", "B"},
      {" \"A\",B", "A", "B"},         // spaces before the quote are skipped
      {"\t\"A,B\",C", "A", "B\",C"},  // a tab is not: the field is unquoted
      {"\"A\"\0,B"s, "A", "\0,B"s},   // a NUL is handed back too
      {"A\tB  \t ,C", "A\tB  \t", "C"},
      {"A\"B\"C,D", "A\"B\"C", "D"},
  };
  // Each case as the first field of the file, and again after a field
  // whose bytes are still buffered.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    Open(c.bytes);
    EXPECT_EQ(ReadField(*table, List), c.value);
    EXPECT_EQ(Rest(), c.rest);
    Open("X," + c.bytes);
    EXPECT_EQ(ReadField(*table, List), "X");
    EXPECT_EQ(ReadField(*table, List), c.value);
    EXPECT_EQ(Rest(), c.rest);
  }
}

TEST_F(ListReaderTest, NothingButSpacesIsInputPastEndOfFile) {
  for (const std::string bytes : {"", "  ",
                                  " \x1A"
                                  "A",
                                  "\x1A"}) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    Open(bytes);
    EXPECT_EQ(RaisedError([] { ReadField(*table, List); }), 62);
    EXPECT_TRUE(AtEnd(*table, List));
    EXPECT_EQ(RaisedError([] { ReadField(*table, List); }), 62);
  }
}

TEST_F(ListReaderTest, WhatFollowsAHandedBackByteReadsAsItsOwnField) {
  Open("70000\r\r\nNEXT");
  EXPECT_EQ(ReadField(*table, List), "70000");
  EXPECT_EQ(ReadField(*table, List), "");
  EXPECT_EQ(ReadField(*table, List), "NEXT");
  Open("\n\"A,B\",C");
  EXPECT_EQ(ReadField(*table, List), "A");
  EXPECT_EQ(ReadField(*table, List), "B\"");
  EXPECT_EQ(ReadField(*table, List), "C");
}

// Whole files read as the driver reads them.
TEST_F(ListReaderTest, FilesGiveTheirFieldsAndEndAsTheyShould) {
  using F = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string bytes;
    FieldRun run;
  } cases[] = {
      {"one line", "TITLE,1200,70000\r\n", {F{"TITLE", "1200", "70000"}, 0}},
      {"three lines",
       "TITLE\r\n1200\r\n70000\r\n",
       {F{"TITLE", "1200", "70000"}, 0}},
      {"two entries on a line",
       "A,1,2,B,3,4\r\n",
       {F{"A", "1", "2", "B", "3", "4"}, 0}},
      {"lines ended by LF",
       "A,1,2\nB,3,4\n",
       {F{"A", "1", "2B", "3", "4"}, 62}},
      {"no line end at the end",
       "A,1,2\r\nB,3,4",
       {F{"A", "1", "2", "B", "3", "4"}, 0}},
      {"end mark after the line end",
       "A,1,2\r\n\x1A"
       "B,3,4\r\n",
       {F{"A", "1", "2"}, 0}},
      {"end mark inside a field",
       "A,1,2\r\nBC\x1A"
       "DE,5,6\r\n",
       {F{"A", "1", "2", "BC"}, 62}},
      {"end mark ends the last field",
       "A,1,2\x1A,3\r\n",
       {F{"A", "1", "2"}, 0}},
      {"empty file", "", {F{}, 0}},
      {"end mark first",
       "\x1A"
       "A,1,2\r\n",
       {F{}, 0}},
      {"NULs vanish, quoted or not",
       "\"A\0,\0B\",1\0\0,\0"
       "2\0\r\n"s,
       {F{"A,B", "1", "2"}, 0}},
      {"a NUL after the line end", "A,1,2\r\n\0"s, {F{"A", "1", "2", ""}, 62}},
      {"an extra line end", "A,1,2\r\n\r\n", {F{"A", "1", "2", ""}, 62}},
      {"an extra LF", "A,1,2\r\n\n", {F{"A", "1", "2", ""}, 62}},
      {"an extra comma", "A,1,2\r\n,", {F{"A", "1", "2", ""}, 62}},
      {"extra spaces", "A,1,2\r\n  ", {F{"A", "1", "2"}, 62}},
      {"quoted fields with blanks",
       "\" A ,\r\nB \" , 1 ,\t2\t\r\n",
       {F{" A ,\r\nB ", "1", "2\t"}, 0}},
      {"quote without its end", "A,1,\"2,3\r\n", {F{"A", "1", "2,3\r\n"}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EntriesOf(c.bytes), c.run);
  }
}

// The same text in 16-bit characters, as PowerShell and Notepad write
// UTF-16, with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian = false) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    bytes += bigEndian ? "\0"s + c : c + "\0"s;
  }
  return bytes;
}

// A mark counts only at the very start, and only whole; after a UTF-16
// mark every NUL goes, so the list ends where its text ends.
TEST_F(ListReaderTest, AByteOrderMarkAtTheStartIsSkipped) {
  using F = std::vector<std::string>;
  std::string longList;
  F longFields;
  for (int i = 0; i < 200; ++i) {
    longList +=
        "LUMP" + std::to_string(i) + "," + std::to_string(i * 13) + ",7\r\n";
    longFields.insert(longFields.end(), {"LUMP" + std::to_string(i),
                                         std::to_string(i * 13), "7"});
  }
  struct Case {
    const char* what;
    std::string bytes;
    FieldRun run;
  } cases[] = {
      {"UTF-8, as an editor saves it",
       "\xEF\xBB\xBFTITLE,1200,70000\r\n",
       {F{"TITLE", "1200", "70000"}, 0}},
      {"UTF-16LE, as PowerShell's > writes it",
       Utf16("MAP01,0,10\r\n\"MAP 2\",10,20\r\n"),
       {F{"MAP01", "0", "10", "MAP 2", "10", "20"}, 0}},
      {"UTF-16BE",
       Utf16("A,1,2\r\nB,3,4\r\n", true),
       {F{"A", "1", "2", "B", "3", "4"}, 0}},
      {"UTF-16 over many blocks", Utf16(longList), {longFields, 0}},
      {"UTF-16 with an end mark",
       Utf16("A,1,2\r\n\x1A"
             "B,3,4\r\n"),
       {F{"A", "1", "2"}, 0}},
      {"a mark and nothing else", "\xEF\xBB\xBF", {F{}, 0}},
      {"a UTF-16 mark and nothing else", "\xFF\xFE", {F{}, 0}},
      {"part of a mark is text",
       "\xEF\xBB"
       "A,1,2\r\n",
       {F{"\xEF\xBB"
          "A",
          "1", "2"},
        0}},
      {"a mark later on is text",
       "A,1,2\r\n\xEF\xBB\xBF"
       "B,3,4\r\n",
       {F{"A", "1", "2",
          "\xEF\xBB\xBF"
          "B",
          "3", "4"},
        0}},
      {"no mark: a NUL after the line end still counts",
       "A,1,2\r\n\0"s,
       {F{"A", "1", "2", ""}, 62}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EntriesOf(c.bytes), c.run);
  }
  // The mark is skipped also when a field is read before AtEnd is asked.
  Open("\xEF\xBB\xBFTITLE,1,2\r\n");
  EXPECT_EQ(ReadField(*table, List), "TITLE");
}

TEST_F(ListReaderTest, AtEndAskedTwiceMovesNothing) {
  for (const std::string bytes : {"A,1,2\r\n", "\x1A", ""}) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    Open(bytes);
    const bool first = AtEnd(*table, List);
    const std::string rest = Rest();
    EXPECT_EQ(AtEnd(*table, List), first);
    EXPECT_EQ(Rest(), rest);
    if (!first) {
      EXPECT_EQ(ReadField(*table, List), "A");
    }
  }
}

// The raw text may hold 32766 bytes; it is counted before trimming, with the
// opening quote, without the bytes that are dropped.
TEST_F(ListReaderTest, RawTextHoldsAtMost32766Bytes) {
  const std::string x(32765, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t valueLength;  // 0: error 5
  } cases[] = {
      {"unquoted 32766", x + "x,N", 32766},
      {"unquoted 32767", x + "xx,N", 0},
      {"unquoted 32767 cut by the end", x + "xx", 0},
      {"quoted 32766 with its quote", "\"" + x + "\",N", 32765},
      {"quoted 32767 with its quote", "\"" + x + "x\",N", 0},
      {"quoted 32767 without its end", "\"" + x + "x", 0},
      {"trailing spaces count", "A" + std::string(32765, ' ') + ",N", 1},
      {"trailing spaces past the limit", "A" + std::string(32766, ' ') + ",N",
       0},
      {"dropped bytes do not count", x + "\n\0\nx,N"s, 32766},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.bytes);
    std::string value;
    const int error = RaisedError([&] { value = ReadField(*table, List); });
    if (c.valueLength == 0) {
      EXPECT_EQ(error, 5);
    } else {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(value.size(), c.valueLength);
      EXPECT_EQ(ReadField(*table, List), "N");
    }
  }
}

TEST_F(ListReaderTest, AnOverlongFieldIsRefusedBeforeItIsReadWhole) {
  // A field of 4 MB: the refusal comes as soon as the limit is passed, so
  // only the blocks up to there are read.
  Open(std::string(4 << 20, 'x') + "\r\n");
  EXPECT_EQ(RaisedError([] { ReadField(*table, List); }), 5);
  EXPECT_LE(files_.delivered, 32767u + TextInputBuffer::BlockSize);
  Open("\"" + std::string(4 << 20, 'x'));
  EXPECT_EQ(RaisedError([] { ReadField(*table, List); }), 5);
  EXPECT_LE(files_.delivered, 32767u + TextInputBuffer::BlockSize);
}

// Every input read again with its bytes shifted across the end of the first
// block: the fields, the errors and AtEnd's answers do not change, and the
// file is read in whole blocks, each byte once.
TEST_F(ListReaderTest, BlockBoundariesChangeNothing) {
  const std::string inputs[] = {
      "TITLE,1200,70000\r\nNEXT,1,2\r\n",
      "A\r\r\nB\rC\r\n\"D\" \r\nE,F\r\n",
      "A\n\r\nB,\"C\r\nD\"   ,E\n\n\rF,G\r\n",
      "\"AB\"\n\"C\"\t,D,E\r\n",
      "A\0B,\"C\0D\",E\0\r\n\0F,1,2\r\n"s,
      "A,1,2\r\nBC\x1A"
      "DE,3,4\r\n",
      "A,1,2\r\n\r\n",
      "A,1,2\r\n   ",
      "\"unterminated \r\n, quote",
  };
  const std::size_t block = TextInputBuffer::BlockSize;
  for (const std::string& input : inputs) {
    Open(input);
    std::string unshiftedAnswers;
    const FieldRun unshifted = AllFields(unshiftedAnswers);
    for (std::size_t shift = block - 24; shift <= block + 2; ++shift) {
      SCOPED_TRACE(::testing::PrintToString(input) + " at " +
                   std::to_string(shift));
      // A field of padding whose comma is the byte before `shift`.
      const std::string padding(shift - 1, 'P');
      const std::string file = padding + "," + input;
      Open(file);
      ASSERT_EQ(ReadField(*table, List), padding);
      std::string answers;
      EXPECT_EQ(AllFields(answers), unshifted);
      EXPECT_EQ(answers, unshiftedAnswers);
      EXPECT_EQ(files_.readsNotOfABlock, 0);
    }
  }
}

TEST_F(ListReaderTest, AWholeFileIsOneReadPerBlockAndOneAtTheEnd) {
  std::string file;
  for (int i = 0; i < 300; ++i) {
    file += "\"LUMP" + std::to_string(i) + "\", " + std::to_string(i * 977) +
            "," + std::to_string(i) + "\r\n";
  }
  for (std::size_t length : {file.size(), std::size_t{512 * 8}}) {
    SCOPED_TRACE(length);
    std::string bytes = file.substr(0, length);
    Open(bytes);
    RaisedError([&] { ReadEntries(); });
    const std::size_t blocks = (length + 511) / 512;
    EXPECT_EQ(files_.reads, static_cast<int>(blocks) + 1);
    EXPECT_EQ(files_.readsNotOfABlock, 0);
    EXPECT_EQ(files_.delivered, length);
  }
}

TEST_F(ListReaderTest, GiveBackAtTheStartOfABlock) {
  // The byte after a CR and the byte after a closing quote's spaces are the
  // first of the second block, and both are handed back.
  const std::size_t block = TextInputBuffer::BlockSize;
  Open(std::string(block - 1, 'A') + "\rB,C");
  EXPECT_EQ(ReadField(*table, List), std::string(block - 1, 'A'));
  EXPECT_EQ(Rest(), "B,C");
  EXPECT_FALSE(AtEnd(*table, List));
  EXPECT_EQ(ReadField(*table, List), "B");

  Open("\"" + std::string(block - 4, 'A') + "\"  \tB,C");
  EXPECT_EQ(ReadField(*table, List), std::string(block - 4, 'A'));
  EXPECT_EQ(Rest(), "\tB,C");
  EXPECT_EQ(ReadField(*table, List), "B");

  // AtEnd right at the end of a full block refills and hands back.
  Open(std::string(block - 1, 'A') + ",B");
  EXPECT_EQ(ReadField(*table, List), std::string(block - 1, 'A'));
  EXPECT_EQ(files_.reads, 1);
  EXPECT_FALSE(AtEnd(*table, List));
  EXPECT_FALSE(AtEnd(*table, List));
  EXPECT_EQ(files_.reads, 2);
  EXPECT_EQ(ReadField(*table, List), "B");
  EXPECT_TRUE(AtEnd(*table, List));
  EXPECT_TRUE(AtEnd(*table, List));
  EXPECT_EQ(files_.reads, 3);
}

TEST_F(ListReaderTest, OnlyATextInputFileIsRead) {
  EXPECT_EQ(RaisedError([] { AtEnd(*table, List); }), 52);
  EXPECT_EQ(RaisedError([] { ReadField(*table, List); }), 52);
  dir_.Write("GAME.WAD", "A,1,2\r\n");
  table->OpenForReading("GAME.WAD", 1);
  EXPECT_EQ(RaisedError([] { AtEnd(*table, 1); }), 54);
  EXPECT_EQ(RaisedError([] { ReadField(*table, 1); }), 54);
}

}  // namespace
