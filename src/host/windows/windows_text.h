// Text between the program's bytes (code page 437) and Windows' UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Each byte as its code page 437 character; bytes below 128 stay as they are.
std::wstring Cp437ToWide(std::string_view bytes);

// UTF-16 (as a command line holds it) as code page 437 bytes; nullopt when
// a character is not in the PC set or the UTF-16 is broken.
std::optional<std::string> WideToCp437(std::wstring_view text);

// One UTF-16 character of a key (no surrogate) as its code page 437 byte.
std::optional<unsigned char> WideCharToCp437(wchar_t c);
