/*
 * Throws an error number tagged with its step's id.
 */
#include "base/run_time_error.h"

void RaiseRunTimeError(ErrorNumber number, CallSite where) {
  // The id is taken before unwinding destroys any StepSite.
  throw RunTimeError{number, CurrentStepId(where)};
}
