/*
 * Serves drive C: from one directory held open as root_; paths are resolved relative to that
 * descriptor, so a later change of working directory does not move the drive. Calls by name pass
 * through HostPath, which asks FindEntry for the real spelling of each component before the system
 * call is made. Calls on handles go straight to the descriptor.
 */
#include "host/linux_file_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Folds only a-z, by byte value ('a' 97 becomes 'A' 65), so the locale has no say and bytes above
// 127 must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The entry of directory `dir` (relative to `root`) spelt like `name`.
std::string FindEntry(int root, const std::string& dir,
                      const std::string& name) {
  struct stat st;
  std::string exact = dir.empty() ? name : dir + "/" + name;
  // An exact spelling wins over one that differs in case. The link itself is tested, so a link
  // with a missing target still counts as an entry.
  if (fstatat(root, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  int fd = openat(root, dir.empty() ? "." : dir.c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // On failure the name goes back as asked, leaving the caller's own system call to report the
  // error.
  if (fd < 0) return name;
  // From here the stream owns fd and closedir closes it; only when fdopendir fails must fd be
  // closed by hand.
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return name;
  }
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (SameIgnoringCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Reads errno, so nothing that could change it may come between the system call and this. A count
// shorter than asked is still a success.
HostTransferResult Transfer(ssize_t n) {
  if (n < 0) return HostTransferResult{0, errno};
  return HostTransferResult{static_cast<std::size_t>(n), 0};
}

}  // namespace

LinuxFileHost::LinuxFileHost(const std::string& directory) {
  // If this fails root_ stays -1, and later calls by name fail with EBADF.
  root_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

LinuxFileHost::~LinuxFileHost() {
  if (root_ >= 0) close(root_);
}

char LinuxFileHost::CurrentDrive() { return 'C'; }
bool LinuxFileHost::DriveExists(char drive) { return drive == 'C'; }
std::optional<ByteString> LinuxFileHost::CurrentDirectory(char drive) {
  if (drive != 'C') return std::nullopt;
  return ByteString{};
}

std::string LinuxFileHost::HostPath(const ByteString& fullName, bool) {
  // "C:\A\B" -> "A/B"
  std::string rest = fullName.size() >= 2 ? fullName.substr(2) : "";
  std::vector<std::string> parts;
  std::string part;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) {
    // Only the last component loses a dot, and only one: "C:\A\B." gives A and B.
    if (part.back() == '.') part.pop_back();
    parts.push_back(part);
  }
  std::string path;
  for (const std::string& p : parts) {
    // Each entry found becomes part of the directory searched next: with SUB on disk, "C:\sub\x"
    // looks for x in "SUB".
    std::string entry = FindEntry(root_, path, p);
    path = path.empty() ? entry : path + "/" + entry;
  }
  return path.empty() ? "." : path;
}

HostOpenResult LinuxFileHost::OpenExisting(const ByteString& fullName) {
  std::string path = HostPath(fullName, false);
  int fd = openat(root_, path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return HostOpenResult{-1, errno};
  struct stat st;
  // Linux lets a directory be opened read-only, so it has to be caught after the open.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return HostOpenResult{-1, EISDIR};
  }
  return HostOpenResult{fd, 0};
}

HostOpenResult LinuxFileHost::Create(const ByteString& fullName) {
  std::string path = HostPath(fullName, true);
  // An existing file is emptied here, including one whose name differs only in case, as HostPath
  // has already found it.
  int fd = openat(root_, path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC,
                  0666);
  if (fd < 0) return HostOpenResult{-1, errno};
  return HostOpenResult{fd, 0};
}

std::optional<HostFileIdentity> LinuxFileHost::IdentityOfName(
    const ByteString& fullName) {
  struct stat st;
  // Flags 0 follow a link, so a link and its target share one identity, the same that
  // IdentityOfHandle gives once the file is open.
  if (fstatat(root_, HostPath(fullName, false).c_str(), &st, 0) != 0) {
    return std::nullopt;
  }
  return HostFileIdentity{st.st_dev, st.st_ino};
}

std::optional<HostFileIdentity> LinuxFileHost::IdentityOfHandle(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0) return std::nullopt;
  return HostFileIdentity{st.st_dev, st.st_ino};
}

HostTransferResult LinuxFileHost::ReadAt(int handle, char* data,
                                         std::size_t count,
                                         std::int64_t offset) {
  // pread and pwrite leave the descriptor's own position alone, so they do not disturb sequential
  // Read and Write.
  return Transfer(pread(handle, data, count, offset));
}

HostTransferResult LinuxFileHost::WriteAt(int handle, const char* data,
                                          std::size_t count,
                                          std::int64_t offset) {
  return Transfer(pwrite(handle, data, count, offset));
}

HostTransferResult LinuxFileHost::Read(int handle, char* data,
                                       std::size_t count) {
  return Transfer(read(handle, data, count));
}

HostTransferResult LinuxFileHost::Write(int handle, const char* data,
                                        std::size_t count) {
  return Transfer(write(handle, data, count));
}

bool LinuxFileHost::IsCharacterDevice(int handle) {
  struct stat st;
  return fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

int LinuxFileHost::SetRawTransfer(int) { return 0; }

int LinuxFileHost::Close(int handle) {
  // Linux releases the descriptor even when close reports an error, so the handle must not be
  // closed again.
  return close(handle) == 0 ? 0 : errno;
}
