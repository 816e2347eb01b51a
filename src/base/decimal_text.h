// Numbers written into messages and list lines.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

// `number` in decimal, with a minus sign when negative, added to `text`.
inline void AppendNumber(std::string& text, std::int64_t number) {
  // 20 characters hold the longest, "-9223372036854775808".
  std::array<char, 20> digits;
  char* const start = digits.data();
  const char* end = std::to_chars(start, start + digits.size(), number).ptr;
  text.append(start, static_cast<std::size_t>(end - start));
}
