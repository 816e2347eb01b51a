// The name rules both hosts share: a full name as the host spellings of its
// components, in PC bytes.
#include "host/common/host_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HostName, ComponentsAreSpeltAsTheHostSpellsThem) {
  struct Case {
    std::string fullName;
    std::vector<std::string> directories;
    std::string last;
  };
  const Case cases[] = {
      {"C:\\TITLE.RAW", {}, "TITLE.RAW"},
      {"C:\\SUB/DEEP\\\\F.TXT", {"SUB", "DEEP"}, "F.TXT"},
      // Blanks at the end of either part, and an empty extension, go.
      {"C:\\TITLE.", {}, "TITLE"},
      {"C:\\A B  .T  ", {}, "A B.T"},
      {"C:\\DIR .\\X", {"DIR"}, "X"},
      // Bytes 128-255 stay PC bytes: each host spells them in its encoding.
      {"C:\\\x82.WAD", {}, "\x82.WAD"},
      // A last component spelt empty is the directory itself.
      {"C:\\", {}, ""},
      {"C:\\SUB\\", {"SUB"}, ""},
      {"C:\\SUB\\   ", {"SUB"}, ""},
      {"C:\\SUB\\.", {"SUB"}, ""},
      {"C:", {}, ""},
  };
  for (const Case& c : cases) {
    HostName name = HostNameOf(c.fullName);
    EXPECT_EQ(name.refusal, HostRefusal::None) << c.fullName;
    EXPECT_EQ(name.directories, c.directories) << c.fullName;
    EXPECT_EQ(name.last, c.last) << c.fullName;
    EXPECT_FALSE(name.nullDevice) << c.fullName;
  }
}

TEST(HostName, NulWithAnyExtensionInAnyDirectoryIsTheNullDevice) {
  for (const char* fullName :
       {"C:\\NUL", "C:\\NUL.RAW", "C:\\SUB\\NUL  .TXT", "C:/NUL."}) {
    EXPECT_TRUE(HostNameOf(fullName).nullDevice) << fullName;
  }
  for (const char* fullName : {"C:\\NULL", "C:\\NUL\\X", "C:\\ANUL"}) {
    EXPECT_FALSE(HostNameOf(fullName).nullDevice) << fullName;
  }
}

TEST(HostName, NamesThatLeadNowhereOnTheHostAreRefused) {
  struct Case {
    std::string fullName;
    HostRefusal refusal;
  };
  const Case cases[] = {
      // The network form names no drive; only drive C: exists.
      {"\\\\HOST\\SHARE\\X", HostRefusal::PathNotFound},
      {"X", HostRefusal::PathNotFound},
      {"D:\\X", HostRefusal::UnknownUnit},
      // Never out of drive C:, nor a component that names nothing: what
      // counts is the host's spelling, so cut blanks count too.
      {"C:\\..\\X", HostRefusal::FileNotFound},
      {"C:\\.. \\X", HostRefusal::FileNotFound},
      {"C:\\SUB\\.. ", HostRefusal::FileNotFound},
      {"C:\\.\\X", HostRefusal::FileNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostNameOf(c.fullName).refusal, c.refusal) << c.fullName;
  }
}

}  // namespace
