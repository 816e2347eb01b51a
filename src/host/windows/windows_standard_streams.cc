#include "host/windows/windows_standard_streams.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// GetConsoleMode succeeds only for a console handle, so a stream redirected to a file or pipe
// gives false.
bool IsConsole(DWORD which) {
  DWORD mode;
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != 0;
}

// False when the system refused to take every byte, or there is no stream.
// One WriteFile moves at most what a DWORD counts.
bool WriteAll(DWORD which, std::string_view bytes) {
  constexpr std::size_t MostPerWrite = 1 << 30;
  HANDLE output = GetStdHandle(which);
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD count =
        static_cast<DWORD>(std::min(bytes.size(), MostPerWrite));
    if (!WriteFile(output, bytes.data(), count, &n, nullptr) || n == 0) {
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

bool WindowsStandardStreams::InputIsConsole() {
  return IsConsole(STD_INPUT_HANDLE);
}
bool WindowsStandardStreams::OutputIsConsole() {
  return IsConsole(STD_OUTPUT_HANDLE);
}

int WindowsStandardStreams::ReadInputByte() {
  unsigned char byte;
  DWORD n = 0;
  // The end of a file, a pipe whose writer is gone, or no stream at all.
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) ||
      n != 1) {
    return -1;
  }
  // Being unsigned, byte 255 returns as 255 and stays distinct from -1.
  return byte;
}

bool WindowsStandardStreams::WriteOutput(std::string_view bytes) {
  return WriteAll(STD_OUTPUT_HANDLE, bytes);
}

// The console shows the characters of its own code page, and the message is
// UTF-8 (it may show an argument as it was given): on the console it goes
// out in UTF-16.
void WindowsStandardStreams::WriteError(std::string_view bytes) {
  if (!IsConsole(STD_ERROR_HANDLE)) {
    WriteAll(STD_ERROR_HANDLE, bytes);
    return;
  }
  const int size = static_cast<int>(bytes.size());
  std::wstring text(static_cast<std::size_t>(MultiByteToWideChar(
                        CP_UTF8, 0, bytes.data(), size, nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(),
                      static_cast<int>(text.size()));
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(STD_ERROR_HANDLE), text.data(),
                static_cast<DWORD>(text.size()), &written, nullptr);
}

std::optional<HostFileIdentity> WindowsStandardStreams::OutputIdentity() {
  // A disk file only, identified as the file host identifies its files:
  // the volume's serial number and the file's index on it.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  BY_HANDLE_FILE_INFORMATION info;
  if (output == nullptr || output == INVALID_HANDLE_VALUE ||
      GetFileType(output) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(output, &info)) {
    return std::nullopt;
  }
  return HostFileIdentity{
      info.dwVolumeSerialNumber,
      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}
