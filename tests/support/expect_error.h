// Asserting that an operation raises a given run-time error.
#pragma once

#include <gtest/gtest.h>

#include "base/run_time_error.h"

// The error number `action` raised, or 0 when it completed.
template <typename Action>
int RaisedError(Action&& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.number;
  }
  return 0;
}
