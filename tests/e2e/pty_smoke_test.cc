// The program on a real terminal: the first question on the cleared screen.
#include <gtest/gtest.h>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace {

TEST(PtySmoke, FirstPromptStandsOnTheClearedScreen) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText("Enter the Name of the WAD file"));
  EXPECT_EQ(screen.Row(1), "Enter the Name of the WAD file to extract from:");
  EXPECT_EQ(screen.Row(2), "");
}

}  // namespace
