#include "host/posix_files/host_directory_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "base/ascii_text.h"
#include "host/posix_files/errno_refusals.h"

int ReadHostDirectory(int root, const std::string& dir,
                      const std::function<void(std::string_view)>& entry) {
  int fd = openat(root, dir.empty() ? "." : dir.c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::unique_ptr<DIR, int (*)(DIR*)> stream(fdopendir(fd), closedir);
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    return error;
  }
  for (;;) {
    // readdir tells the end from a failed read only by errno.
    errno = 0;
    dirent* found = readdir(stream.get());
    if (found == nullptr) return errno;
    std::string_view name = found->d_name;
    if (name != "." && name != "..") entry(name);
  }
}

HostDirectoryCache::HostDirectoryCache(DirectoryReader reader)
    : reader_(std::move(reader)) {}

std::string HostDirectoryCache::KeyOf(std::string name) {
  return UpperCaseAscii(std::move(name));
}

DirectorySpelling HostDirectoryCache::Find(int root, const std::string& dir,
                                           const std::string& key) {
  auto it = directories_.find(dir);
  if (it == directories_.end()) {
    Directory directory;
    const int error = reader_(root, dir, [&](std::string_view entry) {
      std::string name(entry);
      std::string entryKey = KeyOf(name);
      auto known = directory.find(entryKey);
      if (name == entryKey) {
        // The system finds this spelling itself, so it is kept only to
        // replace another spelling of the key read before it: it wins.
        if (known != directory.end()) known->second = Spelling{name, true};
        return;
      }
      if (known == directory.end()) {
        directory.emplace(std::move(entryKey), Spelling{std::move(name)});
      } else if (known->second.name != entryKey && name < known->second.name) {
        known->second.name = std::move(name);
      }
    });
    switch (error) {
      case 0:
        break;
      // A directory that may be searched but not listed is kept empty:
      // every name is then tried as it is spelt, which the system still
      // finds, and a second read would only fail again.
      case EACCES:
      case EPERM:
        directory.clear();
        break;
      // No such directory: the open that follows meets the system's answer.
      case ENOENT:
      case ENOTDIR:
      case ELOOP:
      case ENAMETOOLONG:
        return DirectorySpelling{key};
      default:
        return DirectorySpelling{"", RefusalOfErrno(error)};
    }
    it = directories_.emplace(dir, std::move(directory)).first;
  }
  auto found = it->second.find(key);
  if (found == it->second.end()) return DirectorySpelling{key};
  Spelling& spelling = found->second;
  if (!spelling.keyLookedFor) {
    // An entry spelt as the key wins, but the read kept nothing for it when
    // it came before the other spelling: looked for once, here.
    spelling.keyLookedFor = true;
    struct stat st;
    const std::string path = dir.empty() ? key : dir + "/" + key;
    if (fstatat(root, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      spelling.name = key;
    }
  }
  return DirectorySpelling{spelling.name};
}

void HostDirectoryCache::Forget(const std::string& dir) {
  directories_.erase(dir);
}

std::size_t HostDirectoryCache::KeptSpellings() const {
  std::size_t count = 0;
  for (const auto& [dir, directory] : directories_) count += directory.size();
  return count;
}
