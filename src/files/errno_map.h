// The host's refusals (errno values) as error numbers.
#pragma once

#include "files/run_time_error.h"

// The kind of system call that was refused: one refusal means different
// things to different calls (a missing file is 53 to an open, a full disk is
// 67 to a create and a short write to a transfer).
enum class SystemCall {
  Open,            // OpenForReading, OpenForTextInput
  Create,          // CreateForWriting, emptying included
  DeviceOpen,      // a device word's own open
  DiskTransfer,    // read, write or close of a disk file
  DeviceTransfer,  // read, write or close of a character device
};

// The error number for a refusal `error` (an errno value, not 0) of `call`.
ErrorNumber ErrorOfRefusal(SystemCall call, int error);
