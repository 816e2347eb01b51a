// Turning a name as typed or read into its full name.
#pragma once

#include <optional>

#include "host/byte_string.h"

// The name services the normalisation asks.
class NameServices {
 public:
  virtual ~NameServices() = default;
  virtual char CurrentDrive() = 0;
  virtual bool DriveExists(char drive) = 0;
  virtual std::optional<ByteString> CurrentDirectory(char drive) = 0;
};

// The full name ("C:\DIR\NAME.EXT", upper case, 8.3 components), or a
// RunTimeError (64, 68) for a name that breaks the rules.
ByteString NormaliseFileName(const ByteString& name, NameServices& services);
