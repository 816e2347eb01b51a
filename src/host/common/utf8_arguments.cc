/*
 * Turns each argument after argv[0] from UTF-8 into PC character set bytes, one character at a
 * time. The first character that fails ends that argument with a fault and empty text, while its
 * given bytes are kept; the other arguments are still converted.
 */
#include "host/common/utf8_arguments.h"

#include <optional>
#include <string_view>

#include "base/utf8_text.h"
#include "host/common/cp437.h"

namespace {

CommandArgument ArgumentOf(std::string_view text) {
  CommandArgument argument;
  argument.given = ByteString(text);
  for (std::size_t i = 0; i < text.size();) {
    std::optional<Utf8Character> c = FirstUtf8Character(text.substr(i));
    if (!c) return {{}, CommandArgument::Fault::NotText, argument.given};
    // Steps over the whole character: é is two bytes in, one byte (82h) out.
    i += c->length;
    if (c->code < 0x80) {
      argument.text.push_back(static_cast<char>(c->code));
    } else if (std::optional<unsigned char> byte =
                   UnicodeToCp437High(c->code)) {
      argument.text.push_back(static_cast<char>(*byte));
    } else {
      return {{}, CommandArgument::Fault::NoPcCharacter, argument.given};
    }
  }
  return argument;
}

}  // namespace

std::vector<CommandArgument> Utf8CommandArguments(int argc, char** argv) {
  std::vector<CommandArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ArgumentOf(argv[i]));
  return arguments;
}
