// The Win32 and NT file calls the Windows file hosts make, behind one seam,
// so that what Wine cannot show (reparse points, the identity of a file
// reached under other names, a name swapped between two calls) is tested
// with a fake.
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
  std::uint32_t volumeSerial = 0;  // 0 from QuickInformation
  std::uint64_t fileIndex = 0;
  bool directory = false;
  bool readOnly = false;  // FILE_ATTRIBUTE_READONLY
  // When the file's metadata last changed, in 100 ns units: set by the
  // system alone, so with the file index it tells one file from another
  // where the volume is not asked.
  std::int64_t changeTime = 0;
};

// One name as its folder lists it: the entry itself, never where a link
// there leads (though under Wine a link to a file lists as its target).
struct Win32Entry {
  DWORD error = ERROR_SUCCESS;  // ERROR_FILE_NOT_FOUND: nothing at the name
  DWORD attributes = 0;         // FILE_ATTRIBUTE_...
  DWORD reparseTag = 0;         // with FILE_ATTRIBUTE_REPARSE_POINT
  std::uint64_t fileId = 0;     // the file index of the entry's file
  std::int64_t changeTime = 0;  // as Win32FileInformation's
  std::wstring name;            // as the folder spells it
  bool changing = false;        // another file came or went between looks
};

class Win32FileCalls {
 public:
  virtual ~Win32FileCalls() = default;
  // CreateFileW, with others allowed to read and write (the PC's default
  // sharing). `disposition` is OPEN_EXISTING or CREATE_NEW.
  virtual Win32Opened Open(const std::wstring& path, DWORD access,
                           DWORD disposition, DWORD flags) = 0;
  // NtCreateFile of one name relative to an open folder (the folder's
  // handle as RootDirectory), without regard to case: no path is parsed, so
  // nothing but this one name is looked up. Others may read and write the
  // file meanwhile, and with `shareDelete` rename or delete it.
  // `disposition` is FILE_OPEN or FILE_CREATE; `options` NtCreateFile's
  // (FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE, FILE_OPEN_REPARSE_POINT).
  // The error is the status as a Win32 code.
  virtual Win32Opened OpenIn(HANDLE folder, const std::wstring& name,
                             DWORD access, DWORD disposition, DWORD options,
                             bool shareDelete) = 0;
  // The entry `name` of an open folder (opened with FILE_LIST_DIRECTORY),
  // read from a listing of its own so that no earlier look-up is replayed;
  // listed `looks` times over, and `changing` when the looks differ.
  virtual Win32Entry EntryIn(HANDLE folder, const std::wstring& name,
                             int looks) = 0;
  // The path the handle reached, every reparse point followed, as a long
  // path; nullopt when the system cannot tell.
  virtual std::optional<std::wstring> FinalPath(HANDLE handle) = 0;
  virtual std::optional<Win32FileInformation> Information(HANDLE handle) = 0;
  // The same without the volume's serial number, which costs Wine a look at
  // the volume (half a millisecond, against a microsecond for the rest).
  virtual std::optional<Win32FileInformation> QuickInformation(
      HANDLE handle) = 0;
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
  // Gives the file of `handle`, opened with DELETE access, the name `name`
  // in the open `folder` (FileRenameInformation with the folder's handle as
  // RootDirectory). With `replace`, whatever stands at the name, a link
  // included, is replaced in the same step and never followed.
  virtual DWORD RenameInto(HANDLE handle, HANDLE folder,
                           const std::wstring& name, bool replace) = 0;
  // FlushFileBuffers: the file's data on the disk.
  virtual DWORD Flush(HANDLE handle) = 0;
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
  Win32Opened OpenIn(HANDLE folder, const std::wstring& name, DWORD access,
                     DWORD disposition, DWORD options,
                     bool shareDelete) override;
  Win32Entry EntryIn(HANDLE folder, const std::wstring& name,
                     int looks) override;
  std::optional<std::wstring> FinalPath(HANDLE handle) override;
  std::optional<Win32FileInformation> Information(HANDLE handle) override;
  std::optional<Win32FileInformation> QuickInformation(HANDLE handle) override;
  DWORD Type(HANDLE handle) override;
  Win32Length Length(HANDLE handle) override;
  Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                     std::int64_t offset) override;
  Win32Transfer Write(HANDLE handle, const char* data, std::size_t count,
                      std::int64_t offset) override;
  DWORD Truncate(HANDLE handle) override;
  DWORD DeleteOnClose(HANDLE handle) override;
  DWORD RenameInto(HANDLE handle, HANDLE folder, const std::wstring& name,
                   bool replace) override;
  DWORD Flush(HANDLE handle) override;
  DWORD MakeSerialRaw(HANDLE handle, SerialSettings& saved) override;
  void RestoreSerial(HANDLE handle, const SerialSettings& saved) override;
  DWORD Close(HANDLE handle) override;
};
