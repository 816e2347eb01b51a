// The numbered files over an in-memory host: the order of the open steps,
// every refusal and its number, the transfers and the closes.
#include "files/file_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "files/memory_file_host.h"
#include "support/expect_error.h"

namespace {

// The open-file table the test acts on.
std::optional<FileTable> table;

using namespace std::string_literals;

// Full names, as the host keys its files. The tests open "wad1.wad" and the like, and the table
// normalises these to the names here.
const ByteString Wad = "C:\\GAMES\\WAD1.WAD";
const ByteString Out = "C:\\GAMES\\OUT.RAW";

// The table is a global and not a member because the refusal lists below are built before a
// fixture exists; their lambdas can reach the table only by its global name when they run.
class FileTableTest : public ::testing::Test {
 protected:
  // Replaces the table of the test before, whose files TearDown has closed, with one over this
  // test's own host.
  void SetUp() override {
    table.emplace(host_);
    // Digit d stands at offset d, so a read from position p, counted from 1, begins with the digit
    // p - 1.
    host_.Put(Wad, "0123456789");
  }
  void TearDown() override {
    // A refusal left set by a test would make the closing below raise and fail a test that had
    // passed.
    host_.closeError = HostRefusal::None;
    table->CloseAllFiles();
    // Asked after the table has closed its files, so a handle that still counts is one the table
    // lost track of.
    EXPECT_EQ(host_.OpenHandles(), 0) << "a handle was not released";
  }
  // New for each test, so the handle numbers in the log can be written out: they begin at 10 and
  // go up by one with each file opened.
  MemoryFileHost host_;
};

using Action = std::function<void()>;

// A refusal: what is set up, the operation, and the number it raises.
struct Refusal {
  std::string what;
  // May be empty, in which case the operation meets the fixture's plain state.
  std::function<void(MemoryFileHost&)> setUp;
  // Runs after setUp, and is the one call whose number is compared; an error raised in setUp fails
  // the test instead.
  Action operation;
  int error;
};

// Found by GoogleTest through the argument's type; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.what; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one FileTableTest has.
class OpenRefusalTest : public FileTableTest,
                        public ::testing::WithParamInterface<Refusal> {};

TEST_P(OpenRefusalTest, RaisesItsNumberAndLeavesNothingBehind) {
  const Refusal& r = GetParam();
  // An empty std::function tests as false; calling it would throw std::bad_function_call.
  if (r.setUp) r.setUp(host_);
  // Read after setUp, so that only the refused operation is measured.
  const std::string before = host_.At(Wad).bytes;
  EXPECT_EQ(RaisedError(r.operation), r.error);
  EXPECT_EQ(host_.At(Wad).bytes, before);
  // Holds for the setups as well: their creates make new files, which need no emptying. A refused
  // create must stop before the call that destroys old contents.
  EXPECT_EQ(host_.Calls("Empty"), 0);
}

// The name and number are copied into the lambda, as the parameters are gone when the case runs.
// The table, a global, is not captured but looked up at that time.
auto Read(const ByteString& name, FileNumber n) {
  return [=] { table->OpenForReading(name, n); };
}
auto Create(const ByteString& name, FileNumber n) {
  return [=] { table->CreateForWriting(name, n); };
}
// The text open differs from Read in what it accepts: the keyboard, the serial ports and pipes can
// be opened this way, while Read refuses them.
auto Text(const ByteString& name, FileNumber n) {
  return [=] { table->OpenForTextInput(name, n); };
}
// The three opens, one after the other, each expected to succeed.
auto Opened(std::function<void(MemoryFileHost&)> more = {}) {
  // Puts wad1.wad under number 1, then runs what the case adds. The default for the addition is an
  // empty function, hence the test before the call.
  return [more](MemoryFileHost& host) {
    table->OpenForReading("wad1.wad", 1);
    if (more) more(host);
  };
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(NumbersAndNames, OpenRefusalTest, ::testing::Values(
    Refusal{"negative number", {}, Read("wad1.wad", -1), 52},
    Refusal{"number 256", {}, Create("x", 256), 52},
    Refusal{"number outside comes before an empty name", {}, Text("", 300), 52},
    Refusal{"empty name", {}, Create("", 3), 52},
    // Number 0 is refused after the name has been normalised.
    Refusal{"number 0", {}, Read("wad1.wad", 0), 52},
    Refusal{"number 0 with a bad name", {}, Create("A+B", 0), 64},
    Refusal{"bad name", {}, Create("LONGRESOURCE.RAW", 3), 64},
    Refusal{"unknown drive", {}, Read("e:wad1.wad", 1), 68},
    Refusal{"number already open", Opened(), Create("other", 1), 55},
    Refusal{"bad name on an open number", Opened(), Create(".RAW", 1), 64}));

// A device word counts only at the start of the name and with its colon, in either case; text may
// follow, as in "COM1:9600,N,8,1". A known device in the wrong mode gives 54 and PIPE: gives 80 in
// all three modes. Once the colon is missing the word is a file name: "LPT1" gives 53 because
// there is no such file.
INSTANTIATE_TEST_SUITE_P(DeviceWords, OpenRefusalTest, ::testing::Values(
    Refusal{"lpt1: for reading", {}, Read("lpt1:", 1), 54},
    Refusal{"LPT2: for writing", {}, Create("LPT2:", 3), 54},
    Refusal{"LPT3: for text", {}, Text("LPT3:", 2), 54},
    Refusal{"SCRN: for text", {}, Text("SCRN:", 2), 54},
    Refusal{"cons: for writing", {}, Create("cons:", 3), 54},
    Refusal{"KYBD: for reading", {}, Read("KYBD:", 1), 54},
    Refusal{"KYBD: for writing", {}, Create("kybd:", 3), 54},
    Refusal{"COM1: for writing", {}, Create("COM1:9600,N,8,1", 3), 54},
    Refusal{"COM2: for reading", {}, Read("com2:", 1), 54},
    Refusal{"PIPE: for reading", {}, Read("PIPE:", 1), 80},
    Refusal{"pipe: for text", {}, Text("pipe:x", 2), 80},
    Refusal{"PIPE: for writing", {}, Create("Pipe:", 3), 80},
    // A device word is opened after the number checks.
    Refusal{"device word on number 0", {}, Read("LPT1:", 0), 52},
    Refusal{"device word on an open number", Opened(), Text("PIPE:", 1), 55},
    Refusal{"serial port open under another number",
            [](MemoryFileHost&) { table->OpenForTextInput("COM1:", 4); },
            Text("com1:1200", 5), 55},
    Refusal{"no such port", [](MemoryFileHost& h) { h.deviceError = HostRefusal::FileNotFound; },
            Text("COM2:", 2), 68},
    Refusal{"port without hardware", [](MemoryFileHost& h) { h.deviceError = HostRefusal::IoFailure; },
            Text("COM1:", 2), 68},
    Refusal{"no terminal for the keyboard",
            [](MemoryFileHost& h) { h.deviceError = HostRefusal::UnknownUnit; },
            Text("KYBD:", 2), 68},
    // Without the colon, or after other characters, it is a file name.
    Refusal{"LPT1 is a file", {}, Read("LPT1", 1), 53},
    Refusal{"PIPE.TXT is a file", {}, Read("PIPE.TXT", 1), 53},
    Refusal{"a blank before a device word", {}, Read(" LPT1:", 1), 64},
    Refusal{"sub\\lpt1: is no device word", {}, Read("sub\\lpt1:", 1), 64}));

// Names are compared in their normalised form, so "\\games\\wad1.wad" meets the "wad1.wad" already
// open. A create excludes other opens in both directions. The link has a different name, so only
// the host can tell that it is the same file, and it must do so before the file is emptied.
INSTANTIATE_TEST_SUITE_P(AlreadyOpen, OpenRefusalTest, ::testing::Values(
    Refusal{"create of a name open for reading", Opened(), Create("WAD1.WAD", 3), 55},
    Refusal{"in other case and through .\\", Opened(), Create(".\\Wad1.Wad", 3), 55},
    Refusal{"through the directory", Opened(), Create("\\games\\wad1.wad", 3), 55},
    Refusal{"create of a name open for text", Opened([](MemoryFileHost& h) {
              // The file is put there first, since an open for text input does not create one.
              h.Put("C:\\GAMES\\LIST.TXT");
              table->OpenForTextInput("list.txt", 2);
            }) , Create("LIST.TXT", 3), 55},
    Refusal{"reading a name open through create", [](MemoryFileHost&) {
              table->CreateForWriting("out.raw", 3);
            }, Read("OUT.RAW", 1), 55},
    Refusal{"text input of a name open through create", [](MemoryFileHost&) {
              table->CreateForWriting("out.raw", 3);
            }, Text("out.raw", 2), 55},
    // Two names of one file: the create is refused before it empties it.
    Refusal{"create through a link to an open file",
            Opened([](MemoryFileHost& h) { h.Link(Wad, "C:\\GAMES\\LINK.RAW"); }),
            Create("link.raw", 3), 55}));

// The host's refusal is planted and the number read off. Several refusals share a number (lock,
// sharing and write protection give 70), and one depends on the operation: Other gives 53 for an
// open and 75 for a create. A full disk is 67 here, where no directory entry can be made, but 61
// when a write runs out of room.
INSTANTIATE_TEST_SUITE_P(SystemOpen, OpenRefusalTest, ::testing::Values(
    Refusal{"missing file", {}, Read("none", 1), 53},
    Refusal{"missing file for text", {}, Text("none", 2), 53},
    Refusal{"missing directory", [](MemoryFileHost& h) { h.openError = HostRefusal::PathNotFound; },
            Read("no\\wad", 1), 76},
    Refusal{"missing directory for a create",
            [](MemoryFileHost& h) { h.createError = HostRefusal::PathNotFound; }, Create("no\\x", 3), 76},
    Refusal{"network form", [](MemoryFileHost& h) { h.createError = HostRefusal::PathNotFound; },
            Create("\\\\host\\share\\x", 3), 76},
    Refusal{"too many files", [](MemoryFileHost& h) { h.openError = HostRefusal::TooManyFiles; },
            Read("wad1.wad", 1), 67},
    Refusal{"too many files in the system",
            [](MemoryFileHost& h) { h.createError = HostRefusal::TooManyFiles; }, Create("x", 3), 67},
    Refusal{"no room for a new entry",
            [](MemoryFileHost& h) { h.createError = HostRefusal::DiskFull; }, Create("x", 3), 67},
    Refusal{"access denied", [](MemoryFileHost& h) { h.openError = HostRefusal::AccessDenied; },
            Read("wad1.wad", 1), 75},
    Refusal{"not permitted", [](MemoryFileHost& h) { h.createError = HostRefusal::AccessDenied; },
            Create("x", 3), 75},
    Refusal{"a directory", [](MemoryFileHost& h) { h.openError = HostRefusal::AccessDenied; },
            Text("games", 2), 75},
    Refusal{"a path out of drive C:", [](MemoryFileHost& h) { h.createError = HostRefusal::AccessDenied; },
            Create("x", 3), 75},
    Refusal{"lock violation", [](MemoryFileHost& h) { h.openError = HostRefusal::LockViolation; },
            Read("wad1.wad", 1), 70},
    Refusal{"sharing violation", [](MemoryFileHost& h) { h.createError = HostRefusal::SharingViolation; },
            Create("x", 3), 70},
    Refusal{"write-protected", [](MemoryFileHost& h) { h.createError = HostRefusal::WriteProtected; },
            Create("x", 3), 70},
    Refusal{"disk failure", [](MemoryFileHost& h) { h.openError = HostRefusal::IoFailure; },
            Read("wad1.wad", 1), 57},
    Refusal{"unknown unit", [](MemoryFileHost& h) { h.openError = HostRefusal::UnknownUnit; },
            Read("wad1.wad", 1), 68},
    Refusal{"drive not ready", [](MemoryFileHost& h) { h.openError = HostRefusal::NotReady; },
            Read("wad1.wad", 1), 71},
    Refusal{"media not recognised", [](MemoryFileHost& h) { h.createError = HostRefusal::MediaError; },
            Create("x", 3), 72},
    Refusal{"any other refusal of an open", [](MemoryFileHost& h) { h.openError = HostRefusal::Other; },
            Read("wad1.wad", 1), 53},
    Refusal{"any other refusal of a create", [](MemoryFileHost& h) { h.createError = HostRefusal::Other; },
            Create("x", 3), 75},
    Refusal{"a pipe read at positions",
            [](MemoryFileHost& h) { h.Put("C:\\GAMES\\FIFO", "A,1,2").pipe = true; },
            Read("fifo", 1), 75},
    Refusal{"a pipe written at positions",
            [](MemoryFileHost& h) { h.Put("C:\\GAMES\\FIFO.RAW", "kept").pipe = true; },
            Create("fifo.raw", 3), 75},
    Refusal{"character device refuses raw transfer", [](MemoryFileHost& h) {
              // Both settings are needed: the refusal of raw transfer matters for a character
              // device and is not met by an ordinary file.
              h.Put("C:\\GAMES\\NUL").characterDevice = true;
              h.rawError = HostRefusal::IoFailure;
            }, Read("nul", 1), 57}));
// clang-format on

TEST_F(FileTableTest, FailedOpenLeavesTheNumberFree) {
  // This refusal comes late, after the host has opened the file, so the table has a handle to give
  // back. It stays planted for the last open, which succeeds because WAD1.WAD is no character
  // device.
  host_.rawError = HostRefusal::IoFailure;
  host_.Put("C:\\GAMES\\TTY").characterDevice = true;
  EXPECT_EQ(RaisedError([] { table->OpenForReading("tty", 1); }), 57);
  // 52 says that number 1 holds nothing; had the failed open kept it, the open below would raise
  // 55.
  EXPECT_EQ(RaisedError([] { table->SetPosition(1, 1); }), 52);
  table->OpenForReading("wad1.wad", 1);
}

TEST_F(FileTableTest, PipeIsReadAsTextInItsOrder) {
  // The same kind of file is refused with 75 by the two opens that work at positions; text input
  // reads forward and can take it.
  host_.Put("C:\\GAMES\\FIFO", "A,1,2\r\n").pipe = true;
  table->OpenForTextInput("fifo", 2);
  ASSERT_TRUE(table->FillTextBuffer(2));
  // The length comes from valid, as the block is not ended by a zero byte.
  EXPECT_EQ(
      std::string(table->TextBufferOf(2).bytes, table->TextBufferOf(2).valid),
      "A,1,2\r\n");
  // A plain Read and no ReadAt: a pipe has no positions. The 512 is the size asked for, though
  // just 7 bytes came.
  EXPECT_EQ(host_.log, (std::vector<std::string>{"OpenExisting C:\\GAMES\\FIFO",
                                                 "Read 10 512"}));
}

TEST_F(FileTableTest, SameFileTwiceForReadingIsAllowed) {
  table->OpenForReading("wad1.wad", 1);
  table->OpenForReading("WAD1.WAD", 4);
  table->OpenForTextInput(".\\wad1.wad", 2);
  ByteString a(4, ' '), b(4, ' ');
  // Each number keeps a position of its own. File 4 starts at its third byte and reads "2345",
  // while file 1, on the same file, still starts at the first.
  table->SetPosition(4, 3);
  table->ReadBytes(1, a);
  table->ReadBytes(4, b);
  EXPECT_EQ(a, "0123");
  EXPECT_EQ(b, "2345");
}

TEST_F(FileTableTest, CreateEmptiesOnlyAfterEveryCheck) {
  host_.Put(Out, "old contents");
  table->CreateForWriting("out.raw", 3);
  EXPECT_EQ(host_.At(Out).bytes, "");
  // The open itself leaves the contents alone and the emptying is a separate second call. Joined
  // into one, a create refused as already open through a link would already have destroyed the
  // file.
  EXPECT_EQ(host_.log,
            (std::vector<std::string>{"OpenOrCreate " + Out, "Empty 10"}));
  // A new file needs no emptying.
  table->CreateForWriting("new.raw", 4);
  // Still 1, the call for OUT.RAW: the new file added none.
  EXPECT_EQ(host_.Calls("Empty"), 1);
}

TEST_F(FileTableTest, RefusedEmptyingReleasesTheFile) {
  host_.Put(Out, "old");
  // Strikes after the open has succeeded, so the refused create must close the handle it holds.
  host_.emptyError = HostRefusal::AccessDenied;
  EXPECT_EQ(RaisedError([] { table->CreateForWriting("out.raw", 3); }), 75);
  // Checked here because TearDown closes the table's files first, which would hide a handle the
  // table had kept.
  EXPECT_EQ(host_.OpenHandles(), 0);
  EXPECT_EQ(RaisedError([] { table->SetPosition(3, 1); }), 52);
}

TEST_F(FileTableTest, NumbersAreFreeAgainAfterClose) {
  table->CreateForWriting("out.raw", 3);
  // Number and name are both released: the same name is opened for reading under the same number
  // below, which a create still in force would refuse with 55.
  table->CloseFile(3);
  table->CloseFile(3);                  // not open: ignored
  table->CloseFile(200);                // never opened: ignored
  table->OpenForReading("out.raw", 3);  // a create no longer holds the name
  table->CloseAllFiles();
  table->CloseAllFiles();  // empty table
  EXPECT_EQ(RaisedError([] { table->SetPosition(3, 1); }), 52);
}

// The transfers' refusals.
class TransferTest : public FileTableTest {
 protected:
  // Gives one file of each kind, with its handle: 1 for reading (10), 2 for text (11), 3 for
  // writing (12), 4 a character device (13). The order of the opens fixes the handles that the
  // tests expect in the log.
  void SetUp() override {
    FileTableTest::SetUp();
    table->OpenForReading("wad1.wad", 1);
    host_.Put("C:\\GAMES\\LIST.TXT", "A,1,2\r\n");
    table->OpenForTextInput("list.txt", 2);
    table->CreateForWriting("out.raw", 3);
    host_.Put("C:\\GAMES\\NUL").characterDevice = true;
    table->CreateForWriting("nul", 4);
    // Drops the calls of the opens, so that a test can compare the whole log with its own calls.
    host_.log.clear();
  }
};

TEST_F(TransferTest, RefusalsBeforeAnySystemCall) {
  ByteString some(4, ' ');
  const ByteString none;
  struct Row {
    std::string what;
    Action operation;
    int error;
  };
  // The order of the checks shows in the rows: the number first, then the mode, even when there is
  // nothing to transfer, then the position. Positions run from 1 to 2147483647, and 2147483648 is
  // the first one refused. On a device the position is not looked at, so 0 and -1 pass.
  const Row rows[] = {
      {"SetPosition on a number not open", [] { table->SetPosition(9, 1); },
       52},
      {"ReadBytes on a number not open", [&] { table->ReadBytes(9, some); },
       52},
      {"WriteBytes on a number not open", [&] { table->WriteBytes(0, some); },
       52},
      {"ReadBytes on text input", [&] { table->ReadBytes(2, some); }, 54},
      {"WriteBytes on text input", [&] { table->WriteBytes(2, some); }, 54},
      {"empty ReadBytes on text input",
       [&] { table->ReadBytes(2, const_cast<ByteString&>(none)); }, 54},
      {"position 0", [] { table->SetPosition(1, 0); }, 63},
      {"negative position", [] { table->SetPosition(3, -5); }, 63},
      {"position 2147483648", [] { table->SetPosition(1, 2147483648LL); }, 63},
      {"far position", [] { table->SetPosition(3, 1LL << 40); }, 63},
      {"write to a file open for reading", [&] { table->WriteBytes(1, some); },
       75},
      {"device: position 0 is no error", [] { table->SetPosition(4, 0); }, 0},
      {"device: any position", [] { table->SetPosition(4, -1); }, 0},
      {"position 2147483647", [] { table->SetPosition(1, 2147483647); }, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RaisedError(row.operation), row.error) << row.what;
  }
  // Covers the rows that succeed too: SetPosition just notes the position, and the host hears of
  // it with the next transfer.
  EXPECT_EQ(host_.log, std::vector<std::string>{});
}

// A number that is not open is refused alike whatever the table looked up
// or closed before: never open, out of range, or closed after use.
TEST_F(TransferTest, NumbersNotOpenAreRefusedWhateverCameBefore) {
  // The values lie below the range (0 and less), above it (256 and more) and inside it but unused
  // (9). The extremes of int are there for arithmetic on the number that could overflow before the
  // range is checked.
  const FileNumber numbers[] = {-1, 0, 256, 9, -32768, 32767, INT_MIN, INT_MAX};
  struct Before {
    std::string what;
    Action action;
    // Joins the numbers expected to be refused once the action has run.
    FileNumber closed;  // a number open until `action`, or 0
  };
  // The rows build on each other, as the table is not reset between them: file 3 is closed after
  // file 1 has been looked up.
  const Before befores[] = {
      {"nothing looked up", [] {}, 0},
      {"file 1 looked up", [] { table->SetPosition(1, 1); }, 0},
      {"file 3 used, then closed",
       [] {
         // Makes file 3 the last one used before it is closed, so an answer remembered from that
         // use would be wrong afterwards.
         table->WriteBytes(3, "ab");
         table->CloseFile(3);
       },
       3},
  };
  for (const Before& before : befores) {
    before.action();
    std::vector<FileNumber> notOpen(std::begin(numbers), std::end(numbers));
    if (before.closed != 0) notOpen.push_back(before.closed);
    for (FileNumber number : notOpen) {
      SCOPED_TRACE(before.what + ", number " + std::to_string(number));
      ByteString bytes(4, ' ');
      // The action may have made calls of its own, such as the write and the close of file 3.
      host_.log.clear();
      EXPECT_EQ(RaisedError([&] { table->SetPosition(number, 1); }), 52);
      EXPECT_EQ(RaisedError([&] { table->ReadBytes(number, bytes); }), 52);
      EXPECT_EQ(RaisedError([&] { table->WriteBytes(number, bytes); }), 52);
      // Closing is the exception: a number that is not open is ignored, even one out of range,
      // where the other operations raise 52.
      EXPECT_EQ(RaisedError([&] { table->CloseFile(number); }), 0);
      EXPECT_EQ(host_.log, std::vector<std::string>{});
    }
  }
  // The files that are open stay so.
  table->SetPosition(1, 1);
  table->SetPosition(4, 1);
  // Four were opened in SetUp and file 3 was closed, which leaves 1, 2 and 4.
  EXPECT_EQ(host_.OpenHandles(), 3);
}

TEST_F(TransferTest, EmptyTransfersMakeNoSystemCall) {
  ByteString none;
  // Sets a position that the empty write below must not move; the last write then shows where it
  // stands.
  table->SetPosition(3, 5);
  table->ReadBytes(1, none);
  table->WriteBytes(3, none);
  table->WriteBytes(1, none);  // even on a read-only file
  EXPECT_EQ(host_.log, std::vector<std::string>{});
  table->WriteBytes(3, "x");  // the position stayed at 5
  // Position 5 is offset 4: the four bytes skipped in the empty file read as zero, and "x" is the
  // fifth.
  EXPECT_EQ(host_.At(Out).bytes, "\0\0\0\0x"s);
}

TEST_F(TransferTest, RefusedTransfersMapAndLeaveTheFileOpen) {
  struct Row {
    std::string what;
    // Points to the member of the host that the row sets, so that one loop can plant refusals of
    // reads and of writes.
    HostRefusal MemoryFileHost::*refusal;
    HostRefusal error;
    FileNumber number;
    bool write;
    int raised;
  };
  // The kind of file matters as much as the refusal. Access denied on a read is 75 for file 1 but
  // 57 for the device, and a lock violation is 70 for a file but 24, not ready, for the device.
  const Row rows[] = {
      {"lock violation on a read", &MemoryFileHost::readError,
       HostRefusal::LockViolation, 1, false, 70},
      {"access denied on a read", &MemoryFileHost::readError,
       HostRefusal::AccessDenied, 1, false, 75},
      {"other refusal of a read", &MemoryFileHost::readError,
       HostRefusal::Other, 1, false, 75},
      {"disk failure on a read", &MemoryFileHost::readError,
       HostRefusal::IoFailure, 1, false, 57},
      {"position refused", &MemoryFileHost::readError,
       HostRefusal::PositionRefused, 1, false, 63},
      {"lock violation on a write", &MemoryFileHost::writeError,
       HostRefusal::LockViolation, 3, true, 70},
      {"write-protected", &MemoryFileHost::writeError,
       HostRefusal::WriteProtected, 3, true, 70},
      {"access denied on a write", &MemoryFileHost::writeError,
       HostRefusal::AccessDenied, 3, true, 75},
      {"device refuses a read", &MemoryFileHost::readError,
       HostRefusal::AccessDenied, 4, false, 57},
      {"device refuses a write", &MemoryFileHost::writeError,
       HostRefusal::Other, 4, true, 57},
      {"device not ready", &MemoryFileHost::writeError,
       HostRefusal::LockViolation, 4, true, 24},
      {"unit unknown", &MemoryFileHost::writeError, HostRefusal::UnknownUnit, 4,
       true, 68},
  };
  for (const Row& row : rows) {
    host_.*row.refusal = row.error;
    ByteString bytes(3, 'w');
    int raised = RaisedError([&] {
      if (row.write) {
        table->WriteBytes(row.number, bytes);
      } else {
        table->ReadBytes(row.number, bytes);
      }
    });
    EXPECT_EQ(raised, row.raised) << row.what;
    // Position 1 is valid on all the files used, so the one thing that could raise here is a
    // number no longer open.
    EXPECT_EQ(RaisedError([&] { table->SetPosition(row.number, 1); }), 0)
        << row.what;
  }
}

TEST_F(TransferTest, ShortWriteClosesTheFileAndIsDiskFull) {
  // Room for two of the five bytes: the write itself is not refused but comes back short.
  host_.writeRoom = 2;
  EXPECT_EQ(RaisedError([] { table->WriteBytes(3, "abcde"); }), 61);
  // The bytes that did fit stay in the file; the error does not undo them.
  EXPECT_EQ(host_.At(Out).bytes, "ab");
  // The table closes the file by itself, unlike after a refused transfer, which leaves it open.
  // The caller must open it again before going on.
  EXPECT_EQ(host_.Calls("Close"), 1);
  EXPECT_EQ(RaisedError([] { table->SetPosition(3, 1); }), 52);
  table->CreateForWriting("out2.raw", 3);  // the number is free again
}

TEST_F(TransferTest, FullDiskRefusalIsAShortWriteToo) {
  const HostRefusal fullDisk[] = {HostRefusal::DiskFull,
                                  HostRefusal::FileTooLarge};
  for (HostRefusal error : fullDisk) {
    // The value in the name gives each round a new file. Number 5 can be used twice because the
    // failed write of the first round has closed it; otherwise the second create would raise 55.
    table->CreateForWriting("full" + std::to_string(static_cast<int>(error)),
                            5);
    host_.writeError = error;
    EXPECT_EQ(RaisedError([] { table->WriteBytes(5, "abc"); }), 61)
        << static_cast<int>(error);
    EXPECT_EQ(RaisedError([] { table->SetPosition(5, 1); }), 52)
        << static_cast<int>(error);
  }
}

// A device that takes too little gives 57 and not 61, as no disk is full, but its number is closed
// just the same.
TEST_F(TransferTest, ShortWriteOnADeviceIsDeviceIoError) {
  host_.writeRoom = 1;
  EXPECT_EQ(RaisedError([] { table->WriteBytes(4, "abc"); }), 57);
  EXPECT_EQ(RaisedError([] { table->SetPosition(4, 1); }), 52);
}

TEST_F(TransferTest, DeviceTransfersAreSequential) {
  ByteString bytes(3, 'x');
  // Accepted and without effect: the log below has plain Read and Write calls with no offset.
  table->SetPosition(4, 100);
  table->ReadBytes(4, bytes);
  table->WriteBytes(4, "abc");
  // The buffer held "xxx" and the device gave nothing, so the zero bytes show that the part not
  // read is filled and does not keep its old contents.
  EXPECT_EQ(bytes, "\0\0\0"s);
  EXPECT_EQ(host_.log, (std::vector<std::string>{"Read 13 3", "Write 13 3"}));
}

TEST_F(TransferTest, ReadsAndWritesAtTheFilePosition) {
  ByteString bytes(4, ' ');
  // Positions count from 1 and the host's offsets from 0, so 5 appears as @4 in the log.
  table->SetPosition(1, 5);
  table->ReadBytes(1, bytes);  // bytes 5..8 of 10
  EXPECT_EQ(bytes, "4567");
  table->ReadBytes(1, bytes);  // continues at 9: 2 bytes, then zero bytes
  EXPECT_EQ(bytes, "89\0\0"s);
  table->ReadBytes(1,
                   bytes);  // past the end: all zero bytes, the position stays
  EXPECT_EQ(bytes, "\0\0\0\0"s);
  // Repeats the read at the end to show that the position moves by the bytes received, not by
  // those asked for. The short read took it from offset 8 to 10, and both reads after it begin at
  // 10.
  table->ReadBytes(1, bytes);
  table->SetPosition(3, 2);
  table->WriteBytes(3, "ab");
  table->WriteBytes(3, "cd");
  // The first byte was skipped and reads as zero. The second write follows the first without a new
  // SetPosition: offset 1 and 2 bytes give 3.
  EXPECT_EQ(host_.At(Out).bytes, "\0abcd"s);
  EXPECT_EQ(host_.log,
            (std::vector<std::string>{"ReadAt 10 4 @4", "ReadAt 10 4 @8",
                                      "ReadAt 10 4 @10", "ReadAt 10 4 @10",
                                      "WriteAt 12 2 @1", "WriteAt 12 2 @3"}));
}

TEST_F(TransferTest, TransferBeyondByte2147483647StandsAndIsBadRecordNumber) {
  MemoryFileHost::File& big = host_.Put("C:\\GAMES\\BIG.WAD");
  // Gives the file a length of 3221225472 without storing that many bytes; in this file the host
  // reads back "S" for them.
  big.length = 3LL << 30;
  table->OpenForReading("big.wad", 6);
  ByteString bytes(2, ' ');
  // Two bytes from here end exactly at 2147483647, so the read succeeds. It leaves the position
  // one past the limit, and the next read raises 63.
  table->SetPosition(6, 2147483646);
  table->ReadBytes(6, bytes);  // bytes 2147483646 and 2147483647
  EXPECT_EQ(bytes, "SS");
  EXPECT_EQ(RaisedError([&] { table->ReadBytes(6, bytes); }), 63);
  table->SetPosition(3, 2147483647);
  table->WriteBytes(3, "a");  // byte 2147483647 is the last one there is
  // The write before has moved the position beyond the limit, so it must be set again.
  table->SetPosition(3, 2147483647);
  // The first byte fits and the second would be number 2147483648. The error comes after the
  // transfer: the length below shows that both bytes were written.
  EXPECT_EQ(RaisedError([] { table->WriteBytes(3, "ab"); }), 63);
  EXPECT_EQ(host_.At(Out).Length(), 2147483648);
}

TEST_F(TransferTest, FileLengthAsTheHostTellsIt) {
  MemoryFileHost::File& big = host_.Put("C:\\GAMES\\BIG.WAD");
  // Above what a signed 32-bit number holds, so a length cut to that size would not compare equal.
  big.length = 3LL << 30;
  table->OpenForReading("big.wad", 6);
  table->WriteBytes(3, "abc");
  host_.log.clear();
  EXPECT_EQ(table->FileLength(1), 10);
  EXPECT_EQ(table->FileLength(6), 3LL << 30);  // beyond the last position
  EXPECT_EQ(table->FileLength(3), 3);          // what was written so far
  EXPECT_EQ(table->FileLength(4), 0);          // a device has none
  // Three calls for four questions: the device, handle 13, is answered with 0 without asking the
  // host. BIG.WAD was opened fifth and has handle 14.
  EXPECT_EQ(host_.log,
            (std::vector<std::string>{"LengthOfHandle 10", "LengthOfHandle 14",
                                      "LengthOfHandle 12"}));
}

TEST_F(TransferTest, RefusedFileLength) {
  struct Row {
    FileNumber number;
    HostRefusal error;  // None: no host call is made
    int raised;
  };
  // The length may be asked of a text file as well, where ReadBytes would raise 54: file 2 gets as
  // far as the host's refusal and gives 70.
  const Row rows[] = {{9, HostRefusal::None, 52},
                      {1, HostRefusal::AccessDenied, 75},
                      {1, HostRefusal::IoFailure, 57},
                      {2, HostRefusal::LockViolation, 70}};
  for (const Row& row : rows) {
    host_.lengthError = row.error;
    EXPECT_EQ(RaisedError([&] { table->FileLength(row.number); }), row.raised)
        << row.number << " " << static_cast<int>(row.error);
  }
  EXPECT_EQ(table->FileLength(1), 10);  // still open
}

TEST_F(TransferTest, RefusedCloseFreesTheNumberAndIsRaised) {
  struct Row {
    FileNumber number;
    HostRefusal error;
    int raised;
  };
  // One row for each kind of file. The numbers are those of the transfers: Other on the device is
  // 57, while access denied on a file is 75.
  const Row rows[] = {{1, HostRefusal::IoFailure, 57},
                      {3, HostRefusal::AccessDenied, 75},
                      {2, HostRefusal::LockViolation, 70},
                      {4, HostRefusal::Other, 57}};
  for (const Row& row : rows) {
    host_.closeError = row.error;
    EXPECT_EQ(RaisedError([&] { table->CloseFile(row.number); }), row.raised)
        << row.number;
    // The number is given up even though the host refused, so the caller has nothing to close
    // again and can reuse it.
    EXPECT_EQ(RaisedError([&] { table->SetPosition(row.number, 1); }), 52);
  }
}

TEST_F(TransferTest, CloseAllGoesOnAfterARefusedClose) {
  host_.closeError = HostRefusal::IoFailure;
  // The refusal is still reported, although it does not keep the table from giving up its files.
  EXPECT_EQ(RaisedError([] { table->CloseAllFiles(); }), 57);
  table->CloseAllFiles();
  // Four files were open, so four calls over both runs mean that no handle was handed to the host
  // for closing twice.
  EXPECT_EQ(host_.Calls("Close"), 4);
  EXPECT_EQ(host_.OpenHandles(), 0);
}

TEST_F(TransferTest, TextBufferIsReadInBlocksOfItsSize) {
  EXPECT_EQ(table->TextBufferOf(2).blockSize, 512);
  ASSERT_TRUE(table->FillTextBuffer(2));
  EXPECT_EQ(
      std::string(table->TextBufferOf(2).bytes, table->TextBufferOf(2).valid),
      "A,1,2\r\n");
  // False is the sign for the end of the text, not an error. The table learns of the end by
  // asking, which is why the log has a second read that brought nothing.
  EXPECT_FALSE(table->FillTextBuffer(2));
  EXPECT_EQ(host_.log,
            (std::vector<std::string>{"Read 11 512", "Read 11 512"}));
  // File 1 is open but for reading at positions, so it has no text buffer: 54 for the wrong mode,
  // against 52 below for a number that is not open.
  EXPECT_EQ(RaisedError([] { table->TextBufferOf(1); }), 54);
  EXPECT_EQ(RaisedError([] { table->FillTextBuffer(7); }), 52);
}

TEST_F(TransferTest, RefusedBlockReads) {
  host_.Put("C:\\GAMES\\TTY").characterDevice = true;
  table->OpenForTextInput("tty", 6);
  // A character device is read one byte at a time, where a disk file gets blocks of 512; a larger
  // block could take input in advance or wait for more than was typed.
  EXPECT_EQ(table->TextBufferOf(6).blockSize, 1);
  struct Row {
    FileNumber number;
    HostRefusal error;
    int raised;
  };
  // Access denied is 75 for the text file and 57 for the terminal, the same split between files
  // and devices as in ReadBytes.
  const Row rows[] = {
      {2, HostRefusal::LockViolation, 70}, {2, HostRefusal::AccessDenied, 75},
      {2, HostRefusal::AccessDenied, 75},  {2, HostRefusal::IoFailure, 57},
      {6, HostRefusal::AccessDenied, 57},  {6, HostRefusal::IoFailure, 57}};
  for (const Row& row : rows) {
    host_.readError = row.error;
    EXPECT_EQ(RaisedError([&] { table->FillTextBuffer(row.number); }),
              row.raised)
        << row.number << " " << static_cast<int>(row.error);
  }
}

TEST_F(FileTableTest, DeviceWordsOpenForTextInput) {
  host_.deviceInput = "K";
  table->OpenForTextInput("kybd:", 2);
  table->OpenForTextInput("COM1:9600,N,8,1", 3);
  table->OpenForTextInput("com2:", 4);
  // The host gets a device index, 0 for the keyboard and 1 and 2 for the serial ports, and no file
  // name. The settings behind "COM1:" do not show in the call.
  EXPECT_EQ(host_.log, (std::vector<std::string>{"OpenDevice 0", "OpenDevice 1",
                                                 "OpenDevice 2"}));
  EXPECT_EQ(table->TextBufferOf(2).blockSize, 1);
  ASSERT_TRUE(table->FillTextBuffer(2));
  EXPECT_EQ(table->TextBufferOf(2).bytes[0], 'K');
  table->SetPosition(2, 0);  // a device: nothing happens
  // COM1: is held by number 3, and opening it under another number would raise 55 until that one
  // is closed.
  table->CloseFile(3);
  table->OpenForTextInput("COM1:", 5);  // free again once closed
}

}  // namespace
