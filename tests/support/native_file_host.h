// The file host of the system the tests run on, for tests on real files
// (a TempDir's path as drive C:).
#pragma once

#include <string>

#ifdef _WIN32
#include <filesystem>

#include "host/windows/windows_file_host.h"

class NativeFileHost : public WindowsFileHost {
 public:
  explicit NativeFileHost(const std::string& directory = ".")
      : WindowsFileHost(std::filesystem::path(directory).wstring()) {}
};
#else
#include "host/posix_files/posix_file_host.h"

class NativeFileHost : public PosixFileHost {
 public:
  using PosixFileHost::PosixFileHost;
};
#endif
