// The run in the page: nothing of the system to take or put back. A page
// has no signals, and a write to a closed stream is refused as it is.
#pragma once

#include "host/common/process_constants.h"
#include "host/process_host.h"
#include "host/web/page_screen_view.h"

class PageProcessHost : public ProcessHost {
 public:
  explicit PageProcessHost(const PageScreenView& screen) : screen_(screen) {}
  SystemVersion Version() override { return WrittenForVersion; }
  // Fails only when the screen's cells could not be had.
  bool SetUp() override { return screen_.Ready(); }
  bool SetUpWithoutTerminal() override { return true; }
  std::uint16_t LoadSegment() override { return CodeLoadSegment(); }
  SystemHelp Help() override {
    return {"\n", "The manual: README.md, In a web page."};
  }

 private:
  const PageScreenView& screen_;
};
