#include "base/shown_text.h"

#include <cstddef>
#include <cstdint>

namespace {

void AppendEscaped(std::string& shown, unsigned char byte) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  shown += "\\x";
  shown += Digits[byte >> 4];
  shown += Digits[byte & 0xF];
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of `bytes`
// (no overlong form, no surrogate, nothing above U+10FFFF), or 0.
std::size_t Utf8CharacterLength(std::string_view bytes, char32_t& code) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(next)) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool StandsAsItIs(unsigned char byte) {
  return byte >= 32 && byte <= 126 && byte != '\\';
}

}  // namespace

std::string ShowOutsideText(std::string_view bytes, ShownForm form) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    char32_t code = 0;
    const std::size_t length = form == ShownForm::Utf8Text && lead >= 0x80
                                   ? Utf8CharacterLength(bytes, code)
                                   : 0;
    if (length > 0 && !(code >= 0x80 && code <= 0x9F)) {
      shown.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
      continue;
    }
    // A C1 control is shown byte by byte; so is anything malformed.
    const std::size_t escaped = length > 0 ? length : 1;
    for (std::size_t i = 0; i < escaped; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (StandsAsItIs(byte)) {
        shown += static_cast<char>(byte);
      } else {
        AppendEscaped(shown, byte);
      }
    }
    bytes.remove_prefix(escaped);
  }
  return shown;
}
