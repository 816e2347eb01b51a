// Code page 437, the PC character set: how each byte looks on the display.
#pragma once

#include <optional>
#include <string_view>

// The Unicode character byte `byte` shows as (0 shows as a blank).
char32_t Cp437ToUnicode(unsigned char byte);

// The same character encoded in UTF-8.
std::string_view Cp437ToUtf8(unsigned char byte);

// The byte 128..255 whose character is `c`, if code page 437 has it.
std::optional<unsigned char> UnicodeToCp437High(char32_t c);
