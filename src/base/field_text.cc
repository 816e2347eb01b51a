#include "base/field_text.h"

#include "base/ascii_text.h"

// One pass over the raw text, which is short: a field or a typed line.
TrimmedFieldView TrimFieldTextView(std::string_view raw) {
  // A NUL byte ends the raw text; nothing after it is looked at. At the end
  // the continuation is the full length all the same, so a caller sees
  // nothing left behind the value.
  const std::size_t size = raw.size();
  const auto atEnd = [&](std::size_t i) { return i >= size || raw[i] == '\0'; };

  std::size_t start = 0;
  while (start < size && IsFieldBlank(raw[start])) ++start;

  TrimmedFieldView result;
  if (!atEnd(start) && raw[start] == '"') {
    // Quoted: up to the next double quote, kept exactly as it stands.
    const std::size_t open = start + 1;
    std::size_t close = open;
    while (!atEnd(close) && raw[close] != '"') ++close;
    result.value = raw.substr(open, close - open);
    if (atEnd(close)) {
      result.continuation = size;
      return result;
    }
    std::size_t next = close + 1;
    while (next < size && IsFieldBlank(raw[next])) ++next;
    result.continuation = atEnd(next) ? size : next;
    return result;
  }

  // Unquoted: up to the first comma, without its trailing spaces (a tab at
  // the end stays).
  std::size_t stop = start;
  while (!atEnd(stop) && raw[stop] != ',') ++stop;
  std::size_t last = stop;
  while (last > start && raw[last - 1] == ' ') --last;
  result.value = raw.substr(start, last - start);
  result.continuation = atEnd(stop) ? size : stop;
  return result;
}

TrimmedField TrimFieldText(const ByteString& raw) {
  const TrimmedFieldView trimmed = TrimFieldTextView(raw);
  return TrimmedField{ByteString(trimmed.value), trimmed.continuation};
}
