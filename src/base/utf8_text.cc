/*
 * Decodes one character in steps: the lead byte gives the length, the continuation bytes add their
 * bits, and the finished code is checked for range.
 */
#include "base/utf8_text.h"

std::size_t Utf8LengthOf(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<Utf8Character> FirstUtf8Character(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = Utf8LengthOf(lead);
  // The size is checked here because the loop below reads up to `length` bytes without looking
  // again.
  if (length == 0 || bytes.size() < length) return std::nullopt;
  if (length == 1) return Utf8Character{lead, 1};
  // The lead's own bits, then six from each continuation byte.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!IsUtf8Continuation(next)) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // The least code each length may hold, indexed by length: E0 80 80 decodes to 0, below 0x800,
  // and is refused as overlong.
  static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < Least[length] || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Character{code, length};
}

