// The spellings of host directories: what a lookup finds, what is kept, and
// what a directory that cannot be read gives.
#include "host/posix_files/host_directory_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// A directory of fixed entries, read as the system would hand them out, or
// failing with an errno value; counts its reads.
struct FakeDirectory {
  std::vector<std::string> entries;
  int error = 0;
  int reads = 0;

  DirectoryReader Reader() {
    return [this](int, const std::string&,
                  const std::function<void(std::string_view)>& entry) {
      ++reads;
      for (const std::string& name : entries) entry(name);
      return error;
    };
  }
};

// The entries are on disk and handed out in every order.
TEST(HostDirectoryCache, SpellingFoundWhateverTheOrderOfReading) {
  struct Row {
    std::vector<std::string> entries;
    std::string key;
    std::string found;
  };
  const Row rows[] = {
      {{"b.TXT", "B.txt", "B.TXT", "a.txt"}, "B.TXT", "B.TXT"},  // exact wins
      {{"b.TXT", "B.txt", "B.TXT", "a.txt"}, "A.TXT", "a.txt"},
      {{"b.TXT", "B.txt"}, "B.TXT", "B.txt"},  // else the first in byte order
      {{"Sub", "x"}, "SUB", "Sub"},
      {{"\xc3\xa9t\xc3\xa9"}, "\xc3\xa9T\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {{"b.TXT"}, "C.TXT", "C.TXT"},  // none: the system is asked for the key
      {{}, "A", "A"},
  };
  for (const Row& row : rows) {
    TempDir disk;
    for (const std::string& name : row.entries) disk.Write(name, "");
    int root = open(disk.path().c_str(), O_RDONLY | O_DIRECTORY);
    std::vector<std::string> order = row.entries;
    std::sort(order.begin(), order.end());
    do {
      SCOPED_TRACE(::testing::PrintToString(order) + " " + row.key);
      FakeDirectory listing{order};
      HostDirectoryCache cache(listing.Reader());
      DirectorySpelling spelling = cache.Find(root, "", row.key);
      EXPECT_EQ(spelling.name, row.found);
      EXPECT_EQ(spelling.refusal, HostRefusal::None);
    } while (std::next_permutation(order.begin(), order.end()));
    close(root);
  }
}

TEST(HostDirectoryCache, KeepsOnlySpellingsOtherThanTheKey) {
  FakeDirectory dir;
  for (int i = 0; i < 1000; ++i) dir.entries.push_back("R" + std::to_string(i));
  dir.entries.push_back("mixed.raw");
  dir.entries.push_back("Other");
  HostDirectoryCache cache(dir.Reader());
  EXPECT_EQ(cache.Find(AT_FDCWD, "", "R7").name, "R7");
  EXPECT_EQ(cache.KeptSpellings(), 2u);
}

TEST(HostDirectoryCache, EachDirectoryIsReadOnceUntilForgotten) {
  FakeDirectory dir{{"a.txt"}};
  HostDirectoryCache cache(dir.Reader());
  for (int i = 0; i < 100; ++i) {
    cache.Find(AT_FDCWD, "", "R" + std::to_string(i));
    cache.Find(AT_FDCWD, "", "A.TXT");
  }
  EXPECT_EQ(dir.reads, 1);
  dir.entries = {"A.txt"};
  EXPECT_EQ(cache.Find(AT_FDCWD, "", "A.TXT").name, "a.txt");  // as read
  cache.Forget("");
  EXPECT_EQ(cache.Find(AT_FDCWD, "", "A.TXT").name, "A.txt");
  EXPECT_EQ(dir.reads, 2);
}

TEST(HostDirectoryCache, DirectoryThatCannotBeRead) {
  struct Row {
    int error;
    DirectorySpelling spelling;
    int readsForTwoLookups;
  };
  const Row rows[] = {
      // May not be listed: the exact spelling is found, and it is not read
      // again.
      {EACCES, {"A.TXT"}, 1},
      {EPERM, {"A.TXT"}, 1},
      // Missing: the open that follows tells; read again when looked at.
      {ENOENT, {"A.TXT"}, 2},
      {ENOTDIR, {"A.TXT"}, 2},
      // A disk failure is that failure, and nothing is kept.
      {EIO, {"", HostRefusal::IoFailure}, 2},
      {EMFILE, {"", HostRefusal::TooManyFiles}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    FakeDirectory dir{{"a.txt"}, row.error};
    HostDirectoryCache cache(dir.Reader());
    for (int i = 0; i < 2; ++i) {
      DirectorySpelling spelling = cache.Find(AT_FDCWD, "D", "A.TXT");
      EXPECT_EQ(spelling.name, row.spelling.name);
      EXPECT_EQ(spelling.refusal, row.spelling.refusal);
    }
    EXPECT_EQ(dir.reads, row.readsForTwoLookups);
    EXPECT_EQ(cache.KeptSpellings(), 0u);
  }
}

// The system's own directories, through the reader the host uses.
TEST(HostDirectoryCache, ReadsTheSystemsDirectories) {
  TempDir dir;
  for (const char* name : {"b.TXT", "B.txt", "B.TXT", "a.txt"})
    dir.Write(name, "");
  mkdir(dir.Path("sub").c_str(), 0755);
  dir.Write("sub/Inner", "");
  int root = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  HostDirectoryCache cache;
  EXPECT_EQ(cache.Find(root, "", "B.TXT").name, "B.TXT");
  EXPECT_EQ(cache.Find(root, "", "A.TXT").name, "a.txt");
  EXPECT_EQ(cache.Find(root, "sub", "INNER").name, "Inner");
  EXPECT_EQ(cache.Find(root, "missing", "X").name, "X");
  EXPECT_EQ(cache.Find(root, "a.txt", "X").name, "X");  // no directory
  close(root);
}

}  // namespace
