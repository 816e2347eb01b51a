/*
 * Converts between UTF-16 and two byte encodings, code page 437 and UTF-8. The path code relies on
 * the UTF-8 pair: WideOfUtf8 refuses the whole text at the first malformed byte, and Utf8OfWide
 * turns system names back into bytes.
 */
#include "host/windows/windows_text.h"

#include "base/utf8_text.h"
#include "host/common/cp437.h"

std::wstring Cp437ToWide(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test below.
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

std::optional<std::wstring> WideOfUtf8(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    char32_t code = 0;
    std::size_t length = 0;
    if (std::optional<Utf8Character> c = FirstUtf8Character(bytes.substr(i))) {
      code = c->code;
      length = c->length;
    } else if (lead == 0xED && i + 2 < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + 1]) & 0xE0) == 0xA0 &&
               IsUtf8Continuation(static_cast<unsigned char>(bytes[i + 2]))) {
      // ED A0..BF xx: a surrogate on its own, as the host's command line
      // gives a lone half of a pair.
      code = 0xD000 | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F);
      // ED A0 80 gives 0xD000 | 0x800 | 0, which is the lone half 0xD800.
      length = 3;
    } else {
      return std::nullopt;
    }
    // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 | (code >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 | (code & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(code));
    }
    i += length;
  }
  return wide;
}

std::string Utf8OfWide(std::wstring_view wide) {
  std::string bytes;
  bytes.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
        wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      // The reverse step: D83D DE00 gives 0x10000 + 0xF400 + 0x200, or U+1F600. The extra
      // increment skips the low half just used.
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    bytes += EncodeUtf8(c).View();
  }
  return bytes;
}
