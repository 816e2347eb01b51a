// Which part of the screen a window smaller than the screen shows: the part
// that holds the cursor, as near the screen's top left as it can be.
#pragma once

// A cell of the screen, counted from 1.
struct ScreenCell {
  int row = 1;
  int column = 1;
  bool operator==(const ScreenCell&) const = default;
};

// The screen's cell at the window's top left: rows 1 to h, or the h rows
// that end with the cursor's row when it lies below; columns 1 to w, or the
// w columns that end with the cursor's column when it lies beyond. A window
// as large as the screen or larger shows it from 1,1.
ScreenCell WindowOrigin(int windowWidth, int windowHeight, int cursorRow,
                        int cursorColumn);
