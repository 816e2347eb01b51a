// Standard input and output as the console sees them.
#pragma once

#include <optional>
#include <string_view>

#include "host/file_host.h"

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  // Whether handle 0 / handle 1 is the console (a terminal).
  virtual bool InputIsConsole() = 0;
  virtual bool OutputIsConsole() = 0;
  // One byte of standard input, 0..255, or -1 at its end.
  virtual int ReadInputByte() = 0;
  // Writes the bytes to standard output whole, unbuffered, in as many
  // system writes as it takes. Returns whether every byte was taken (a full
  // disk or a closed pipe refuses); the console ignores a refused write,
  // only --help, --version and the list mode count it.
  virtual bool WriteOutput(std::string_view bytes) = 0;
  // UTF-8 text to standard error (a usage error, output that --help or
  // --version could not write, the list mode's lines); a console shows it
  // as its characters.
  virtual void WriteError(std::string_view bytes) = 0;
  // The file standard output writes to, so that an input that is that
  // very file is refused before a byte of it is overwritten; nullopt when
  // it is no file (a terminal, a pipe, closed) or the system cannot tell.
  virtual std::optional<HostFileIdentity> OutputIdentity() = 0;
};
