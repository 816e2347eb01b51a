// Where in the program's own code a run-time operation was called, and the
// stable id of that place that a report's location names.
#pragma once

#include <cstdint>
#include <string_view>

// A call site: the file and line of the call. As a defaulted argument,
// CallSite::Here() is the caller's place (GCC and Clang fill in the
// builtins where the call is written).
struct CallSite {
  const char* file = "";
  std::uint_least32_t line = 0;

  static constexpr CallSite Here(const char* file = __builtin_FILE(),
                                 std::uint_least32_t line = __builtin_LINE()) {
    return CallSite{file, line};
  }
};

// Identifies a call site by its file's base name and its line: a hash, not
// an address, so it does not move with where the code is loaded nor with
// the directory it was built in.
std::uint16_t CallSiteId(CallSite where);
std::uint16_t CallSiteId(std::string_view file, std::uint32_t line);

// Marks the program's own step that calls a run-time operation: a failure
// anywhere inside the operation is reported at the location of that call, so
// that the location names the failing step (the open of the WAD file and the
// open of the resource data file fail at different locations). The
// outermost step counts. The marker is process-wide: a report reads it.
class StepSite {
 public:
  explicit StepSite(CallSite where);
  ~StepSite();
  StepSite(const StepSite&) = delete;
  StepSite& operator=(const StepSite&) = delete;
};

// The site of the outermost step entered and not left, else `where`.
std::uint16_t CurrentStepId(CallSite where);
