// The error numbers of run-time failures, by name.
#pragma once

using ErrorNumber = int;

// Error numbers the program raises.
namespace Err {
inline constexpr ErrorNumber IllegalFunctionCall = 5;
inline constexpr ErrorNumber Overflow = 6;
inline constexpr ErrorNumber OutOfMemory = 7;
inline constexpr ErrorNumber TypeMismatch = 13;
inline constexpr ErrorNumber OutOfStringSpace = 14;
inline constexpr ErrorNumber DeviceTimeout = 24;
inline constexpr ErrorNumber DeviceFault = 25;
inline constexpr ErrorNumber OutOfPaper = 27;
inline constexpr ErrorNumber BadFileNameOrNumber = 52;
inline constexpr ErrorNumber FileNotFound = 53;
inline constexpr ErrorNumber BadFileMode = 54;
inline constexpr ErrorNumber FileAlreadyOpen = 55;
inline constexpr ErrorNumber DeviceIoError = 57;
inline constexpr ErrorNumber DiskFull = 61;
inline constexpr ErrorNumber InputPastEndOfFile = 62;
inline constexpr ErrorNumber BadRecordNumber = 63;
inline constexpr ErrorNumber BadFileName = 64;
inline constexpr ErrorNumber TooManyFiles = 67;
inline constexpr ErrorNumber DeviceUnavailable = 68;
inline constexpr ErrorNumber PermissionDenied = 70;
inline constexpr ErrorNumber DiskNotReady = 71;
inline constexpr ErrorNumber DiskMediaError = 72;
inline constexpr ErrorNumber PathFileAccessError = 75;
inline constexpr ErrorNumber PathNotFound = 76;
inline constexpr ErrorNumber FeatureRemoved = 80;
// The text shown for any number that has no message of its own.
inline constexpr ErrorNumber UnprintableError = 255;
}  // namespace Err
