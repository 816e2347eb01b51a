// The keyboard's contract on Windows: over the fake of the console's input
// events, and on the console itself where there is one (under Wine, only on
// a terminal: windows.host_windows.console runs these cases so).
#include <windows.h>

#include <memory>
#include <thread>
#include <vector>

#include "host/common/cp437.h"
#include "host/windows/console_control.h"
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

// The console's own input, as the keyboard sees it, but for its end: a
// console does not go away while the tests run on it.
class EndableConsoleInput : public ConsoleInput {
 public:
  SystemConsoleInput system;
  bool ended = false;

  bool Present() const override { return system.Present(); }
  Wake Wait(int timeoutMs) override {
    return ended ? Wake::Gone : system.Wait(timeoutMs);
  }
  std::size_t TakeWaiting(ConsoleEvent* events, std::size_t most) override {
    return system.TakeWaiting(events, most);
  }
  void Discard() override { system.Discard(); }
  bool TakeBreak() override { return system.TakeBreak(); }
  void DropInterrupt() override { system.DropInterrupt(); }
};

// Keys written into the console's input as typed; interrupts noted as the
// console's control handler notes them.
class SystemConsoleRig : public KeyboardRig {
 public:
  static std::unique_ptr<KeyboardRig> Make(ConsoleInputThere console) {
    if (console == ConsoleInputThere::No) return nullptr;
    auto rig = std::unique_ptr<SystemConsoleRig>(new SystemConsoleRig);
    if (!rig->input_.Present()) return nullptr;
    return rig;
  }
  ~SystemConsoleRig() override {
    if (typist_.joinable()) typist_.join();
    RemoveConsoleControl();
  }
  Keyboard& Keys() override { return keyboard_; }
  TypedCharacters& Characters() override { return keyboard_; }
  void Type(const std::vector<Key>& keys) override {
    std::vector<INPUT_RECORD> records;
    for (const ConsoleEvent& event : EventsOf(keys)) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = TRUE;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode = event.key.virtualKey;
      record.Event.KeyEvent.uChar.UnicodeChar = event.key.character;
      records.push_back(record);
    }
    DWORD written = 0;
    EXPECT_TRUE(WriteConsoleInputW(input_.system.Handle(), records.data(),
                                   static_cast<DWORD>(records.size()),
                                   &written));
    EXPECT_EQ(written, records.size());
  }
  // The console holds what is typed until the wait, as it would hold what a
  // user types meanwhile.
  void TypeWhileWaiting(const std::vector<Key>& keys) override { Type(keys); }
  // The keys come only once the keyboard has taken the interrupt: the typist
  // looks whether the event is still set, and sets it again when it was.
  void InterruptWhileWaiting(const std::vector<Key>& then) override {
    SetEvent(InterruptEvent());
    if (then.empty()) return;
    typist_ = std::thread([this, then] {
      while (WaitForSingleObject(InterruptEvent(), 0) == WAIT_OBJECT_0) {
        SetEvent(InterruptEvent());
        Sleep(1);
      }
      Type(then);
    });
  }
  void InterruptNow() override { SetEvent(InterruptEvent()); }
  void EndInput() override { input_.ended = true; }

 private:
  SystemConsoleRig() {
    EXPECT_TRUE(InstallConsoleControl({}));
    input_.Discard();
  }

  EndableConsoleInput input_;
  ConsoleKeyboard keyboard_{input_};
  std::thread typist_;
};

INSTANTIATE_TEST_SUITE_P(
    Windows, KeyboardContract,
    ::testing::Values(
        KeyboardMaker{
            "ConsoleKeyboardOverFakeInput",
            [](ConsoleInputThere console) -> std::unique_ptr<KeyboardRig> {
              return std::make_unique<ConsoleKeyboardRig>(console);
            }},
        KeyboardMaker{"SystemConsole", SystemConsoleRig::Make}),
    NameOfKeyboard);

}  // namespace
