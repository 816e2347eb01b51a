// The host's refusals as error numbers.
#pragma once

#include "base/error_number.h"
#include "host/host_refusal.h"

// The kind of system call that was refused: one refusal means different
// things to different calls (a missing file is 53 to an open, a full disk is
// 67 to a create and 61 to a transfer).
enum class SystemCall {
  Open,            // OpenForReading, OpenForTextInput
  Create,          // CreateForWriting, emptying included
  DeviceOpen,      // a device word's own open
  DiskTransfer,    // read, write or close of a disk file
  DeviceTransfer,  // read, write or close of a character device
};

// The error number for `refusal` (not HostRefusal::None) of `call`.
ErrorNumber ErrorOfRefusal(SystemCall call, HostRefusal refusal);
