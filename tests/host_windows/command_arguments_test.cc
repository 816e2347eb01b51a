// The UTF-16 command line in the PC character set.
#include "host/windows/command_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowsCommandArguments, EachArgumentInThePcSetOrItsFault) {
  using Fault = CommandArgument::Fault;
  wchar_t program[] = L"wadextract.exe";
  wchar_t plain[] = L"GAME.WAD";
  wchar_t accented[] = L"\u00E9\u00C9.WAD";  // 0x82 0x90
  wchar_t euro[] = L"\u20AC";                // not in the PC set
  wchar_t beyond[] = L"\U0001F600";          // a surrogate pair
  wchar_t lone[] = {0xD800, L'A', 0};        // broken UTF-16
  wchar_t* argv[] = {program, plain, accented, euro, beyond, lone};
  const std::vector<CommandArgument> expected = {
      {"GAME.WAD", Fault::None},  {"\x82\x90.WAD", Fault::None},
      {"", Fault::NoPcCharacter}, {"", Fault::NoPcCharacter},
      {"", Fault::NotText},
  };
  EXPECT_EQ(CommandArguments(6, argv), expected);
}

}  // namespace
