// Copying one resource of the WAD file (file number 1) into its own output
// file (file number 3), in full chunks of ChunkSize bytes and one remainder.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/chunk_size.h"
#include "files/file_table.h"

// Creates the output file empty as file number 3 and copies `size` bytes
// from `offset` (counted from 0) into it. File number 3 stays open.
void CopyResource(FileTable& files, const ByteString& outputName,
                  std::int32_t offset, std::int32_t size);
