/*
 * Decodes each argument after argv[0] from UTF-8 and maps it to PC bytes. NextCharacter moves the
 * caller's index past what it reads; ArgumentOf stops at the first failure, dropping the text
 * built so far but keeping the given bytes.
 */
#include "host/posix/command_arguments.h"

#include <optional>
#include <string_view>

#include "host/common/cp437.h"

namespace {

// The next character of `text` from `i` on, advancing `i`; nullopt for a
// byte that starts no well-formed UTF-8 character (overlong forms and
// surrogates included).
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i) {
  // The caller must make sure that i < text.size(); the index moves even when the byte is refused.
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t c = 0;
  char32_t lowest = 0;
  // C0 and C1 could begin only overlong forms, so they are refused with the stray continuation
  // bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1, c = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2, c = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3, c = lead & 0x07, lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int k = 0; k < length; ++k) {
    if (i >= text.size()) return std::nullopt;
    const unsigned char next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 29h = E9h.
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  // Catches what the lead byte lets through: E0 80 80 gives 0, below 800h.
  if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return std::nullopt;
  }
  return c;
}

CommandArgument ArgumentOf(std::string_view text) {
  CommandArgument argument;
  argument.given = ByteString(text);
  for (std::size_t i = 0; i < text.size();) {
    std::optional<char32_t> c = NextCharacter(text, i);
    if (!c) return {{}, CommandArgument::Fault::NotText, argument.given};
    if (*c < 0x80) {
      argument.text.push_back(static_cast<char>(*c));
    } else if (std::optional<unsigned char> byte = UnicodeToCp437High(*c)) {
      argument.text.push_back(static_cast<char>(*byte));
    } else {
      return {{}, CommandArgument::Fault::NoPcCharacter, argument.given};
    }
  }
  return argument;
}

}  // namespace

std::vector<CommandArgument> CommandArguments(int argc, char** argv) {
  std::vector<CommandArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ArgumentOf(argv[i]));
  return arguments;
}
