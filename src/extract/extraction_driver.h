// The program's whole run: the dialogue, the opens, the entry loop, the end.
#pragma once

// Never returns: ends the process with exit code 0, or through a failure.
void RunExtraction();
