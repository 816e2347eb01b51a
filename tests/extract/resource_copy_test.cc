#include "extract/resource_copy.h"

#include <gtest/gtest.h>

#include <optional>

#include "files/file_table.h"
#include "support/expect_error.h"
#include "support/native_file_host.h"
#include "support/temp_dir.h"

namespace {

// The open-file table the test acts on.
std::optional<FileTable> table;

// The copy through the real file layer on real files in a fresh directory.
class ResourceCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { table.emplace(files_); }
  void TearDown() override { table->CloseAllFiles(); }

  void OpenWad(const std::string& bytes) {
    dir_.Write("GAME.WAD", bytes);
    table->OpenForReading("GAME.WAD", 1);
  }
  // Copies and closes the output, as the driver does.
  int Copy(std::int32_t offset, std::int32_t size) {
    int error =
        RaisedError([&] { CopyResource(*table, "OUT.RAW", offset, size); });
    table->CloseFile(3);
    return error;
  }
  std::string Output() { return dir_.Read("OUT.RAW"); }

  TempDir dir_;
  NativeFileHost files_{dir_.path()};
};

TEST_F(ResourceCopyTest, WorkedExampleCopiesBytes1200To71199) {
  const std::string wad = PatternBytes(100000);
  OpenWad(wad);
  ASSERT_EQ(Copy(1200, 70000), 0);
  EXPECT_EQ(Output(), wad.substr(1200, 70000));
}

// Sizes of the chunking table: the output length and content show the full
// chunk count and the remainder.
TEST_F(ResourceCopyTest, SizesCopyFullChunksAndRemainder) {
  const std::string wad = PatternBytes(200000);
  OpenWad(wad);
  struct Case {
    std::int32_t offset, size;
    std::size_t length;
  } cases[] = {
      {0, 70000, 70000}, {5, 64000, 64000},   {7, 32000, 32000},
      {3, 31999, 31999}, {9, 0, 0},           {10, -1, 31999},
      {11, -32000, 0},   {12, -32001, 31999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_EQ(Copy(c.offset, c.size), 0);
    EXPECT_EQ(Output(), wad.substr(c.offset, c.length));
  }
}

TEST_F(ResourceCopyTest, ExtremeSizesGiveTheirRemainders) {
  // -2147483648 leaves a remainder of 4352 bytes; 2147483647 would need
  // 67108 chunks, so only its read positions are checked at the far end.
  const std::string wad = PatternBytes(10000);
  OpenWad(wad);
  ASSERT_EQ(Copy(100, -2147483647 - 1), 0);
  EXPECT_EQ(Output(), wad.substr(100, 4352));
}

TEST_F(ResourceCopyTest, PastTheEndOfTheWadFileCopiesZeroBytes) {
  const std::string wad = PatternBytes(40000);
  OpenWad(wad);
  ASSERT_EQ(Copy(0, 64000), 0);
  EXPECT_EQ(Output(), wad + std::string(24000, '\0'));
}

TEST_F(ResourceCopyTest, SizeZeroFarPastTheEndIsAnEmptyFile) {
  OpenWad(PatternBytes(100));
  ASSERT_EQ(Copy(2147483646, 0), 0);
  EXPECT_TRUE(dir_.Exists("OUT.RAW"));
  EXPECT_EQ(Output(), "");
}

TEST_F(ResourceCopyTest, ReadPositionsOutOfRangeAreBadRecordNumber) {
  OpenWad(PatternBytes(100));
  EXPECT_EQ(Copy(-1, 10), 63);
  EXPECT_EQ(Output(), "");  // created empty before the refusal
  EXPECT_EQ(Copy(-5, 0), 63);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(Copy(2147483647, 1), 63);
  EXPECT_EQ(Output(), "");
}

TEST_F(ResourceCopyTest, EmptyRemainderIsPositionedAndRefusedPastTheLimit) {
  // The full chunk is written; the remainder's read position 2147483648 is
  // refused although nothing would be read.
  OpenWad(PatternBytes(100));
  EXPECT_EQ(Copy(2147451647, 32000), 63);
  EXPECT_EQ(Output(), std::string(32000, '\0'));
}

TEST_F(ResourceCopyTest, ASecondCopyOfTheSameNameStartsEmpty) {
  const std::string wad = PatternBytes(50000);
  OpenWad(wad);
  ASSERT_EQ(Copy(0, 40000), 0);
  ASSERT_EQ(Copy(1, 10), 0);
  EXPECT_EQ(Output(), wad.substr(1, 10));
}

TEST_F(ResourceCopyTest, TheWadFileItselfIsFileAlreadyOpen) {
  const std::string wad = PatternBytes(1000);
  OpenWad(wad);
  EXPECT_EQ(RaisedError([] { CopyResource(*table, "game.wad", 0, 10); }), 55);
  EXPECT_EQ(dir_.Read("GAME.WAD"), wad);
}

}  // namespace
