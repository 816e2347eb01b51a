#include "host/posix_files/posix_path_file_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix_files/errno_refusals.h"

namespace {

// What a new output is made with; the user's umask takes its part.
constexpr mode_t NewFileMode = 0666;
constexpr mode_t NewFolderMode = 0777;

PathOpenResult Refused(int error) { return {-1, PathRefusalOfErrno(error)}; }

PathOpenResult RefusedAndClosed(int fd, PathRefusal refusal) {
  close(fd);
  return {-1, refusal};
}

bool NoWriteBit(mode_t mode) {
  return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool IsPipe(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode); }

// An open whose O_NONBLOCK only kept it from waiting for a FIFO's other
// end: the transfers that follow wait as usual.
void StopNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

HostFileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

PathOpenResult PosixPathFileHost::OpenForReading(const ByteString& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refused(errno);
  struct stat status;
  if (fstat(fd, &status) != 0)
    return RefusedAndClosed(fd, PathRefusalOfErrno(errno));
  if (S_ISDIR(status.st_mode))
    return RefusedAndClosed(fd, PathRefusal::IsAFolder);
  if (!S_ISREG(status.st_mode))
    return RefusedAndClosed(fd, PathRefusal::NotAFile);
  StopNonBlocking(fd);
  return {fd, PathRefusal::None};
}

PathOpenResult PosixPathFileHost::OpenFolder(const ByteString& path,
                                             bool make) {
  if (path.empty()) return {-1, PathRefusal::NotFound};
  if (make && mkdir(path.c_str(), NewFolderMode) != 0 && errno != EEXIST) {
    return Refused(errno);
  }
  // Opened only to look names up in, so that a folder one may search but
  // not list serves.
  const int fd = open(path.c_str(), OpenForSearch | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Refused(errno);
  return {fd, PathRefusal::None};
}

PathOpenResult PosixPathFileHost::OpenParentFolder(const ByteString& path,
                                                   ByteString& leaf) {
  const std::size_t slash = path.rfind('/');
  leaf = slash == ByteString::npos ? path : path.substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") {
    return {-1, PathRefusal::IsAFolder};
  }
  if (slash == ByteString::npos) return OpenFolder(".", false);
  // "/NAME": the parent is the root itself.
  return OpenFolder(slash == 0 ? ByteString("/") : path.substr(0, slash),
                    false);
}

PathEntry PosixPathFileHost::Inspect(int folder, const ByteString& leaf) {
  struct stat status;
  if (fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return {PathKind::Missing, false, std::nullopt, PathRefusalOfErrno(errno)};
  }
  PathEntry entry;
  const mode_t mode = status.st_mode;
  if (S_ISREG(mode)) {
    entry.kind = PathKind::File;
    entry.readOnly = NoWriteBit(mode);
  } else if (S_ISDIR(mode)) {
    entry.kind = PathKind::Folder;
  } else if (S_ISLNK(mode)) {
    entry.kind = PathKind::Link;
  } else if (IsPipe(mode)) {
    entry.kind = PathKind::Pipe;
  } else if (S_ISCHR(mode)) {
    entry.kind = PathKind::Device;
  } else {
    entry.kind = PathKind::Other;
  }
  if (entry.kind == PathKind::File || entry.kind == PathKind::Folder ||
      entry.kind == PathKind::Device) {
    entry.identity = IdentityOf(status);
  }
  return entry;
}

PathOpenResult PosixPathFileHost::CreateNew(int folder,
                                            const ByteString& leaf) {
  // O_EXCL refuses whatever stands at the name, a link included.
  const int fd = opener_.Open(
      folder, leaf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
  if (fd < 0) return Refused(errno);
  return {fd, PathRefusal::None};
}

PathOpenResult PosixPathFileHost::OpenExistingForWriting(
    int folder, const ByteString& leaf) {
  // The walk of confined_open would follow a link that stays inside; this
  // call follows none. A link put in its place after this look is still
  // kept inside by the confined open.
  const PathEntry before = Inspect(folder, leaf);
  if (before.refusal != PathRefusal::None) return {-1, before.refusal};
  if (before.kind == PathKind::Link) return {-1, PathRefusal::LeadsOutside};
  if (before.kind == PathKind::Missing) return {-1, PathRefusal::NotFound};
  // O_NONBLOCK: a FIFO with no reader is refused at once, not waited for.
  const int fd = opener_.Open(
      folder, leaf, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == EACCES && before.readOnly) return {-1, PathRefusal::ReadOnly};
    return Refused(errno);
  }
  struct stat status;
  if (fstat(fd, &status) != 0)
    return RefusedAndClosed(fd, PathRefusalOfErrno(errno));
  if (S_ISCHR(status.st_mode)) {
    StopNonBlocking(fd);
    return {fd, PathRefusal::None};
  }
  if (!S_ISREG(status.st_mode))
    return RefusedAndClosed(fd, PathRefusal::NotAFile);
  // Whoever runs the tool, a file no one may write is not replaced.
  if (NoWriteBit(status.st_mode))
    return RefusedAndClosed(fd, PathRefusal::ReadOnly);
  if (ftruncate(fd, 0) != 0)
    return RefusedAndClosed(fd, PathRefusalOfErrno(errno));
  StopNonBlocking(fd);
  return {fd, PathRefusal::None};
}

PathRefusal PosixPathFileHost::Rename(int folder, const ByteString& from,
                                      const ByteString& to) {
  if (renameat(folder, from.c_str(), folder, to.c_str()) != 0) {
    return PathRefusalOfErrno(errno);
  }
  return PathRefusal::None;
}

PathRefusal PosixPathFileHost::Remove(int folder, const ByteString& leaf) {
  if (unlinkat(folder, leaf.c_str(), 0) != 0) return PathRefusalOfErrno(errno);
  return PathRefusal::None;
}

PathRefusal PosixPathFileHost::Sync(int handle) {
  while (fsync(handle) != 0) {
    if (errno != EINTR) return PathRefusalOfErrno(errno);
  }
  return PathRefusal::None;
}

std::optional<HostFileIdentity> PosixPathFileHost::Identity(int handle) {
  struct stat status;
  if (fstat(handle, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

PathLengthResult PosixPathFileHost::Length(int handle) {
  struct stat status;
  if (fstat(handle, &status) != 0) return {0, PathRefusalOfErrno(errno)};
  if (!S_ISREG(status.st_mode)) return {0, PathRefusal::None};
  return {static_cast<std::int64_t>(status.st_size), PathRefusal::None};
}

PathTransferResult PosixPathFileHost::ReadAt(int handle, char* data,
                                             std::size_t count,
                                             std::int64_t offset) {
  for (;;) {
    const ssize_t got = pread(handle, data, count, static_cast<off_t>(offset));
    if (got >= 0) return {static_cast<std::size_t>(got), PathRefusal::None};
    if (errno != EINTR) return {0, PathRefusalOfErrno(errno)};
  }
}

PathTransferResult PosixPathFileHost::Write(int handle, const char* data,
                                            std::size_t count) {
  for (;;) {
    const ssize_t put = write(handle, data, count);
    if (put >= 0) return {static_cast<std::size_t>(put), PathRefusal::None};
    if (errno != EINTR) return {0, PathRefusalOfErrno(errno)};
  }
}

PathRefusal PosixPathFileHost::Close(int handle) {
  // Linux releases the descriptor even when close reports an error, so it
  // is never tried again.
  if (close(handle) != 0 && errno != EINTR) return PathRefusalOfErrno(errno);
  return PathRefusal::None;
}
