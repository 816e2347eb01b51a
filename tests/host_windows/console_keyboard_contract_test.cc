// The keyboard's contract on Windows, over the fake of the console's input
// events: Wine gives a program run by the tests no console to type at.
#include <windows.h>

#include <memory>
#include <vector>

#include "host/common/cp437.h"
#include "host/windows/console_keyboard.h"
#include "host_windows/fake_console_input.h"
#include "support/keyboard_contract.h"

namespace {

// The events the console gives for `keys`.
std::vector<ConsoleEvent> EventsOf(const std::vector<Key>& keys) {
  std::vector<ConsoleEvent> events;
  for (const Key& key : keys) {
    ConsoleEvent event;
    event.kind = ConsoleEvent::Kind::Key;
    if (key == Key::Special(SpecialKey::Left)) {
      event.key = ConsoleKeyEvent{true, 1, VK_LEFT, 0, 0};
    } else {
      const char32_t c =
          key.code < 0x80
              ? key.code
              : Cp437ToUnicode(static_cast<unsigned char>(key.code));
      event.key = ConsoleKeyEvent{true, 1, 0, static_cast<wchar_t>(c), 0};
    }
    events.push_back(event);
  }
  return events;
}

class ConsoleKeyboardRig : public KeyboardRig {
 public:
  explicit ConsoleKeyboardRig(ConsoleInputThere console) {
    input_.present = console == ConsoleInputThere::Yes;
  }
  Keyboard& Keys() override { return keyboard_; }
  TypedCharacters& Characters() override { return keyboard_; }
  void Type(const std::vector<Key>& keys) override {
    for (const ConsoleEvent& event : EventsOf(keys))
      input_.waiting.push_back(event);
  }
  void TypeWhileWaiting(const std::vector<Key>& keys) override {
    input_.wakes.push_back(ConsoleInput::Wake::Input);
    input_.arrivals.push_back(EventsOf(keys));
  }
  void InterruptWhileWaiting(const std::vector<Key>& then) override {
    input_.wakes.push_back(ConsoleInput::Wake::Interrupt);
    if (!then.empty()) TypeWhileWaiting(then);
  }
  void InterruptNow() override { input_.interruptNoted = true; }
  void EndInput() override { input_.present = false; }

 private:
  FakeConsoleInput input_;
  ConsoleKeyboard keyboard_{input_};
};

INSTANTIATE_TEST_SUITE_P(
    Windows, KeyboardContract,
    ::testing::Values(KeyboardMaker{
        "ConsoleKeyboardOverFakeInput",
        [](ConsoleInputThere console) -> std::unique_ptr<KeyboardRig> {
          return std::make_unique<ConsoleKeyboardRig>(console);
        }}),
    NameOfKeyboard);

}  // namespace
