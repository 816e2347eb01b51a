// The one failure path: an operation that fails raises a RunTimeError at the
// point of failure; only the end-of-process handler (RunProcess) catches it.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

#if !defined(__cpp_lib_source_location) && defined(__clang__)
// clang 14, which builds the fuzz targets, has no std::source_location over
// libstdc++; its file and line builtins give the same call-site identity.
namespace std {
struct source_location {
  static constexpr source_location current(
      const char* file = __builtin_FILE(),
      uint_least32_t line = __builtin_LINE()) noexcept {
    source_location where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  uint_least32_t line_ = 0;
};
}  // namespace std
#endif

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
}  // namespace Err

// A fatal failure. `site` identifies the failing call site: the same on every
// run of one build, so the report's location names the failing step.
struct RunTimeError {
  ErrorNumber number;
  std::uint16_t site;
};

// Identifies a call site by its file's base name and its line: a hash, not
// an address, so it does not move with where the code is loaded nor with
// the directory it was built in.
std::uint16_t CallSiteId(const std::source_location& where);
std::uint16_t CallSiteId(std::string_view file, std::uint32_t line);

// Marks the program's own step that calls a run-time operation: a failure
// anywhere inside the operation is reported at the location of that call, so
// that the location names the failing step (the open of the WAD file and the
// open of the resource data file fail at different locations). The
// outermost step counts.
class StepSite {
 public:
  explicit StepSite(const std::source_location& where);
  ~StepSite();
  StepSite(const StepSite&) = delete;
  StepSite& operator=(const StepSite&) = delete;
};

// Raises error `number` at the current step, or at `where` outside any
// step; never returns.
[[noreturn]] void RaiseRunTimeError(
    ErrorNumber number,
    std::source_location where = std::source_location::current());
