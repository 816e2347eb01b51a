#include "host/windows/command_arguments.h"

#include <string_view>

#include "host/windows/windows_text.h"

namespace {

bool IsSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

CommandArgument ArgumentOf(std::wstring_view text) {
  CommandArgument argument;
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (IsSurrogate(c)) {
      // A character beyond the basic plane is in no PC set; a lone half of
      // a pair is no text at all.
      bool paired = IsHighSurrogate(c) && i + 1 < text.size() &&
                    IsSurrogate(text[i + 1]) && !IsHighSurrogate(text[i + 1]);
      return {{},
              paired ? CommandArgument::Fault::NoPcCharacter
                     : CommandArgument::Fault::NotText};
    }
    std::optional<unsigned char> byte = WideCharToCp437(c);
    if (!byte) return {{}, CommandArgument::Fault::NoPcCharacter};
    argument.text.push_back(static_cast<char>(*byte));
  }
  return argument;
}

}  // namespace

std::vector<CommandArgument> CommandArguments(int argc, wchar_t** argv) {
  std::vector<CommandArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ArgumentOf(argv[i]));
  return arguments;
}
