// The files named by system paths of the system the tests run on.
#pragma once

#ifdef _WIN32
#include "host/windows/windows_path_file_host.h"
using NativePathFileHost = WindowsPathFileHost;
#else
#include "host/posix_files/posix_path_file_host.h"
using NativePathFileHost = PosixPathFileHost;
#endif
