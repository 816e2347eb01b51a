#include "host/posix_files/errno_refusals.h"

#include <cerrno>

namespace {

struct ErrnoRefusal {
  int error;
  HostRefusal refusal;
};

// One row per errno the system gives a file call for a reason of its own.
// clang-format off
constexpr ErrnoRefusal ErrnoRefusals[] = {
  {ENOENT,       HostRefusal::FileNotFound},
  {ENOTDIR,      HostRefusal::PathNotFound},     // a directory of the path is missing
  {ENAMETOOLONG, HostRefusal::PathNotFound},
  {ELOOP,        HostRefusal::PathNotFound},     // the path leads nowhere
  {EMFILE,       HostRefusal::TooManyFiles},
  {ENFILE,       HostRefusal::TooManyFiles},     // system-wide
  {EACCES,       HostRefusal::AccessDenied},
  {EPERM,        HostRefusal::AccessDenied},
  {EISDIR,       HostRefusal::AccessDenied},     // a directory opened as a file
  {EXDEV,        HostRefusal::AccessDenied},     // a path that leaves drive C:
  {EEXIST,       HostRefusal::AccessDenied},
  {EROFS,        HostRefusal::WriteProtected},
  {EAGAIN,       HostRefusal::LockViolation},    // a lock; a device that would block
  {ETXTBSY,      HostRefusal::SharingViolation}, // a program being run
  {EBUSY,        HostRefusal::SharingViolation},
  {ENXIO,        HostRefusal::UnknownUnit},
  {ENODEV,       HostRefusal::UnknownUnit},
#if defined(ENOMEDIUM)  // Linux
  {ENOMEDIUM,    HostRefusal::NotReady},         // no medium in the drive
#endif
#if defined(EMEDIUMTYPE)  // Linux
  {EMEDIUMTYPE,  HostRefusal::MediaError},
#endif
  {ETIMEDOUT,    HostRefusal::TimedOut},
  {EIO,          HostRefusal::IoFailure},
  {ENOSPC,       HostRefusal::DiskFull},         // also a directory that cannot grow
  {EDQUOT,       HostRefusal::DiskFull},         // the user's quota
  {EFBIG,        HostRefusal::FileTooLarge},
  {EINVAL,       HostRefusal::PositionRefused},
  {EOVERFLOW,    HostRefusal::PositionRefused},
  {ENOMEM,       HostRefusal::OutOfMemory},      // no memory for a directory read
};
// clang-format on

}  // namespace

HostRefusal RefusalOfErrno(int error) {
  if (error == 0) return HostRefusal::None;
  for (const ErrnoRefusal& row : ErrnoRefusals) {
    if (row.error == error) return row.refusal;
  }
  return HostRefusal::Other;
}

namespace {

struct ErrnoPathRefusal {
  int error;
  PathRefusal refusal;
};

// clang-format off
constexpr ErrnoPathRefusal ErrnoPathRefusals[] = {
  {ENOENT,       PathRefusal::NotFound},
  {ENOTDIR,      PathRefusal::NotAFolder},
  {EISDIR,       PathRefusal::IsAFolder},
  {EACCES,       PathRefusal::PermissionDenied},
  {EPERM,        PathRefusal::PermissionDenied},
  {EEXIST,       PathRefusal::Exists},
  {ENOTEMPTY,    PathRefusal::Exists},           // a rename onto a folder
  {EXDEV,        PathRefusal::LeadsOutside},     // confined_open's answer
  {ENOSPC,       PathRefusal::NoSpace},
  {EDQUOT,       PathRefusal::NoSpace},
  {EFBIG,        PathRefusal::TooLarge},
  {ENAMETOOLONG, PathRefusal::NameTooLong},
  {ELOOP,        PathRefusal::TooManyLinks},
  {EMFILE,       PathRefusal::TooManyFiles},
  {ENFILE,       PathRefusal::TooManyFiles},
  {EROFS,        PathRefusal::ReadOnlyFileSystem},
  {EIO,          PathRefusal::IoError},
  {ENXIO,        PathRefusal::NotAFile},         // a FIFO with no reader
};
// clang-format on

}  // namespace

PathRefusal PathRefusalOfErrno(int error) {
  if (error == 0) return PathRefusal::None;
  for (const ErrnoPathRefusal& row : ErrnoPathRefusals) {
    if (row.error == error) return row.refusal;
  }
  return PathRefusal::Other;
}
