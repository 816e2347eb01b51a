#include "console/screen_model.h"

#include <algorithm>

namespace {

class NoChanges : public ScreenChanges {
 public:
  void RowsBlanked(int, int) override {}
  void TextViewScrolled() override {}
  void Bell() override {}
};

NoChanges noChanges;

// What every cell reads as on a screen that keeps none.
const Cell blankCell{};

}  // namespace

bool IsPrintingByte(unsigned char c) {
  if (c >= 32) return true;
  switch (c) {
    case 7:   // bell
    case 9:   // tab
    case 10:  // line feed
    case 11:  // home
    case 12:  // clear
    case 13:  // carriage return
    case 28:  // right
    case 29:  // left
    case 30:  // up
    case 31:  // down
      return false;
    default:
      return true;
  }
}

ScreenModel::ScreenModel(int width, int height, ScreenChanges* changes,
                         bool keepCells)
    : width_(std::max(width, 1)),
      height_(std::max(height, 2)),
      cells_(keepCells ? static_cast<std::size_t>(width_) * height_ : 0),
      changes_(changes ? changes : &noChanges) {}

Cell& ScreenModel::CellAt(int row, int column) {
  return cells_[static_cast<std::size_t>(row - 1) * width_ + (column - 1)];
}

const Cell& ScreenModel::At(int row, int column) const {
  if (cells_.empty()) return blankCell;
  return cells_[static_cast<std::size_t>(row - 1) * width_ + (column - 1)];
}

std::string ScreenModel::RowBytes(int row) const {
  std::string bytes(static_cast<std::size_t>(width_), ' ');
  for (int column = 1; column <= width_; ++column) {
    bytes[column - 1] = static_cast<char>(At(row, column).byte);
  }
  return bytes;
}

void ScreenModel::SetCursor(CursorPosition position) {
  cursor_.row = std::clamp(position.row, 1, height_ - 1);
  cursor_.column = std::clamp(position.column, 1, width_ + 1);
}

void ScreenModel::Write(unsigned char c) {
  if (IsPrintingByte(c)) {
    char byte = static_cast<char>(c);
    PutRun(std::string_view(&byte, 1));
    return;
  }
  const int lastRow = height_ - 1;
  switch (c) {
    case 7:
      changes_->Bell();
      break;
    case 9:
      Tab();
      break;
    case 10:  // line feed and carriage return both start the next row
    case 13:
      NewLine();
      break;
    case 11:
      cursor_ = CursorPosition{};
      break;
    case 12:
      Clear();
      break;
    case 28:  // right; past the margin to the next row, but never scrolls
      if (cursor_.column + 1 <= width_) {
        ++cursor_.column;
      } else if (cursor_.row < lastRow) {
        cursor_ = CursorPosition{cursor_.row + 1, 1};
      }
      break;
    case 29:  // left; from column 1 to the end of the row above
      if (cursor_.column > 1) {
        --cursor_.column;
      } else if (cursor_.row > 1) {
        cursor_ = CursorPosition{cursor_.row - 1, width_};
      }
      break;
    case 30:
      if (cursor_.row > 1) --cursor_.row;
      break;
    case 31:
      if (cursor_.row < lastRow) ++cursor_.row;
      break;
  }
}

void ScreenModel::WriteRun(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    while (end < bytes.size() &&
           IsPrintingByte(static_cast<unsigned char>(bytes[end]))) {
      ++end;
    }
    if (end > i) {
      PutRun(bytes.substr(i, end - i));
      i = end;
    } else {
      Write(static_cast<unsigned char>(bytes[i++]));
    }
  }
}

void ScreenModel::WriteAsSystem(std::string_view bytes) {
  auto acts = [](char c) { return c == 13 || c == 10 || c == 7; };
  while (!bytes.empty()) {
    const std::size_t run = static_cast<std::size_t>(
        std::find_if(bytes.begin(), bytes.end(), acts) - bytes.begin());
    if (run > 0) {
      PutRun(bytes.substr(0, run));
      bytes.remove_prefix(run);
      continue;
    }
    switch (bytes.front()) {
      case 13:
        cursor_.column = 1;
        break;
      case 10:
        if (cursor_.row == height_ - 1) {
          ScrollTextView();
        } else {
          ++cursor_.row;
        }
        break;
      case 7:
        changes_->Bell();
        break;
    }
    bytes.remove_prefix(1);
  }
}

// The deferred wrap: a character wanted at column W+1 first takes the new
// line, so a full row followed by a line end changes the row only once.
void ScreenModel::PutRun(std::string_view bytes) {
  while (!bytes.empty()) {
    if (cursor_.column > width_) NewLine();
    const int room = width_ - cursor_.column + 1;
    const int count = static_cast<int>(
        std::min(bytes.size(), static_cast<std::size_t>(room)));
    if (!cells_.empty()) {
      Cell* cell = &CellAt(cursor_.row, cursor_.column);
      for (int i = 0; i < count; ++i) {
        cell[i] = Cell{static_cast<unsigned char>(bytes[i]), NormalAttribute};
      }
    }
    changes_->BytesWritten(cursor_.row, cursor_.column,
                           bytes.substr(0, static_cast<std::size_t>(count)));
    cursor_.column += count;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Spaces, with the wrap, until the column is one of 1, 9, 17, ...; at least
// one. From the last column of a full-width row that is a single space that
// leaves the pending wrap state. A screen narrower than 8 columns has no
// tab stop after column 1, so there the tab ends at the row's end.
void ScreenModel::Tab() {
  do {
    PutRun(" ");
  } while ((cursor_.column - 1) % 8 != 0 &&
           !(width_ < 8 && cursor_.column > width_));
}

void ScreenModel::NewLine() {
  cursor_.column = 1;
  if (cursor_.row >= height_ - 1) {
    ScrollTextView();
  } else {
    ++cursor_.row;
  }
}

void ScreenModel::CompleteWrap() {
  if (cursor_.column > width_) NewLine();
}

void ScreenModel::ScrollTextView() {
  const int lastRow = height_ - 1;
  if (!cells_.empty()) {
    std::copy(cells_.begin() + width_,
              cells_.begin() + static_cast<std::ptrdiff_t>(lastRow) * width_,
              cells_.begin());
    std::fill_n(
        cells_.begin() + static_cast<std::ptrdiff_t>(lastRow - 1) * width_,
        width_, Cell{});
  }
  changes_->TextViewScrolled();
}

void ScreenModel::BlankRows(int first, int last) {
  if (!cells_.empty()) {
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(first - 1) * width_,
              cells_.begin() + static_cast<std::ptrdiff_t>(last) * width_,
              Cell{});
  }
  changes_->RowsBlanked(first, last);
}

void ScreenModel::DrawLabelRow() {
  const std::string labels = KeyLabelRow(width_);
  if (!cells_.empty()) {
    for (int column = 1; column <= width_; ++column) {
      CellAt(height_, column) =
          Cell{static_cast<unsigned char>(labels[column - 1]), NormalAttribute};
    }
  }
  changes_->BytesWritten(height_, 1, labels);
}

void ScreenModel::Clear() {
  BlankRows(1, height_);
  if (keyLabels_) DrawLabelRow();
  cursor_ = CursorPosition{};
}

void ScreenModel::ToggleKeyLabels() {
  keyLabels_ = !keyLabels_;
  if (keyLabels_) {
    DrawLabelRow();
  } else {
    BlankRows(height_, height_);
  }
}

std::string ScreenModel::KeyLabelRow(int width) {
  std::string row(static_cast<std::size_t>(std::max(width, 0)), ' ');
  for (int key = 1; key <= width / 8; ++key) {
    // The number, then the key's text (none here) and a blank: two-digit
    // numbers take their second cell from the text.
    const std::string number = std::to_string(key);
    row.replace(static_cast<std::size_t>(key - 1) * 8, number.size(), number);
  }
  return row;
}
