/*
 * Converts one character at a time in either direction, passing values below 0x80 through and
 * sending the rest to the cp437 lookups.
 */
#include "host/windows/windows_text.h"

#include "host/common/cp437.h"

std::wstring Cp437ToWide(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, byte 0x80 would be -128 and pass the < 0x80 test.
    auto byte = static_cast<unsigned char>(c);
    wide.push_back(byte < 0x80 ? static_cast<wchar_t>(byte)
                               : static_cast<wchar_t>(Cp437ToUnicode(byte)));
  }
  return wide;
}

std::optional<unsigned char> WideCharToCp437(wchar_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  return UnicodeToCp437High(static_cast<char32_t>(c));
}
