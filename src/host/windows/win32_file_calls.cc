#include "host/windows/win32_file_calls.h"

#include <winternl.h>

#include <cstring>
#include <limits>
#include <vector>

// In ntdll, but in no header MinGW-w64 gives a program.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(
    HANDLE folder, HANDLE event, PVOID apcRoutine, PVOID apcContext,
    PIO_STATUS_BLOCK status, PVOID data, ULONG length,
    FILE_INFORMATION_CLASS kind, BOOLEAN singleEntry, PUNICODE_STRING name,
    BOOLEAN restart);

namespace {

constexpr DWORD ShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
// A listing that found nothing at the name.
constexpr NTSTATUS NoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS NoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// A name as NT takes it. The name is never longer than a component, far
// below what a UNICODE_STRING counts.
UNICODE_STRING Counted(const std::wstring& name) {
  UNICODE_STRING counted;
  counted.Buffer = const_cast<wchar_t*>(name.c_str());
  counted.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  counted.MaximumLength = counted.Length;
  return counted;
}

// One name relative to `folder`; what the Win32 calls would do with the
// handle later (ReadFile at a position, the file pointer) needs it opened
// for synchronous transfers.
NTSTATUS CreateIn(HANDLE folder, const std::wstring& name, DWORD access,
                  DWORD share, DWORD disposition, DWORD options,
                  HANDLE& handle) {
  UNICODE_STRING counted = Counted(name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE,
                             folder, nullptr);
  IO_STATUS_BLOCK status;
  return NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &status,
                      nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
                      options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
}

// The characters a listing takes as a pattern rather than as a name.
bool HasWildcard(const std::wstring& name) {
  return name.find_first_of(L"*?<>\"") != std::wstring::npos;
}

// One call moves at most what a DWORD counts.
DWORD Clamp(std::size_t count) {
  // A request for 5 GiB is cut to 4,294,967,295 bytes; the caller sees this in the count returned.
  constexpr std::size_t most = std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(count < most ? count : most);
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  // The offset is split into 32-bit halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

}  // namespace

Win32Opened SystemFileCalls::Open(const std::wstring& path, DWORD access,
                                  DWORD disposition, DWORD flags) {
  HANDLE handle =
      CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return Win32Opened{handle, GetLastError(), false};
  }
  return Win32Opened{handle, ERROR_SUCCESS, disposition != CREATE_NEW};
}

Win32Opened SystemFileCalls::OpenIn(HANDLE folder, const std::wstring& name,
                                    DWORD access, DWORD disposition,
                                    DWORD options, bool shareDelete) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  NTSTATUS status = CreateIn(
      folder, name, access,
      ShareReadWrite | (shareDelete ? FILE_SHARE_DELETE : 0), disposition,
      options, handle);
  if (!NT_SUCCESS(status)) {
    return Win32Opened{INVALID_HANDLE_VALUE, RtlNtStatusToDosError(status),
                       false};
  }
  return Win32Opened{handle, ERROR_SUCCESS, disposition != FILE_CREATE};
}

// A folder handle keeps the pattern of its first listing for every later
// one, so the folder is opened again (the same folder: an empty name
// relative to its handle) for each look.
Win32Entry SystemFileCalls::EntryIn(HANDLE folder, const std::wstring& name,
                                    int looks) {
  Win32Entry entry;
  if (name.empty() || HasWildcard(name)) {
    entry.error = ERROR_INVALID_NAME;
    return entry;
  }
  HANDLE listing = INVALID_HANDLE_VALUE;
  NTSTATUS status = CreateIn(
      folder, std::wstring(), FILE_LIST_DIRECTORY,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
      FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, listing);
  if (!NT_SUCCESS(status)) {
    entry.error = RtlNtStatusToDosError(status);
    return entry;
  }
  // Room for one entry with a name of the longest a component may have.
  alignas(LONGLONG) char data[sizeof(FILE_ID_BOTH_DIR_INFORMATION) +
                              (MAX_PATH + 1) * sizeof(wchar_t)];
  const auto* found = reinterpret_cast<FILE_ID_BOTH_DIR_INFORMATION*>(data);
  UNICODE_STRING pattern = Counted(name);
  for (int look = 0; look < looks && entry.error == ERROR_SUCCESS; ++look) {
    // Each restart reads the folder anew, with the pattern of the first.
    IO_STATUS_BLOCK io;
    status = NtQueryDirectoryFile(listing, nullptr, nullptr, nullptr, &io,
                                  data, sizeof data,
                                  FileIdBothDirectoryInformation, TRUE,
                                  &pattern, TRUE);
    if (!NT_SUCCESS(status) || status == NoMoreFiles) {
      entry.error = status == NoMoreFiles || status == NoSuchFile
                        ? ERROR_FILE_NOT_FOUND
                        : RtlNtStatusToDosError(status);
      break;
    }
    const std::uint64_t id = static_cast<std::uint64_t>(found->FileId.QuadPart);
    if (look > 0) {
      entry.changing = entry.changing || id != entry.fileId ||
                       found->FileAttributes != entry.attributes;
      continue;
    }
    entry.name.assign(found->FileName,
                      found->FileNameLength / sizeof(wchar_t));
    // The folder matched the name without regard to case, and nothing else.
    if (CompareStringOrdinal(entry.name.c_str(),
                             static_cast<int>(entry.name.size()), name.c_str(),
                             static_cast<int>(name.size()),
                             TRUE) != CSTR_EQUAL) {
      entry.error = ERROR_FILE_NOT_FOUND;
      break;
    }
    entry.attributes = found->FileAttributes;
    // A reparse point's listing carries its tag where extended attributes'
    // size would be.
    if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      entry.reparseTag = found->EaSize;
    }
    entry.fileId = id;
    entry.changeTime = found->ChangeTime.QuadPart;
  }
  CloseHandle(listing);
  return entry;
}

std::optional<std::wstring> SystemFileCalls::FinalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(),
                                        static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return std::nullopt;
    // On success n leaves out the closing null and is less than the buffer's size. Otherwise n is
    // the size needed, and the loop asks again with a larger buffer, as the path may have changed
    // meanwhile.
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

std::optional<Win32FileInformation> SystemFileCalls::Information(
    HANDLE handle) {
  std::optional<Win32FileInformation> result = QuickInformation(handle);
  BY_HANDLE_FILE_INFORMATION info;
  if (!result || !GetFileInformationByHandle(handle, &info)) return std::nullopt;
  result->volumeSerial = info.dwVolumeSerialNumber;
  return result;
}

std::optional<Win32FileInformation> SystemFileCalls::QuickInformation(
    HANDLE handle) {
  FILE_BASIC_INFO basic;
  IO_STATUS_BLOCK io;
  FILE_INTERNAL_INFORMATION index;
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic,
                                    sizeof basic) ||
      !NT_SUCCESS(NtQueryInformationFile(handle, &io, &index, sizeof index,
                                         FileInternalInformation))) {
    return std::nullopt;
  }
  Win32FileInformation result;
  result.fileIndex = static_cast<std::uint64_t>(index.IndexNumber.QuadPart);
  result.directory = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.readOnly = (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  result.changeTime = basic.ChangeTime.QuadPart;
  return result;
}

DWORD SystemFileCalls::Type(HANDLE handle) { return GetFileType(handle); }

Win32Length SystemFileCalls::Length(HANDLE handle) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) return Win32Length{0, GetLastError()};
  return Win32Length{size.QuadPart, ERROR_SUCCESS};
}

Win32Transfer SystemFileCalls::Read(HANDLE handle, char* data,
                                    std::size_t count, std::int64_t offset) {
  OVERLAPPED at = At(offset);
  DWORD n = 0;
  // A null OVERLAPPED reads at the handle's position and advances it, which is what a pipe or
  // device without offsets needs.
  if (ReadFile(handle, data, Clamp(count), &n, offset < 0 ? nullptr : &at)) {
    return Win32Transfer{n, ERROR_SUCCESS};
  }
  DWORD error = GetLastError();
  // A read from the end of a file, or of a pipe whose writer is gone.
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
    // The end of the data is a success with 0 bytes, so callers need no error code to recognise
    // it.
    return Win32Transfer{0, ERROR_SUCCESS};
  }
  return Win32Transfer{0, error};
}

Win32Transfer SystemFileCalls::Write(HANDLE handle, const char* data,
                                     std::size_t count, std::int64_t offset) {
  OVERLAPPED at = At(offset);
  DWORD n = 0;
  if (WriteFile(handle, data, Clamp(count), &n, offset < 0 ? nullptr : &at)) {
    return Win32Transfer{n, ERROR_SUCCESS};
  }
  return Win32Transfer{0, GetLastError()};
}

DWORD SystemFileCalls::Truncate(HANDLE handle) {
  LARGE_INTEGER zero{};
  // SetEndOfFile cuts at the current position, so the pointer goes to the start first; it stays at
  // 0 afterwards.
  if (!SetFilePointerEx(handle, zero, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(handle)) {
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

DWORD SystemFileCalls::DeleteOnClose(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition)
             ? ERROR_SUCCESS
             : GetLastError();
}

DWORD SystemFileCalls::RenameInto(HANDLE handle, HANDLE folder,
                                  const std::wstring& name, bool replace) {
  // FILE_RENAME_INFORMATION ends in the name's characters.
  std::vector<LONGLONG> data(
      (sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t)) /
          sizeof(LONGLONG) +
      1);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(data.data());
  rename->ReplaceIfExists = replace;
  rename->RootDirectory = folder;
  rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, name.data(), rename->FileNameLength);
  IO_STATUS_BLOCK io;
  NTSTATUS status = NtSetInformationFile(
      handle, &io, rename,
      static_cast<ULONG>(data.size() * sizeof(LONGLONG)),
      FileRenameInformation);
  return NT_SUCCESS(status) ? ERROR_SUCCESS : RtlNtStatusToDosError(status);
}

DWORD SystemFileCalls::Flush(HANDLE handle) {
  return FlushFileBuffers(handle) ? ERROR_SUCCESS : GetLastError();
}

DWORD SystemFileCalls::MakeSerialRaw(HANDLE handle, SerialSettings& saved) {
  saved = SerialSettings{};
  // GetCommState needs the structure's length filled in beforehand.
  saved.line.DCBlength = sizeof saved.line;
  if (!GetCommState(handle, &saved.line) ||
      !GetCommTimeouts(handle, &saved.timeouts)) {
    return GetLastError();
  }
  // Bytes as they come, none changed, no flow control; the line's speed and
  // framing stay as the system has them.
  DCB raw = saved.line;
  // Windows supports binary mode only, so this must be TRUE.
  raw.fBinary = TRUE;
  raw.fParity = FALSE;
  raw.fOutxCtsFlow = FALSE;
  raw.fOutxDsrFlow = FALSE;
  raw.fDtrControl = DTR_CONTROL_ENABLE;
  raw.fDsrSensitivity = FALSE;
  raw.fOutX = FALSE;
  raw.fInX = FALSE;
  raw.fErrorChar = FALSE;
  raw.fNull = FALSE;
  raw.fRtsControl = RTS_CONTROL_ENABLE;
  raw.fAbortOnError = FALSE;
  // A read waits for its first byte and returns what has come.
  COMMTIMEOUTS timeouts{};
  // MAXDWORD in both the interval and the multiplier, with a constant below it, is a special case:
  // bytes already there are returned at once, otherwise the read waits for one up to the constant.
  // That is 4,294,967,294 ms, about 49.7 days.
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = MAXDWORD - 1;
  if (!SetCommState(handle, &raw) || !SetCommTimeouts(handle, &timeouts)) {
    // Saved before RestoreSerial, whose calls can replace the last error. The restore is needed
    // since the line state may already be changed when setting the timeouts fails.
    DWORD error = GetLastError();
    RestoreSerial(handle, saved);
    return error;
  }
  return ERROR_SUCCESS;
}

void SystemFileCalls::RestoreSerial(HANDLE handle,
                                    const SerialSettings& saved) {
  // The Win32 setters take pointers to non-const, hence the copy. Their results are not reported.
  SerialSettings copy = saved;
  SetCommState(handle, &copy.line);
  SetCommTimeouts(handle, &copy.timeouts);
}

DWORD SystemFileCalls::Close(HANDLE handle) {
  return CloseHandle(handle) ? ERROR_SUCCESS : GetLastError();
}
