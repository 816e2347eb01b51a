// Names as typed or read, and the full names they become.
#include "files/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "support/expect_error.h"

namespace {

using namespace std::string_literals;

// The setting of the examples: \GAMES the current directory of C:.
const std::optional<ByteString> Games = ByteString("GAMES");

struct NameCase {
  std::string name;
  std::string fullName;  // when error == 0
  int error = 0;
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.name);
}

class NormaliseFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NormaliseFileNameTest, GivesFullNameOrError) {
  const NameCase& c = GetParam();
  ByteString full;
  int error = RaisedError([&] { full = NormaliseFileName(c.name, Games); });
  EXPECT_EQ(error, c.error);
  if (c.error == 0) {
    EXPECT_EQ(full, c.fullName);
  }
}

// Every example of the rules, in the setting above.
INSTANTIATE_TEST_SUITE_P(
    Examples, NormaliseFileNameTest,
    ::testing::Values(
        NameCase{"wad1.wad", "C:\\GAMES\\WAD1.WAD"},
        NameCase{"c:\\x\\..\\y.dat", "C:\\Y.DAT"},
        NameCase{"sub/./f.txt", "C:\\GAMES\\SUB/F.TXT"},
        NameCase{"TITLE.JPEG", "C:\\GAMES\\TITLE.JPE"},
        NameCase{"ABCDEFGHIJKL", "C:\\GAMES\\ABCDEFGH.IJK"},
        NameCase{"ABCDEFGHI", "C:\\GAMES\\ABCDEFGH.I"},
        NameCase{"abc   ", "C:\\GAMES\\ABC"},
        NameCase{"A B.TXT", "C:\\GAMES\\A B.TXT"}, NameCase{"..\\X", "C:\\X"},
        NameCase{"a/../../b", "C:\\B"}, NameCase{"TITLE.", "C:\\GAMES\\TITLE."},
        NameCase{"LONGRESOURCE.RAW", "", 64}, NameCase{".RAW", "", 64},
        NameCase{"A*.RAW", "", 64}, NameCase{"A+B", "", 64},
        NameCase{"DATA:1", "", 64}, NameCase{"\\..\\X", "", 64},
        NameCase{"A\\ B", "", 64}, NameCase{"ABCDEFGHI.TXT", "", 64},
        NameCase{"a.b.c", "", 64}));

// The rules one at a time, beyond the examples.
INSTANTIATE_TEST_SUITE_P(
    Rules, NormaliseFileNameTest,
    ::testing::Values(
        // Step 1: blanks and zero bytes at the end go, blanks at the start
        // stay.
        NameCase{"abc \0 \0"s, "C:\\GAMES\\ABC"}, NameCase{" abc", "", 64},
        NameCase{"   ", "C:\\GAMES\\"},  // the directory alone
        // Step 2: the network form gets no drive and no directory.
        NameCase{"\\\\host\\share\\f.txt", "\\\\HOST\\SHARE\\F.TXT"},
        NameCase{"//host/share", "//HOST/SHARE"},
        NameCase{"\\\\host\\..\\..\\x", "", 64},
        // Step 3: drives, a-z in upper case; C: is the only one, any other
        // and non-letters 68.
        NameCase{"c:x", "C:\\GAMES\\X"}, NameCase{"C:", "C:\\GAMES\\"},
        NameCase{"D:x", "", 68}, NameCase{"d:\\", "", 68},
        NameCase{"1:x", "", 68}, NameCase{"::x", "", 68},
        // Step 4: a name from the root gets no directory.
        NameCase{"\\x", "C:\\X"}, NameCase{"/x/y", "C:/X/Y"},
        NameCase{"c:\\", "C:\\"},
        // Step 5.1: "." and ".." with either separator, also at the end.
        NameCase{".\\wad1.wad", "C:\\GAMES\\WAD1.WAD"},
        NameCase{"sub\\.", "C:\\GAMES\\SUB\\"},
        NameCase{"sub\\..", "C:\\GAMES\\"}, NameCase{"..", "C:\\"},
        NameCase{"..\\..", "", 64}, NameCase{"c:..\\..", "", 64},
        NameCase{"...", "", 64}, NameCase{"..x", "", 64},
        // Step 5.2: 8 + 3, applied to every component.
        NameCase{"longdirectory\\f", "C:\\GAMES\\LONGDIRE.CTO\\F"},
        NameCase{"ABCDEFGH.TXT", "C:\\GAMES\\ABCDEFGH.TXT"},
        NameCase{"A.TXTX", "C:\\GAMES\\A.TXT"},
        NameCase{"A.TXT.", "", 64},  // a full stop after dropped characters
        // Step 5.3: refused characters, each of them, and control bytes.
        NameCase{"A\"B", "", 64}, NameCase{"A,B", "", 64},
        NameCase{"A;B", "", 64}, NameCase{"A<B", "", 64},
        NameCase{"A=B", "", 64}, NameCase{"A>B", "", 64},
        NameCase{"A[B", "", 64}, NameCase{"A]B", "", 64},
        NameCase{"A|B", "", 64}, NameCase{"A\tB", "", 64},
        NameCase{"A\x1f"
                 "B",
                 "", 64},
        NameCase{"A.TX+", "", 64},  // refused even where it would be dropped
        // Other bytes pass unchanged; only a-z change case.
        NameCase{"\x82t\xe9.r\x81", "C:\\GAMES\\\x82T\xe9.R\x81"},
        NameCase{"a#b$!.~_x", "C:\\GAMES\\A#B$!.~_X"},
        // Step 7: wildcards only in the last component are refused.
        NameCase{"a?", "", 64}, NameCase{"*\\x", "C:\\GAMES\\*\\X"}));

TEST(NormaliseFileName, FullNameOf129CharactersAndNoMore) {
  // "C:\GAMES\" is 9 characters; 12 components of "ABCDEFGH\" bring 108.
  std::string name;
  for (int i = 0; i < 12; ++i) name += "ABCDEFGH\\";
  std::string fits = name + "ABCDEFGH.TXT";  // 9 + 108 + 12 = 129
  EXPECT_EQ(NormaliseFileName(fits, Games).size(), 129u);
  EXPECT_EQ(RaisedError([&] { NormaliseFileName(fits + "\\A", Games); }), 64);
  // Also when dropped characters would bring it back: the limit is met first.
  EXPECT_EQ(
      RaisedError([&] { NormaliseFileName(name + "ABCDEFGHI.TX", Games); }),
      64);
}

TEST(NormaliseFileName, UnknownCurrentDirectoryIsDeviceUnavailable) {
  const std::optional<ByteString> unknown;
  EXPECT_EQ(RaisedError([&] { NormaliseFileName("x", unknown); }), 68);
  EXPECT_EQ(RaisedError([&] { NormaliseFileName("c:x", unknown); }), 68);
  // From the root, the directory is not needed.
  EXPECT_EQ(NormaliseFileName("c:\\x", unknown), "C:\\X");
  EXPECT_EQ(NormaliseFileName("\\x", unknown), "C:\\X");
}

TEST(NormaliseFileName, DotDotClimbsThroughTheInsertedDirectory) {
  const std::optional<ByteString> doom = ByteString("GAMES\\DOOM");
  EXPECT_EQ(NormaliseFileName("..\\x", doom), "C:\\GAMES\\X");
  EXPECT_EQ(NormaliseFileName("..\\..\\x", doom), "C:\\X");
  EXPECT_EQ(RaisedError([&] { NormaliseFileName("..\\..\\..\\x", doom); }), 64);
}

// A normal name is one the normalisation keeps as it is.
struct NormalNameCase {
  std::string component;
  bool normal;
};

void PrintTo(const NormalNameCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.component);
}

class IsNormalFileNameTest : public ::testing::TestWithParam<NormalNameCase> {};

TEST_P(IsNormalFileNameTest, AnswersAndNormalNamesNormaliseAsThemselves) {
  const NormalNameCase& c = GetParam();
  EXPECT_EQ(IsNormalFileName(c.component), c.normal);
  if (c.normal) {
    EXPECT_EQ(NormaliseFileName(c.component, Games),
              "C:\\GAMES\\" + c.component);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Components, IsNormalFileNameTest,
    ::testing::Values(
        NormalNameCase{"THINGS", true}, NormalNameCase{"ABCDEFGH.TXT", true},
        NormalNameCase{"A.B", true}, NormalNameCase{"A B.T X", true},
        NormalNameCase{"A#B$!.~_X", true}, NormalNameCase{"`{}^@&'()", false},
        NormalNameCase{"`{}^@&'(", true}, NormalNameCase{"\x82\xe9", true},
        // Too long, or the full stop out of place.
        NormalNameCase{"", false}, NormalNameCase{"ABCDEFGHI", false},
        NormalNameCase{"A.TXTX", false}, NormalNameCase{".TXT", false},
        NormalNameCase{"A.", false}, NormalNameCase{"A.B.C", false},
        NormalNameCase{".", false}, NormalNameCase{"..", false},
        // Changed by the normalisation: case, blanks at either end.
        NormalNameCase{"things", false}, NormalNameCase{" A", false},
        NormalNameCase{"A ", false}, NormalNameCase{"A. ", false},
        // Refused, wildcards, separators, control bytes.
        NormalNameCase{"A+B", false}, NormalNameCase{"A[1", false},
        NormalNameCase{"A]1", false}, NormalNameCase{"A*", false},
        NormalNameCase{"A?", false}, NormalNameCase{"A\\B", false},
        NormalNameCase{"A/B", false}, NormalNameCase{"A:B", false},
        NormalNameCase{"A\0B"s, false}, NormalNameCase{"A\x1f", false},
        NormalNameCase{"A.T|", false}));

// Beside every byte, the check never calls normal what the normalisation
// changes or refuses.
TEST(IsNormalFileName, EveryByteAgreesWithTheNormalisation) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    for (const std::string& component :
         {std::string("A") + c, std::string("A.") + c, std::string(1, c)}) {
      if (!IsNormalFileName(component)) continue;
      ByteString full;
      EXPECT_EQ(
          RaisedError([&] { full = NormaliseFileName(component, Games); }), 0)
          << b;
      EXPECT_EQ(full, "C:\\GAMES\\" + component) << b;
    }
  }
}

}  // namespace
