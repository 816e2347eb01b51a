// The entries of host directories, each directory read once and then looked
// up by upper-case name, so that finding a name among 50 000 entries costs no
// system call. Kept current with the files the program creates; a caller that
// finds a cached entry gone calls Forget and looks again.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

class HostDirectoryCache {
 public:
  // `dir` is a path below the directory `root` (an open descriptor), "" for
  // `root` itself; `key` a name with a-z in upper case. Returns the entry
  // whose name, a-z taken as A-Z, is `key` (the one spelt as `key` itself
  // when there are several); nullopt when there is none. When `dir` cannot
  // be read, returns `key`, so the system's own answer is met at the open.
  std::optional<std::string> Find(int root, const std::string& dir,
                                  const std::string& key);
  // Notes an entry the program has made.
  void Added(const std::string& dir, const std::string& name);
  // Drops what is known of `dir`; the next Find reads it afresh.
  void Forget(const std::string& dir);

  // `name` with a-z in upper case.
  static std::string KeyOf(std::string name);

 private:
  struct Directory {
    bool readable = true;
    std::unordered_map<std::string, std::string> byKey;  // key -> entry
  };
  Directory& Read(int root, const std::string& dir);
  static void Note(Directory& directory, const std::string& name);

  std::unordered_map<std::string, Directory> directories_;
};
