// What every keyboard promises alike, and the prompts and the keyboard
// device rely on: keys typed ahead wait and come in order, a wait ends with
// a key, an interrupt while accepted, or the end of input; the type-ahead
// can be emptied; the keyboard device reads its characters from the same
// type-ahead; and the key prompt's path takes no memory. Each
// implementation's test gives a rig: the keyboard, and the means to type at
// it and to interrupt the process as the system would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/key.h"
#include "host/common/typed_characters.h"
#include "host/keyboard.h"
#include "support/console_input_there.h"

class KeyboardRig {
 public:
  virtual ~KeyboardRig() = default;
  virtual Keyboard& Keys() = 0;
  // The same keyboard as the keyboard device reads it.
  virtual TypedCharacters& Characters() = 0;
  // Typed at the console, all waiting once this returns: PC characters
  // and special keys, as the console sends them.
  virtual void Type(const std::vector<Key>& keys) = 0;
  // Typed only once the keyboard waits, at the test's next wait.
  virtual void TypeWhileWaiting(const std::vector<Key>& keys) = 0;
  // An interrupt sent to the process from outside while the keyboard
  // waits; then, once it has had its effect or none, `then` typed.
  virtual void InterruptWhileWaiting(const std::vector<Key>& then) = 0;
  // An interrupt sent now, before any wait.
  virtual void InterruptNow() = 0;
  // The console goes away (the terminal hangs up).
  virtual void EndInput() = 0;
};

struct KeyboardMaker {
  std::string name;
  // nullptr where the rig cannot be had (no console for a Windows program
  // under Wine without a terminal; none to be without on one).
  std::function<std::unique_ptr<KeyboardRig>(ConsoleInputThere)> make;
};

inline void PrintTo(const KeyboardMaker& maker, std::ostream* out) {
  *out << maker.name;
}

inline std::string NameOfKeyboard(
    const ::testing::TestParamInfo<KeyboardMaker>& info) {
  return info.param.name;
}

class KeyboardContract : public ::testing::TestWithParam<KeyboardMaker> {
 protected:
  void SetUp() override {
    if (!Make(ConsoleInputThere::Yes)) GTEST_SKIP() << "no console here";
  }
  bool Make(ConsoleInputThere console) {
    rig_.reset();
    rig_ = GetParam().make(console);
    return rig_ != nullptr;
  }
  KeyboardRig& Rig() { return *rig_; }
  Keyboard& Keys() { return rig_->Keys(); }

 private:
  std::unique_ptr<KeyboardRig> rig_;
};
