// Turning the raw text of a field, or a typed answer, into its value.
#pragma once

#include <cstddef>

#include "host/byte_string.h"

struct TrimmedField {
  ByteString value;
  // Where a caller holding more text goes on: an index into the raw text,
  // equal to its length at the end.
  std::size_t continuation = 0;
};

TrimmedField TrimFieldText(const ByteString& raw);
