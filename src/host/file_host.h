// The operating system's file services as the numbered-file layer sees them.
// Every call reports the system's refusal as a HostRefusal (None = done),
// read right at the system call; the file layer maps it to an error number.
// Nothing here raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/byte_string.h"
#include "host/host_refusal.h"

struct HostOpenResult {
  int handle = -1;  // valid when refusal == None
  HostRefusal refusal = HostRefusal::None;
  // OpenOrCreate: the name designated a file before the call. False only
  // when this call made a new, empty file.
  bool existed = true;
  // A FIFO or a socket: its bytes come in order only, never at a position.
  // Its open did not wait for the other end.
  bool pipe = false;
};

struct HostTransferResult {
  std::size_t count = 0;  // bytes moved; valid when refusal == None
  HostRefusal refusal = HostRefusal::None;
};

struct HostLengthResult {
  std::int64_t length = 0;  // bytes in the file; valid when refusal == None
  HostRefusal refusal = HostRefusal::None;
};

// A host file's identity, so that two names (links) of one file are one file.
struct HostFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const HostFileIdentity&) const = default;
};

// The devices the file layer opens by device word rather than by name.
enum class HostDevice { Keyboard, Serial1, Serial2 };

class FileHost {
 public:
  virtual ~FileHost() = default;

  // The current directory of drive C:, the one drive (the directory the
  // program was started in), without leading or trailing backslash ("" at
  // the root); nullopt when the system cannot tell.
  virtual std::optional<ByteString> CurrentDirectory() = 0;

  // Opens an existing file by full name ("C:\DIR\NAME.EXT", the form the file
  // layer makes), read-only. A directory of the path that is missing is
  // PathNotFound, a missing last component FileNotFound, a directory named
  // as the file AccessDenied.
  virtual HostOpenResult OpenExisting(const ByteString& fullName) = 0;
  // Opens by full name for reading and writing, creating the file when it
  // does not exist; an existing file keeps its contents (Empty does that,
  // once the caller has checked that emptying it is allowed). Refusals as
  // for OpenExisting.
  virtual HostOpenResult OpenOrCreate(const ByteString& fullName) = 0;
  // Cuts an open file to length 0.
  virtual HostRefusal Empty(int handle) = 0;
  // Opens a device for reading; it transfers raw bytes from the start.
  virtual HostOpenResult OpenDevice(HostDevice device) = 0;

  // The identity of an open file; nullopt when the system cannot tell.
  virtual std::optional<HostFileIdentity> IdentityOfHandle(int handle) = 0;

  // The length of an open file in bytes. A character device or a pipe has
  // none to tell: its length is 0.
  virtual HostLengthResult LengthOfHandle(int handle) = 0;

  // One system read/write at a byte offset (counted from 0). A write the
  // disk cannot hold ends short, or with DiskFull or FileTooLarge.
  virtual HostTransferResult ReadAt(int handle, char* data, std::size_t count,
                                    std::int64_t offset) = 0;
  virtual HostTransferResult WriteAt(int handle, const char* data,
                                     std::size_t count,
                                     std::int64_t offset) = 0;
  // One sequential system read/write (character devices, text input).
  virtual HostTransferResult Read(int handle, char* data,
                                  std::size_t count) = 0;
  virtual HostTransferResult Write(int handle, const char* data,
                                   std::size_t count) = 0;

  virtual bool IsCharacterDevice(int handle) = 0;
  // Switches a character device to raw transfer.
  virtual HostRefusal SetRawTransfer(int handle) = 0;
  // Releases the handle whatever the answer.
  virtual HostRefusal Close(int handle) = 0;
};
