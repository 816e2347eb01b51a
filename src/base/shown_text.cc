/*
 * Walks the text from the front, one well-formed UTF-8 character or one byte at a time, and copies
 * it or writes it as \xNN. Each turn removes at least one byte, so the loop ends.
 */
#include "base/shown_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/utf8_text.h"

namespace {

// The high half comes first and both digits are written even when one is 0: byte 7 gives \x07.
void AppendEscaped(std::string& shown, unsigned char byte) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  shown += "\\x";
  shown += Digits[byte >> 4];
  shown += Digits[byte & 0xF];
}

bool StandsAsItIs(unsigned char byte, ShownForm form) {
  return byte >= 32 && byte <= 126 &&
         (byte != '\\' || form == ShownForm::Utf8Path);
}

}  // namespace

std::string ShowOutsideText(std::string_view bytes, ShownForm form) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::optional<Utf8Character> character;
    // Bytes below 0x80 are not decoded, so control bytes and the backslash reach the escaping
    // below instead of being copied as well-formed characters.
    if (form != ShownForm::PlainBytes && lead >= 0x80) {
      character = FirstUtf8Character(bytes);
    }
    const std::size_t length = character ? character->length : 0;
    if (character && !(character->code >= 0x80 && character->code <= 0x9F)) {
      shown.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
      continue;
    }
    // A C1 control is shown byte by byte; so is anything malformed.
    const std::size_t escaped = length > 0 ? length : 1;
    // U+0085, bytes C2 85, comes out as \xC2\x85.
    for (std::size_t i = 0; i < escaped; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (StandsAsItIs(byte, form)) {
        shown += static_cast<char>(byte);
      } else {
        AppendEscaped(shown, byte);
      }
    }
    bytes.remove_prefix(escaped);
  }
  return shown;
}
