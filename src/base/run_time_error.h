// The one failure path: an operation that fails raises a RunTimeError at the
// point of failure; only the end-of-process handler (RunProcess) catches it.
#pragma once

#include <cstdint>

#include "base/call_site.h"
#include "base/error_number.h"

// A fatal failure. `site` identifies the failing call site: the same on every
// run of one build, so the report's location names the failing step.
struct RunTimeError {
  ErrorNumber number;
  std::uint16_t site;
};

// Raises error `number` at the current step, or at `where` outside any
// step; never returns.
[[noreturn]] void RaiseRunTimeError(ErrorNumber number,
                                    CallSite where = CallSite::Here());
