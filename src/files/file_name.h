// Turning a name as typed or read into its full name: drive, directory path,
// upper-case components of at most 8 + 3 characters.
#pragma once

#include <optional>
#include <string_view>

#include "base/byte_string.h"

// The name services the normalisation asks.
class NameServices {
 public:
  virtual ~NameServices() = default;
  virtual char CurrentDrive() = 0;
  // Whether the system knows `drive` (any byte may be asked).
  virtual bool DriveExists(char drive) = 0;
  // The current directory of `drive` without leading or trailing backslash
  // ("" at the root); nullopt when the system cannot tell.
  virtual std::optional<ByteString> CurrentDirectory(char drive) = 0;
};

// The longest full name.
inline constexpr std::size_t MaxFullNameLength = 129;

// The full name ("C:\DIR\NAME.EXT"), or a RunTimeError: 64 "Bad file name"
// for a name that breaks a rule, 68 "Device unavailable" for a drive the
// system does not know or whose current directory it cannot tell. A name in
// the network form ("\\HOST\SHARE") gets no drive and no directory.
ByteString NormaliseFileName(const ByteString& name, NameServices& services);

// Whether `component` is a file name that NormaliseFileName keeps as it is
// at the end of a full name: 1 to 8 characters, then optionally a full stop
// and 1 to 3 more; none of them a lower-case letter, a wildcard, a separator
// or a byte that names refuse; neither beginning nor ending with a blank.
// Raises nothing.
bool IsNormalFileName(std::string_view component);
