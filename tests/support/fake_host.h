// Small fakes of the host for unit tests of the logic above it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "host/host.h"

// A test whose keyboard ran out of keys: it would have waited forever.
struct ProcessExited {
  int code;
};

class FakeStreams : public StandardStreams {
 public:
  bool inputIsConsole = false;
  bool outputIsConsole = false;
  std::string input;  // what standard input delivers, byte by byte
  std::size_t inputRead = 0;
  std::string output;  // everything written to standard output
  int outputWrites = 0;
  bool outputRefused = false;  // every write to standard output fails
  std::string error;           // everything written to standard error

  bool InputIsConsole() override { return inputIsConsole; }
  bool OutputIsConsole() override { return outputIsConsole; }
  std::optional<HostFileIdentity> outputIdentity;
  std::optional<HostFileIdentity> OutputIdentity() override {
    return outputIdentity;
  }
  int ReadInputByte() override {
    if (inputRead >= input.size()) return -1;
    return static_cast<unsigned char>(input[inputRead++]);
  }
  // Bytes standard output takes before it refuses (a full disk).
  std::size_t outputRoom = SIZE_MAX;
  bool WriteOutput(std::string_view bytes) override {
    ++outputWrites;
    if (outputRefused) return false;
    const std::size_t n = std::min(bytes.size(), outputRoom);
    output.append(bytes.substr(0, n));
    outputRoom -= n;
    return n == bytes.size();
  }
  void WriteError(std::string_view bytes) override { error.append(bytes); }
};

// A display that shows nothing.
class NullScreenView : public ScreenView {
 public:
  int width = 80;
  int height = 25;
  bool HasDisplay() override { return true; }
  int Width() override { return width; }
  int Height() override { return height; }
  void PutCells(int, int, std::string_view) override {}
  void BlankRows(int, int) override {}
  void ScrollTextView() override {}
  void PlaceCursor(int, int) override {}
  void SetCursorShape(CursorShape) override {}
  void Flush() override {}
  void Restore() override {}
};

// A scripted keyboard. Keys queued together count as typed ahead (all
// waiting at once, as a paste); TypeSeparately queues keys that each arrive
// only after the one before was taken, as with normal typing.
class FakeKeyboard : public Keyboard {
 public:
  std::deque<KeyWait> keys;
  bool interruptsAccepted = false;
  std::size_t keysRead = 0;
  // Counts of keys read at which no key is waiting yet.
  std::set<std::size_t> gaps;
  // Called as each key is read (to look at the screen while a key is
  // awaited).
  std::function<void()> onRead;

  bool KeyWaiting() override {
    return !keys.empty() && gaps.count(keysRead) == 0;
  }
  KeyWait ReadKey() override {
    if (onRead) onRead();
    if (keys.empty()) throw ProcessExited{-2};  // a test waited forever
    KeyWait wait = keys.front();
    keys.pop_front();
    ++keysRead;
    return wait;
  }
  void EmptyTypeAhead() override { keys.clear(); }
  void AcceptInterrupts(bool on) override { interruptsAccepted = on; }
  void Type(const std::string& text) {
    for (char c : text) Press(Key::Char(static_cast<unsigned char>(c)));
  }
  void Press(Key key) { keys.push_back(KeyWait{KeyWaitEnd::Key, key}); }
  // An interrupt from outside, and the end of all keys.
  void Interrupt() { keys.push_back(KeyWait{KeyWaitEnd::Interrupt, {}}); }
  void EndInput() { keys.push_back(KeyWait{KeyWaitEnd::InputEnded, {}}); }
  void TypeSeparately(const std::string& text) {
    for (char c : text)
      PressSeparately(Key::Char(static_cast<unsigned char>(c)));
  }
  void PressSeparately(Key key) {
    gaps.insert(keysRead + keys.size());
    Press(key);
  }
};

class FakeProcess : public ProcessHost {
 public:
  SystemVersion version{5, 0};
  bool setUpFails = false;
  bool setUpDone = false;  // SetUp was called
  bool setUpWithoutTerminalDone = false;
  std::uint16_t segment = 0x0A3C;
  SystemVersion Version() override { return version; }
  bool SetUp() override {
    setUpDone = true;
    return !setUpFails;
  }
  bool SetUpWithoutTerminal() override {
    setUpWithoutTerminalDone = true;
    return !setUpFails;
  }
  std::uint16_t LoadSegment() override { return segment; }
  SystemHelp Help() override { return {"\n", "The manual: man wadextract."}; }
};
