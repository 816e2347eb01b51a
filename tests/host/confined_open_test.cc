// The confined open: the walk by hand and the system's own call lead to the
// same file, or refuse alike, on one tree of links in and out.
#include "host/posix_files/confined_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ErrnoName(int error) {
  switch (error) {
    case EXDEV:
      return "EXDEV";
    case ELOOP:
      return "ELOOP";
    case ENOENT:
      return "ENOENT";
    case ENOTDIR:
      return "ENOTDIR";
    case EEXIST:
      return "EEXIST";
    case EISDIR:
      return "EISDIR";
    case EACCES:
      return "EACCES";
    case EAGAIN:
      return "EAGAIN";
  }
  return std::to_string(error);
}

// START is the root; everything else lies outside it.
class ConfinedOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Start("SUB"));
    fs::create_directories(outer_.Path("OUTDIR"));
    outer_.Write("OUTSIDE.RAW", "outside");
    outer_.Write("START/FILE.RAW", "file");
    outer_.Write("START/SUB/INNER.RAW", "inner");
    Link("../FILE.RAW", "SUB/UP");
    Link("../SUB/INNER.RAW", "SUB/DEEP");
    Link("..", "SUB/BACK");
    Link("SUB", "INLINK");
    Link(".", "SELF");
    Link(Start("FILE.RAW"), "ABS");  // absolute, though it points inside
    Link("../OUTSIDE.RAW", "OUT");
    Link("../OUTDIR", "EXT");
    Link("..", "DOTDOT");
    Link("LOOP2", "LOOP1");
    Link("LOOP1", "LOOP2");
    Link("MADE.RAW", "DANGLING");
    Link("../MADEOUT.RAW", "DANGOUT");
    root_ = open(Start("").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(root_, 0);
  }
  void TearDown() override { close(root_); }

  std::string Start(const std::string& name) const {
    return outer_.Path("START/" + name);
  }
  void Link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(symlink(target.c_str(), Start(name).c_str()), 0) << name;
  }
  // What an open came to: the file it opened (by its path from the outer
  // directory) or its errno name.
  std::string Outcome(int fd) const {
    if (fd < 0) return "errno " + ErrnoName(errno);
    struct stat opened;
    fstat(fd, &opened);
    close(fd);
    for (const auto& entry : fs::recursive_directory_iterator(outer_.path())) {
      struct stat st;
      if (lstat(entry.path().c_str(), &st) == 0 && st.st_ino == opened.st_ino &&
          st.st_dev == opened.st_dev) {
        return fs::relative(entry.path(), outer_.path()).string();
      }
    }
    return "?";
  }
  // Takes away what a create made, so that each open meets the same tree.
  void Reset() const {
    for (const char* made :
         {"START/MADE.RAW", "MADEOUT.RAW", "START/NEW.RAW", "OUTDIR/NEW.RAW"}) {
      fs::remove(outer_.Path(made));
    }
  }

  TempDir outer_;
  int root_ = -1;
};

TEST_F(ConfinedOpenTest, WalkAndSystemLeadToTheSameFileOrRefuseAlike) {
  constexpr int Read = O_RDONLY;
  constexpr int Create = O_RDWR | O_CREAT;
  constexpr int New = O_RDWR | O_CREAT | O_EXCL;
  struct Row {
    std::string path;
    int flags;
    std::string outcome;
  };
  const Row rows[] = {
      {"FILE.RAW", Read, "START/FILE.RAW"},
      {"SUB/INNER.RAW", Read, "START/SUB/INNER.RAW"},
      {"SUB/UP", Create, "START/FILE.RAW"},  // links that stay inside
      {"SUB/DEEP", Read, "START/SUB/INNER.RAW"},
      {"INLINK/INNER.RAW", Read, "START/SUB/INNER.RAW"},
      {"SUB/BACK/FILE.RAW", Read, "START/FILE.RAW"},
      {"SELF/SELF/FILE.RAW", Read, "START/FILE.RAW"},
      {"SUB/../FILE.RAW", Read, "START/FILE.RAW"},
      {"DANGLING", Create, "START/MADE.RAW"},  // made where it points
      {"NEW.RAW", New, "START/NEW.RAW"},
      {"ABS", Read, "errno EXDEV"},  // ways out
      {"OUT", Create, "errno EXDEV"},
      {"EXT/NEW.RAW", Create, "errno EXDEV"},
      {"EXT/NEW.RAW", New, "errno EXDEV"},
      {"DOTDOT/OUTSIDE.RAW", Read, "errno EXDEV"},
      {"../OUTSIDE.RAW", Read, "errno EXDEV"},
      {"SUB/../../OUTSIDE.RAW", Create, "errno EXDEV"},
      {"SUB/BACK/DOTDOT/OUTSIDE.RAW", Read, "errno EXDEV"},
      {"DANGOUT", Create, "errno EXDEV"},
      {"LOOP1", Read, "errno ELOOP"},
      {"LOOP1/X", Create, "errno ELOOP"},
      {"MISSING/X", Create, "errno ENOENT"},
      {"FILE.RAW/X", Create, "errno ENOTDIR"},
      {"FILE.RAW", New, "errno EEXIST"},
      {"SUB/UP", New, "errno EEXIST"},  // an exclusive create follows no link
      {"SUB", Create, "errno EISDIR"},
  };
  const bool systemHasIt =
      OpenBeneathBySystem(root_, "FILE.RAW", O_RDONLY, 0) >= 0 ||
      errno != ENOSYS;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(Outcome(WalkBeneath(root_, row.path, row.flags, 0644)),
              row.outcome)
        << "walk";
    Reset();
    if (systemHasIt) {
      EXPECT_EQ(Outcome(OpenBeneathBySystem(root_, row.path, row.flags, 0644)),
                row.outcome)
          << "system";
      Reset();
    }
  }
  // Nothing was made outside.
  EXPECT_FALSE(fs::exists(outer_.Path("MADEOUT.RAW")));
  EXPECT_TRUE(fs::is_empty(outer_.Path("OUTDIR")));
}

// A directory on the way that may be searched but not listed is no obstacle.
TEST_F(ConfinedOpenTest, WalkPassesDirectoriesThatCannotBeListed) {
  if (geteuid() == 0) GTEST_SKIP() << "root lists every directory";
  chmod(Start("SUB").c_str(), 0311);
  int fd = WalkBeneath(root_, "SUB/INNER.RAW", O_RDONLY, 0);
  chmod(Start("SUB").c_str(), 0755);
  EXPECT_EQ(Outcome(fd), "START/SUB/INNER.RAW");
}

TEST_F(ConfinedOpenTest, WalkLeavesNoDescriptorOpen) {
  auto descriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"),
                         fs::directory_iterator());
  };
  const auto before = descriptors();
  for (const char* path : {"SUB/BACK/SUB/BACK/DOTDOT/X", "LOOP1/X",
                           "INLINK/MISSING/X", "SUB/DEEP"}) {
    int fd = WalkBeneath(root_, path, O_RDONLY, 0);
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(descriptors(), before);
}

// The kernel's confined open gives up (EAGAIN) on a ".." when anything is
// renamed anywhere on the machine meanwhile; such a name must still open.
TEST_F(ConfinedOpenTest, NamesWithDotDotOpenWhileSomethingElseIsRenamed) {
  outer_.Write("SPIN.A", "");
  const std::string a = outer_.Path("SPIN.A"), b = outer_.Path("SPIN.B");
  const pid_t renamer = fork();
  ASSERT_GE(renamer, 0);
  if (renamer == 0) {
    for (;;) {
      rename(a.c_str(), b.c_str());
      rename(b.c_str(), a.c_str());
    }
  }
  ConfinedOpener opener;
  int refused = 0, lastError = 0;
  for (int i = 0; i < 20000; ++i) {
    const int fd = opener.Open(root_, "SUB/../SUB/../FILE.RAW", O_RDONLY, 0);
    if (fd < 0) {
      ++refused;
      lastError = errno;
    } else {
      close(fd);
    }
  }
  kill(renamer, SIGKILL);
  waitpid(renamer, nullptr, 0);
  EXPECT_EQ(refused, 0) << "last refusal: " << ErrnoName(lastError);
}

}  // namespace
