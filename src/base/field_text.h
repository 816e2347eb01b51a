// Turning the raw text of a field, or a typed answer, into its value.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"

struct TrimmedField {
  ByteString value;
  // Where a caller holding more text goes on: an index into the raw text,
  // equal to its length at the end.
  std::size_t continuation = 0;
};

// Leading spaces, tabs and LFs are skipped. A value that then begins with a
// double quote runs to the next double quote (or the end) and is kept as it
// stands; its continuation is the first byte after the closing quote that is
// no space, tab or LF. Otherwise the value runs to the first comma (its
// continuation) or the end, without trailing spaces. A NUL byte counts as
// the end of the raw text.
TrimmedField TrimFieldText(const ByteString& raw);

// The same on raw text that stands in a buffer, without copying anything:
// the value is a view into `raw`.
struct TrimmedFieldView {
  std::string_view value;
  std::size_t continuation = 0;
};
TrimmedFieldView TrimFieldTextView(std::string_view raw);
