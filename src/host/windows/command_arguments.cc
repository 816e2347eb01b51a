#include "host/windows/command_arguments.h"

#include <new>
#include <string_view>

#include "base/utf8_text.h"
#include "host/windows/windows_text.h"

// The C runtime's own split of the UTF-16 command line, the one it hands to
// wmain, so that the arguments are the same whatever the program's entry
// point (CommandLineToArgvW may split a quote doubled inside quotes
// otherwise).
extern "C" {
struct StartupInfo {
  int newMode;  // as _set_new_mode takes it; 0, the runtime's default
};
int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                           int expandWildcards, StartupInfo* startup);
// Whether the runtime expands wildcards in the arguments (the build's
// choice; off unless linked in).
extern int _dowildcard;
}

namespace {

bool IsSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Whether text[i] is the high half of a pair whose low half follows.
bool StartsPair(std::wstring_view text, std::size_t i) {
  return IsHighSurrogate(text[i]) && i + 1 < text.size() &&
         IsSurrogate(text[i + 1]) && !IsHighSurrogate(text[i + 1]);
}

// The argument in UTF-8; a lone half of a pair keeps its own code, in a
// form that no UTF-8 text holds.
ByteString GivenOf(std::wstring_view text) {
  ByteString given;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (StartsPair(text, i)) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(given, c);
  }
  return given;
}

CommandArgument ArgumentOf(std::wstring_view text) {
  CommandArgument argument;
  argument.given = GivenOf(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (IsSurrogate(c)) {
      // A character beyond the basic plane is in no PC set; a lone half of
      // a pair is no text at all.
      return {{},
              StartsPair(text, i) ? CommandArgument::Fault::NoPcCharacter
                                  : CommandArgument::Fault::NotText,
              argument.given};
    }
    std::optional<unsigned char> byte = WideCharToCp437(c);
    if (!byte) {
      return {{}, CommandArgument::Fault::NoPcCharacter, argument.given};
    }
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

std::vector<CommandArgument> ProcessCommandArguments() {
  int argc = 0;
  wchar_t** argv = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo startup{0};
  // Only memory is wanting when the command line cannot be split; what the
  // runtime took is kept for the process, as for wmain.
  if (__wgetmainargs(&argc, &argv, &environment, _dowildcard, &startup) < 0 ||
      argv == nullptr) {
    throw std::bad_alloc();
  }
  return CommandArguments(argc, argv);
}
