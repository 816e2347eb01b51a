// Faults from outside met by the built program: each ends in a clear report
// or the normal end, and never damages what was written before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/strace.h"
#include "support/temp_dir.h"

namespace {

bool HasReport(const std::string& output, const std::string& message) {
  return output.find("\r\n" + message + " in module MORBEKAN at address ") !=
         std::string::npos;
}

TEST(Faults, WadFileThatIsADirectoryIsReported) {
  TempDir dir;
  mkdir(dir.Path("GAME.WAD").c_str(), 0755);
  dir.Write("LIST.TXT", "A,0,10\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_TRUE(HasReport(run.output, "Path/File access error")) << run.output;
  EXPECT_FALSE(dir.Exists("A.RAW"));
}

// Both ends of the FIFO at `path`, opened before the program starts: the
// writer, as the README asks (a FIFO without one is at its end at once), and
// a reader that lets the writer write before the program has opened the
// FIFO. Closed once the program has ended.
struct FifoEnds {
  int reader = -1;
  int writer = -1;
  void Close() {
    if (reader >= 0) close(reader);
    if (writer >= 0) close(writer);
  }
};

FifoEnds OpenFifoEnds(const std::string& path) {
  FifoEnds ends;
  ends.reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ends.writer = open(path.c_str(), O_WRONLY);
  return ends;
}

TEST(Faults, ListFromAFifoThatClosesEarly) {
  TempDir dir;
  const std::string wad = PatternBytes(1000);
  dir.Write("GAME.WAD", wad);
  ASSERT_EQ(mkfifo(dir.Path("LIST.TXT").c_str(), 0644), 0);
  FifoEnds fifo = OpenFifoEnds(dir.Path("LIST.TXT"));
  ASSERT_GE(fifo.writer, 0);
  pid_t writer = fork();
  if (writer == 0) {
    const int fd = fifo.writer;
    const char part[] = "A,0,10\r\nB,10,";
    if (write(fd, part, sizeof part - 1) < 0) _exit(1);
    close(fd);  // the list ends inside entry B
    _exit(0);
  }
  close(fifo.writer);
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  waitpid(writer, nullptr, 0);
  fifo.Close();
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_NE(run.output.find("Extracting A.RAW\r\n"), std::string::npos);
  EXPECT_EQ(run.output.find("Extracting B.RAW"), std::string::npos);
  EXPECT_TRUE(HasReport(run.output, "Input past end of file")) << run.output;
  EXPECT_EQ(dir.Read("A.RAW"), wad.substr(0, 10));
}

// What stands under a name instead of a regular file.
enum class Special { Fifo, FifoWithAWriter, Socket };

// Makes `special` at `path`; returns what to keep open through the run (the
// FIFO's ends, the bound socket as a reader).
FifoEnds MakeSpecial(Special special, const std::string& path) {
  if (special == Special::Socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    FifoEnds held;
    if (path.size() >= sizeof address.sun_path) return held;
    path.copy(address.sun_path, path.size());
    held.reader = socket(AF_UNIX, SOCK_STREAM, 0);
    if (held.reader >= 0) {
      bind(held.reader, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    return held;
  }
  if (mkfifo(path.c_str(), 0644) != 0 || special == Special::Fifo) return {};
  return OpenFifoEnds(path);
}

bool IsSpecial(Special special, const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  return special == Special::Socket ? S_ISSOCK(st.st_mode)
                                    : S_ISFIFO(st.st_mode);
}

// A FIFO or a socket is never waited for. As the WAD file or as an output it
// cannot be read or written at positions; as the list, a FIFO without a
// writer is at its end at once, and a socket cannot be opened. A run that
// waits ends by its alarm.
TEST(Faults, FifosAndSocketsAreNeverWaitedFor) {
  struct Row {
    const char* what;
    const char* name;  // the name that is no regular file
    Special special;
    int exitCode;
    const char* extracted;  // the progress lines before the end
  };
  const Row rows[] = {
      {"FIFO as the WAD file", "GAME.WAD", Special::Fifo, 255, ""},
      {"FIFO with a writer as the WAD file", "GAME.WAD",
       Special::FifoWithAWriter, 255, ""},
      {"socket as the WAD file", "GAME.WAD", Special::Socket, 255, ""},
      {"FIFO without a writer as the list", "LIST.TXT", Special::Fifo, 0, ""},
      {"socket as the list", "LIST.TXT", Special::Socket, 255, ""},
      {"FIFO as an output", "A.RAW", Special::Fifo, 255,
       "Extracting A.RAW\r\n"},
      {"FIFO with a writer as an output", "A.RAW", Special::FifoWithAWriter,
       255, "Extracting A.RAW\r\n"},
      {"socket as an output", "A.RAW", Special::Socket, 255,
       "Extracting A.RAW\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    if (std::string(row.name) != "GAME.WAD") {
      dir.Write("GAME.WAD", PatternBytes(100));
    }
    if (std::string(row.name) != "LIST.TXT")
      dir.Write("LIST.TXT", "A,0,10\r\n");
    FifoEnds held = MakeSpecial(row.special, dir.Path(row.name));
    ASSERT_TRUE(IsSpecial(row.special, dir.Path(row.name)));
    ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"),
                          [] { alarm(30); });
    held.Close();
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, row.exitCode);
    const std::string start =
        TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") + row.extracted;
    if (row.exitCode == 0) {
      EXPECT_EQ(run.output, start);
    } else {
      EXPECT_EQ(run.output.substr(0, start.size() + 2), start + "\r\n");
      EXPECT_TRUE(HasReport(run.output, "Path/File access error"))
          << run.output;
    }
    EXPECT_TRUE(IsSpecial(row.special, dir.Path(row.name)));
  }
}

// Permission bits do not stop root, so the program runs as an unprivileged
// user where the test runs as root.
void DropPrivileges() {
  if (geteuid() != 0) return;
  passwd* nobody = getpwnam("nobody");
  uid_t uid = nobody ? nobody->pw_uid : 65534;
  gid_t gid = nobody ? nobody->pw_gid : 65534;
  if (setgid(gid) != 0 || setuid(uid) != 0) _exit(124);
}

TEST(Faults, ReadOnlyOutputDirectoryIsReportedAndTheWadFileKept) {
  TempDir dir;
  const std::string wad = PatternBytes(1000);
  dir.Write("GAME.WAD", wad);
  dir.Write("LIST.TXT", "A,0,10\r\n");
  chmod(dir.path().c_str(), 0555);
  chmod(dir.Path("GAME.WAD").c_str(), 0444);
  chmod(dir.Path("LIST.TXT").c_str(), 0444);
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"),
                        DropPrivileges);
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_NE(run.output.find("Extracting A.RAW\r\n"), std::string::npos);
  EXPECT_TRUE(HasReport(run.output, "Path/File access error")) << run.output;
  EXPECT_FALSE(dir.Exists("A.RAW"));
  EXPECT_EQ(dir.Read("GAME.WAD"), wad);
}

// A file none of whose write bits is set is read-only as on the PC, also to
// root: it is refused, not emptied. Run unprivileged, the suite gives the
// program root's powers over its own files in a user namespace.
TEST(Faults, ReadOnlyOutputFileIsRefusedAndKeptEvenForRoot) {
  std::vector<std::string> wrapper;
  if (geteuid() != 0) {
    if (std::system("unshare --map-root-user true >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no user namespace to be root in";
    }
    wrapper = {"unshare", "--map-root-user"};
  }
  TempDir dir;
  const std::string wad = PatternBytes(1000);
  dir.Write("GAME.WAD", wad);
  dir.Write("LIST.TXT", "A,0,10\r\nB,10,10\r\n");
  dir.Write("b.raw", "read-only, and kept");
  chmod(dir.Path("b.raw").c_str(), 0444);
  ToolRun run =
      RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"), {}, wrapper);
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_NE(run.output.find("Extracting B.RAW\r\n"), std::string::npos);
  EXPECT_TRUE(HasReport(run.output, "Path/File access error")) << run.output;
  EXPECT_EQ(dir.Read("A.RAW"), wad.substr(0, 10));
  EXPECT_EQ(dir.Read("b.raw"), "read-only, and kept");
  EXPECT_FALSE(dir.Exists("B.RAW"));
}

// A directory read that fails as a disk does is a device failure, at the
// open of the WAD file (the first directory read) and at a create in a
// directory below (the second directory read).
TEST(Faults, DirectoryReadThatFailsIsDeviceIoError) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  struct Row {
    const char* failingRead;  // strace's count of the getdents64 calls
    const char* extracted;    // what was extracted before the failure
  };
  const Row rows[] = {{"1", ""}, {"3", "Extracting SUB\\A.RAW\r\n"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failingRead);
    TempDir dir;
    dir.Write("GAME.WAD", PatternBytes(100));
    dir.Write("LIST.TXT", "SUB\\A,0,10\r\n");
    mkdir(dir.Path("SUB").c_str(), 0755);
    std::vector<std::string> wrapper = StraceInjecting("getdents64", "EIO");
    wrapper.back() += std::string(":when=") + row.failingRead;
    ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"),
                          {}, wrapper);
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(
        run.output.substr(0, run.output.find("\r\n\r\n") + 2),
        TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") + row.extracted);
    EXPECT_TRUE(HasReport(run.output, "Device I/O error")) << run.output;
    EXPECT_FALSE(dir.Exists("SUB/A.RAW"));
  }
}

TEST(Faults, WadFileThatShrinksWhileOpenGivesZeroBytes) {
  // The list comes through a FIFO, so the WAD file can be cut after the
  // first entry is extracted and before the second one is read.
  TempDir dir;
  const std::size_t size = 200000;
  const std::string wad = PatternBytes(size);
  dir.Write("GAME.WAD", wad);
  ASSERT_EQ(mkfifo(dir.Path("LIST.TXT").c_str(), 0644), 0);
  FifoEnds fifo = OpenFifoEnds(dir.Path("LIST.TXT"));
  ASSERT_GE(fifo.writer, 0);
  pid_t writer = fork();
  if (writer == 0) {
    const int fd = fifo.writer;
    const std::string first = "FIRST,0,1000\r\n";
    if (write(fd, first.data(), first.size()) < 0) _exit(1);
    // The first resource is written whole (in one write) before the cut.
    for (int i = 0; i < 5000 && dir.Read("FIRST.RAW").size() < 1000; ++i) {
      usleep(1000);
    }
    if (truncate(dir.Path("GAME.WAD").c_str(), 50000) != 0) _exit(1);
    const std::string big = "BIG,0," + std::to_string(size) + "\r\n";
    if (write(fd, big.data(), big.size()) < 0) _exit(1);
    close(fd);
    _exit(0);
  }
  close(fifo.writer);
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  int status = 0;
  waitpid(writer, &status, 0);
  fifo.Close();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir.Read("FIRST.RAW"), wad.substr(0, 1000));
  EXPECT_EQ(dir.Read("BIG.RAW"),
            wad.substr(0, 50000) + std::string(size - 50000, '\0'));
  EXPECT_EQ(dir.Read("GAME.WAD"), wad.substr(0, 50000));
}

TEST(Faults, HangUpAtAPromptPutsTheTerminalBack) {
  TempDir dir;
  PtyScreen screen(dir.path());
  termios before{};
  ASSERT_TRUE(screen.WaitForText("Enter the Name of the WAD file"));
  // The pty's settings before the program changed them are those of a new
  // pseudo-terminal; read them from a second one made the same way.
  {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    tcgetattr(slave, &before);
    close(master);
    close(slave);
  }
  screen.Type("ab");
  ASSERT_TRUE(screen.WaitForText("file to extract from:ab"));
  kill(screen.Pid(), SIGHUP);
  screen.WaitExit();
  EXPECT_EQ(screen.TermSignal(), SIGHUP);
  termios after{};
  ASSERT_EQ(tcgetattr(screen.MasterFd(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_TRUE(screen.CursorVisible());
}

}  // namespace
