#include "files/refusal_table.h"

namespace {

struct RefusalRow {
  HostRefusal refusal;
  // One error number per SystemCall, in its order.
  ErrorNumber open, create, deviceOpen, diskTransfer, deviceTransfer;
};

using namespace Err;
using R = HostRefusal;

// A refusal of an open or create follows the table of system opens (file
// and path not found, too many files, access denied and its sharing or lock
// classes, anything else 53 to an open and 75 to a create); a disk or device
// failure is a hardware failure whatever the call (write-protected,
// unknown unit, out of paper, write fault, not ready, media; a character
// device's "not ready" being a timeout); a refused transfer of a disk file
// is 70 for a sharing or lock violation and 75 otherwise, of a character
// device 57.
// clang-format off
constexpr RefusalRow RefusalRows[] = {
  // refusal              open                 create               device open          disk transfer        device transfer
  {R::FileNotFound,       FileNotFound,        FileNotFound,        DeviceUnavailable,   PathFileAccessError, DeviceIoError},
  {R::PathNotFound,       PathNotFound,        PathNotFound,        DeviceUnavailable,   PathFileAccessError, DeviceIoError},
  {R::TooManyFiles,       TooManyFiles,        TooManyFiles,        TooManyFiles,        PathFileAccessError, DeviceIoError},
  {R::AccessDenied,       PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, DeviceIoError},
  {R::SharingViolation,   PermissionDenied,    PermissionDenied,    PermissionDenied,    PermissionDenied,    DeviceIoError},
  {R::LockViolation,      PermissionDenied,    PermissionDenied,    DeviceTimeout,       PermissionDenied,    DeviceTimeout},
  {R::NoRoomInDirectory,  FileNotFound,        TooManyFiles,        DeviceUnavailable,   DiskFull,            DiskFull},
  {R::DiskFull,           FileNotFound,        TooManyFiles,        DeviceUnavailable,   DiskFull,            DiskFull},
  {R::FileTooLarge,       FileNotFound,        PathFileAccessError, DeviceUnavailable,   DiskFull,            DiskFull},
  {R::NotReady,           DiskNotReady,        DiskNotReady,        DeviceTimeout,       DiskNotReady,        DeviceTimeout},
  {R::TimedOut,           DiskNotReady,        DiskNotReady,        DeviceTimeout,       DiskNotReady,        DeviceTimeout},
  {R::MediaError,         DiskMediaError,      DiskMediaError,      DiskMediaError,      DiskMediaError,      DiskMediaError},
  {R::WriteProtected,     PermissionDenied,    PermissionDenied,    PermissionDenied,    PermissionDenied,    PermissionDenied},
  {R::UnknownUnit,        DeviceUnavailable,   DeviceUnavailable,   DeviceUnavailable,   DeviceUnavailable,   DeviceUnavailable},
  {R::IoFailure,          DeviceIoError,       DeviceIoError,       DeviceUnavailable,   DeviceIoError,       DeviceIoError},
  {R::DeviceFault,        DeviceFault,         DeviceFault,         DeviceFault,         DeviceFault,         DeviceFault},
  {R::OutOfPaper,         OutOfPaper,          OutOfPaper,          OutOfPaper,          OutOfPaper,          OutOfPaper},
  {R::PositionRefused,    FileNotFound,        PathFileAccessError, DeviceUnavailable,   BadRecordNumber,     DeviceIoError},
  {R::OutOfMemory,        OutOfMemory,         OutOfMemory,         OutOfMemory,         OutOfMemory,         OutOfMemory},
};
// clang-format on

// Every other refusal.
constexpr RefusalRow Default = {
    R::Other,          FileNotFound,        PathFileAccessError,
    DeviceUnavailable, PathFileAccessError, DeviceIoError};

}  // namespace

ErrorNumber ErrorOfRefusal(SystemCall call, HostRefusal refusal) {
  const RefusalRow* row = &Default;
  for (const RefusalRow& r : RefusalRows) {
    if (r.refusal == refusal) {
      row = &r;
      break;
    }
  }
  switch (call) {
    case SystemCall::Open:
      return row->open;
    case SystemCall::Create:
      return row->create;
    case SystemCall::DeviceOpen:
      return row->deviceOpen;
    case SystemCall::DiskTransfer:
      return row->diskTransfer;
    case SystemCall::DeviceTransfer:
      return row->deviceTransfer;
  }
  return row->open;
}
