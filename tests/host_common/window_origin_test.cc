// The part of the screen a window smaller than the screen shows, on every
// host (a console window under Wine keeps the terminal's first size, so the
// Windows program does not show it end to end).
#include "host/common/window_origin.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowOrigin, TheWindowHoldsTheCursorAndStartsAtTheTopLeftWhenItCan) {
  struct Case {
    const char* what;
    int width, height, cursorRow, cursorColumn;
    ScreenCell origin;
  };
  const Case cases[] = {
      {"the cursor inside", 40, 10, 3, 20, {1, 1}},
      {"the cursor on the last row of the window", 40, 10, 10, 1, {1, 1}},
      {"the cursor below: the rows that end with it", 40, 10, 24, 5, {15, 1}},
      {"the cursor beyond the columns", 40, 10, 2, 48, {1, 9}},
      {"both", 60, 20, 24, 79, {5, 20}},
      {"a window as large as the screen", 80, 25, 24, 80, {1, 1}},
      {"a window larger than the screen", 100, 40, 24, 80, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowOrigin(c.width, c.height, c.cursorRow, c.cursorColumn),
              c.origin)
        << c.what;
  }
}

}  // namespace
