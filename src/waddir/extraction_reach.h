// What of a WAD file the extraction can read: the file layer takes byte
// positions, counted from 1, up to 2147483647 only.
#pragma once

#include <cstdint>

#include "base/chunk_size.h"
#include "files/file_table.h"

// Whether the extraction copies `size` bytes (0 or more) from `offset` (0 or
// more, counted from 0) without 63 "Bad record number": it positions the
// file at offset + 1 and after every full chunk, also for an empty
// remainder, and no read may end beyond the last position.
inline bool ExtractionReaches(std::int64_t offset, std::int64_t size) {
  const std::int64_t fullChunks = size >= ChunkSize ? size / ChunkSize : 0;
  const std::int64_t lastSetPosition = offset + 1 + fullChunks * ChunkSize;
  return lastSetPosition <= LastPosition &&
         offset + size <= LastPosition;
}
