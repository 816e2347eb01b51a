// What a user reads for each refusal of a file named by a system path: the
// tool's own fixed texts, the same on every host, never the system's own
// (localized) messages.
#pragma once

#include <string_view>

#include "host/path_file_host.h"

std::string_view PathRefusalText(PathRefusal refusal);
