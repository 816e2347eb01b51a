#include "files/file_name.h"

#include "files/run_time_error.h"

ByteString NormaliseFileName(const ByteString& name, NameServices& services) {
  ByteString rest = name;
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\0')) {
    rest.pop_back();
  }
  char drive = services.CurrentDrive();
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest[0];
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
    rest.erase(0, 2);
  }
  if (!services.DriveExists(drive)) RaiseRunTimeError(Err::DeviceUnavailable);
  ByteString full{drive, ':'};
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    auto directory = services.CurrentDirectory(drive);
    if (!directory) RaiseRunTimeError(Err::DeviceUnavailable);
    full += '\\';
    if (!directory->empty()) full += *directory + '\\';
  }
  for (char c : rest) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    full += c;
  }
  return full;
}
