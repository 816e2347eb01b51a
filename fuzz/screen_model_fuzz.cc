// The screen model under random bytes and operations, on screens of random
// size (down to one column and a text view of one row). The first two input
// bytes choose width and height; then each byte picks an operation, and
// writes take the bytes after it. Checked after every operation:
// - the cursor stays on the text view (row 1..H-1, column 1..W+1);
// - row H holds the key labels when they are on and blanks otherwise:
//   output never reaches it and scrolling never moves it;
// - every change notification names cells on the screen, and replaying the
//   notifications gives the model's cells (what a renderer draws is right);
// - writing a run at once gives the same screen as writing it byte by byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class Replay : public ScreenChanges {
 public:
  Replay(int width, int height)
      : width_(width),
        height_(height),
        bytes_(static_cast<std::size_t>(width) * height, ' ') {}
  void Bind(const ScreenModel* model) { model_ = model; }
  void CellsWritten(int row, int column, int count) override {
    Check(row >= 1 && row <= height_ && column >= 1 && count >= 1 &&
          column + count - 1 <= width_);
    // Row H is drawn only whole, as the label row.
    Check(row < height_ || (column == 1 && count == width_));
    for (int i = 0; i < count; ++i) {
      bytes_[Index(row, column + i)] =
          static_cast<char>(model_->At(row, column + i).byte);
    }
  }
  void RowsBlanked(int first, int last) override {
    Check(first >= 1 && first <= last && last <= height_);
    for (int row = first; row <= last; ++row) {
      bytes_.replace(Index(row, 1), static_cast<std::size_t>(width_),
                     static_cast<std::size_t>(width_), ' ');
    }
  }
  void TextViewScrolled() override {
    const std::size_t w = static_cast<std::size_t>(width_);
    bytes_.replace(0, (height_ - 2) * w, bytes_.substr(w, (height_ - 2) * w));
    bytes_.replace(Index(height_ - 1, 1), w, w, ' ');
  }
  void Bell() override {}
  const std::string& Bytes() const { return bytes_; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * width_ + (column - 1);
  }
  int width_, height_;
  std::string bytes_;
  const ScreenModel* model_ = nullptr;
};

std::string AllBytes(const ScreenModel& model) {
  std::string bytes;
  for (int row = 1; row <= model.Height(); ++row) bytes += model.RowBytes(row);
  return bytes;
}

void CheckScreen(const ScreenModel& model, const Replay& replay) {
  const CursorPosition cursor = model.Cursor();
  Check(cursor.row >= 1 && cursor.row <= model.Height() - 1);
  Check(cursor.column >= 1 && cursor.column <= model.Width() + 1);
  const std::string bottom = model.RowBytes(model.Height());
  Check(bottom == (model.KeyLabelsOn() ? ScreenModel::KeyLabelRow(model.Width())
                                       : std::string(model.Width(), ' ')));
  for (int row = 1; row <= model.Height(); ++row) {
    for (int column = 1; column <= model.Width(); ++column) {
      Check(model.At(row, column).attribute == NormalAttribute);
    }
  }
  Check(replay.Bytes() == AllBytes(model));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;
  const int width = 1 + data[0] % 100;
  const int height = 2 + data[1] % 40;
  Replay replay(width, height);
  ScreenModel model(width, height, &replay);
  replay.Bind(&model);
  ScreenModel single(width, height);  // the same, byte by byte

  std::size_t i = 2;
  for (int operations = 0; i < size && operations < 500; ++operations) {
    const std::uint8_t op = data[i++];
    const std::size_t length = std::min<std::size_t>(op >> 4, size - i);
    const std::string_view bytes(reinterpret_cast<const char*>(data + i),
                                 length);
    switch (op % 8) {
      case 0:
      case 1:
      case 2:
        model.WriteRun(bytes);
        for (char c : bytes) single.Write(static_cast<unsigned char>(c));
        i += length;
        break;
      case 3:
        model.WriteAsSystem(bytes);
        single.WriteAsSystem(bytes);
        i += length;
        break;
      case 4: {
        // Positions around and beyond the screen's edges.
        CursorPosition at{static_cast<int>(op >> 4) * 3 - 4,
                          i < size ? static_cast<int>(data[i++]) - 8 : 1};
        model.SetCursor(at);
        single.SetCursor(at);
        break;
      }
      case 5:
        model.ToggleKeyLabels();
        single.ToggleKeyLabels();
        break;
      case 6:
        if (op & 0x10) {
          model.CompleteWrap();
          single.CompleteWrap();
        } else {
          model.ScrollTextView();
          single.ScrollTextView();
        }
        break;
      case 7:
        model.Clear();
        single.Clear();
        break;
    }
    CheckScreen(model, replay);
    Check(AllBytes(model) == AllBytes(single));
    Check(model.Cursor() == single.Cursor());
  }
  return 0;
}
