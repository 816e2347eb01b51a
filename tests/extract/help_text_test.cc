// The help and the version as each system writes them: its line ends, and
// the help's last line pointing to its manual.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "extract/command_line.h"

namespace {

TEST(HelpText, LinesEndAsTheSystemEndsThemAndTheLastSaysWhereTheManualIs) {
  struct Case {
    const char* what;
    SystemHelp system;
  };
  const Case cases[] = {
      {"LF", {"\n", "The manual: man wadextract."}},
      {"CR LF", {"\r\n", "More in README.txt."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string lineEnd(c.system.lineEnd);
    for (const std::string& text :
         {HelpText(c.system), VersionText(c.system)}) {
      // Every LF is part of a line end, and the text ends with one.
      std::size_t ends = 0;
      for (std::size_t at = text.find(lineEnd); at != std::string::npos;
           at = text.find(lineEnd, at + lineEnd.size())) {
        ++ends;
      }
      EXPECT_EQ(ends, static_cast<std::size_t>(
                          std::count(text.begin(), text.end(), '\n')))
          << text;
      ASSERT_GE(text.size(), lineEnd.size());
      EXPECT_EQ(text.substr(text.size() - lineEnd.size()), lineEnd);
    }
    const std::string help = HelpText(c.system);
    // --unpack first: it is what someone with a WAD wants.
    EXPECT_EQ(help.rfind("usage: wadextract --unpack WAD-FILE [FOLDER]" +
                             lineEnd,
                         0),
              0u);
    EXPECT_NE(help.find("wadextract [--help | --version]"), std::string::npos);
    const std::string last = std::string(c.system.manual) + lineEnd;
    EXPECT_EQ(help.substr(help.size() - last.size()), last);
    EXPECT_EQ(VersionText(c.system).rfind("wadextract ", 0), 0u);
  }
}

}  // namespace
