// The numbered files on real files: drive C: is a fresh directory.
#include "host/posix_files/posix_file_host.h"

#include <dirent.h>
#include <fcntl.h>
#if __has_include(<pty.h>)
#include <pty.h>  // openpty: glibc
#elif __has_include(<libutil.h>)
#include <libutil.h>  // FreeBSD
#else
#include <util.h>  // the other BSDs, macOS
#endif
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "files/file_table.h"
#include "support/expect_error.h"
#include "support/temp_dir.h"

namespace {

// The open-file table the test acts on.
std::optional<FileTable> table;

using namespace std::string_literals;
namespace fs = std::filesystem;

std::set<std::string> Entries(const std::string& path) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

int OpenDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"),
                                        fs::directory_iterator()));
}

// What `number` delivers from its position on, `count` bytes.
ByteString ReadAll(FileNumber number, std::size_t count) {
  ByteString bytes(count, '?');
  table->ReadBytes(number, bytes);
  return bytes;
}

class PosixFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { table.emplace(host_); }
  void TearDown() override { table->CloseAllFiles(); }
  void MakeDirectory(const std::string& name) {
    fs::create_directories(dir_.Path(name));
  }
  TempDir dir_;
  PosixFileHost host_{dir_.path()};
};

// Names are found without regard to the case of a-z.
TEST_F(PosixFilesTest, NamesFindHostEntriesInAnyCase) {
  struct Row {
    std::string onDisk;  // written with its own name as content
    std::string typed;
  };
  MakeDirectory("Sub/deeper");
  const Row rows[] = {
      {"wad1.wad", "wad1.wad"},
      {"Game.Wad", "GAME.WAD"},
      {"list.txt", "LiSt.TxT"},
      {"Sub/File.txt", "sub\\file.txt"},
      {"Sub/deeper/x", "SUB/DEEPER\\X"},
      {"title", "title."},                 // an empty extension is no extension
      {"caf\xc3\xa9.txt", "caf\x82.txt"},  // code page 437 in UTF-8
      {"\xc3\x89T\xc3\xa9", "\x90t\x82"},  // only a-z change case
  };
  for (const Row& row : rows) dir_.Write(row.onDisk, row.onDisk);
  for (const Row& row : rows) {
    ASSERT_EQ(RaisedError([&] { table->OpenForReading(row.typed, 1); }), 0)
        << row.typed;
    EXPECT_EQ(ReadAll(1, row.onDisk.size()), row.onDisk);
    table->CloseFile(1);
  }
}

TEST_F(PosixFilesTest, EntrySpeltAsTheFullNameWins) {
  dir_.Write("wad1.wad", "lower");
  dir_.Write("WAD1.WAD", "upper");
  dir_.Write("Wad1.wad", "mixed");
  table->OpenForReading("wad1.wad", 1);
  EXPECT_EQ(ReadAll(1, 5), "upper");
}

TEST_F(PosixFilesTest, CreateReplacesAnEntryInAnyCaseOrMakesTheFullName) {
  dir_.Write("title.raw", "old title");
  MakeDirectory("sub");
  // Blanks that end a name part or an extension pad it, as in the system's
  // directory entries: "pad  .t  x" is PAD.T.
  const std::string created[] = {"title.raw", "new.raw",       "sub\\Inner.Lmp",
                                 "plain.",    "\x82t\x90.raw", "pad  .t  x"};
  for (const std::string& name : created) {
    table->CreateForWriting(name, 3);
    table->WriteBytes(3, "new");
    table->CloseFile(3);
  }
  EXPECT_EQ(Entries(dir_.path()),
            (std::set<std::string>{"title.raw", "NEW.RAW", "sub", "PLAIN",
                                   "\xc3\xa9T\xc3\x89.RAW", "PAD.T"}));
  EXPECT_EQ(Entries(dir_.Path("sub")), std::set<std::string>{"INNER.LMP"});
  EXPECT_EQ(dir_.Read("title.raw"), "new");
  // What was made is found again.
  table->OpenForReading("Sub\\inner.lmp", 1);
  EXPECT_EQ(ReadAll(1, 3), "new");
}

TEST_F(PosixFilesTest, RefusedNamesTouchNothing) {
  MakeDirectory("sub");
  dir_.Write("wad1.wad", "w");
  struct Row {
    std::string what;
    std::function<void()> open;
    int error;
  };
  const Row rows[] = {
      {"missing file", [] { table->OpenForReading("none.wad", 1); }, 53},
      {"missing file for text", [] { table->OpenForTextInput("none.txt", 2); },
       53},
      {"missing directory", [] { table->OpenForReading("no\\wad1.wad", 1); },
       76},
      {"missing directory for a create",
       [] { table->CreateForWriting("no\\x.raw", 3); }, 76},
      {"a file as a directory",
       [] { table->CreateForWriting("wad1.wad\\x", 3); }, 76},
      {"network form", [] { table->OpenForReading("\\\\host\\share\\x", 1); },
       76},
      {"network form for a create",
       [] { table->CreateForWriting("//host/share/x", 3); }, 76},
      {"other drive", [] { table->CreateForWriting("d:x.raw", 3); }, 68},
      {"a directory", [] { table->OpenForReading("sub", 1); }, 75},
      {"a directory for text", [] { table->OpenForTextInput("SUB\\", 2); }, 75},
      {"a directory for a create", [] { table->CreateForWriting("sub", 3); },
       75},
      {"blanks only: the directory", [] { table->OpenForReading("   ", 1); },
       75},
      {"above the root", [] { table->CreateForWriting("..\\x.raw", 3); }, 64},
      {"the root for a create", [] { table->CreateForWriting("\\", 3); }, 75},
  };
  const int descriptors = OpenDescriptors();
  for (const Row& row : rows) {
    EXPECT_EQ(RaisedError(row.open), row.error) << row.what;
  }
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"sub", "wad1.wad"}));
  EXPECT_TRUE(Entries(dir_.Path("sub")).empty());
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(PosixFilesTest, UnreadableFileIsAccessError) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads everything";
  dir_.Write("locked.wad", "x");
  chmod(dir_.Path("locked.wad").c_str(), 0);
  EXPECT_EQ(RaisedError([] { table->OpenForReading("locked.wad", 1); }), 75);
  EXPECT_EQ(RaisedError([] { table->CreateForWriting("locked.wad", 3); }), 75);
}

// A FIFO is opened without waiting for a writer. It cannot be read or
// written at positions; read as text without a writer, it is at its end.
TEST_F(PosixFilesTest, FifoIsNeverWaitedFor) {
  ASSERT_EQ(mkfifo(dir_.Path("FIFO").c_str(), 0644), 0);
  EXPECT_EQ(RaisedError([] { table->OpenForReading("fifo", 1); }), 75);
  EXPECT_EQ(RaisedError([] { table->CreateForWriting("fifo", 3); }), 75);
  table->OpenForTextInput("fifo", 2);
  EXPECT_FALSE(table->FillTextBuffer(2));
  table->CloseAllFiles();
  struct stat st;
  ASSERT_EQ(lstat(dir_.Path("FIFO").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(PosixFilesTest, NulIsTheNullDeviceEverywhere) {
  table->CreateForWriting("nul", 3);
  table->CreateForWriting("nowhere\\nul  .raw",
                          4);  // any directory, any extension
  table->SetPosition(3, 0);    // a device: nothing happens
  table->WriteBytes(3, "vanishes");
  table->WriteBytes(4, "vanishes");
  table->OpenForReading("Nul.Wad", 1);
  table->SetPosition(1, -7);
  EXPECT_EQ(ReadAll(1, 4), "\0\0\0\0"s);
  table->OpenForTextInput("sub\\NUL", 2);
  EXPECT_EQ(table->TextBufferOf(2).blockSize, 1);
  EXPECT_FALSE(table->FillTextBuffer(2));
  EXPECT_TRUE(Entries(dir_.path()).empty());
  // "NULL" and "ANUL" are files.
  table->CreateForWriting("null", 5);
  table->CreateForWriting("anul.x", 6);
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"NULL", "ANUL.X"}));
}

TEST_F(PosixFilesTest, CreateOverAFileOf100000BytesGivesLength0) {
  dir_.Write("OUT.RAW", std::string(100000, 'x'));
  table->CreateForWriting("out.raw", 3);
  EXPECT_EQ(fs::file_size(dir_.Path("OUT.RAW")), 0u);
}

TEST_F(PosixFilesTest, ReadsPastTheEndGiveZeroBytes) {
  const std::string content = PatternBytes(40000);
  dir_.Write("DATA.BIN", content);
  table->CreateForWriting("work.bin", 3);
  table->WriteBytes(3, content);
  // Through the file itself, so that the positions show in what is written.
  table->SetPosition(3, 39001);
  ByteString chunk(32000, '?');
  table->ReadBytes(3, chunk);
  EXPECT_EQ(chunk, content.substr(39000) + std::string(31000, '\0'));
  table->WriteBytes(3, "A");  // the position was 40001
  table->SetPosition(3, 40003);
  EXPECT_EQ(ReadAll(3, 10), std::string(10, '\0'));
  EXPECT_EQ(ReadAll(3, 10), std::string(10, '\0'));
  table->WriteBytes(3, "B");  // the position stayed 40003
  table->CloseFile(3);
  EXPECT_EQ(dir_.Read("WORK.BIN"), content + "A\0B"s);

  table->OpenForReading("data.bin", 1);
  table->SetPosition(1, 39001);
  EXPECT_EQ(ReadAll(1, 32000),
            content.substr(39000) + std::string(31000, '\0'));
}

TEST_F(PosixFilesTest, EmptyTransfersDoNothing) {
  dir_.Write("OUT.RAW", "keep");
  dir_.Write("WAD.WAD", "wad");
  table->OpenForReading("wad.wad", 1);
  table->CreateForWriting("new.raw", 3);
  table->WriteBytes(3, "ab");
  ByteString none;
  table->ReadBytes(1, none);
  table->WriteBytes(3, none);
  table->WriteBytes(3, "c");
  EXPECT_EQ(dir_.Read("NEW.RAW"), "abc");
  EXPECT_EQ(ReadAll(1, 3), "wad");
}

TEST_F(PosixFilesTest, SameFileTwiceForReading) {
  dir_.Write("WAD1.WAD", "abcdef");
  table->OpenForReading("wad1.wad", 1);
  table->OpenForReading(".\\WAD1.WAD", 4);
  table->OpenForTextInput("Wad1.Wad", 2);
  table->SetPosition(4, 4);
  EXPECT_EQ(ReadAll(1, 2), "ab");
  EXPECT_EQ(ReadAll(4, 2), "de");
}

// A create never empties a file that is open, under any of its names.
TEST_F(PosixFilesTest, CreateOfAnOpenFileUnderAnotherNameIsRefused) {
  TempDir outside;
  const std::string wad = PatternBytes(5000);
  dir_.Write("WAD1.WAD", wad);
  dir_.Write("LIST.TXT", "A,1,2\r\n");
  outside.Write("OUTSIDE.RAW", "outside");
  MakeDirectory("sub");
  ASSERT_EQ(link(dir_.Path("WAD1.WAD").c_str(), dir_.Path("hard.raw").c_str()),
            0);
  ASSERT_EQ(
      link(dir_.Path("LIST.TXT").c_str(), dir_.Path("sub/list.raw").c_str()),
      0);
  ASSERT_EQ(symlink("WAD1.WAD", dir_.Path("soft.raw").c_str()), 0);
  ASSERT_EQ(symlink("../WAD1.WAD", dir_.Path("sub/up.raw").c_str()), 0);
  ASSERT_EQ(
      symlink(dir_.Path("WAD1.WAD").c_str(), dir_.Path("abs.raw").c_str()), 0);
  ASSERT_EQ(symlink(outside.Path("OUTSIDE.RAW").c_str(),
                    dir_.Path("out.raw").c_str()),
            0);
  ASSERT_EQ(symlink(outside.path().c_str(), dir_.Path("ext").c_str()), 0);
  table->OpenForReading("wad1.wad", 1);
  table->OpenForTextInput("list.txt", 2);

  struct Row {
    std::string name;
    int error;
  };
  const Row rows[] = {
      {"Wad1.Wad", 55},     // the full name, in other case
      {".\\WAD1.WAD", 55},  // through a redundant component
      {"sub\\..\\wad1.wad", 55}, {"hard.raw", 55},  // a hard link
      {"sub\\list.raw", 55},  // a hard link to the file open for text
      {"soft.raw", 55},       // a symbolic link beside it
      {"sub\\up.raw", 55},    // a symbolic link from below
      {"abs.raw", 75},        // a link that leaves by the root
      {"out.raw", 75},        // a link out of the directory
      {"ext\\new.raw", 75},   // a directory link out of it
      {"ext\\outside.raw", 75},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RaisedError([&] { table->CreateForWriting(row.name, 3); }),
              row.error)
        << row.name;
  }
  EXPECT_EQ(dir_.Read("WAD1.WAD"), wad);
  EXPECT_EQ(dir_.Read("LIST.TXT"), "A,1,2\r\n");
  EXPECT_EQ(Entries(outside.path()), std::set<std::string>{"OUTSIDE.RAW"});
  EXPECT_EQ(outside.Read("OUTSIDE.RAW"), "outside");
  // Reading through a link out of the directory is the user's own choice.
  table->OpenForReading("ext\\outside.raw", 4);
  EXPECT_EQ(ReadAll(4, 7), "outside");
  // Closed, the file may be replaced through its links.
  table->CloseAllFiles();
  table->CreateForWriting("soft.raw", 3);
  EXPECT_EQ(dir_.Read("WAD1.WAD"), "");
}

// The directory cache is kept current with what the program makes and read
// afresh when what it knows has gone.
TEST_F(PosixFilesTest, ChangesMadeBehindTheCacheAreFound) {
  dir_.Write("a.txt", "first");
  table->OpenForReading("A.TXT", 1);  // the directory is read here
  table->CloseFile(1);
  fs::remove(dir_.Path("a.txt"));
  dir_.Write("A.txt", "second");
  dir_.Write("later.txt", "later");
  table->OpenForReading("a.txt", 1);
  EXPECT_EQ(ReadAll(1, 6), "second");
  table->OpenForReading("LATER.TXT", 2);
  EXPECT_EQ(ReadAll(2, 5), "later");

  // Made with the full name's spelling by someone else: replaced, not doubled.
  dir_.Write("OUT.RAW", "theirs");
  table->CreateForWriting("out.raw", 3);
  table->WriteBytes(3, "mine");
  table->CloseFile(3);
  EXPECT_EQ(dir_.Read("OUT.RAW"), "mine");

  // A directory that went and came back.
  MakeDirectory("Sub");
  table->CreateForWriting("sub\\x", 3);
  table->CloseFile(3);
  fs::remove_all(dir_.Path("Sub"));
  MakeDirectory("SUB");
  table->CreateForWriting("sub\\y", 3);
  table->CloseFile(3);
  EXPECT_EQ(Entries(dir_.Path("SUB")), std::set<std::string>{"Y"});
}

// Byte positions up to 2147483647 on a file larger than 2 GiB.
TEST_F(PosixFilesTest, PositionsUpTo2147483647OnALargeFile) {
  {
    int fd = open(dir_.Path("BIG.WAD").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "tail", 4, 2147483643), 4);  // positions ..2147483647
    ASSERT_EQ(pwrite(fd, "beyond", 6, 3221225472LL), 6);  // past 3 GiB
    close(fd);
  }
  table->OpenForReading("big.wad", 1);
  table->SetPosition(1, 2147483643);
  EXPECT_EQ(ReadAll(1, 2), "\0t"s);
  EXPECT_EQ(ReadAll(1, 3), "ail");  // the last byte is 2147483647
  table->SetPosition(1, 2147483647);
  EXPECT_EQ(RaisedError([] { ReadAll(1, 2); }), 63);
}

TEST_F(PosixFilesTest, FileLengthIsWhatTheFileHoldsAndZeroForADevice) {
  dir_.Write("WAD1.WAD", "abcdef");
  {
    int fd = open(dir_.Path("BIG.WAD").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "end", 3, 5368709117LL), 3);  // 5 GiB, sparse
    close(fd);
  }
  table->OpenForReading("wad1.wad", 1);
  table->OpenForReading("big.wad", 2);
  table->CreateForWriting("new.lst", 3);
  table->OpenForReading("nul", 4);
  EXPECT_EQ(table->FileLength(1), 6);
  EXPECT_EQ(table->FileLength(2), 5368709120LL);
  EXPECT_EQ(table->FileLength(3), 0);
  table->WriteBytes(3, "A,1,2\r\n");
  EXPECT_EQ(table->FileLength(3), 7);
  EXPECT_EQ(table->FileLength(4), 0);
}

// The serial ports and the keyboard, here pseudo-terminals.
class DeviceWordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A read that would wait forever ends the test instead.
    alarm(10);
    ASSERT_EQ(openpty(&master_, &slave_, name_, nullptr, nullptr), 0);
    termios t;
    tcgetattr(slave_, &t);
    t.c_lflag |= ECHO | ICANON;
    t.c_iflag |= ICRNL;
    tcsetattr(slave_, TCSANOW, &t);
    HostDevicePaths paths;
    paths.serial1 = name_;
    paths.serial2 = "/nonexistent/ttyS1";
    paths.keyboard = name_;
    host_ = std::make_unique<PosixFileHost>(dir_.path(), paths);
    table.emplace(*host_);
  }
  void TearDown() override {
    alarm(0);
    table->CloseAllFiles();
    close(slave_);
    close(master_);
  }
  std::string Take(FileNumber number, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      if (!table->FillTextBuffer(number)) break;
      TextInputBuffer& text = table->TextBufferOf(number);
      bytes.append(text.bytes, text.valid);
    }
    return bytes;
  }
  TempDir dir_;
  int master_ = -1, slave_ = -1;
  char name_[128] = {};
  std::unique_ptr<PosixFileHost> host_;
};

TEST_F(DeviceWordTest, SerialPortDeliversRawBytesOneAtATime) {
  table->OpenForTextInput("COM1:9600,N,8,1", 2);
  EXPECT_EQ(table->TextBufferOf(2).blockSize, 1);
  ASSERT_EQ(write(master_, "A\r\x1a", 3), 3);
  EXPECT_EQ(Take(2, 3), "A\r\x1a");  // no line editing, CR stays CR
  table->CloseFile(2);
  termios after;
  tcgetattr(slave_, &after);
  EXPECT_TRUE(after.c_lflag & ICANON) << "settings put back at the close";
  EXPECT_TRUE(after.c_iflag & ICRNL);
}

TEST_F(DeviceWordTest, MissingPortIsDeviceUnavailable) {
  EXPECT_EQ(RaisedError([] { table->OpenForTextInput("com2:", 2); }), 68);
  table->OpenForTextInput("COM1:", 2);
  EXPECT_EQ(RaisedError([] { table->OpenForTextInput("COM1:", 3); }), 55);
}

TEST_F(DeviceWordTest, KeyboardDeliversTypedBytes) {
  // The terminal is in raw mode for the whole run; the keyboard leaves its
  // settings alone.
  termios raw;
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  table->OpenForTextInput("kybd:", 2);
  ASSERT_EQ(write(master_, "k\r", 2), 2);
  EXPECT_EQ(Take(2, 2), "k\r");
}

}  // namespace

namespace {

// The host refuses a way up whatever spelling reaches it, the blanks a
// component loses on the host included (the name layer refuses these
// spellings first; the host does not rely on it).
TEST(LinuxFileHostNames, NoComponentLeadsAbove) {
  TempDir dir;
  dir.Write("SECRET", "outside");
  fs::create_directories(dir.Path("sub"));
  PosixFileHost host(dir.Path("sub"));
  for (const std::string up : {"..", ".. ", " ..", ". \\.."}) {
    SCOPED_TRACE(up);
    HostOpenResult opened = host.OpenExisting("C:\\" + up + "\\SECRET");
    EXPECT_NE(opened.refusal, HostRefusal::None);
    if (opened.refusal == HostRefusal::None) host.Close(opened.handle);
    opened = host.OpenOrCreate("C:\\" + up + "\\NEW");
    EXPECT_NE(opened.refusal, HostRefusal::None);
    if (opened.refusal == HostRefusal::None) host.Close(opened.handle);
    EXPECT_NE(host.OpenExisting("C:\\" + up).refusal, HostRefusal::None);
  }
  EXPECT_FALSE(dir.Exists("NEW"));
}

}  // namespace
