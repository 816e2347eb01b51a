// The message table: error numbers and named texts, searched by key.
#pragma once

#include <string_view>

#include "files/run_time_error.h"

// The message of an error number; "Unprintable error" when it has none.
std::string_view MessageOf(ErrorNumber number);
