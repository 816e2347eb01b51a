#include "host/posix/linux_standard_streams.h"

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

bool LinuxStandardStreams::InputIsConsole() { return IsControllingTerminal(0); }
bool LinuxStandardStreams::OutputIsConsole() {
  return IsControllingTerminal(1);
}

int LinuxStandardStreams::ReadInputByte() {
  unsigned char byte;
  for (;;) {
    ssize_t n = ::read(0, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

namespace {

// False when a write is refused.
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

// A refused write is ignored.
void LinuxStandardStreams::WriteOutput(std::string_view bytes) {
  WriteAll(1, bytes);
}

void LinuxStandardStreams::WriteError(std::string_view bytes) {
  WriteAll(2, bytes);
}

bool LinuxStandardStreams::WriteOutputWhole(std::string_view bytes) {
  return WriteAll(1, bytes);
}
