// Arguments given in UTF-8, in the PC character set, and as given.
#include "host/common/utf8_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Fault = CommandArgument::Fault;

// Whatever its fault, an argument keeps its bytes as given, for a message
// that shows it.
TEST(CommandArguments, Utf8BecomesThePcCharactersAndIsKeptAsGiven) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string text;
    Fault fault;
  } cases[] = {
      {"plain text", "GAME.WAD", "GAME.WAD", Fault::None},
      {"e acute and block", "\xc3\xa9\xe2\x96\x88", "\x82\xdb", Fault::None},
      {"control bytes pass (the caller refuses them)", "a\tb", "a\tb",
       Fault::None},
      {"an escape sequence passes too", "--\x1b]0;x\x07", "--\x1b]0;x\x07",
       Fault::None},
      {"empty", "", "", Fault::None},
      {"a lone continuation byte", "a\x80", "", Fault::NotText},
      {"a cut-short character", "\xc3", "", Fault::NotText},
      {"no PC character", "\xe2\x82\xac", "", Fault::NoPcCharacter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string program = "wadextract";
    std::string argument = c.utf8;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const std::vector<CommandArgument> arguments = Utf8CommandArguments(2, argv);
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0], (CommandArgument{c.text, c.fault, c.utf8}));
  }
}

}  // namespace
