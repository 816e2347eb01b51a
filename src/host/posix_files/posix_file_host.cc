#include "host/posix_files/posix_file_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/common/cp437.h"
#include "host/common/host_name.h"
#include "host/common/typed_characters.h"
#include "host/posix_files/errno_refusals.h"

namespace {

HostTransferResult Transfer(ssize_t n) {
  if (n < 0) return HostTransferResult{0, RefusalOfErrno(errno)};
  return HostTransferResult{static_cast<std::size_t>(n), HostRefusal::None};
}

// An open refused with errno value `error`.
HostOpenResult Refused(int error) {
  return HostOpenResult{-1, RefusalOfErrno(error)};
}

// The answer of a call that returns 0 or -1 with errno.
HostRefusal Answer(int result) {
  return result == 0 ? HostRefusal::None : RefusalOfErrno(errno);
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : dir + "/" + name;
}

const char* AtPath(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

// PC bytes as the host spells them: bytes 128-255 become their code page
// 437 characters in UTF-8.
std::string Utf8Of(const std::string& bytes) {
  std::string spelling;
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      spelling.push_back(c);
    } else {
      spelling += Cp437ToUtf8(byte);
    }
  }
  return spelling;
}

// A full name taken apart, each component spelt in UTF-8.
HostName TakeApart(const ByteString& fullName) {
  HostName name = HostNameOf(fullName);
  for (std::string& directory : name.directories) directory = Utf8Of(directory);
  name.last = Utf8Of(name.last);
  return name;
}

// `settings` for raw transfer: bytes pass unchanged, one at a time, with no
// line editing, echo or signals (what cfmakeraw does, in POSIX terms).
termios Raw(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP |
                                             INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &=
      ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

}  // namespace

// Where a full name leads on the host: the directory of its last component
// and the path of the file, both below drive C:.
struct PosixFileHost::HostPath {
  HostRefusal refusal = HostRefusal::None;  // the way could not be read
  std::string dir;
  std::string path;
  // The last component is an entry of the directory spelt otherwise than
  // the full name, so it exists (or did at the last read).
  bool otherSpelling = false;
};

PosixFileHost::PosixFileHost(const std::string& directory,
                             HostDevicePaths devices, TypedCharacters* keyboard)
    : devices_(std::move(devices)), keyboard_(keyboard) {
  if (directory == ".") {
    root_ = AT_FDCWD;
  } else {
    root_ = open(directory.c_str(), OpenForSearch | O_DIRECTORY | O_CLOEXEC);
    ownRoot_ = root_ >= 0;
  }
  // Looking up "." succeeds exactly when the directory may be searched,
  // which every look-up of a name in it needs.
  struct stat st;
  rootSearchable_ =
      root_ != -1 && fstatat(root_, ".", &st, 0) == 0 && S_ISDIR(st.st_mode);
}

PosixFileHost::~PosixFileHost() {
  for (auto& [fd, handle] : handles_) {
    if (handle.saved) tcsetattr(fd, TCSANOW, &*handle.saved);
  }
  if (ownRoot_) close(root_);
}

std::optional<ByteString> PosixFileHost::CurrentDirectory() {
  if (!rootSearchable_) return std::nullopt;
  return ByteString{};
}

// Each component as the directory above it spells it. A directory the cache
// knows nothing of is left to the system; one that is missing shows at the
// open.
PosixFileHost::HostPath PosixFileHost::Resolve(const HostName& name) {
  HostPath where;
  for (const std::string& key : name.directories) {
    DirectorySpelling spelling = cache_.Find(root_, where.dir, key);
    if (spelling.refusal != HostRefusal::None) {
      where.refusal = spelling.refusal;
      return where;
    }
    where.dir = Join(where.dir, spelling.name);
  }
  where.path = where.dir;
  if (!name.last.empty()) {
    DirectorySpelling spelling = cache_.Find(root_, where.dir, name.last);
    if (spelling.refusal != HostRefusal::None) {
      where.refusal = spelling.refusal;
      return where;
    }
    where.otherSpelling = spelling.name != name.last;
    where.path = Join(where.dir, spelling.name);
  }
  return where;
}

// Forgets `dir` and every directory above it, after an entry has gone.
void PosixFileHost::ForgetAlong(const std::string& dir) {
  cache_.Forget("");
  for (std::size_t slash = dir.find('/'); slash != std::string::npos;
       slash = dir.find('/', slash + 1)) {
    cache_.Forget(dir.substr(0, slash));
  }
  cache_.Forget(dir);
}

// The system says ENOENT alike for a missing file and a missing directory
// on the way to it, which the PC tells apart: when `dir` is no directory,
// the answer becomes ENOTDIR (path not found, not file not found).
int PosixFileHost::MissingAlong(const std::string& dir, int error) {
  if (error != ENOENT || dir.empty()) return error;
  struct stat st;
  if (fstatat(root_, dir.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
    return ENOTDIR;
  }
  return error;
}

// Records what is known of a newly opened descriptor. A directory is
// refused (it cannot be opened as a file), and so is a regular file that no
// one may write when it was opened for writing (the PC's read-only file).
// The open did not wait for the other end (O_NONBLOCK); for anything but a
// regular file the flag is cleared again, so that its transfers wait as
// usual.
HostOpenResult PosixFileHost::Opened(int fd, bool existed, bool forWriting) {
  struct stat st;
  Handle handle;
  bool pipe = false;
  if (fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      close(fd);
      return Refused(EISDIR);
    }
    if (forWriting && S_ISREG(st.st_mode) &&
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      close(fd);
      return Refused(EACCES);
    }
    if (!S_ISREG(st.st_mode)) {
      const int flags = fcntl(fd, F_GETFL);
      if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        return Refused(error);
      }
    }
    handle.characterDevice = S_ISCHR(st.st_mode);
    handle.identity = HostFileIdentity{st.st_dev, st.st_ino};
    pipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
  }
  handles_[fd] = handle;
  HostOpenResult opened{fd, HostRefusal::None, existed};
  opened.pipe = pipe;
  return opened;
}

// A socket cannot be opened by name (ENXIO on Linux, EOPNOTSUPP on the
// BSDs). Those answers would read as a device of an unknown unit; a socket
// is a file that refuses the open, so it is access denied.
int PosixFileHost::SocketRefusal(const std::string& path, int error) {
  struct stat st;
  if ((error == ENXIO || error == EOPNOTSUPP) &&
      fstatat(root_, AtPath(path), &st, 0) == 0 && S_ISSOCK(st.st_mode)) {
    return EACCES;
  }
  return error;
}

HostOpenResult PosixFileHost::OpenNull(int flags) {
  int fd = open(devices_.null.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Refused(errno);
  return Opened(fd, true, false);
}

// Opens where `name` leads with `open`, which returns a descriptor, or -1
// with errno set. The directory cache may be behind the disk: an entry made
// or renamed since its directory was read is looked for again in fresh
// reads, once, before the open is refused.
template <typename Open>
HostOpenResult PosixFileHost::OpenAlong(const HostName& name, Open open) {
  for (int attempt = 0;; ++attempt) {
    HostPath where = Resolve(name);
    if (where.refusal != HostRefusal::None) {
      return HostOpenResult{-1, where.refusal};
    }
    const int fd = open(where);
    if (fd >= 0) return HostOpenResult{fd, HostRefusal::None};
    int error = SocketRefusal(where.path, errno);
    if ((error == ENOENT || error == ENOTDIR) && attempt == 0) {
      ForgetAlong(where.dir);
      continue;
    }
    return Refused(MissingAlong(where.dir, error));
  }
}

// `fullName` taken apart into `name`, or the answer of an open that needs
// no look-up: every open by name is refused while drive C: cannot be
// searched, a name the host cannot spell is refused as HostNameOf says, and
// NUL opens the null device with `nullFlags`.
std::optional<HostOpenResult> PosixFileHost::AnswerWithoutLookUp(
    const ByteString& fullName, int nullFlags, HostName& name) {
  if (!rootSearchable_) return Refused(ENODEV);
  name = TakeApart(fullName);
  if (name.refusal != HostRefusal::None)
    return HostOpenResult{-1, name.refusal};
  if (name.nullDevice) return OpenNull(nullFlags);
  return std::nullopt;
}

HostOpenResult PosixFileHost::OpenExisting(const ByteString& fullName) {
  HostName name;
  if (auto answer = AnswerWithoutLookUp(fullName, O_RDONLY, name)) {
    return *answer;
  }
  const HostOpenResult found = OpenAlong(name, [&](const HostPath& where) {
    // A FIFO without a writer is not waited for: it is then at its end.
    return openat(root_, AtPath(where.path),
                  O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  });
  if (found.refusal != HostRefusal::None) return found;
  return Opened(found.handle, true, false);
}

HostOpenResult PosixFileHost::OpenOrCreate(const ByteString& fullName) {
  HostName name;
  if (auto answer = AnswerWithoutLookUp(fullName, O_RDWR, name)) {
    return *answer;
  }
  if (name.last.empty()) return Refused(EISDIR);
  // Not waiting for the other end of a FIFO, which is refused.
  constexpr int Flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  bool existed = true;
  const HostOpenResult found = OpenAlong(name, [&](const HostPath& where) {
    // A name the directory spells differently exists: it is opened in that
    // spelling. Any other is made new under the full name's own spelling,
    // or, when the system finds it in that spelling after all, opened.
    if (where.otherSpelling) {
      return confined_.Open(root_, where.path, Flags, 0666);
    }
    const int fd = confined_.Open(root_, where.path, Flags | O_EXCL, 0666);
    if (fd >= 0) {
      existed = false;
      return fd;
    }
    if (errno != EEXIST) return -1;
    return confined_.Open(root_, where.path, Flags, 0666);
  });
  if (found.refusal != HostRefusal::None) return found;
  if (existed) return Opened(found.handle, true, true);
  handles_[found.handle] = Handle{};  // a new regular file
  return HostOpenResult{found.handle, HostRefusal::None, false};
}

HostRefusal PosixFileHost::Empty(int handle) {
  return Answer(ftruncate(handle, 0));
}

HostOpenResult PosixFileHost::OpenSerial(const std::string& path) {
  // Not waiting for a carrier at the open.
  int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refused(errno);
  termios saved;
  if (tcgetattr(fd, &saved) != 0) {
    int error = errno;
    close(fd);
    return Refused(error);
  }
  // Raw bytes, one at a time as they come; the options after the colon are
  // not used.
  termios raw = Raw(saved);
  raw.c_cflag |= CLOCAL | CREAD;
  int flags = fcntl(fd, F_GETFL);
  if (tcsetattr(fd, TCSANOW, &raw) != 0 || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int error = errno;
    tcsetattr(fd, TCSANOW, &saved);
    close(fd);
    return Refused(error);
  }
  Handle handle;
  handle.characterDevice = true;
  handle.saved = saved;
  handles_[fd] = handle;
  return HostOpenResult{fd, HostRefusal::None, true};
}

// The terminal is in raw mode for the whole run (terminal.h), so its bytes
// come unechoed, as they are typed. They are read where the prompts' keys
// are, so that none typed ahead is lost to the other reader; the handle is
// then a descriptor of the null device, for its number only.
HostOpenResult PosixFileHost::OpenKeyboard() {
  Handle handle;
  handle.characterDevice = true;
  int fd = -1;
  if (keyboard_) {
    // Without a terminal, as /dev/tty without a controlling terminal.
    if (!keyboard_->ReadCharacters(nullptr, 0)) return Refused(ENXIO);
    fd = open(devices_.null.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    handle.keyboard = true;
  } else {
    fd = open(devices_.keyboard.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) return Refused(errno);
  handles_[fd] = handle;
  return HostOpenResult{fd, HostRefusal::None, true};
}

HostOpenResult PosixFileHost::OpenDevice(HostDevice device) {
  switch (device) {
    case HostDevice::Keyboard:
      return OpenKeyboard();
    case HostDevice::Serial1:
      return OpenSerial(devices_.serial1);
    case HostDevice::Serial2:
      return OpenSerial(devices_.serial2);
  }
  return Refused(ENODEV);
}

std::optional<HostFileIdentity> PosixFileHost::IdentityOfHandle(int handle) {
  auto it = handles_.find(handle);
  if (it != handles_.end() && it->second.keyboard) return std::nullopt;
  if (it != handles_.end() && it->second.identity) return it->second.identity;
  struct stat st;
  if (fstat(handle, &st) != 0) return std::nullopt;
  HostFileIdentity identity{st.st_dev, st.st_ino};
  if (it != handles_.end()) it->second.identity = identity;
  return identity;
}

// Only a regular file has a length to tell; a device, a FIFO or a socket
// gives its bytes as they come.
HostLengthResult PosixFileHost::LengthOfHandle(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0)
    return HostLengthResult{0, RefusalOfErrno(errno)};
  if (!S_ISREG(st.st_mode)) return HostLengthResult{0, HostRefusal::None};
  return HostLengthResult{static_cast<std::int64_t>(st.st_size),
                          HostRefusal::None};
}

HostTransferResult PosixFileHost::ReadAt(int handle, char* data,
                                         std::size_t count,
                                         std::int64_t offset) {
  return Transfer(pread(handle, data, count, static_cast<off_t>(offset)));
}

HostTransferResult PosixFileHost::WriteAt(int handle, const char* data,
                                          std::size_t count,
                                          std::int64_t offset) {
  return Transfer(pwrite(handle, data, count, static_cast<off_t>(offset)));
}

HostTransferResult PosixFileHost::Read(int handle, char* data,
                                       std::size_t count) {
  if (auto it = handles_.find(handle);
      it != handles_.end() && it->second.keyboard) {
    std::optional<std::size_t> n = keyboard_->ReadCharacters(data, count);
    if (!n) return HostTransferResult{0, HostRefusal::Other};
    return HostTransferResult{*n, HostRefusal::None};
  }
  return Transfer(read(handle, data, count));
}

HostTransferResult PosixFileHost::Write(int handle, const char* data,
                                        std::size_t count) {
  return Transfer(write(handle, data, count));
}

bool PosixFileHost::IsCharacterDevice(int handle) {
  auto it = handles_.find(handle);
  if (it != handles_.end()) return it->second.characterDevice;
  struct stat st;
  return fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

HostRefusal PosixFileHost::SetRawTransfer(int handle) {
  termios settings;
  // A device without a line discipline (the null device) is raw already.
  if (tcgetattr(handle, &settings) != 0) {
    return errno == ENOTTY ? HostRefusal::None : RefusalOfErrno(errno);
  }
  termios raw = Raw(settings);
  if (tcsetattr(handle, TCSANOW, &raw) != 0) return RefusalOfErrno(errno);
  // Put back at the close: the terminal is not this file's to keep.
  auto it = handles_.find(handle);
  if (it != handles_.end() && !it->second.saved) it->second.saved = settings;
  return HostRefusal::None;
}

HostRefusal PosixFileHost::Close(int handle) {
  auto it = handles_.find(handle);
  if (it != handles_.end()) {
    if (it->second.saved) tcsetattr(handle, TCSANOW, &*it->second.saved);
    handles_.erase(it);
  }
  return Answer(close(handle));
}
