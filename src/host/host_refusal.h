// Why the system refused a call, in the host layer's own words: each host
// implementation maps its system's codes to these classes, and the file
// layer maps the classes to error numbers. Nothing above the host sees a
// system's own codes.
#pragma once

enum class HostRefusal {
  None,               // done
  FileNotFound,       // the last component does not exist
  PathNotFound,       // a directory of the path does not exist, or the path
                      // leads nowhere on this host
  TooManyFiles,       // no handle left, in the process or the system
  AccessDenied,       // not allowed; a directory named as a file
  SharingViolation,   // another user of the file keeps it from this one
  LockViolation,      // a locked region, or a device that would block
  NoRoomInDirectory,  // the directory can take no new entry
  DiskFull,           // no room left for the data
  FileTooLarge,       // the file may grow no further
  NotReady,           // the drive or device is not ready
  TimedOut,           // the drive or device did not answer in time
  MediaError,         // the media is not recognised
  WriteProtected,     // the disk is write-protected
  UnknownUnit,        // the system does not know the unit or device
  IoFailure,          // a disk or device failure
  DeviceFault,        // a write fault
  OutOfPaper,         // the printer is out of paper
  PositionRefused,    // a position the system cannot reach
  OutOfMemory,        // the system had no memory for the call
  Other,              // any other refusal
};
