/*
 * Answers name look-ups from a map per directory, filled by one full reading at the first Find.
 * Added changes only a directory already held, and Forget drops one. The directory string alone is
 * the cache key, so one cache must serve a single root.
 */
#include "host/posix/host_directory_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "base/ascii_text.h"

std::string HostDirectoryCache::KeyOf(std::string name) {
  return UpperCaseAscii(std::move(name));
}

void HostDirectoryCache::Note(Directory& directory, const std::string& name) {
  std::string key = KeyOf(name);
  // emplace leaves an entry already there as it is, so the test below decides between the two: foo
  // and Foo end as Foo, and FOO beats both.
  auto [it, added] = directory.byKey.emplace(key, name);
  // Of several spellings the exact one wins; otherwise the first in byte
  // order, so the choice does not depend on the order of reading.
  if (!added && it->second != key && (name == key || name < it->second)) {
    it->second = name;
  }
}

HostDirectoryCache::Directory& HostDirectoryCache::Read(
    int root, const std::string& dir) {
  auto it = directories_.find(dir);
  if (it != directories_.end()) return it->second;
  Directory& directory = directories_[dir];
  int fd = openat(root, dir.empty() ? "." : dir.c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* stream = fd < 0 ? nullptr : fdopendir(fd);
  if (stream == nullptr) {
    // fdopendir takes over the descriptor only when it succeeds; after that closedir closes it.
    if (fd >= 0) close(fd);
    directory.readable = false;
    return directory;
  }
  while (dirent* entry = readdir(stream)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") Note(directory, name);
  }
  closedir(stream);
  return directory;
}

std::optional<std::string> HostDirectoryCache::Find(int root,
                                                    const std::string& dir,
                                                    const std::string& key) {
  Directory& directory = Read(root, dir);
  if (!directory.readable) {
    // Not kept: the next look may find it readable.
    directories_.erase(dir);
    return key;
  }
  auto it = directory.byKey.find(key);
  if (it == directory.byKey.end()) return std::nullopt;
  return it->second;
}

void HostDirectoryCache::Added(const std::string& dir,
                               const std::string& name) {
  auto it = directories_.find(dir);
  // A directory not yet read is left alone: a map holding just this name would pass for a full
  // reading and hide the other entries.
  if (it != directories_.end()) Note(it->second, name);
}

void HostDirectoryCache::Forget(const std::string& dir) {
  directories_.erase(dir);
}
