// The file numbers of the extraction.
#pragma once

#include "files/file_table.h"

inline constexpr FileNumber WadFile = 1;
inline constexpr FileNumber ResourceDataFile = 2;
inline constexpr FileNumber OutputFile = 3;
