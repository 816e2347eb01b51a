// A reader's place in a text-input file over an in-memory host: the bytes
// across a refill, the byte handed back, the end of data and what is left
// of the file after it.
#include "files/text_cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "files/memory_file_host.h"
#include "support/expect_error.h"

namespace {

using namespace std::string_literals;

class TextCursorTest : public ::testing::Test {
 protected:
  void SetUp() override { table_.OpenForReading("wad.wad", 1); }
  void TearDown() override { table_.CloseAllFiles(); }

  void Open(const std::string& bytes) {
    host_.Put("C:\\GAMES\\LIST.TXT", bytes);
    table_.OpenForTextInput("list.txt", 2);
  }
  int Reads() const { return host_.Calls("Read "); }

  MemoryFileHost host_ = [] {
    MemoryFileHost host;
    host.Put("C:\\GAMES\\WAD.WAD", "x");
    return host;
  }();
  FileTable table_{host_};
};

TEST_F(TextCursorTest, TakesEachByteOnceAcrossTheBlocks) {
  Open(std::string(511, 'a') + "bc");
  TextCursor cursor(table_, 2);
  EXPECT_TRUE(cursor.UsedUp()) << "nothing is read before the first byte";
  EXPECT_EQ(Reads(), 0);
  EXPECT_EQ(cursor.Take(), 'a');
  EXPECT_EQ(cursor.Buffered(), std::string(510, 'a') + "b");
  cursor.Skip(510);
  EXPECT_EQ(cursor.Take(), 'b');
  EXPECT_TRUE(cursor.UsedUp());
  EXPECT_EQ(cursor.Take(), 'c');  // the second block
  EXPECT_EQ(*cursor.LastTaken(), 'c');
  cursor.GiveBack();  // the byte a refill brought stays to be taken again
  EXPECT_EQ(cursor.Buffered(), "c");
  EXPECT_EQ(cursor.Take(), 'c');
  EXPECT_EQ(cursor.Take(), TextCursor::EndOfData);
  EXPECT_EQ(cursor.Take(), TextCursor::EndOfData);
  EXPECT_EQ(Reads(), 3) << "the empty read is the end, and asked once";
}

TEST_F(TextCursorTest, TheEndMarkEndsTheDataForGood) {
  Open("ab\032cd" + std::string(600, 'e'));  // \032 is 1Ah
  {
    TextCursor cursor(table_, 2);
    EXPECT_EQ(cursor.Take(), 'a');
    EXPECT_EQ(cursor.Buffered(), "b\032cd" + std::string(507, 'e'))
        << "the mark stands among the buffered bytes, for a scan to stop at";
    EXPECT_EQ(cursor.Take(), 'b');
    EXPECT_EQ(cursor.Take(), TextCursor::EndOfData);
    EXPECT_EQ(cursor.Buffered(), "");
  }
  // The place is the file's: a new cursor goes on where the last one stopped.
  TextCursor cursor(table_, 2);
  EXPECT_TRUE(cursor.UsedUp());
  EXPECT_EQ(cursor.Take(), TextCursor::EndOfData);
  EXPECT_EQ(Reads(), 1) << "nothing after the mark is read";
}

TEST_F(TextCursorTest, IsMadeOnlyForAFileOpenForTextInput) {
  EXPECT_EQ(RaisedError([&] { TextCursor(table_, 2); }), 52);
  EXPECT_EQ(RaisedError([&] { TextCursor(table_, 1); }), 54);
}

}  // namespace
