// The screen view's contract on the page: the view drawing into the page's
// console (page_console.js), its updates read back as the page receives
// them.
#include <memory>

#include "host/web/page_screen_view.h"
#include "host_web/page_stub.h"
#include "support/screen_view_contract.h"

namespace {

class PageScreenViewRig : public ScreenViewRig {
 public:
  PageScreenViewRig(int width, int height) {
    StubPageOptions options;
    options.width = width;
    options.height = height;
    MakeStubPage(options);
    view_ = std::make_unique<PageScreenView>();
  }
  ScreenView& View() override { return *view_; }
  char32_t Cell(int row, int column) override { return StubCell(row, column); }
  std::pair<int, int> Cursor() override {
    return {StubCursorRow(), StubCursorColumn()};
  }
  CursorShape Shape() override {
    switch (StubCursorShape()) {
      case 0:
        return CursorShape::Hidden;
      case 2:
        return CursorShape::Block;
      default:
        return CursorShape::Underline;
    }
  }
  int TakeWrites() override {
    const int draws = StubDraws();
    const int writes = draws - writesSeen_;
    writesSeen_ = draws;
    return writes;
  }
  // Each update carries the whole screen.
  int MostCellsPerWrite() override { return 0; }

 private:
  std::unique_ptr<PageScreenView> view_;
  int writesSeen_ = 0;
};

INSTANTIATE_TEST_SUITE_P(
    Web, ScreenViewContract,
    ::testing::Values(ScreenViewMaker{
        "PageScreenView",
        [](int width, int height) -> std::unique_ptr<ScreenViewRig> {
          return std::make_unique<PageScreenViewRig>(width, height);
        }}),
    NameOfScreenView);

}  // namespace
