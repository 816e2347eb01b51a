// Drive C: is the directory the program was started in; its current
// directory is the root. Full names map onto host paths one component at a
// time, found without regard to the case of a-z.
#pragma once

#include <string>

#include "host/file_host.h"

class LinuxFileHost : public FileHost {
 public:
  // Takes `directory` (the working directory by default) as drive C:.
  explicit LinuxFileHost(const std::string& directory = ".");
  ~LinuxFileHost() override;

  char CurrentDrive() override;
  bool DriveExists(char drive) override;
  std::optional<ByteString> CurrentDirectory(char drive) override;

  HostOpenResult OpenExisting(const ByteString& fullName) override;
  HostOpenResult Create(const ByteString& fullName) override;
  std::optional<HostFileIdentity> IdentityOfName(
      const ByteString& fullName) override;
  std::optional<HostFileIdentity> IdentityOfHandle(int handle) override;

  HostTransferResult ReadAt(int handle, char* data, std::size_t count,
                            std::int64_t offset) override;
  HostTransferResult WriteAt(int handle, const char* data, std::size_t count,
                             std::int64_t offset) override;
  HostTransferResult Read(int handle, char* data, std::size_t count) override;
  HostTransferResult Write(int handle, const char* data,
                           std::size_t count) override;

  bool IsCharacterDevice(int handle) override;
  int SetRawTransfer(int handle) override;
  int Close(int handle) override;

 private:
  // The host path below drive C: of a full name; empty on failure.
  std::string HostPath(const ByteString& fullName, bool forCreate);
  int root_ = -1;  // drive C:
};
