// What a refused call on a system path says to the user: the tool's own
// fixed texts, the same on every system, rather than the system's localized
// messages.
#pragma once

#include <string_view>

#include "host/path_file_host.h"

std::string_view PathRefusalText(PathRefusal refusal);
