// Counted strings of single-byte characters: names, answers, fields and the
// copy buffer. No terminator and no code page; bytes 128-255 are plain bytes.
#pragma once

#include <string>

using ByteString = std::string;

// The longest byte string the program handles.
inline constexpr std::size_t MaxByteStringLength = 32767;

// Byte value of position i, 0..255 whatever the signedness of char.
inline unsigned char ByteAt(const ByteString& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}
