// The program's whole run: the dialogue, the opens, the entry loop.
#pragma once

#include "console/console_output.h"
#include "console/line_input.h"
#include "files/file_table.h"

// Returns at the normal end, every file closed; a failure or a break
// escapes to RunProcess.
void RunExtraction(FileTable& files, Console& console, LineInput& input);
