#include "host/windows/win32_file_calls.h"

#include <limits>
#include <vector>

namespace {

// One call moves at most what a DWORD counts.
DWORD Clamp(std::size_t count) {
  constexpr std::size_t most = std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(count < most ? count : most);
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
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

std::optional<std::wstring> SystemFileCalls::FinalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(),
                                        static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

std::optional<Win32FileInformation> SystemFileCalls::Information(
    HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  Win32FileInformation result;
  result.volumeSerial = info.dwVolumeSerialNumber;
  result.fileIndex = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                     info.nFileIndexLow;
  result.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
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
  if (ReadFile(handle, data, Clamp(count), &n, offset < 0 ? nullptr : &at)) {
    return Win32Transfer{n, ERROR_SUCCESS};
  }
  DWORD error = GetLastError();
  // A read from the end of a file, or of a pipe whose writer is gone.
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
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

DWORD SystemFileCalls::MakeSerialRaw(HANDLE handle, SerialSettings& saved) {
  saved = SerialSettings{};
  saved.line.DCBlength = sizeof saved.line;
  if (!GetCommState(handle, &saved.line) ||
      !GetCommTimeouts(handle, &saved.timeouts)) {
    return GetLastError();
  }
  // Bytes as they come, none changed, no flow control; the line's speed and
  // framing stay as the system has them.
  DCB raw = saved.line;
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
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = MAXDWORD - 1;
  if (!SetCommState(handle, &raw) || !SetCommTimeouts(handle, &timeouts)) {
    DWORD error = GetLastError();
    RestoreSerial(handle, saved);
    return error;
  }
  return ERROR_SUCCESS;
}

void SystemFileCalls::RestoreSerial(HANDLE handle,
                                    const SerialSettings& saved) {
  SerialSettings copy = saved;
  SetCommState(handle, &copy.line);
  SetCommTimeouts(handle, &copy.timeouts);
}

DWORD SystemFileCalls::Close(HANDLE handle) {
  return CloseHandle(handle) ? ERROR_SUCCESS : GetLastError();
}
