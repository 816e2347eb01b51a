// What the file host refuses, and in which words: read-only files, start
// directories that may not be listed or not even searched, a way that
// cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/posix_files/posix_file_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What an open came to, in a few words, the handle released.
std::string Outcome(PosixFileHost& host, HostOpenResult result) {
  if (result.refusal == HostRefusal::None) {
    host.Close(result.handle);
    return result.existed ? "opened" : "made";
  }
  switch (result.refusal) {
    case HostRefusal::FileNotFound:
      return "file not found";
    case HostRefusal::PathNotFound:
      return "path not found";
    case HostRefusal::AccessDenied:
      return "access denied";
    case HostRefusal::UnknownUnit:
      return "unknown unit";
    case HostRefusal::IoFailure:
      return "I/O failure";
    default:
      return "other refusal";
  }
}

struct FileState {
  std::string bytes;
  struct timespec modified {};
  bool operator==(const FileState& other) const {
    return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileState StateOf(const TempDir& dir, const std::string& name) {
  struct stat st {};
  stat(dir.Path(name).c_str(), &st);
  return FileState{dir.Read(name), st.st_mtim};
}

// A file none of whose write bits is set is read-only, whoever runs the
// program (root included): a create refuses it and leaves it as it was.
TEST(FileHostRefusals, ReadOnlyFileIsNeverReplaced) {
  struct Row {
    const char* onDisk;
    mode_t mode;
    const char* fullName;
    const char* outcome;
    bool asRootOnly;  // an ordinary user is refused by the mode itself
  };
  const Row rows[] = {
      {"RO.RAW", 0444, "C:\\RO.RAW", "access denied", false},
      {"RO.RAW", 0555, "C:\\RO.RAW", "access denied", false},
      {"RO.RAW", 0000, "C:\\RO.RAW", "access denied", false},
      {"ro.raw", 0444, "C:\\RO.RAW", "access denied", false},  // other case
      {"RW.RAW", 0644, "C:\\RW.RAW", "opened", false},
      {"GW.RAW", 0464, "C:\\GW.RAW", "opened",
       true},  // one write bit is enough
      {"OW.RAW", 0442, "C:\\OW.RAW", "opened", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.onDisk + std::string(" ") + std::to_string(row.mode));
    if (row.asRootOnly && geteuid() != 0) continue;
    TempDir dir;
    dir.Write(row.onDisk, "keep these bytes");
    chmod(dir.Path(row.onDisk).c_str(), row.mode);
    const FileState before = StateOf(dir, row.onDisk);
    PosixFileHost host(dir.path());
    EXPECT_EQ(Outcome(host, host.OpenOrCreate(row.fullName)), row.outcome);
    EXPECT_TRUE(StateOf(dir, row.onDisk) == before);
    // Reading it is no write.
    EXPECT_EQ(Outcome(host, host.OpenExisting(row.fullName)),
              row.mode == 0 && geteuid() != 0 ? "access denied" : "opened");
  }
}

TEST(FileHostRefusals, ReadOnlyFileBehindALinkInsideIsNeverReplaced) {
  TempDir dir;
  dir.Write("RO.RAW", "keep");
  chmod(dir.Path("RO.RAW").c_str(), 0444);
  symlink("RO.RAW", dir.Path("LINK.RAW").c_str());
  PosixFileHost host(dir.path());
  EXPECT_EQ(Outcome(host, host.OpenOrCreate("C:\\LINK.RAW")), "access denied");
  EXPECT_EQ(dir.Read("RO.RAW"), "keep");
}

// Runs `probe` in a child with drive C: the directory `dir` in the mode
// `mode` as seen by a user other than its owner: as root, the child drops to
// an unprivileged user and the directory keeps `mode`; as an ordinary user,
// the owner's own bits are set to the others' bits of `mode`. Returns what
// the probe wrote.
std::string AsAnotherUser(
    const TempDir& dir, mode_t mode,
    const std::function<std::string(PosixFileHost&)>& probe) {
  const bool root = geteuid() == 0;
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // Into it before its mode may keep even its owner out.
    if (chdir(dir.path().c_str()) != 0) _exit(1);
    chmod(".", root ? mode : (mode & 07) * 0111);
    if (root) {
      passwd* nobody = getpwnam("nobody");
      if (setgid(nobody ? nobody->pw_gid : 65534) != 0 ||
          setuid(nobody ? nobody->pw_uid : 65534) != 0) {
        _exit(2);
      }
    }
    PosixFileHost host;  // the working directory
    const std::string answer = probe(host);
    if (write(out[1], answer.data(), answer.size()) < 0) _exit(3);
    _exit(0);
  }
  close(out[1]);
  std::string answer;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  chmod(dir.path().c_str(), 0700);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return answer;
}

std::string Probe(PosixFileHost& host) {
  std::optional<ByteString> current = host.CurrentDirectory();
  return std::string("current directory ") +
         (current ? "\"" + *current + "\"" : "unknown") +
         "; GAME.WAD: " + Outcome(host, host.OpenExisting("C:\\GAME.WAD")) +
         "; game.wad: " + Outcome(host, host.OpenExisting("C:\\LOWER.WAD")) +
         "; SUB\\IN.TXT: " +
         Outcome(host, host.OpenExisting("C:\\SUB\\IN.TXT")) +
         "; new: " + Outcome(host, host.OpenOrCreate("C:\\NEW.RAW"));
}

// A start directory that may be searched but not listed finds every name
// spelt exactly as on disk; one that may not even be searched is a drive
// whose current directory cannot be read.
TEST(FileHostRefusals, StartDirectoryThatCannotBeListedOrSearched) {
  struct Row {
    mode_t mode;
    std::string answer;
  };
  const Row rows[] = {
      {0777,
       "current directory \"\"; GAME.WAD: opened; game.wad: opened; "
       "SUB\\IN.TXT: opened; new: made"},
      {0733,
       "current directory \"\"; GAME.WAD: opened; game.wad: file not found; "
       "SUB\\IN.TXT: opened; new: made"},
      {0711,
       "current directory \"\"; GAME.WAD: opened; game.wad: file not found; "
       "SUB\\IN.TXT: opened; new: access denied"},
      {0700,
       "current directory unknown; GAME.WAD: unknown unit; game.wad: unknown "
       "unit; SUB\\IN.TXT: unknown unit; new: unknown unit"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    TempDir dir;
    dir.Write("GAME.WAD", "wad");
    dir.Write("lower.wad", "wad");
    // A directory below that may be listed finds its names in any case.
    mkdir(dir.Path("SUB").c_str(), 0755);
    dir.Write("SUB/in.txt", "in");
    for (const char* name : {"GAME.WAD", "lower.wad", "SUB/in.txt"}) {
      chmod(dir.Path(name).c_str(), 0644);
    }
    EXPECT_EQ(AsAnotherUser(dir, row.mode, Probe), row.answer);
  }
}

}  // namespace
