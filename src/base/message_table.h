// The message table: every text the program reports or prompts with, under
// one of two kinds of key: an error number (its message) or a named text
// (the pieces of the report, the prompts, the start-up failures).
#pragma once

#include <string_view>

#include "base/run_time_error.h"

// The named texts of the table. The comment on each says where the program
// uses it; those marked "not used" are kept so the table stays whole.
enum class NamedText {
  In,                     // the report, after the message
  Module,                 // the report, before the module name
  AtAddress,              // the report, before the location
  PressAnyKey,            // the key prompt after a failure or a break
  Break,                  // the end by Ctrl-C or Ctrl-Break at a prompt
  RedoFromStart,          // a typed line that holds more than one answer
  StringSpaceCorrupt,     // reported like an error number
  OutOfStackSpace,        // reported like an error number
  RunTimeInitialization,  // the program's own set-up failed
  MemoryArenaError,       // set-up text
  FarHeapCorrupt,         // set-up text
  RunTimeErrorPrefix,     // prefix of a start-up failure
  R6000,                  // the stack is exhausted
  R6002,                  // floating-point support cannot be set up
  R6003,                  // integer division by zero before its handling is set
  R6004,                  // the system is older than 2.10
  // Not used:
  BytesFree,
  Of,
  Line,
  NoLineNumberIn,
  Stop,
  CustomControlUnavailable,
  OutOfMemorySetUp,
  InvalidXeciSegment,
  R6008,
  R6009,
  R6012,
  R6013,
  R6014,
  R6015,
  R6800,
  R6801,
  R6802,
  R6803,
  R6804,
  R6805,
  R6806,
  R6807,
  R6808,
  R6809,
  R6810,
};

// The message of an error number; "Unprintable error" (the text of 255)
// when the number has none of its own.
std::string_view MessageOf(ErrorNumber number);

// A named text. Every name has one.
std::string_view TextOf(NamedText name);

// The fixed name of the program's code module in the report.
inline constexpr std::string_view ModuleName = "MORBEKAN";
