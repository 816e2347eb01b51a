// The console calls of the Windows host per typed key and per progress line
// (goal: at most 1 cell write per key and 2 per progress line, as the
// terminal's writes on Linux), counted through the seams of the console's
// screen buffer and input events. A Windows program: bench/console_calls.sh
// runs it under Wine.
#include <cstdio>

#include "host_windows/console_call_counts.h"

int main() {
  const ConsoleCallCounts key = CallsPerTypedKey("GAME.WAD");
  const ConsoleCallCounts line = CallsPerProgressLine(1000);
  std::printf(
      "per typed key: %.2f cell writes, %.2f cursor placements, "
      "%.2f other calls\n",
      key.cellWrites, key.cursorPlacements, key.otherCalls);
  std::printf(
      "per progress line (1000 lines, scrolling): %.2f cell writes, "
      "%.2f cursor placements, %.2f other calls\n",
      line.cellWrites, line.cursorPlacements, line.otherCalls);
  return 0;
}
