// The UTF-16 command line in the PC character set, and as given in UTF-8.
#include "host/windows/command_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowsCommandArguments, EachArgumentInThePcSetOrItsFaultAndAsGiven) {
  using Fault = CommandArgument::Fault;
  wchar_t program[] = L"wadextract.exe";
  wchar_t plain[] = L"GAME.WAD";
  wchar_t accented[] = L"\u00E9\u00C9.WAD";  // 0x82 0x90
  wchar_t euro[] = L"\u20AC";                // not in the PC set
  wchar_t beyond[] = L"\U0001F600";          // a surrogate pair
  wchar_t lone[] = {0xD800, L'A', 0};        // broken UTF-16
  wchar_t lowFirst[] = {0xDC00, 0xD800, 0};  // two halves, wrong order
  wchar_t escape[] = L"--\x1b]0;x\x07";
  wchar_t* argv[] = {program, plain, accented, euro,
                     beyond,  lone,  lowFirst, escape};
  const std::vector<CommandArgument> expected = {
      {"GAME.WAD", Fault::None, "GAME.WAD"},
      {"\x82\x90.WAD", Fault::None, "\xc3\xa9\xc3\x89.WAD"},
      {"", Fault::NoPcCharacter, "\xe2\x82\xac"},
      {"", Fault::NoPcCharacter, "\xf0\x9f\x98\x80"},
      // A lone half keeps its code in the three-byte form, no UTF-8.
      {"", Fault::NotText,
       "\xed\xa0\x80"
       "A"},
      {"", Fault::NotText, "\xed\xb0\x80\xed\xa0\x80"},
      {"--\x1b]0;x\x07", Fault::None, "--\x1b]0;x\x07"},
  };
  EXPECT_EQ(CommandArguments(8, argv), expected);
}

}  // namespace
