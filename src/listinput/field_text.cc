#include "listinput/field_text.h"

#include <algorithm>

namespace {

// Skipped before a value and after a closing quote.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

TrimmedField TrimFieldText(const ByteString& raw) {
  // A NUL byte ends the raw text; whatever stands after it is never looked
  // at. At the end, the continuation is the full length all the same, so a
  // caller sees nothing left behind the value.
  const std::size_t end = std::min(raw.find('\0'), raw.size());
  const std::size_t atEnd = raw.size();

  std::size_t start = 0;
  while (start < end && IsBlank(raw[start])) ++start;

  TrimmedField result;
  if (start < end && raw[start] == '"') {
    // Quoted: up to the next double quote, kept exactly as it stands.
    const std::size_t open = start + 1;
    const std::size_t close = std::min(raw.find('"', open), end);
    result.value = raw.substr(open, close - open);
    if (close == end) {
      result.continuation = atEnd;
      return result;
    }
    std::size_t next = close + 1;
    while (next < end && IsBlank(raw[next])) ++next;
    result.continuation = next < end ? next : atEnd;
    return result;
  }

  // Unquoted: up to the first comma, without its trailing spaces (a tab at
  // the end stays).
  const std::size_t stop = std::min(raw.find(',', start), end);
  std::size_t last = stop;
  while (last > start && raw[last - 1] == ' ') --last;
  result.value = raw.substr(start, last - start);
  result.continuation = stop < end ? stop : atEnd;
  return result;
}
