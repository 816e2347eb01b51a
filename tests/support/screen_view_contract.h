// What every screen view promises alike, and the console relies on: the
// screen's size, cells shown as their PC symbols once flushed, the text
// view's scroll, blanking, the cursor's place and shape, the display given
// back at the end; and each flush goes out in one write, more only where
// the display's limit of cells per write splits it. Each implementation's
// test gives a rig: the view on a display of a given size, and the means
// to read the display back and to count the writes that reached it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "host/screen_view.h"

class ScreenViewRig {
 public:
  virtual ~ScreenViewRig() = default;
  virtual ScreenView& View() = 0;
  // What the display shows now: the character of a cell (row and column
  // from 1; U' ' for a blank), the cursor's row and column, and its shape.
  virtual char32_t Cell(int row, int column) = 0;
  virtual std::pair<int, int> Cursor() = 0;
  virtual CursorShape Shape() = 0;
  // The writes of cells that reached the display since the last call.
  virtual int TakeWrites() = 0;
  // The most cells one write carries; 0 for no limit.
  virtual int MostCellsPerWrite() = 0;
};

struct ScreenViewMaker {
  std::string name;
  // A view on a display of `width` x `height` cells; nullptr where there
  // is no such display (no console for a Windows program under Wine
  // without a terminal).
  std::function<std::unique_ptr<ScreenViewRig>(int width, int height)> make;
};

inline void PrintTo(const ScreenViewMaker& maker, std::ostream* out) {
  *out << maker.name;
}

inline std::string NameOfScreenView(
    const ::testing::TestParamInfo<ScreenViewMaker>& info) {
  return info.param.name;
}

class ScreenViewContract : public ::testing::TestWithParam<ScreenViewMaker> {
 protected:
  void SetUp() override { Make(80, 25); }
  void Make(int width, int height) {
    rig_.reset();
    rig_ = GetParam().make(width, height);
    if (!rig_) GTEST_SKIP() << "no such display here";
  }
  ScreenViewRig& Rig() { return *rig_; }
  ScreenView& View() { return rig_->View(); }
  // Row `row` as the display shows it, trailing blanks left out.
  std::u32string Row(int row, int width = 80) {
    std::u32string text;
    for (int column = 1; column <= width; ++column)
      text += Rig().Cell(row, column);
    text.erase(text.find_last_not_of(U' ') + 1);
    return text;
  }

 private:
  std::unique_ptr<ScreenViewRig> rig_;
};
