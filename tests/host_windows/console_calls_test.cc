// The console calls of the console's work on the Windows host, as on the
// terminal: one cell write per key typed, at most two per progress line.
#include <gtest/gtest.h>

#include "host_windows/console_call_counts.h"

namespace {

TEST(ConsoleCalls, OneCellWritePerTypedKey) {
  const ConsoleCallCounts perKey = CallsPerTypedKey("GAME.WAD");
  EXPECT_LE(perKey.cellWrites, 1.0);
  EXPECT_LE(perKey.cursorPlacements, 1.0);
  EXPECT_EQ(perKey.otherCalls, 0.0) << "the cursor's shape stays";
}

TEST(ConsoleCalls, AtMostTwoCellWritesPerProgressLine) {
  const ConsoleCallCounts perLine = CallsPerProgressLine(200);
  EXPECT_LE(perLine.cellWrites, 2.0);
  EXPECT_LE(perLine.cursorPlacements, 2.0);
}

}  // namespace
