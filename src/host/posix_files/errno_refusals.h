// errno values as the host's refusal classes.
#pragma once

#include "host/host_refusal.h"

// The class of `error` (an errno value); 0 is HostRefusal::None.
HostRefusal RefusalOfErrno(int error);
