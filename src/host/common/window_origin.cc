/*
 * Works out each axis on its own.
 */
#include "host/common/window_origin.h"

ScreenCell WindowOrigin(int windowWidth, int windowHeight, int cursorRow,
                        int cursorColumn) {
  ScreenCell origin;
  // Height 10 and cursor row 12 give 3: rows 3 to 12.
  if (cursorRow > windowHeight) origin.row = cursorRow - windowHeight + 1;
  if (cursorColumn > windowWidth)
    origin.column = cursorColumn - windowWidth + 1;
  return origin;
}
