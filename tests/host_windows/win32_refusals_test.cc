// The GetLastError codes of file and device calls as refusal classes.
#include "host/windows/win32_refusals.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "files/refusal_table.h"

namespace {

// Runs tables of error codes through the two classifiers, RefusalOfWin32Error for file and device
// calls and PathRefusalOfWin32Error for files named by system paths, and compares the class each
// gives. The middle test goes one step further and passes the class on to ErrorOfRefusal, so it
// checks the error number that a kind of call ends with. The tests share no state, and a new code
// is covered by adding a row.
TEST(Win32Refusals, EachNamedCodeHasItsClassAndEveryOtherIsOther) {
  struct Case {
    DWORD error;
    HostRefusal refusal;
  };
  // Several codes may share a class: ERROR_NOT_READY, ERROR_NO_MEDIA_IN_DRIVE,
  // ERROR_DEVICE_NOT_CONNECTED and ERROR_MEDIA_CHANGED are all NotReady. The last row holds a code
  // without a class of its own.
  const Case cases[] = {
      {ERROR_SUCCESS, HostRefusal::None},
      {ERROR_FILE_NOT_FOUND, HostRefusal::FileNotFound},
      {ERROR_PATH_NOT_FOUND, HostRefusal::PathNotFound},
      {ERROR_INVALID_NAME, HostRefusal::PathNotFound},
      {ERROR_BAD_NET_NAME, HostRefusal::PathNotFound},
      {ERROR_CANT_RESOLVE_FILENAME, HostRefusal::PathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, HostRefusal::TooManyFiles},
      {ERROR_ACCESS_DENIED, HostRefusal::AccessDenied},
      {ERROR_SHARING_VIOLATION, HostRefusal::SharingViolation},
      {ERROR_LOCK_VIOLATION, HostRefusal::LockViolation},
      {ERROR_DISK_FULL, HostRefusal::DiskFull},
      {ERROR_HANDLE_DISK_FULL, HostRefusal::DiskFull},
      {ERROR_NOT_READY, HostRefusal::NotReady},
      {ERROR_NO_MEDIA_IN_DRIVE, HostRefusal::NotReady},
      {ERROR_WRITE_PROTECT, HostRefusal::WriteProtected},
      {ERROR_BAD_UNIT, HostRefusal::UnknownUnit},
      {ERROR_DEV_NOT_EXIST, HostRefusal::UnknownUnit},
      {ERROR_UNRECOGNIZED_MEDIA, HostRefusal::MediaError},
      {ERROR_WRITE_FAULT, HostRefusal::DeviceFault},
      {ERROR_OUT_OF_PAPER, HostRefusal::OutOfPaper},
      {ERROR_SEM_TIMEOUT, HostRefusal::TimedOut},
      {ERROR_CRC, HostRefusal::IoFailure},
      {ERROR_GEN_FAILURE, HostRefusal::IoFailure},
      {ERROR_NEGATIVE_SEEK, HostRefusal::PositionRefused},
      {ERROR_NOT_ENOUGH_MEMORY, HostRefusal::OutOfMemory},
      {ERROR_DEVICE_NOT_CONNECTED, HostRefusal::NotReady},
      {ERROR_MEDIA_CHANGED, HostRefusal::NotReady},
      {ERROR_NETNAME_DELETED, HostRefusal::DeviceFault},
      {ERROR_UNEXP_NET_ERR, HostRefusal::DeviceFault},
      {433, HostRefusal::UnknownUnit},  // ERROR_NO_SUCH_DEVICE
      {ERROR_INVALID_FUNCTION, HostRefusal::Other},
  };
  for (const Case& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the printed code tells which row
    // failed.
    EXPECT_EQ(RefusalOfWin32Error(c.error), c.refusal) << c.error;
  }
}

// A removed stick or a lost share is a device or disk failure to every kind
// of call, not a path or access error.
TEST(Win32Refusals, AGoneDeviceOrShareIsAnErrorOfTheDeviceForEachKindOfCall) {
  // The numbers stand in the order of the calls array below; the two are matched by position
  // alone.
  struct Case {
    DWORD error;
    // Open, Create, DeviceOpen, DiskTransfer, DeviceTransfer.
    ErrorNumber numbers[5];
  };
  using namespace Err;
  // clang-format off
  const Case cases[] = {
    {ERROR_DEVICE_NOT_CONNECTED, {DiskNotReady, DiskNotReady, DeviceTimeout, DiskNotReady, DeviceTimeout}},
    {ERROR_MEDIA_CHANGED,        {DiskNotReady, DiskNotReady, DeviceTimeout, DiskNotReady, DeviceTimeout}},
    {ERROR_NETNAME_DELETED,      {DeviceFault, DeviceFault, DeviceFault, DeviceFault, DeviceFault}},
    {ERROR_UNEXP_NET_ERR,        {DeviceFault, DeviceFault, DeviceFault, DeviceFault, DeviceFault}},
    {433 /* ERROR_NO_SUCH_DEVICE */,
     {DeviceUnavailable, DeviceUnavailable, DeviceUnavailable, DeviceUnavailable, DeviceUnavailable}},
  };
  // clang-format on
  const SystemCall calls[] = {SystemCall::Open, SystemCall::Create,
                              SystemCall::DeviceOpen, SystemCall::DiskTransfer,
                              SystemCall::DeviceTransfer};
  for (const Case& c : cases) {
    // 5 is the length of both calls and numbers, so a further kind of call changes all three.
    for (int i = 0; i < 5; ++i) {
      // ERROR_DEVICE_NOT_CONNECTED, for one, is first classed as NotReady, which then gives
      // DiskNotReady for Open but DeviceTimeout for DeviceOpen. A wrong number can thus come from
      // either step; the test above checks the first alone.
      EXPECT_EQ(ErrorOfRefusal(calls[i], RefusalOfWin32Error(c.error)),
                c.numbers[i])
          << c.error << " call " << i;
    }
  }
}

// The classes of the files named by system paths: a few codes of each.
TEST(Win32Refusals, PathCallsCodesHaveTheirClassesAndEveryOtherIsOther) {
  struct Case {
    DWORD error;
    PathRefusal refusal;
  };
  // The classes are not those of the first table: a sharing violation falls together with
  // ERROR_ACCESS_DENIED here, and ERROR_CANT_RESOLVE_FILENAME is TooManyLinks instead of a path
  // not found. The last two rows check that codes without a class give Other.
  const Case cases[] = {
      {ERROR_SUCCESS, PathRefusal::None},
      {ERROR_FILE_NOT_FOUND, PathRefusal::NotFound},
      {ERROR_PATH_NOT_FOUND, PathRefusal::NotFound},
      {ERROR_BAD_NET_NAME, PathRefusal::NotFound},
      {ERROR_DIRECTORY, PathRefusal::NotAFolder},
      {ERROR_ACCESS_DENIED, PathRefusal::PermissionDenied},
      {ERROR_SHARING_VIOLATION, PathRefusal::PermissionDenied},
      {ERROR_ALREADY_EXISTS, PathRefusal::Exists},
      {ERROR_FILE_EXISTS, PathRefusal::Exists},
      {ERROR_DISK_FULL, PathRefusal::NoSpace},
      {ERROR_FILE_TOO_LARGE, PathRefusal::TooLarge},
      {ERROR_FILENAME_EXCED_RANGE, PathRefusal::NameTooLong},
      {ERROR_CANT_RESOLVE_FILENAME, PathRefusal::TooManyLinks},
      {ERROR_TOO_MANY_OPEN_FILES, PathRefusal::TooManyFiles},
      {ERROR_WRITE_PROTECT, PathRefusal::ReadOnlyFileSystem},
      {ERROR_CRC, PathRefusal::IoError},
      {ERROR_NOT_READY, PathRefusal::IoError},
      {ERROR_INVALID_FUNCTION, PathRefusal::Other},
      {12345, PathRefusal::Other},
  };
  for (const Case& c : cases) {
    // The code is printed because the loop gives every row the same source line in a failure
    // message.
    EXPECT_EQ(PathRefusalOfWin32Error(c.error), c.refusal) << c.error;
  }
}

}  // namespace
