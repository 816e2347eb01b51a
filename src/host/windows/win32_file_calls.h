// The Win32 file calls the Windows file host makes, behind one seam, so that
// what Wine cannot show (reparse points, the identity of a file reached
// under other names) is tested with a fake.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct Win32Opened {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;  // GetLastError of a refused open
  bool existed = true;          // false only when CREATE_NEW made the file
};

struct Win32Transfer {
  std::size_t count = 0;
  DWORD error = ERROR_SUCCESS;
};

struct Win32Length {
  std::int64_t length = 0;
  DWORD error = ERROR_SUCCESS;  // GetLastError of a refused query
};

// A serial port's settings, kept to be put back at close.
struct SerialSettings {
  DCB line{};
  COMMTIMEOUTS timeouts{};
};

struct Win32FileInformation {
  std::uint32_t volumeSerial = 0;
  std::uint64_t fileIndex = 0;
  bool directory = false;
  bool readOnly = false;  // FILE_ATTRIBUTE_READONLY
};

class Win32FileCalls {
 public:
  virtual ~Win32FileCalls() = default;
  // CreateFileW, with others allowed to read and write (the PC's default
  // sharing). `disposition` is OPEN_EXISTING or CREATE_NEW.
  virtual Win32Opened Open(const std::wstring& path, DWORD access,
                           DWORD disposition, DWORD flags) = 0;
  // The path the handle reached, every reparse point followed, as a long
  // path; nullopt when the system cannot tell.
  virtual std::optional<std::wstring> FinalPath(HANDLE handle) = 0;
  virtual std::optional<Win32FileInformation> Information(HANDLE handle) = 0;
  // GetFileType: FILE_TYPE_DISK, FILE_TYPE_CHAR, ...
  virtual DWORD Type(HANDLE handle) = 0;
  // GetFileSizeEx: the length of a disk file in bytes.
  virtual Win32Length Length(HANDLE handle) = 0;
  // One ReadFile / WriteFile at a byte offset, or at the handle's position
  // when `offset` is negative. A read at the end moves 0 bytes and is no
  // error.
  virtual Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                             std::int64_t offset) = 0;
  virtual Win32Transfer Write(HANDLE handle, const char* data,
                              std::size_t count, std::int64_t offset) = 0;
  // Cuts the file to length 0.
  virtual DWORD Truncate(HANDLE handle) = 0;
  // Marks the file of `handle`, opened with DELETE access, to go when the
  // handle is closed (FILE_DISPOSITION_INFO): whatever was put at its path
  // meanwhile is never touched.
  virtual DWORD DeleteOnClose(HANDLE handle) = 0;
  // A serial port in raw mode, one byte at a time; `saved` receives the
  // settings to put back.
  virtual DWORD MakeSerialRaw(HANDLE handle, SerialSettings& saved) = 0;
  virtual void RestoreSerial(HANDLE handle, const SerialSettings& saved) = 0;
  virtual DWORD Close(HANDLE handle) = 0;
};

// The calls as the system makes them.
class SystemFileCalls : public Win32FileCalls {
 public:
  Win32Opened Open(const std::wstring& path, DWORD access, DWORD disposition,
                   DWORD flags) override;
  std::optional<std::wstring> FinalPath(HANDLE handle) override;
  std::optional<Win32FileInformation> Information(HANDLE handle) override;
  DWORD Type(HANDLE handle) override;
  Win32Length Length(HANDLE handle) override;
  Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                     std::int64_t offset) override;
  Win32Transfer Write(HANDLE handle, const char* data, std::size_t count,
                      std::int64_t offset) override;
  DWORD Truncate(HANDLE handle) override;
  DWORD DeleteOnClose(HANDLE handle) override;
  DWORD MakeSerialRaw(HANDLE handle, SerialSettings& saved) override;
  void RestoreSerial(HANDLE handle, const SerialSettings& saved) override;
  DWORD Close(HANDLE handle) override;
};
