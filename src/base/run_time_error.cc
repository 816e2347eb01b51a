#include "base/run_time_error.h"

#include "base/memory_reserve.h"

void RaiseRunTimeError(ErrorNumber number, CallSite where) {
  ReleaseMemoryReserve();  // the run ends: the throw may need it
  throw RunTimeError{number, CurrentStepId(where)};
}
