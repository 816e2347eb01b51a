#include "host/windows/windows_standard_streams.h"

#include <windows.h>

#include <algorithm>

namespace {

bool IsConsole(DWORD which) {
  DWORD mode;
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != 0;
}

// False when a write is refused. One WriteFile moves at most what a DWORD
// counts.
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
  return byte;
}

// A refused write is ignored.
void WindowsStandardStreams::WriteOutput(std::string_view bytes) {
  WriteAll(STD_OUTPUT_HANDLE, bytes);
}

void WindowsStandardStreams::WriteError(std::string_view bytes) {
  WriteAll(STD_ERROR_HANDLE, bytes);
}

bool WindowsStandardStreams::WriteOutputWhole(std::string_view bytes) {
  return WriteAll(STD_OUTPUT_HANDLE, bytes);
}
