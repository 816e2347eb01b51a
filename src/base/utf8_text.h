// UTF-8 as every part of the program reads it: well-formed characters only
// (no overlong form, no surrogate, nothing above U+10FFFF), whether it is
// the command line, the bytes typed at a terminal, or outside text shown in
// a message.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;  // its bytes, 1 to 4
};

// How many bytes the character that `lead` begins takes (1 to 4); 0 for a
// byte no well-formed character begins with: a continuation byte, C0, C1,
// and F5 to FF.
std::size_t Utf8LengthOf(unsigned char lead);

inline bool IsUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The well-formed character at the start of `bytes`; nullopt when they
// begin with none (empty, cut short, or malformed).
std::optional<Utf8Character> FirstUtf8Character(std::string_view bytes);

// A character's UTF-8 bytes, made without memory (at compile time too).
struct Utf8Bytes {
  char bytes[4] = {};
  unsigned char length = 0;
  constexpr std::string_view View() const {
    return std::string_view(bytes, length);
  }
};

// `c` (up to U+10FFFF) encoded. A lone surrogate's code takes its
// three-byte form, which no well-formed text holds.
constexpr Utf8Bytes EncodeUtf8(char32_t c) {
  Utf8Bytes out;
  auto put = [&out](char32_t byte) {
    out.bytes[out.length++] = static_cast<char>(byte);
  };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

// EncodeUtf8(c) after what `out` holds.
inline void AppendUtf8(std::string& out, char32_t c) {
  out += EncodeUtf8(c).View();
}
