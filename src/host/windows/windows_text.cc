#include "host/windows/windows_text.h"

#include "host/common/cp437.h"

std::wstring Cp437ToWide(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (char c : bytes) {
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

std::optional<std::string> WideToCp437(std::wstring_view text) {
  std::string bytes;
  for (wchar_t c : text) {
    // Every character of the PC set lies in the basic plane.
    if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;
    std::optional<unsigned char> byte = WideCharToCp437(c);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}
