// The resource data file made from a directory: which entries, their sizes
// and their names, and the notes that say what changed.
#include "waddir/resource_list_maker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/ascii_text.h"
#include "files/file_name.h"
#include "files/file_table.h"
#include "files/memory_file_host.h"
#include "listinput/list_reader.h"
#include "listinput/numeric_field.h"
#include "waddir/crafted_wad.h"

namespace {

using namespace std::string_literals;

// Runs the list maker over small made-up directories and compares its text, notes and names with
// exact expectations. The two case tables go through one parameterized test, which splits the
// joined notes into lines before comparing them. The naming rule is also written out a second time
// as a slow, plain search, and both versions must name 3,000 mixed entries alike. Later tests
// cover large numbers of repeats. The last two start from the bytes of whole WAD files and either
// read the list back through the file table or expect a damage text.
constexpr std::int64_t ThreeGiB = 3'221'225'472;

// An entry is given as position, size and stored name, while a line of the text is name, position
// and size, ended by CR LF. The notes stand here without their LF, since NoteLines takes it off.
struct ListCase {
  std::string label;
  std::vector<WadEntry> entries;
  std::int64_t fileLength;
  std::string text;
  std::vector<std::string> notes;
};

// GoogleTest finds this overload by argument type and prints the label for a case; otherwise it
// would fall back on its own dump of the struct.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.label; }

// The notes' lines, each of which ends with LF, whatever the parts.
std::vector<std::string> NoteLines(const MadeList& list) {
  std::vector<std::string> lines;
  for (const std::string& part : list.noteParts) {
    std::size_t start = 0;
    // The condition sets end before the body or the step reads it. The step moves start just past
    // the LF, so an empty line would still come out as an empty string.
    for (std::size_t end; (end = part.find('\n', start)) != std::string::npos;
         start = end + 1) {
      lines.push_back(part.substr(start, end - start));
    }
    // After the last LF start equals the part's length. A part "a\nb" leaves start at 2 with
    // length 3 and fails here, where its unfinished "b" would otherwise be dropped unseen. An
    // empty part passes, as 0 equals 0.
    EXPECT_EQ(start, part.size()) << "a part ends with a whole line";
  }
  return lines;
}

// Both tables below are instantiated on this one fixture, so a case in either must state the whole
// text and every note in order; a case without notes expects none.
class MakeResourceListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(MakeResourceListTest, GivesLinesAndNotes) {
  const ListCase& c = GetParam();
  const MadeList list = MakeResourceList(c.entries, c.fileLength);
  EXPECT_FALSE(list.failure);
  EXPECT_EQ(list.text, c.text);
  EXPECT_EQ(NoteLines(list), c.notes);
}

// Sizes here fit their files, so a note can come from naming alone. "VILE\1" becomes VILE_1, which
// is taken, as is VILE_11, so it gets VILE_12. The second COM passes over COM1 to COM9, which are
// devices, COM10, which a later entry owns, and COM11, given to entry 5, and ends at COM12. Entry
// 0 of "device names" gets its number at once, as CON can't stand as it is. Stored names appear in
// the notes in upper case, with odd bytes and the backslash as \x and two hex digits.
INSTANTIATE_TEST_SUITE_P(
    Names, MakeResourceListTest,
    ::testing::Values(
        ListCase{"zero entries", {}, 12, "", {}},
        ListCase{"own names, markers and shared bytes",
                 {{100, 0, "MAP01"},
                  {12, 10, "THINGS"},
                  {22, 14, "linedefs"},
                  {12, 10, "SAME"},
                  {16, 20, "OVERLAP"},
                  {12, 0, "F_START"},
                  {12, 4, "^`!#$%&'"},
                  {12, 4, "()-@{}~_"}},
                 200,
                 "MAP01,100,0\r\nTHINGS,12,10\r\nLINEDEFS,22,14\r\n"
                 "SAME,12,10\r\nOVERLAP,16,20\r\nF_START,12,0\r\n"
                 "^`!#$%&',12,4\r\n()-@{}~_,12,4\r\n",
                 {}},
        ListCase{"sprite frames",
                 {{12, 4, "VILE[1"},
                  {12, 4, "VILE]1"},
                  {12, 4, "VILE\\1"},
                  {12, 4, "VILE^1"}},
                 100,
                 "VILE_1,12,4\r\nVILE_11,12,4\r\nVILE_12,12,4\r\n"
                 "VILE^1,12,4\r\n",
                 {"entry 0 \"VILE[1\" written as VILE_1",
                  "entry 1 \"VILE]1\" written as VILE_11",
                  "entry 2 \"VILE\\x5C1\" written as VILE_12"}},
        ListCase{"Quake textures",
                 {{12, 4, "*water1"},
                  {12, 4, "+0button"},
                  {12, 4, "+0button"},
                  {12, 4, "sky_textures_01"},
                  {12, 4, "ABCDEFGHIJKLMNOP"}},
                 100,
                 "_WATER1,12,4\r\n_0BUTTON,12,4\r\n_0BUTTO1,12,4\r\n"
                 "SKY_TEXT,12,4\r\nABCDEFGH,12,4\r\n",
                 {"entry 0 \"*WATER1\" written as _WATER1",
                  "entry 1 \"+0BUTTON\" written as _0BUTTON",
                  "entry 2 \"+0BUTTON\" written as _0BUTTO1: a repeat",
                  "entry 3 \"SKY_TEXTURES_01\" written as SKY_TEXT",
                  "entry 4 \"ABCDEFGHIJKLMNOP\" written as ABCDEFGH"}},
        // Names that break the rule are told apart by all 16 bytes.
        ListCase{"long names alike in their first eight",
                 {{12, 4, "sky_textures_01"},
                  {12, 4, "sky_textures_02"},
                  {12, 4, "sky_textures_01"}},
                 100,
                 "SKY_TEXT,12,4\r\nSKY_TEX1,12,4\r\nSKY_TEX2,12,4\r\n",
                 {"entry 0 \"SKY_TEXTURES_01\" written as SKY_TEXT",
                  "entry 1 \"SKY_TEXTURES_02\" written as SKY_TEX1",
                  "entry 2 \"SKY_TEXTURES_01\" written as SKY_TEX2: a repeat"}},
        ListCase{"odd bytes",
                 {{12, 4, "\xc4NDE"},
                  {12, 4, ""},
                  {12, 4, ""},
                  {12, 4, "a b"},
                  {12, 4, "a.b"},
                  {12, 4, "\x1b[2J"},
                  {12, 4, "a~1"},
                  {12, 4, "~"},
                  {12, 4, "A~"},
                  {12, 4, "~A1"}},
                 100,
                 "_NDE,12,4\r\n_,12,4\r\n_1,12,4\r\nA_B,12,4\r\nA_B1,12,4\r\n"
                 "__2J,12,4\r\nA_1,12,4\r\n~,12,4\r\nA~,12,4\r\n~A1,12,4\r\n",
                 {"entry 0 \"\\xC4NDE\" written as _NDE",
                  "entry 1 \"\" written as _",
                  "entry 2 \"\" written as _1: a repeat",
                  "entry 3 \"A B\" written as A_B",
                  "entry 4 \"A.B\" written as A_B1",
                  "entry 5 \"\\x1B[2J\" written as __2J",
                  "entry 6 \"A~1\" written as A_1"}},
        ListCase{"device names",
                 {{12, 4, "CON"},
                  {12, 4, "con"},
                  {12, 4, "AUX"},
                  {12, 4, "PRN"},
                  {12, 4, "NUL"},
                  {12, 4, "COM1"},
                  {12, 4, "COM0"},
                  {12, 4, "lpt9"},
                  {12, 4, "CLOCK$"},
                  {12, 4, "CONIN$"},
                  {12, 4, "CONOUT$"},
                  {12, 4, "COM"},
                  {12, 4, "COM"},
                  {12, 4, "COM10"}},
                 100,
                 "CON1,12,4\r\nCON2,12,4\r\nAUX1,12,4\r\nPRN1,12,4\r\n"
                 "NUL1,12,4\r\nCOM11,12,4\r\nCOM01,12,4\r\nLPT91,12,4\r\n"
                 "CLOCK$1,12,4\r\nCONIN$1,12,4\r\nCONOUT$1,12,4\r\n"
                 "COM,12,4\r\nCOM12,12,4\r\nCOM10,12,4\r\n",
                 {"entry 0 \"CON\" written as CON1",
                  "entry 1 \"CON\" written as CON2: a repeat",
                  "entry 2 \"AUX\" written as AUX1",
                  "entry 3 \"PRN\" written as PRN1",
                  "entry 4 \"NUL\" written as NUL1",
                  "entry 5 \"COM1\" written as COM11",
                  "entry 6 \"COM0\" written as COM01",
                  "entry 7 \"LPT9\" written as LPT91",
                  "entry 8 \"CLOCK$\" written as CLOCK$1",
                  "entry 9 \"CONIN$\" written as CONIN$1",
                  "entry 10 \"CONOUT$\" written as CONOUT$1",
                  "entry 12 \"COM\" written as COM12: a repeat"}},
        ListCase{"repeats in every map",
                 {{0, 0, "MAP01"},
                  {12, 4, "THINGS"},
                  {16, 4, "LINEDEFS"},
                  {20, 0, "MAP02"},
                  {20, 4, "THINGS"},
                  {24, 4, "LINEDEFS"},
                  {28, 0, "MAP03"},
                  {28, 4, "things"}},
                 100,
                 "MAP01,0,0\r\nTHINGS,12,4\r\nLINEDEFS,16,4\r\nMAP02,20,0\r\n"
                 "THINGS1,20,4\r\nLINEDEF1,24,4\r\nMAP03,28,0\r\n"
                 "THINGS2,28,4\r\n",
                 {"entry 4 \"THINGS\" written as THINGS1: a repeat, after the "
                  "marker \"MAP02\" (entry 3)",
                  "entry 5 \"LINEDEFS\" written as LINEDEF1: a repeat, after "
                  "the marker \"MAP02\" (entry 3)",
                  "entry 7 \"THINGS\" written as THINGS2: a repeat, after the "
                  "marker \"MAP03\" (entry 6)"}},
        ListCase{"a later entry's own name is kept for it",
                 {{12, 4, "THINGS"},
                  {12, 4, "THINGS"},
                  {12, 4, "THINGS1"},
                  {12, 4, "VILE[1"},
                  {12, 4, "VILE_1"}},
                 100,
                 "THINGS,12,4\r\nTHINGS2,12,4\r\nTHINGS1,12,4\r\n"
                 "VILE_11,12,4\r\nVILE_1,12,4\r\n",
                 {"entry 1 \"THINGS\" written as THINGS2: a repeat",
                  "entry 3 \"VILE[1\" written as VILE_11"}},
        ListCase{"a stem that ends in a tilde",
                 {{12, 4, "~"},
                  {12, 4, "~"},
                  {12, 4, "AB~"},
                  {12, 4, "AB~"},
                  {12, 4, "ABCDEFG~"},
                  {12, 4, "ABCDEFG~"}},
                 100,
                 "~,12,4\r\n10000000,12,4\r\nAB~,12,4\r\nAB100000,12,4\r\n"
                 "ABCDEFG~,12,4\r\nABCDEFG1,12,4\r\n",
                 {"entry 1 \"~\" written as 10000000: a repeat",
                  "entry 3 \"AB~\" written as AB100000: a repeat",
                  "entry 5 \"ABCDEFG~\" written as ABCDEFG1: a repeat"}}));

// Negative fields are judged first, then the cut, then the reach. CUT at 90 in 100 bytes keeps 10.
// FITS is kept because its size is cut to 50000 before the reach is checked. STILLOUT, cut to 100,
// would still end at 2147483700, so it is left out and gets no note of the cut. The sum of
// position and size doesn't decide alone: LASTBYTE and NOREST both come to 2147483647, yet the
// first stays and the second goes. An entry left out doesn't use up its name, so the last NEGPOS
// isn't a repeat.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MakeResourceListTest,
    ::testing::Values(
        ListCase{"cut at the end of the file",
                 {{90, 20, "CUT"},
                  {100, 5, "ATEND"},
                  {500, 7, "PAST"},
                  {500, 0, "MARKER"},
                  {10, INT32_MAX, "HUGE"},
                  {0, 100, "WHOLE"},
                  {95, 20, "cut["}},
                 100,
                 "CUT,90,10\r\nATEND,100,0\r\nPAST,500,0\r\nMARKER,500,0\r\n"
                 "HUGE,10,90\r\nWHOLE,0,100\r\nCUT_,95,5\r\n",
                 {"entry 0 \"CUT\" cut from 20 to 10 bytes at the end of the "
                  "file",
                  "entry 1 \"ATEND\" cut from 5 to 0 bytes at the end of the "
                  "file",
                  "entry 2 \"PAST\" cut from 7 to 0 bytes at the end of the "
                  "file",
                  "entry 4 \"HUGE\" cut from 2147483647 to 90 bytes at the end "
                  "of the file",
                  "entry 6 \"CUT[\" cut from 20 to 5 bytes at the end of the "
                  "file",
                  "entry 6 \"CUT[\" written as CUT_"}},
        ListCase{"negative positions and sizes are left out",
                 {{-1, 0, "NEGPOS"},
                  {0, -1, "NEGSIZE"},
                  {INT32_MIN, INT32_MIN, "BOTH"},
                  {-5, 4, "NEGPOS"},
                  {12, 4, "NEGPOS"}},
                 100,
                 "NEGPOS,12,4\r\n",
                 {"entry 0 \"NEGPOS\" left out: negative position -1",
                  "entry 1 \"NEGSIZE\" left out: negative size -1",
                  "entry 2 \"BOTH\" left out: negative position -2147483648",
                  "entry 3 \"NEGPOS\" left out: negative position -5"}},
        ListCase{"what the extraction reaches in a file over 2 GiB",
                 {{2147483646, 1, "LASTBYTE"},
                  {2147483647, 1, "BEYOND"},
                  {2147483646, 0, "LASTPOS"},
                  {2147483647, 0, "NOPOS"},
                  {2147451646, 32000, "CHUNK"},
                  {2147451647, 32000, "NOREST"},
                  {2147451647, 31999, "REST"},
                  {0, INT32_MAX, "ALL"},
                  {1, INT32_MAX, "ALLBUT1"}},
                 ThreeGiB,
                 "LASTBYTE,2147483646,1\r\nLASTPOS,2147483646,0\r\n"
                 "CHUNK,2147451646,32000\r\nREST,2147451647,31999\r\n"
                 "ALL,0,2147483647\r\n",
                 {"entry 1 \"BEYOND\" left out: it reaches beyond byte "
                  "2147483647, which the extraction cannot read",
                  "entry 3 \"NOPOS\" left out: it reaches beyond byte "
                  "2147483647, which the extraction cannot read",
                  "entry 5 \"NOREST\" left out: it reaches beyond byte "
                  "2147483647, which the extraction cannot read",
                  "entry 8 \"ALLBUT1\" left out: it reaches beyond byte "
                  "2147483647, which the extraction cannot read"}},
        ListCase{
            "cut first, then checked against the last position",
            {{2147400000, INT32_MAX, "FITS"}, {2147483600, 200, "PASTEND"}},
            2147450000,
            "FITS,2147400000,50000\r\nPASTEND,2147483600,0\r\n",
            {"entry 0 \"FITS\" cut from 2147483647 to 50000 bytes at the "
             "end of the file",
             "entry 1 \"PASTEND\" cut from 200 to 0 bytes at the end of "
             "the file"}},
        ListCase{"cut and still beyond the last position",
                 {{2147483600, 200, "STILLOUT"}},
                 2147483700,
                 "",
                 {"entry 0 \"STILLOUT\" left out: it reaches beyond byte "
                  "2147483647, which the extraction cannot read"}}));

// The naming rule with a plain search from 1 every time: the model that the
// list maker's quicker search must agree with.
bool ModelValid(const std::string& name) {
  // Static, so that the many calls of the numbering search build the set once. The names are in
  // upper case and compared whole: callers must fold case first, and COM10 or CON1 pass.
  static const std::set<std::string> devices = {
      "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "CONIN$", "CONOUT$",
      "COM0", "COM1", "COM2", "COM3", "COM4",   "COM5",   "COM6",
      "COM7", "COM8", "COM9", "LPT0", "LPT1",   "LPT2",   "LPT3",
      "LPT4", "LPT5", "LPT6", "LPT7", "LPT8",   "LPT9"};
  // The empty name has to be refused here, because the loop below would find nothing wrong with
  // it.
  if (name.empty() || name.size() > 8 || devices.count(name)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool digit = c >= '0' && c <= '9';
    // Lower-case letters, spaces, dots, brackets, the backslash and bytes above 0x7F fail here. So
    // does a comma, which is what lets a list line be split at its first comma.
    if (!(c >= 'A' && c <= 'Z') && !digit &&
        std::string("`!#$%&'()-@^_{}~").find(c) == std::string::npos) {
      return false;
    }
    // A tilde is refused just where a digit follows it: "A~1" fails, while "A~" and "~A1" pass.
    // This is also why a stem ending in a tilde can't simply have a number put after it.
    if (c == '~' && i + 1 < name.size() && name[i + 1] >= '0' &&
        name[i + 1] <= '9') {
      return false;
    }
  }
  return true;
}

// Works in two passes, since a name made for an early entry must not take the valid own name of a
// later one. The result has one name for each stored name, in the same order.
std::vector<std::string> ModelNames(const std::vector<std::string>& stored) {
  std::vector<std::string> own;
  // reserved holds the valid own names of the whole directory and is complete before any name is
  // handed out; given grows with each name handed out.
  std::set<std::string> reserved, given;
  for (const std::string& s : stored) {
    // Case is folded before any check, so "con" counts as the device CON and "things" repeats
    // "THINGS".
    own.push_back(UpperCaseAscii(s));
    if (ModelValid(own.back())) reserved.insert(own.back());
  }
  std::vector<std::string> names;
  for (const std::string& name : own) {
    // The first entry with a valid name keeps it. reserved must not be asked here, as it holds
    // this very name and would turn every entry away.
    if (ModelValid(name) && !given.count(name)) {
      names.push_back(name);
    } else {
      std::string base = name;
      for (std::size_t i = 0; i < base.size(); ++i) {
        // Looks ahead at a character not yet changed, which is enough because digits are never
        // replaced. "A~1" becomes "A_1".
        const bool tildeDigit = base[i] == '~' && i + 1 < base.size() &&
                                base[i + 1] >= '0' && base[i + 1] <= '9';
        // Passing one character as a whole name reuses the character check: no device name is that
        // short. A lone tilde passes it, hence the separate test for a digit after it.
        if (!ModelValid(std::string(1, base[i])) || tildeDigit) base[i] = '_';
      }
      // The cut comes after the replacing. "ABCDEFG~1" gives "ABCDEFG_"; cut first, it would lose
      // the digit and keep its tilde as "ABCDEFG~".
      base = base.substr(0, 8);
      // An empty stored name leaves nothing to number, so it takes a lone underscore as its base.
      if (base.empty()) base = "_";
      // A repeat of a valid name has itself as its base, is found in given and goes on to the
      // numbers. A device name fails the validity check and does the same.
      if (ModelValid(base) && !given.count(base) && !reserved.count(base)) {
        names.push_back(base);
      } else {
        // Starting from 1 for every entry is slow but plainly finds the lowest free number. For
        // "AB~" the numbers 1 to 99999 all leave the tilde before a digit, until 100000 pushes it
        // out and gives "AB100000".
        for (int n = 1;; ++n) {
          const std::string number = std::to_string(n);
          // The base gives way to the number within eight characters: LINEDEFS with 1 is LINEDEF1,
          // with 10 LINEDE10. A short base stays whole, as in A10.
          const std::string candidate =
              base.substr(0, 8 - number.size()) + number;
          // With THINGS, THINGS and THINGS1 stored, the second entry finds THINGS1 reserved and
          // moves on to THINGS2.
          if (ModelValid(candidate) && !given.count(candidate) &&
              !reserved.count(candidate)) {
            names.push_back(candidate);
            break;
          }
        }
      }
    }
    // Every branch above has added exactly one name, so the last one belongs to this entry,
    // whether kept, replaced or numbered.
    given.insert(names.back());
  }
  return names;
}

// Takes the names back out of the text. It counts on each line ending with CR LF and on no name
// holding a comma.
std::vector<std::string> NamesOf(const MadeList& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < list.text.size()) {
    const std::size_t end = list.text.find("\r\n", start);
    const std::string line = list.text.substr(start, end - start);
    names.push_back(line.substr(0, line.find(',')));
    // Steps over the CR and the LF, so after the last line start equals the text's length and the
    // loop ends.
    start = end + 2;
  }
  return names;
}

// Names that share their stems in every way: short and long bases, bases
// whose numbered names are other entries' own names, devices, cut names.
TEST(MakeResourceList, NamesAsThePlainSearchOfTheRuleDoes) {
  // The thirty names get in each other's way on purpose. ABCDEFGH, ABCDEFGX, "ABCDEFGHIJ" and
  // "ABCDEFG*" share the stem ABCDEFG once numbered, and ABCDEF10 is both an own name and their
  // tenth candidate. A repeated "ABCDE~" has no valid candidate before ABCDE100, which the pool
  // holds as well.
  const std::vector<std::string> pool = {
      "A",        "AB",         "ABCDEFGH", "ABCDEFGX", "ABCDEFG1", "ABCDEF10",
      "ABCDEFG",  "A1",         "A10",      "COM",      "LPT",      "THINGS",
      "THINGS1",  "THINGS12",   "X[",       "X]",       "x_",       "X_1",
      "abcdefgh", "ABCDEFGHIJ", "ABCDEFG*", "ABCDE100", "",         "_",
      "_1",       "COM1",       "COM10",    "A~1",      "A_1",      "ABCDE~"};
  std::vector<WadEntry> entries;
  std::vector<std::string> stored;
  // A fixed seed gives the same 3,000 picks in every run, so a mismatch can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
    state = state * 1103515245u + 12345u;
    // The upper half of the state picks the name, since the low bits of such a generator repeat
    // after short cycles.
    stored.push_back(pool[(state >> 16) % pool.size()]);
    entries.push_back({12, 4, stored.back()});
  }
  const MadeList list = MakeResourceList(entries, 100);
  ASSERT_FALSE(list.failure);
  EXPECT_EQ(NamesOf(list), ModelNames(stored));
  // The same directory always gives the same list.
  const MadeList again = MakeResourceList(entries, 100);
  EXPECT_EQ(again.text, list.text);
  EXPECT_EQ(again.noteParts, list.noteParts);
}

// Many own names that break the rule, each met twice: only the second
// time is a repeat, however many there are.
TEST(MakeResourceList, TellsARepeatAmongManyNamesThatBreakTheRule) {
  std::vector<WadEntry> entries;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 1000; ++i) {
      // The dot breaks the rule, so X.7 is written as X_7 and gets a note even the first time. The
      // thousand bases differ, so the first pass needs no numbers.
      entries.push_back({12, 4, "X." + std::to_string(i)});
    }
  }
  const MadeList list = MakeResourceList(entries, 100);
  ASSERT_FALSE(list.failure);
  const std::vector<std::string> notes = NoteLines(list);
  ASSERT_EQ(notes.size(), 2000u);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // Notes follow the order of the entries, so index 1000 is the second X.0. A repeat is judged
    // by the stored name, not by whether the written name needed a number.
    EXPECT_EQ(notes[i].find(": a repeat") != std::string::npos, i >= 1000)
        << notes[i];
  }
}

TEST(MakeResourceList, CountsOnWhereTheNumbersStand) {
  std::vector<WadEntry> entries(12, WadEntry{12, 4, "LINEDEFS"});
  // The first entry keeps the name, so eleven are numbered. From 10 on, the stem loses a second
  // letter.
  EXPECT_EQ(NamesOf(MakeResourceList(entries, 100)),
            (std::vector<std::string>{"LINEDEFS", "LINEDEF1", "LINEDEF2",
                                      "LINEDEF3", "LINEDEF4", "LINEDEF5",
                                      "LINEDEF6", "LINEDEF7", "LINEDEF8",
                                      "LINEDEF9", "LINEDE10", "LINEDE11"}));
}

// 65,536 lumps of one name: each gets the next number, with the stem cut
// shorter as the numbers grow.
TEST(MakeResourceList, NamesSixtyFiveThousandRepeats) {
  std::vector<WadEntry> entries(65536, WadEntry{12, 4, "THINGS"});
  const MadeList list = MakeResourceList(entries, 100);
  ASSERT_FALSE(list.failure);
  const std::vector<std::string> names = NamesOf(list);
  ASSERT_EQ(names.size(), 65536u);
  // The first entry is plain THINGS, so the index of an entry is also its number. THINGS10 still
  // fits in eight characters; at 100 the stem drops to five letters, at 1000 to four and at 10000
  // to three.
  EXPECT_EQ(names[9], "THINGS9");
  EXPECT_EQ(names[10], "THINGS10");
  EXPECT_EQ(names[100], "THING100");
  EXPECT_EQ(names[1000], "THIN1000");
  EXPECT_EQ(names[10000], "THI10000");
  EXPECT_EQ(names[65535], "THI65535");
  // A set drops duplicates, so equal sizes prove that no two entries share a name.
  EXPECT_EQ(std::unordered_set<std::string>(names.begin(), names.end()).size(),
            names.size());
  const std::vector<std::string> notes = NoteLines(list);
  // Entry 0 keeps its name and has no note, which puts the note of entry 65535 at index 65534.
  ASSERT_EQ(notes.size(), 65535u);
  EXPECT_EQ(notes[65534],
            "entry 65535 \"THINGS\" written as THI65535: a repeat");
}

// Every line read back as the extraction reads it: the same fields, and a
// name that gives an output file of its own name with any extension.
TEST(MakeResourceList, EveryLineReadsBackAsTheExtractionReadsIt) {
  for (WadFormat format :
       {WadFormat::Iwad, WadFormat::Pwad, WadFormat::Wad2, WadFormat::Wad3}) {
    // The same seven entries go into every format and must give the same six lines, as GONE has a
    // negative position. "+0button_long" comes out as _0BUTTON whether the format stores eight
    // bytes of a name or sixteen.
    const std::string file = CraftWad(format,
                                      {{12, 4, "E1M1"},
                                       {16, 4, "things"},
                                       {12, 4, "THINGS\0junk"s},
                                       {12, 9999, "vile\\1"},
                                       {-3, 4, "GONE"},
                                       {12, 4, "+0button_long"},
                                       {12, 4, "CON"}},
                                      "lump");
    const auto made = ListOfWad(file);
    ASSERT_TRUE(std::holds_alternative<MadeList>(made));
    // Refers into the variant, which therefore has to outlive every use of the list.
    const MadeList& list = std::get<MadeList>(made);

    MemoryFileHost host;
    host.Put("C:\\GAMES\\LIST", list.text);
    FileTable files(host);
    files.OpenForTextInput("LIST", 2);
    std::vector<std::string> lines;
    // The end is tested between lines only, and each round takes exactly three fields. A missing
    // or extra field would shift all that follow and show up in the comparison.
    while (!AtEnd(files, 2)) {
      const ByteString name = ReadField(files, 2);
      const std::int32_t offset = FieldToInt32(ReadField(files, 2));
      const std::int32_t size = FieldToInt32(ReadField(files, 2));
      lines.push_back(name + " " + std::to_string(offset) + " " +
                      std::to_string(size));
      // The extensions include a tilde with a digit and a pair of braces, so the name has to hold
      // up beside unusual ones too.
      for (const char* extension : {"LMP", "A", "~1", "{}"}) {
        EXPECT_TRUE(IsNormalFileName(name + "." + extension)) << name;
      }
    }
    files.CloseAllFiles();
    // The lump of 9999 bytes is cut at the end of the file.
    const std::string cut = std::to_string(file.size() - 12);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "E1M1 12 4", "THINGS 16 4", "THINGS1 12 4",
                         "VILE_1 12 " + cut, "_0BUTTON 12 4", "CON1 12 4"}))
        << MagicOf(format);
  }
}

TEST(MakeResourceList, DamagedFilesGiveNoList) {
  // Four bytes can't hold the twelve of a header. std::get throws if a list came back instead,
  // which fails the test.
  EXPECT_EQ(std::get<WadDamage>(ListOfWad("IWAD")).what,
            "too short for a header");
  // Three entries of 16 bytes from position 12 would need 60 bytes, but the file ends with its
  // header at 12.
  EXPECT_EQ(std::get<WadDamage>(ListOfWad(HeaderBytes("PWAD", 3, 12))).what,
            "directory does not fit in the file");
}

}  // namespace
