// The operating system's file services as the numbered-file layer sees them.
// Every call reports the system's refusal as an errno value (0 = done), read
// right at the system call; the file layer maps it to an error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/byte_string.h"

struct HostOpenResult {
  int handle = -1;  // valid when error == 0
  int error = 0;    // errno of the refusal
};

struct HostTransferResult {
  std::size_t count = 0;  // bytes moved; valid when error == 0
  int error = 0;
};

// A host file's identity, so that two names (links) of one file are one file.
struct HostFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const HostFileIdentity&) const = default;
};

class FileHost {
 public:
  virtual ~FileHost() = default;

  // Name services. Drives are letters 'A'..'Z'.
  virtual char CurrentDrive() = 0;
  virtual bool DriveExists(char drive) = 0;
  // The current directory of `drive` without leading or trailing backslash
  // ("" at the root); nullopt when the system cannot tell.
  virtual std::optional<ByteString> CurrentDirectory(char drive) = 0;

  // Opens by full name ("C:\DIR\NAME.EXT"), the form the file layer makes.
  virtual HostOpenResult OpenExisting(const ByteString& fullName) = 0;
  // Creates with length 0 (an existing file loses its contents), read+write.
  virtual HostOpenResult Create(const ByteString& fullName) = 0;
  // The identity of the file a full name designates, when it exists.
  virtual std::optional<HostFileIdentity> IdentityOfName(
      const ByteString& fullName) = 0;
  virtual std::optional<HostFileIdentity> IdentityOfHandle(int handle) = 0;

  // One system read/write at a byte offset (counted from 0).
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
  // Switches a character device to raw transfer; errno or 0.
  virtual int SetRawTransfer(int handle) = 0;
  virtual int Close(int handle) = 0;
};
