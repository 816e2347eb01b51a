// GetLastError codes in the host's own words.
#pragma once

#include <cstdint>

#include "host/host_refusal.h"
#include "host/path_file_host.h"

// The class of a Win32 error code (0: None); a code the table does not name
// is Other.
HostRefusal RefusalOfWin32Error(std::uint32_t error);

// The same for the files named by system paths.
PathRefusal PathRefusalOfWin32Error(std::uint32_t error);
