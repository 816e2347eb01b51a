#include "listinput/field_text.h"

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

TrimmedField TrimFieldText(const ByteString& raw) {
  // A NUL byte counts as the end of the raw text.
  std::size_t end = raw.find('\0');
  if (end == ByteString::npos) end = raw.size();
  std::size_t i = 0;
  while (i < end && IsBlank(ByteAt(raw, i))) ++i;
  TrimmedField result;
  if (i < end && raw[i] == '"') {
    std::size_t close = raw.find('"', i + 1);
    if (close == ByteString::npos || close > end) {
      result.value = raw.substr(i + 1, end - i - 1);
      result.continuation = raw.size();
      return result;
    }
    result.value = raw.substr(i + 1, close - i - 1);
    std::size_t next = close + 1;
    while (next < end && IsBlank(ByteAt(raw, next))) ++next;
    result.continuation = next >= end ? raw.size() : next;
    return result;
  }
  std::size_t comma = raw.find(',', i);
  std::size_t stop = (comma == ByteString::npos || comma > end) ? end : comma;
  std::size_t last = stop;
  while (last > i && raw[last - 1] == ' ') --last;
  result.value = raw.substr(i, last - i);
  result.continuation = stop >= end ? raw.size() : stop;
  return result;
}
