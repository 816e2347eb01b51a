// The header and directory of every format, and every kind of damage.
#include "waddir/wad_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "waddir/crafted_wad.h"

namespace {

using namespace std::string_literals;

// Checks the reading of a WAD file's header and then of its directory. A table pairs header bytes
// and a file length with the damage text expected, or with none for a sound header. The directory
// tests build files, run both readers in turn through EntriesOf and compare the entries as tuples.
// Positions, sizes and names must come back as stored, with judging and renaming left to later
// steps.
constexpr std::int64_t ThreeGiB = 3'221'225'472;

// The length is given apart from the bytes, so a case can claim a file of 3 GiB while holding just
// a header.
struct HeaderCase {
  std::string label;
  std::string firstBytes;
  std::int64_t fileLength;
  std::string damage;  // "" when the header is sound
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.label; }

class ReadWadHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ReadWadHeaderTest, TellsTheDamage) {
  const HeaderCase& c = GetParam();
  const auto header = ReadWadHeader(c.firstBytes, c.fileLength);
  if (c.damage.empty()) {
    // A sound case shows merely that a header came back; its fields are compared in the test after
    // the table.
    EXPECT_TRUE(std::holds_alternative<WadHeader>(header));
  } else {
    ASSERT_TRUE(std::holds_alternative<WadDamage>(header));
    EXPECT_EQ(std::get<WadDamage>(header).what, c.damage);
  }
}

// Two entries of 16 bytes at 12 end at 44, so length 43 is one short; one WAD2 or WAD3 entry of 32
// bytes ends there too. 2147483631 + 16 is exactly 2147483647 and passes, one more fails. The
// largest WAD3 count needs over 68 billion bytes, a product that 32 bits can't hold. The last case
// ends at 2,280,000,000, inside the file but past the limit, so the other text is due. An empty
// directory may start at the end, but not beyond it.
INSTANTIATE_TEST_SUITE_P(
    Headers, ReadWadHeaderTest,
    ::testing::Values(
        HeaderCase{"empty file", "", 0, "too short for a header"},
        HeaderCase{"eleven bytes", "PWAD\0\0\0\0\x0c\0\0"s, 11,
                   "too short for a header"},
        HeaderCase{"fewer bytes given than the length", "PWAD", 1000,
                   "too short for a header"},
        HeaderCase{"zip file", HeaderBytes("PK\x03\x04", 0, 12), 12,
                   "not a WAD file (magic \"PK\\x03\\x04\")"},
        HeaderCase{"magic in lower case", HeaderBytes("pwad", 0, 12), 12,
                   "not a WAD file (magic \"pwad\")"},
        HeaderCase{"WAD4", HeaderBytes("WAD4", 0, 12), 12,
                   "not a WAD file (magic \"WAD4\")"},
        HeaderCase{"negative count", HeaderBytes("IWAD", -1, 12), 100,
                   "negative entry count"},
        HeaderCase{"lowest count", HeaderBytes("IWAD", INT32_MIN, 12), 100,
                   "negative entry count"},
        HeaderCase{"negative offset", HeaderBytes("IWAD", 1, -16), 100,
                   "negative directory offset"},
        HeaderCase{"directory one byte short", HeaderBytes("IWAD", 2, 12), 43,
                   "directory does not fit in the file"},
        HeaderCase{"directory just fits", HeaderBytes("IWAD", 2, 12), 44, ""},
        HeaderCase{"WAD2 entries of 32 bytes", HeaderBytes("WAD2", 1, 12), 43,
                   "directory does not fit in the file"},
        HeaderCase{"WAD3 entries of 32 bytes", HeaderBytes("WAD3", 1, 12), 44,
                   ""},
        HeaderCase{"largest count", HeaderBytes("PWAD", INT32_MAX, 12), 1000,
                   "directory does not fit in the file"},
        HeaderCase{"largest count in a large file",
                   HeaderBytes("WAD3", INT32_MAX, 12), ThreeGiB,
                   "directory does not fit in the file"},
        HeaderCase{"empty directory past the end", HeaderBytes("PWAD", 0, 13),
                   12, "directory does not fit in the file"},
        HeaderCase{"empty directory at the end", HeaderBytes("PWAD", 0, 12), 12,
                   ""},
        HeaderCase{"empty directory over the header", HeaderBytes("PWAD", 0, 0),
                   12, ""},
        HeaderCase{"directory ends at byte 2147483647",
                   HeaderBytes("IWAD", 1, 2147483631), ThreeGiB, ""},
        HeaderCase{"directory ends at byte 2147483648",
                   HeaderBytes("IWAD", 1, 2147483632), ThreeGiB,
                   "directory ends beyond byte 2147483647"},
        HeaderCase{"empty directory at the last position",
                   HeaderBytes("IWAD", 0, INT32_MAX), ThreeGiB, ""},
        HeaderCase{"large directory beyond 2 GiB",
                   HeaderBytes("WAD2", 40'000'000, 1'000'000'000), ThreeGiB,
                   "directory ends beyond byte 2147483647"}));

TEST(ReadWadHeader, GivesFormatCountOffsetAndDirectorySize) {
  struct Row {
    std::string magic;
    WadFormat format;
    std::int64_t entrySize;
  };
  for (const Row& row :
       {Row{"IWAD", WadFormat::Iwad, 16}, Row{"PWAD", WadFormat::Pwad, 16},
        Row{"WAD2", WadFormat::Wad2, 32}, Row{"WAD3", WadFormat::Wad3, 32}}) {
    // Little-endian: 0x00000103 entries at 0x00020001.
    const std::string bytes = row.magic + "\x03\x01\0\0\x01\0\x02\0"s;
    // The shortest file that holds the directory: 131073 + 259 * 16 = 135217 bytes for IWAD and
    // PWAD, and 139361 with entries of 32 bytes.
    const auto header = ReadWadHeader(bytes, 0x20001 + 259 * row.entrySize);
    ASSERT_TRUE(std::holds_alternative<WadHeader>(header)) << row.magic;
    const WadHeader& read = std::get<WadHeader>(header);
    EXPECT_EQ(read.format, row.format);
    EXPECT_EQ(read.entryCount, 259);
    // The bytes of the offset differ from their mirror image, so reading them in the wrong order
    // would give another number.
    EXPECT_EQ(read.directoryOffset, 0x20001);
    EXPECT_EQ(read.directorySize, 259 * row.entrySize);
  }
}

// For files with a sound header only: std::get throws on damage and the calling test fails.
std::vector<WadEntry> EntriesOf(const std::string& file) {
  const auto header = ReadWadHeader(file.substr(0, WadHeaderSize),
                                    static_cast<std::int64_t>(file.size()));
  const WadHeader& read = std::get<WadHeader>(header);
  // The view runs from the directory to the end of the file without copying, and stays valid as
  // long as the caller's string.
  return ReadWadEntries(read,
                        std::string_view(file).substr(
                            static_cast<std::size_t>(read.directoryOffset)));
}

// Entries as plain triples, to compare whole directories.
using Triple = std::tuple<std::int32_t, std::int32_t, std::string>;

// Tuples bring their own comparison and printing, so a whole directory can be checked in one
// EXPECT_EQ.
std::vector<Triple> Triples(const std::vector<WadEntry>& entries) {
  std::vector<Triple> triples;
  for (const WadEntry& e : entries) {
    triples.emplace_back(e.position, e.size, e.storedName);
  }
  return triples;
}

// The four bytes of 0x01020304 all differ, which would show a wrong byte order. The negative
// position and size come back untouched and "vile\1" keeps its case and backslash: the reader
// doesn't judge entries. A name of NULs alone reads as empty.
TEST(ReadWadEntries, DoomNamesAreCutAtTheirFirstNul) {
  const std::string file =
      CraftWad(WadFormat::Pwad,
               {{12, 4, "THINGS"},
                {16, 0, "ABCDEFGH"},       // eight: no NUL
                {12, 4, "AB\0junk\x01"s},  // junk after the NUL
                {-1, INT32_MIN, "vile\\1"},
                {0x01020304, 0x7f000001, "\0\0\0\0\0\0\0\0"s}},
               "abcd");
  EXPECT_EQ(Triples(EntriesOf(file)),
            (std::vector<Triple>{{12, 4, "THINGS"},
                                 {16, 0, "ABCDEFGH"},
                                 {12, 4, "AB"},
                                 {-1, INT32_MIN, "vile\\1"},
                                 {0x01020304, 0x7f000001, ""}}));
}

// Both ends of the field are covered: fifteen characters leave room for one NUL, sixteen leave
// none, so the reader must stop at the field's end by itself.
TEST(ReadWadEntries, QuakeNamesHoldSixteenBytes) {
  for (WadFormat format : {WadFormat::Wad2, WadFormat::Wad3}) {
    const std::string file = CraftWad(
        format, {{12, 4, "*water1"},
                 {12, 4, "sky_textures_01"},        // fifteen and a NUL
                 {12, 4, "ABCDEFGHIJKLMNOP"},       // sixteen: no NUL
                 {12, 4, "+0button\0\xff\xff"s}});  // junk after the NUL
    EXPECT_EQ(Triples(EntriesOf(file)),
              (std::vector<Triple>{{12, 4, "*water1"},
                                   {12, 4, "sky_textures_01"},
                                   {12, 4, "ABCDEFGHIJKLMNOP"},
                                   {12, 4, "+0button"}}));
  }
}

// A compressed entry is listed as stored: the size on disk, not the size
// once uncompressed that follows it.
TEST(ReadWadEntries, QuakeEntriesGiveTheirSizeOnDisk) {
  for (const char* magic : {"WAD2", "WAD3"}) {
    // Built by hand so that the two sizes can differ. The entry takes 32 bytes from 12, which puts
    // the lump at 44: position 44, size on disk 10, full size 40, four more bytes and a name of
    // 16.
    const std::string file = HeaderBytes(magic, 1, 12) + Int32Bytes(44) +
                             Int32Bytes(10) + Int32Bytes(40) + "\x44\x01\0\0"s +
                             "conback\0\0\0\0\0\0\0\0\0"s +
                             std::string(10, 'c');
    EXPECT_EQ(Triples(EntriesOf(file)),
              (std::vector<Triple>{{44, 10, "conback"}}))
        << magic;
  }
}

TEST(ReadWadEntries, ReadsOnlyTheWholeEntriesGiven) {
  // The header promises three entries, 48 bytes, while the directory made below holds two, 32
  // bytes.
  const WadHeader header{WadFormat::Iwad, 3, 12, 48};
  const std::string directory =
      DirectoryBytes(WadFormat::Iwad, {{1, 2, "A"}, {3, 4, "B"}});
  // With 31 bytes the second entry lacks its last one, so just the first is returned. The count in
  // the header doesn't lead the reader past the bytes it was given.
  EXPECT_EQ(Triples(ReadWadEntries(header, directory.substr(0, 31))),
            (std::vector<Triple>{{1, 2, "A"}}));
  // A count of zero with no bytes at all is valid and gives an empty result.
  EXPECT_TRUE(ReadWadEntries(WadHeader{WadFormat::Wad3, 0, 12, 0}, "").empty());
}

}  // namespace
