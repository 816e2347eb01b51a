// What of a WAD file the extraction can read: the file layer takes byte
// positions, counted from 1, up to 2147483647 only.
#pragma once

#include <cstdint>

// The last byte position the file layer reads.
inline constexpr std::int64_t LastReadPosition = 2147483647;

// The chunks the extraction copies a resource in.
inline constexpr std::int64_t ExtractionChunkSize = 32000;

// Whether the extraction copies `size` bytes (0 or more) from `offset` (0 or
// more, counted from 0) without 63 "Bad record number": it positions the
// file at offset + 1 and after every full chunk, also for an empty
// remainder, and no read may end beyond the last position.
inline bool ExtractionReaches(std::int64_t offset, std::int64_t size) {
  const std::int64_t fullChunks =
      size >= ExtractionChunkSize ? size / ExtractionChunkSize : 0;
  const std::int64_t lastSetPosition =
      offset + 1 + fullChunks * ExtractionChunkSize;
  return lastSetPosition <= LastReadPosition &&
         offset + size <= LastReadPosition;
}
