// The positions and lengths of every transfer of a copy, over a file host
// that only records them: sizes of 2 GiB are checked without 2 GiB of data.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "extract/resource_copy.h"
#include "files/file_table.h"
#include "support/expect_error.h"

namespace {

// The open-file table the test acts on.
std::optional<FileTable> table;

constexpr int WadHandle = 10;
constexpr int OutputHandle = 11;

struct Transfer {
  bool write;
  std::int64_t offset;  // counted from 0
  std::size_t count;
  bool operator==(const Transfer&) const = default;
};

void PrintTo(const Transfer& t, std::ostream* out) {
  *out << (t.write ? "write " : "read ") << t.count << " at " << t.offset;
}

// Every read delivers all it is asked for, as from a WAD file long enough.
class RecordingFileHost : public FileHost {
 public:
  std::vector<Transfer> transfers;

  std::optional<ByteString> CurrentDirectory() override { return ByteString{}; }
  HostOpenResult OpenExisting(const ByteString&) override {
    return HostOpenResult{WadHandle, HostRefusal::None, true};
  }
  HostOpenResult OpenOrCreate(const ByteString&) override {
    return HostOpenResult{OutputHandle, HostRefusal::None, false};
  }
  HostRefusal Empty(int) override { return HostRefusal::None; }
  HostOpenResult OpenDevice(HostDevice) override {
    return HostOpenResult{-1, HostRefusal::UnknownUnit, false};
  }
  std::optional<HostFileIdentity> IdentityOfHandle(int handle) override {
    return HostFileIdentity{1, static_cast<std::uint64_t>(handle)};
  }
  HostLengthResult LengthOfHandle(int) override {
    return HostLengthResult{std::int64_t{1} << 40, HostRefusal::None};
  }
  HostTransferResult ReadAt(int handle, char*, std::size_t count,
                            std::int64_t offset) override {
    EXPECT_EQ(handle, WadHandle);
    transfers.push_back({false, offset, count});
    return HostTransferResult{count, HostRefusal::None};
  }
  HostTransferResult WriteAt(int handle, const char*, std::size_t count,
                             std::int64_t offset) override {
    EXPECT_EQ(handle, OutputHandle);
    transfers.push_back({true, offset, count});
    return HostTransferResult{count, HostRefusal::None};
  }
  HostTransferResult Read(int, char*, std::size_t) override {
    return HostTransferResult{0, HostRefusal::IoFailure};
  }
  HostTransferResult Write(int, const char*, std::size_t) override {
    return HostTransferResult{0, HostRefusal::IoFailure};
  }
  bool IsCharacterDevice(int) override { return false; }
  HostRefusal SetRawTransfer(int) override { return HostRefusal::None; }
  HostRefusal Close(int) override { return HostRefusal::None; }
};

class CopyPositionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table.emplace(host_);
    table->OpenForReading("GAME.WAD", 1);
  }
  void TearDown() override { table->CloseAllFiles(); }

  // The transfers of one copy: full chunks, then the remainder.
  std::vector<Transfer> Copy(std::int32_t offset, std::int32_t size,
                             int* error = nullptr) {
    host_.transfers.clear();
    int raised =
        RaisedError([&] { CopyResource(*table, "OUT.RAW", offset, size); });
    table->CloseFile(3);
    if (error) *error = raised;
    return host_.transfers;
  }

  // What the chunking must give: `count` full chunks and a remainder,
  // each one read and then written.
  static std::vector<Transfer> Expected(std::int64_t offset, std::int64_t count,
                                        std::size_t remainder) {
    std::vector<Transfer> expected;
    for (std::int64_t k = 0; k < count; ++k) {
      expected.push_back({false, offset + k * 32000, 32000});
      expected.push_back({true, k * 32000, 32000});
    }
    if (remainder > 0) {
      expected.push_back({false, offset + count * 32000, remainder});
      expected.push_back({true, count * 32000, remainder});
    }
    return expected;
  }

  RecordingFileHost host_;
};

TEST_F(CopyPositionsTest, WorkedExampleReadsAt1201And33201And65201) {
  // Positions counted from 1 are offsets counted from 0 plus 1.
  EXPECT_EQ(Copy(1200, 70000), (std::vector<Transfer>{{false, 1200, 32000},
                                                      {true, 0, 32000},
                                                      {false, 33200, 32000},
                                                      {true, 32000, 32000},
                                                      {false, 65200, 6000},
                                                      {true, 64000, 6000}}));
}

TEST_F(CopyPositionsTest, TheChunkingTableOverEverySize) {
  struct Case {
    std::int32_t size;
    std::int64_t count;  // full chunks actually copied
    std::size_t remainder;
  } cases[] = {
      {70000, 2, 6000},
      {64000, 2, 0},
      {32000, 1, 0},
      {31999, 0, 31999},
      {0, 0, 0},
      {-1, 0, 31999},
      {-32000, 0, 0},
      {-32001, 0, 31999},
      {-2147483647 - 1, 0, 4352},
      {2147483647, 67108, 27647},
  };
  // At offset 0 even the last byte of the largest size lies within reach.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Copy(0, c.size), Expected(0, c.count, c.remainder));
  }
}

TEST_F(CopyPositionsTest, FarOffsetsAreExactAndTheLimitIsRefusedWhenReached) {
  EXPECT_EQ(Copy(16777216, 40000), Expected(16777216, 1, 8000));
  int error = 0;
  // The full chunk at 2147451648 is copied; the empty remainder's read
  // position 2147483648 is then refused.
  EXPECT_EQ(Copy(2147451647, 32000, &error), Expected(2147451647, 1, 0));
  EXPECT_EQ(error, 63);
  // A read that runs past byte 2147483647 stands, and then is refused: the
  // remainder is read but never written.
  std::vector<Transfer> pastTheLimit = Expected(16, 67108, 27647);
  pastTheLimit.pop_back();
  EXPECT_EQ(Copy(16, 2147483647, &error), pastTheLimit);
  EXPECT_EQ(error, 63);
  // The last full chunk of a size of 2147483647 would be read at
  // 2147483647 + 1 + ...: refused before anything is read.
  EXPECT_EQ(Copy(2147483647, 2147483647, &error), std::vector<Transfer>{});
  EXPECT_EQ(error, 63);
}

}  // namespace
