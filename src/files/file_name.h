// Turning a name as typed or read into its full name: drive, directory path,
// upper-case components of at most 8 + 3 characters.
#pragma once

#include <optional>
#include <string_view>

#include "base/byte_string.h"
#include "base/error_number.h"

// The one drive there is, and so the current drive: the directory the
// program was started in, on every host.
inline constexpr char OnlyDrive = 'C';

// The longest full name.
inline constexpr std::size_t MaxFullNameLength = 129;

// The full name ("C:\DIR\NAME.EXT"), or a RunTimeError: 64 "Bad file name"
// for a name that breaks a rule, 68 "Device unavailable" for a drive other
// than C:, or for a name from the current directory when the system cannot
// tell it. `currentDirectory` is C:'s without leading or trailing backslash
// ("" at the root), nullopt when unknown. A name in the network form
// ("\\HOST\SHARE") gets no drive and no directory.
ByteString NormaliseFileName(const ByteString& name,
                             const std::optional<ByteString>& currentDirectory);

// The same without raising: the full name, or the error number the open
// would raise (then `fullName` is empty).
struct NormalisedName {
  ByteString fullName;
  ErrorNumber refusal = 0;
};
NormalisedName TryNormaliseFileName(
    const ByteString& name, const std::optional<ByteString>& currentDirectory);

// Whether `component` is a file name that NormaliseFileName keeps as it is
// at the end of a full name: 1 to 8 characters, then optionally a full stop
// and 1 to 3 more; none of them a lower-case letter, a wildcard, a separator
// or a byte that names refuse; neither beginning nor ending with a blank.
// Raises nothing.
bool IsNormalFileName(std::string_view component);
