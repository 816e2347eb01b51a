// The program's whole run: the dialogue, the opens, the entry loop, the end.
#pragma once

// Returns at the normal end, every file closed; a failure or a break
// escapes to RunProcess.
void RunExtraction();
