#include "files/errno_map.h"

#include <cerrno>
#include <iterator>

namespace {

struct Refusal {
  int error;
  // One error number per SystemCall, in its order.
  ErrorNumber open, create, deviceOpen, diskTransfer, deviceTransfer;
};

// clang-format off
constexpr Refusal Refusals[] = {
  // errno        open  create device disk  device   why
  //                           open   xfer  xfer
  {ENOENT,        53,   53,    68,    75,   57},  // file not found; no such port
  {ENOTDIR,       76,   76,    68,    75,   57},  // a directory of the path is missing
  {ENAMETOOLONG,  76,   76,    68,    75,   57},  // path not found
  {ELOOP,         76,   76,    68,    75,   57},  // the path leads nowhere
  {EMFILE,        67,   67,    67,    75,   57},  // too many open files
  {ENFILE,        67,   67,    67,    75,   57},  // too many open files, system-wide
  {EACCES,        75,   75,    75,    75,   57},  // access denied
  {EPERM,         75,   75,    75,    75,   57},  // access denied
  {EISDIR,        75,   75,    75,    75,   57},  // a directory opened as a file
  {EXDEV,         75,   75,    75,    75,   57},  // a path that leaves drive C:
  {EEXIST,        75,   75,    75,    75,   57},  // access denied
  {EROFS,         70,   70,    70,    70,   70},  // disk write-protected
  {EAGAIN,        70,   70,    24,    70,   24},  // lock violation; device not ready
  {ETXTBSY,       70,   70,    70,    70,   57},  // sharing violation
  {EBUSY,         70,   70,    70,    70,   57},  // sharing violation
  {ENXIO,         68,   68,    68,    68,   68},  // the system does not know the unit
  {ENODEV,        68,   68,    68,    68,   68},  // the system does not know the unit
  {ENOTTY,        53,   75,    68,    75,   57},  // a port that is no serial port
  {ENOMEDIUM,     71,   71,    71,    71,   71},  // drive not ready
  {EMEDIUMTYPE,   72,   72,    72,    72,   72},  // media not recognised
  {ETIMEDOUT,     71,   71,    24,    71,   24},  // drive or device not ready
  {EIO,           57,   57,    68,    57,   57},  // disk or device failure; no such port
  {ENOSPC,        53,   67,    68,    61,   61},  // no room for a new entry; disk full
  {EDQUOT,        53,   67,    68,    61,   61},  // as ENOSPC, for the user's quota
  {EFBIG,         53,   75,    68,    61,   61},  // the file cannot grow: disk full
  {EINVAL,        53,   75,    68,    63,   57},  // the system refuses the position
  {EOVERFLOW,     53,   75,    68,    63,   57},  // a position the system cannot reach
};
// clang-format on

// Every refusal not listed above.
constexpr Refusal Default = {0, 53, 75, 68, 75, 57};

}  // namespace

ErrorNumber ErrorOfRefusal(SystemCall call, int error) {
  const Refusal* row = &Default;
  for (const Refusal& r : Refusals) {
    if (r.error == error) {
      row = &r;
      break;
    }
  }
  switch (call) {
    case SystemCall::Open: return row->open;
    case SystemCall::Create: return row->create;
    case SystemCall::DeviceOpen: return row->deviceOpen;
    case SystemCall::DiskTransfer: return row->diskTransfer;
    case SystemCall::DeviceTransfer: return row->deviceTransfer;
  }
  return row->open;
}
