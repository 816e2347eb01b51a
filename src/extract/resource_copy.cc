#include "extract/resource_copy.h"

#include <new>

#include "base/run_time_error.h"
#include "extract/file_numbers.h"

namespace {

// floor(size / ChunkSize): division rounding toward minus infinity.
std::int64_t FullChunkCount(std::int64_t size) {
  std::int64_t quotient = size / ChunkSize;
  if (size % ChunkSize < 0) --quotient;
  return quotient;
}

void CopyChunk(FileTable& files, ByteString& buffer, std::int64_t readPosition,
               std::int64_t writePosition) {
  files.SetPosition(WadFile, readPosition);
  files.ReadBytes(WadFile, buffer);
  files.SetPosition(OutputFile, writePosition);
  files.WriteBytes(OutputFile, buffer);
}

}  // namespace

void CopyResource(FileTable& files, const ByteString& outputName,
                  std::int32_t offset, std::int32_t size) {
  files.CreateForWriting(outputName, OutputFile);

  // One buffer for every chunk of this resource; the remainder reuses it.
  ByteString buffer;
  try {
    buffer.assign(ChunkSize, ' ');
  } catch (const std::bad_alloc&) {
    RaiseRunTimeError(Err::OutOfStringSpace);
  }

  // In 64 bits: count * ChunkSize leaves the 32-bit range for sizes below
  // -2147456000.
  const std::int64_t count = FullChunkCount(size);
  const std::int64_t remainder = std::int64_t{size} - count * ChunkSize;

  // Sizes below one chunk, 0 and every negative size included, copy only
  // the remainder: a size of -1 copies 31999 bytes.
  std::int64_t readPosition = std::int64_t{offset} + 1;
  std::int64_t writePosition = 1;
  if (size >= ChunkSize) {
    for (std::int64_t k = 0; k < count; ++k) {
      CopyChunk(files, buffer, std::int64_t{offset} + 1 + k * ChunkSize,
                1 + k * ChunkSize);
    }
    readPosition = std::int64_t{offset} + 1 + count * ChunkSize;
    writePosition = 1 + count * ChunkSize;
  }

  // Done also for a remainder of 0: both files are still positioned, so an
  // out-of-range read position is refused even when nothing is read.
  buffer.resize(static_cast<std::size_t>(remainder));
  CopyChunk(files, buffer, readPosition, writePosition);
}
