// Where --help points for the manual: by name only where man finds the
// page, else its file, else the README.
#include "host/posix/manual_location.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the one line ManualLine returns for a program path, the page in the sources and a test of
// which files exist. The page belonging to the program's own prefix comes first, named plainly
// under /usr and /usr/local and by its path under /opt/w. The sources' page follows, then the
// README.
TEST(ManualLocation, ByNameOnlyWhereManFindsThePage) {
  struct Case {
    const char* what;
    const char* program;
    // The files that exist in this case. The package's page is there only as .gz, so that spelling
    // must be looked for too.
    std::set<std::string> files;
    const char* line;
  };
  const Case cases[] = {
      {"installed by the package",
       "/usr/bin/wadextract",
       {"/usr/share/man/man1/wadextract.1.gz"},
       "The manual: man wadextract."},
      {"installed by make install",
       "/usr/local/bin/wadextract",
       {"/usr/local/share/man/man1/wadextract.1"},
       "The manual: man wadextract."},
      {"installed under another prefix",
       "/opt/w/bin/wadextract",
       {"/opt/w/share/man/man1/wadextract.1"},
       "The manual: man -l /opt/w/share/man/man1/wadextract.1"},
      {"a program without its page",
       "/usr/local/bin/wadextract",
       {"/src/doc/wadextract.1"},
       "The manual: man -l /src/doc/wadextract.1"},
      {"the build folder's program",
       "/src/build/wadextract",
       {"/src/doc/wadextract.1"},
       "The manual: man -l /src/doc/wadextract.1"},
      {"no page anywhere",
       "",
       {},
       "The manual: README.md, beside the sources."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ManualLine(c.program, "/src/doc/wadextract.1",
                         [&](const std::string& file) {
                           // Answers from the row's set, so the result does not depend on the
                           // machine's disk.
                           return c.files.count(file) != 0;
                         }),
              c.line)
        << c.what;
  }
}

}  // namespace
