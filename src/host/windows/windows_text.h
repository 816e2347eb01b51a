// Text between the program's bytes (code page 437) and Windows' UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Each byte as its code page 437 character; bytes below 128 stay as they are.
std::wstring Cp437ToWide(std::string_view bytes);

// One UTF-16 character (no surrogate), of a key or a command line, as its
// code page 437 byte; nullopt when the PC set lacks it.
std::optional<unsigned char> WideCharToCp437(wchar_t c);

// A path given as UTF-8 (a command-line argument's bytes) as the system's
// UTF-16; a lone surrogate's three-byte form is that surrogate. nullopt for
// bytes of no character.
std::optional<std::wstring> WideOfUtf8(std::string_view bytes);

// The other way: UTF-16 as UTF-8, a lone surrogate in its three-byte form.
std::string Utf8OfWide(std::wstring_view wide);
