// How the names of host directories are spelt, as far as a lookup without
// regard to the case of a-z needs it. A name spelt as its own upper-case form
// (every name the program makes is) is found by the system itself, so only
// the entries spelt otherwise are kept: each directory is read once, and
// what is kept does not grow with the files the program writes into it. A
// caller that finds a spelling gone calls Forget and looks again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/host_refusal.h"

// Reads the entries of the directory `dir` below `root` (an open
// descriptor, or AT_FDCWD), handing each name but "." and ".." to `entry`.
// Returns 0, or the errno value of the open or read that failed.
using DirectoryReader =
    std::function<int(int root, const std::string& dir,
                      const std::function<void(std::string_view)>& entry)>;

// The reader of the system's own directories.
int ReadHostDirectory(int root, const std::string& dir,
                      const std::function<void(std::string_view)>& entry);

// The answer of a lookup.
struct DirectorySpelling {
  // The entry to open: the spelling found in the directory; or the key
  // itself when the directory holds no other spelling of it (the system then
  // finds it or not), also when the directory may not be listed or does not
  // exist.
  std::string name;
  // A disk or device failure met reading the directory (IoFailure and the
  // like); `name` is then empty.
  HostRefusal refusal = HostRefusal::None;
};

class HostDirectoryCache {
 public:
  explicit HostDirectoryCache(DirectoryReader reader = ReadHostDirectory);

  // `dir` is a path below the directory `root`, "" for `root` itself; `key`
  // a name with a-z in upper case. Of several entries that match `key`
  // without regard to case, the one spelt as `key` wins, otherwise the first
  // in byte order, whatever the order of reading.
  DirectorySpelling Find(int root, const std::string& dir,
                         const std::string& key);
  // Drops what is known of `dir`; the next Find reads it afresh.
  void Forget(const std::string& dir);

  // How many spellings are kept, over every directory.
  std::size_t KeptSpellings() const;

  // `name` with a-z in upper case.
  static std::string KeyOf(std::string name);

 private:
  struct Spelling {
    std::string name;
    // Whether an entry spelt as the key itself has been looked for; it
    // would win over `name`.
    bool keyLookedFor = false;
  };
  // The entries of one directory not spelt as their key, by key.
  using Directory = std::unordered_map<std::string, Spelling>;

  DirectoryReader reader_;
  std::unordered_map<std::string, Directory> directories_;
};
