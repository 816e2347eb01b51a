#include "host/posix/posix_standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The console is this process's controlling terminal; another terminal a
// stream was sent to counts as redirected, like any other device.
bool IsControllingTerminal(int fd) {
  return ::isatty(fd) == 1 && ::tcgetpgrp(fd) != -1;
}

}  // namespace

PosixStandardStreams::PosixStandardStreams() {
  // Each closed number is the lowest free one when its turn comes, so the
  // open takes it. Input is held write-only and output read-only: a read or
  // a write is refused as on a closed descriptor.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held =
        ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (held >= 0 && held != fd) ::close(held);
  }
}

bool PosixStandardStreams::InputIsConsole() { return IsControllingTerminal(0); }
bool PosixStandardStreams::OutputIsConsole() {
  return IsControllingTerminal(1);
}

int PosixStandardStreams::ReadInputByte() {
  unsigned char byte;
  for (;;) {
    ssize_t n = ::read(0, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

namespace {

// False when the system refused to take every byte.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool PosixStandardStreams::WriteOutput(std::string_view bytes) {
  return WriteAll(1, bytes);
}

void PosixStandardStreams::WriteError(std::string_view bytes) {
  WriteAll(2, bytes);
}

std::optional<HostFileIdentity> PosixStandardStreams::OutputIdentity() {
  // Only a regular file can be overwritten by what is written to it: a
  // device such as /dev/null may well be both an output and standard output.
  struct stat status;
  if (fstat(1, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return HostFileIdentity{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)};
}
