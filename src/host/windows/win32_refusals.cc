#include "host/windows/win32_refusals.h"

#include <windows.h>

#include <cstddef>

namespace {

// Not named by every SDK's headers.
constexpr DWORD ERROR_DISK_QUOTA_EXCEEDED = 1295;
constexpr DWORD ERROR_NO_SUCH_DEVICE = 433;
constexpr DWORD ERROR_FILE_SYSTEM_LIMITATION = 665;

template <typename Refusal>
struct Win32Row {
  DWORD error;
  Refusal refusal;
};

// The refusal of `error` in `table`: None for ERROR_SUCCESS, Other for a
// code the table has no row for.
template <typename Refusal, std::size_t Rows>
Refusal Lookup(const Win32Row<Refusal> (&table)[Rows], DWORD error) {
  if (error == ERROR_SUCCESS) return Refusal::None;
  for (const Win32Row<Refusal>& row : table) {
    if (row.error == error) return row.refusal;
  }
  return Refusal::Other;
}

// One row per code the system gives a file or device call for a reason of
// its own; every other code is Other.
// clang-format off
constexpr Win32Row<HostRefusal> Win32Refusals[] = {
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
  return Lookup(Win32Refusals, error);
}

namespace {

// The same for the files named by system paths.
// clang-format off
constexpr Win32Row<PathRefusal> Win32PathRefusals[] = {
  {ERROR_FILE_NOT_FOUND,        PathRefusal::NotFound},
  {ERROR_PATH_NOT_FOUND,        PathRefusal::NotFound},
  {ERROR_BAD_NETPATH,           PathRefusal::NotFound},
  {ERROR_BAD_NET_NAME,          PathRefusal::NotFound},    // no such share
  {ERROR_INVALID_DRIVE,         PathRefusal::NotFound},    // no such drive
  {ERROR_INVALID_NAME,          PathRefusal::NotFound},    // a name Windows takes for none
  {ERROR_BAD_PATHNAME,          PathRefusal::NotFound},
  {ERROR_DIRECTORY,             PathRefusal::NotAFolder},  // a file named as a folder
  {ERROR_ACCESS_DENIED,         PathRefusal::PermissionDenied},
  {ERROR_SHARING_VIOLATION,     PathRefusal::PermissionDenied},  // held by another program
  {ERROR_LOCK_VIOLATION,        PathRefusal::PermissionDenied},
  {ERROR_CANT_ACCESS_FILE,      PathRefusal::PermissionDenied},
  {ERROR_FILE_EXISTS,           PathRefusal::Exists},
  {ERROR_ALREADY_EXISTS,        PathRefusal::Exists},
  {ERROR_DISK_FULL,             PathRefusal::NoSpace},
  {ERROR_HANDLE_DISK_FULL,      PathRefusal::NoSpace},
  {ERROR_DISK_QUOTA_EXCEEDED,   PathRefusal::NoSpace},     // the user's quota
  {ERROR_FILE_TOO_LARGE,        PathRefusal::TooLarge},
  {ERROR_FILE_SYSTEM_LIMITATION, PathRefusal::TooLarge},
  {ERROR_FILENAME_EXCED_RANGE,  PathRefusal::NameTooLong},
  {ERROR_CANT_RESOLVE_FILENAME, PathRefusal::TooManyLinks},  // a loop of links
  {ERROR_TOO_MANY_OPEN_FILES,   PathRefusal::TooManyFiles},
  {ERROR_WRITE_PROTECT,         PathRefusal::ReadOnlyFileSystem},
  {ERROR_NOT_READY,             PathRefusal::IoError},
  {ERROR_DEVICE_NOT_CONNECTED,  PathRefusal::IoError},     // a stick pulled out
  {ERROR_CRC,                   PathRefusal::IoError},
  {ERROR_GEN_FAILURE,           PathRefusal::IoError},
  {ERROR_SECTOR_NOT_FOUND,      PathRefusal::IoError},
  {ERROR_READ_FAULT,            PathRefusal::IoError},
  {ERROR_WRITE_FAULT,           PathRefusal::IoError},
  {ERROR_IO_DEVICE,             PathRefusal::IoError},
  {ERROR_NETNAME_DELETED,       PathRefusal::IoError},     // a share lost midway
};
// clang-format on

}  // namespace

PathRefusal PathRefusalOfWin32Error(std::uint32_t error) {
  return Lookup(Win32PathRefusals, error);
}
