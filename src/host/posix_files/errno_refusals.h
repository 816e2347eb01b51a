// errno values as the host's refusal classes.
#pragma once

#include "host/host_refusal.h"
#include "host/path_file_host.h"

// The class of `error` (an errno value); 0 is HostRefusal::None.
HostRefusal RefusalOfErrno(int error);

// The same for the files named by system paths. A code with no class of
// its own is Other; 0 is PathRefusal::None.
PathRefusal PathRefusalOfErrno(int error);
