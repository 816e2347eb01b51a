#include "host/windows/win32_refusals.h"

#include <windows.h>

namespace {

// Not named by every SDK's headers.
constexpr DWORD ERROR_DISK_QUOTA_EXCEEDED = 1295;
constexpr DWORD ERROR_NO_SUCH_DEVICE = 433;

struct Win32Refusal {
  DWORD error;
  HostRefusal refusal;
};

// One row per code the system gives a file or device call for a reason of
// its own; every other code is Other.
// clang-format off
constexpr Win32Refusal Win32Refusals[] = {
  {ERROR_FILE_NOT_FOUND,       HostRefusal::FileNotFound},
  {ERROR_PATH_NOT_FOUND,       HostRefusal::PathNotFound},
  {ERROR_INVALID_NAME,         HostRefusal::PathNotFound},  // a wildcard in a directory
  {ERROR_BAD_PATHNAME,         HostRefusal::PathNotFound},
  {ERROR_DIRECTORY,            HostRefusal::PathNotFound},  // a file named as a directory
  {ERROR_FILENAME_EXCED_RANGE, HostRefusal::PathNotFound},
  {ERROR_BAD_NETPATH,          HostRefusal::PathNotFound},
  {ERROR_BAD_NET_NAME,         HostRefusal::PathNotFound},  // no such share
  {ERROR_CANT_RESOLVE_FILENAME, HostRefusal::PathNotFound},  // a loop of links
  {ERROR_TOO_MANY_OPEN_FILES,  HostRefusal::TooManyFiles},
  {ERROR_ACCESS_DENIED,        HostRefusal::AccessDenied},
  {ERROR_FILE_EXISTS,          HostRefusal::AccessDenied},
  {ERROR_ALREADY_EXISTS,       HostRefusal::AccessDenied},
  {ERROR_CANT_ACCESS_FILE,     HostRefusal::AccessDenied},
  {ERROR_SHARING_VIOLATION,    HostRefusal::SharingViolation},
  {ERROR_LOCK_VIOLATION,       HostRefusal::LockViolation},
  {ERROR_CANNOT_MAKE,          HostRefusal::NoRoomInDirectory},
  {ERROR_DISK_FULL,            HostRefusal::DiskFull},
  {ERROR_HANDLE_DISK_FULL,     HostRefusal::DiskFull},
  {ERROR_DISK_QUOTA_EXCEEDED,  HostRefusal::DiskFull},  // the user's quota
  {ERROR_FILE_TOO_LARGE,       HostRefusal::FileTooLarge},
  {ERROR_NOT_READY,            HostRefusal::NotReady},
  {ERROR_NO_MEDIA_IN_DRIVE,    HostRefusal::NotReady},
  {ERROR_DEVICE_NOT_CONNECTED, HostRefusal::NotReady},  // a stick pulled out
  {ERROR_MEDIA_CHANGED,        HostRefusal::NotReady},  // another disk put in
  {ERROR_SEM_TIMEOUT,          HostRefusal::TimedOut},
  {ERROR_UNRECOGNIZED_MEDIA,   HostRefusal::MediaError},
  {ERROR_WRONG_DISK,           HostRefusal::MediaError},
  {ERROR_WRITE_PROTECT,        HostRefusal::WriteProtected},
  {ERROR_BAD_UNIT,             HostRefusal::UnknownUnit},
  {ERROR_DEV_NOT_EXIST,        HostRefusal::UnknownUnit},
  {ERROR_INVALID_DRIVE,        HostRefusal::UnknownUnit},
  {ERROR_NO_SUCH_DEVICE,       HostRefusal::UnknownUnit},  // its device is gone
  {ERROR_CRC,                  HostRefusal::IoFailure},
  {ERROR_GEN_FAILURE,          HostRefusal::IoFailure},
  {ERROR_SECTOR_NOT_FOUND,     HostRefusal::IoFailure},
  {ERROR_READ_FAULT,           HostRefusal::IoFailure},
  {ERROR_IO_DEVICE,            HostRefusal::IoFailure},
  {ERROR_WRITE_FAULT,          HostRefusal::DeviceFault},
  {ERROR_NETNAME_DELETED,      HostRefusal::DeviceFault},  // a share lost midway
  {ERROR_UNEXP_NET_ERR,        HostRefusal::DeviceFault},
  {ERROR_OUT_OF_PAPER,         HostRefusal::OutOfPaper},
  {ERROR_NEGATIVE_SEEK,        HostRefusal::PositionRefused},
  {ERROR_SEEK,                 HostRefusal::PositionRefused},
  {ERROR_INVALID_PARAMETER,    HostRefusal::PositionRefused},
  {ERROR_NOT_ENOUGH_MEMORY,    HostRefusal::OutOfMemory},
  {ERROR_OUTOFMEMORY,          HostRefusal::OutOfMemory},
};
// clang-format on

}  // namespace

HostRefusal RefusalOfWin32Error(std::uint32_t error) {
  if (error == ERROR_SUCCESS) return HostRefusal::None;
  for (const Win32Refusal& row : Win32Refusals) {
    if (row.error == error) return row.refusal;
  }
  return HostRefusal::Other;
}
