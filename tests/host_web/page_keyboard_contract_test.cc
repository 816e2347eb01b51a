// The keyboard's contract on the page: key events queued in the page's
// console as the browser names them, decoded by the web host's table.
#include <memory>

#include "host/web/page_keyboard.h"
#include "host_web/page_stub.h"
#include "support/keyboard_contract.h"

namespace {

class PageKeyboardRig : public KeyboardRig {
 public:
  // The member keyboard_ is constructed before this body makes the page, so its constructor cannot
  // rely on this rig's page.
  explicit PageKeyboardRig(ConsoleInputThere console) {
    StubPageOptions options;
    // A page without a display stands for a missing console input.
    if (console == ConsoleInputThere::No) options.width = options.height = 0;
    MakeStubPage(options);
  }
  ~PageKeyboardRig() override {
    // Checked as each rig goes away, so every contract test is held to it. EXPECT is needed here,
    // since ASSERT returns a value-less failure that a destructor does not allow.
    EXPECT_EQ(StubVainWaits(), 0) << "the keyboard waited with nothing to come";
  }
  Keyboard& Keys() override { return keyboard_; }
  TypedCharacters& Characters() override { return keyboard_; }
  void Type(const std::vector<Key>& keys) override { StubType(keys); }
  void TypeWhileWaiting(const std::vector<Key>& keys) override {
    StubTypeAtNextWait(keys);
  }
  void InterruptWhileWaiting(const std::vector<Key>& then) override {
    StubInterruptAtNextWait(then);
  }
  void InterruptNow() override { StubInterruptNow(); }
  void EndInput() override { StubEndInput(); }

 private:
  PageKeyboard keyboard_;
};

INSTANTIATE_TEST_SUITE_P(
    Web, KeyboardContract,
    ::testing::Values(KeyboardMaker{
        "PageKeyboard",
        [](ConsoleInputThere console) -> std::unique_ptr<KeyboardRig> {
          // Each call makes a new rig and with it a new page.
          return std::make_unique<PageKeyboardRig>(console);
        }}),
    NameOfKeyboard);

}  // namespace
