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

// `c` (up to U+10FFFF) encoded, after what `out` holds. A lone surrogate's
// code takes its three-byte form, which no well-formed text holds.
void AppendUtf8(std::string& out, char32_t c);
