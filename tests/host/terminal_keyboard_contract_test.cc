// The keyboard's contract on this system: the terminal keyboard on a
// pseudo-terminal in raw mode, typed at from its other side; interrupts
// are SIGINT, noted as the process's handler notes it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/common/cp437.h"
#include "host/posix/terminal.h"
#include "host/posix/terminal_events.h"
#include "host/posix/terminal_keyboard.h"
#include "support/keyboard_contract.h"
#include "support/pty_screen.h"
#include "support/utf8.h"

namespace {

// The bytes a terminal sends for `keys`.
std::string BytesOf(const std::vector<Key>& keys) {
  std::string bytes;
  for (const Key& key : keys) {
    if (key == Key::Special(SpecialKey::Left)) {
      bytes += "\x1b[D";
    } else if (key.code < 0x80) {
      bytes += static_cast<char>(key.code);  // control characters as such
    } else {
      AppendUtf8(bytes, Cp437ToUnicode(static_cast<unsigned char>(key.code)));
    }
  }
  return bytes;
}

// Waits, in a child, until this process waits for input; false after 5 s.
bool ParentWaitsForInput() {
  for (int tries = 0; tries < 5000; ++tries) {
    if (WaitsForInput(getppid())) return true;
    usleep(1000);
  }
  return false;
}

class TerminalKeyboardRig : public KeyboardRig {
 public:
  explicit TerminalKeyboardRig(ConsoleInputThere console) {
    struct sigaction noting {};
    noting.sa_handler = [](int) { NoteInterrupt(); };
    noting.sa_flags = SA_RESTART;
    sigaction(SIGINT, &noting, &previous_);
    TakeInterrupt();
    if (console == ConsoleInputThere::No) {
      terminal_ = std::make_unique<Terminal>(-1);
    } else {
      int slave = -1;
      EXPECT_EQ(openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
      slave_ = slave;
      terminal_ = std::make_unique<Terminal>(slave);
      EXPECT_TRUE(terminal_->EnterRawMode());
    }
    keyboard_ = std::make_unique<TerminalKeyboard>(*terminal_);
  }
  ~TerminalKeyboardRig() override {
    for (pid_t child : children_) waitpid(child, nullptr, 0);
    keyboard_.reset();
    terminal_.reset();
    if (master_ >= 0) close(master_);
    sigaction(SIGINT, &previous_, nullptr);
    TakeInterrupt();
  }
  Keyboard& Keys() override { return *keyboard_; }
  TypedCharacters& Characters() override { return *keyboard_; }

  // Written, then waited for until the terminal holds every byte.
  void Type(const std::vector<Key>& keys) override {
    const std::string bytes = BytesOf(keys);
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    for (int tries = 0; tries < 5000; ++tries) {
      int held = 0;
      if (ioctl(slave_, FIONREAD, &held) == 0 &&
          held >= static_cast<int>(bytes.size()))
        return;
      usleep(1000);
    }
    ADD_FAILURE() << "the terminal never held what was typed";
  }
  void TypeWhileWaiting(const std::vector<Key>& keys) override {
    const std::string bytes = BytesOf(keys);
    InChild([this, bytes] {
      return ParentWaitsForInput() &&
             write(master_, bytes.data(), bytes.size()) ==
                 static_cast<ssize_t>(bytes.size());
    });
  }
  // Whether the interrupt had no effect shows only in time: it is given
  // a while before the keys come.
  void InterruptWhileWaiting(const std::vector<Key>& then) override {
    const std::string bytes = BytesOf(then);
    InChild([this, bytes] {
      if (!ParentWaitsForInput() || kill(getppid(), SIGINT) != 0) return false;
      if (bytes.empty()) return true;
      usleep(50000);
      return ParentWaitsForInput() &&
             write(master_, bytes.data(), bytes.size()) ==
                 static_cast<ssize_t>(bytes.size());
    });
  }
  void InterruptNow() override { raise(SIGINT); }
  void EndInput() override {
    close(master_);
    master_ = -1;
  }

 private:
  template <typename Work>
  void InChild(Work work) {
    pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    children_.push_back(child);
  }

  struct sigaction previous_ {};
  int master_ = -1;
  int slave_ = -1;  // owned by the terminal
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::vector<pid_t> children_;
};

INSTANTIATE_TEST_SUITE_P(
    Posix, KeyboardContract,
    ::testing::Values(KeyboardMaker{
        "TerminalKeyboard",
        [](ConsoleInputThere console) -> std::unique_ptr<KeyboardRig> {
          return std::make_unique<TerminalKeyboardRig>(console);
        }}),
    NameOfKeyboard);

}  // namespace
