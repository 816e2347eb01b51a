#include "base/field_text.h"

#include <algorithm>

#include "base/ascii_text.h"

// The raw text is short (a field or a typed line): each search is one pass
// of the C library's over it.
TrimmedFieldView TrimFieldTextView(std::string_view raw) {
  // A NUL byte ends the raw text; nothing after it is looked at. At the end
  // the continuation is the full length all the same, so a caller sees
  // nothing left behind the value.
  const std::size_t size = raw.size();
  const std::string_view text = raw.substr(0, raw.find('\0'));
  const std::size_t limit = text.size();

  std::size_t start = 0;
  while (start < limit && IsFieldBlank(text[start])) ++start;

  TrimmedFieldView result;
  if (start < limit && text[start] == '"') {
    // Quoted: up to the next double quote, kept exactly as it stands.
    const std::size_t open = start + 1;
    const std::size_t close = std::min(text.find('"', open), limit);
    result.value = text.substr(open, close - open);
    if (close == limit) {
      result.continuation = size;
      return result;
    }
    std::size_t next = close + 1;
    while (next < limit && IsFieldBlank(text[next])) ++next;
    result.continuation = next == limit ? size : next;
    return result;
  }

  // Unquoted: up to the first comma, without its trailing spaces (a tab at
  // the end stays).
  const std::size_t stop = std::min(text.find(',', start), limit);
  std::size_t last = stop;
  while (last > start && text[last - 1] == ' ') --last;
  result.value = text.substr(start, last - start);
  result.continuation = stop == limit ? size : stop;
  return result;
}

TrimmedField TrimFieldText(const ByteString& raw) {
  const TrimmedFieldView trimmed = TrimFieldTextView(raw);
  return TrimmedField{ByteString(trimmed.value), trimmed.continuation};
}
