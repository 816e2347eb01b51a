// Any bytes as an offset or size text: the conversion either yields a value
// or raises error 6 or 13; it never crashes, hangs or leaves defined
// behaviour, and it never reads past the 128-byte window.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/run_time_error.h"
#include "listinput/numeric_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const ByteString text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  try {
    value = ParseNumber(text);
  } catch (const RunTimeError& error) {
    if (error.number != Err::Overflow && error.number != Err::TypeMismatch) {
      std::abort();
    }
    return 0;
  }
  if (!std::isfinite(value)) std::abort();

  // Only the window after the leading blanks counts: more bytes after it
  // change nothing.
  ByteString longer = text;
  longer.append(200, '7');
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  if (text.size() - start >= 128) {
    if (std::bit_cast<std::uint64_t>(ParseNumber(longer)) !=
        std::bit_cast<std::uint64_t>(value)) {
      std::abort();
    }
  }

  try {
    const std::int32_t rounded = RoundToInt32(value);
    if (std::fabs(rounded - value) > 0.5) std::abort();
    if (FieldToInt32(text) != rounded) std::abort();
  } catch (const RunTimeError& error) {
    if (error.number != Err::Overflow) std::abort();
  }
  return 0;
}
