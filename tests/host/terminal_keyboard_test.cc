// The terminal keyboard on a real pseudo-terminal in raw mode, in what is
// its own (the keyboard contract holds what every keyboard promises):
// sequences cut in pieces and the Esc wait, an unfinished sequence emptied,
// what was typed before the terminal was taken, a resize inside a wait, and
// the keyboard device at a hang-up.
#include "host/posix/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "host/posix_files/posix_file_host.h"
#include "host/posix/terminal_events.h"
#include "support/temp_dir.h"

namespace {

struct Pty {
  // `typedBefore` is typed while the terminal still has its own (cooked)
  // settings; `redraw` is the keyboard's redraw callback; `number`, if not
  // -1, the descriptor number the terminal gets.
  explicit Pty(const std::string& typedBefore = "",
               std::function<void()> redraw = {}, int number = -1) {
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    if (number >= 0) {
      EXPECT_EQ(dup2(slave, number), number);
      close(slave);
      slave = number;
    }
    terminal = std::make_unique<Terminal>(slave);
    if (!typedBefore.empty()) {
      Type(typedBefore);
      pollfd ready{slave, POLLIN, 0};
      poll(&ready, 1, 1000);  // the line is complete, so readable
    }
    EXPECT_TRUE(terminal->EnterRawMode());
    keyboard = std::make_unique<TerminalKeyboard>(*terminal, std::move(redraw));
  }
  ~Pty() {
    keyboard.reset();
    terminal.reset();
    if (master >= 0) close(master);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // Types `bytes` from another process after a while, so that the keyboard
  // is already waiting when they come.
  pid_t TypeLater(const std::string& bytes, int ms) {
    pid_t child = fork();
    if (child == 0) {
      usleep(static_cast<useconds_t>(ms) * 1000);
      if (write(master, bytes.data(), bytes.size()) < 0) _exit(1);
      _exit(0);
    }
    return child;
  }

  int master = -1;
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<TerminalKeyboard> keyboard;
};

TEST(TerminalKeyboard, ALoneEscIsTheEscKeyWithoutAnotherByte) {
  Pty pty;
  pty.Type("\x1b");
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char(27));
}

TEST(TerminalKeyboard, ASequenceArrivingInTwoPiecesIsOneKey) {
  Pty pty;
  pty.Type("\x1b[1;");
  pid_t child = pty.TypeLater("5C", 10);
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Special(SpecialKey::CtrlRight));
  waitpid(child, nullptr, 0);
}

// SIGINT noted as the process's handler notes it, for one test.
class InterruptNoted {
 public:
  InterruptNoted() {
    struct sigaction action {};
    action.sa_handler = [](int) { NoteInterrupt(); };
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptNoted() {
    sigaction(SIGINT, &previous_, nullptr);
    TakeInterrupt();
  }

 private:
  struct sigaction previous_ {};
};

// Sends SIGINT to this process from another one after a while.
pid_t InterruptLater(int ms) {
  pid_t child = fork();
  if (child == 0) {
    usleep(static_cast<useconds_t>(ms) * 1000);
    kill(getppid(), SIGINT);
    _exit(0);
  }
  return child;
}

// A process started with many descriptors open gets a terminal numbered
// past what a set of select holds: its waits still end for a key and for an
// interrupt.
TEST(TerminalKeyboard, ATerminalNumberedPastSelectsSetsStillWaits) {
  constexpr int Number = FD_SETSIZE + 8;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= Number) {
    GTEST_SKIP() << "no descriptor numbered " << Number << " may be had";
  }
  rlimit raised = limit;
  raised.rlim_cur = std::max<rlim_t>(limit.rlim_cur, Number + 1);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  {
    Pty pty("", {}, Number);
    InterruptNoted noted;
    pid_t typist = pty.TypeLater("k", 50);
    EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char('k'));
    waitpid(typist, nullptr, 0);
    pty.keyboard->AcceptInterrupts(true);
    pid_t interrupter = InterruptLater(100);
    EXPECT_EQ(pty.keyboard->ReadKey().end, KeyWaitEnd::Interrupt);
    waitpid(interrupter, nullptr, 0);
  }
  setrlimit(RLIMIT_NOFILE, &limit);
}

// A paste longer than one read of the terminal: the rest waits there and
// comes with the next look, sequences across the reads' ends included.
TEST(TerminalKeyboard, ALongPasteComesWholeAndInOrder) {
  Pty pty;
  std::string pasted;
  std::vector<Key> expected;
  for (int i = 0; i < 200; ++i) {
    pasted += "abc\x1b[Dxy";
    for (char c : std::string("abc")) expected.push_back(Key::Char(c));
    expected.push_back(Key::Special(SpecialKey::Left));
    expected.push_back(Key::Char('x'));
    expected.push_back(Key::Char('y'));
  }
  pty.Type(pasted);
  std::vector<Key> keys;
  while (keys.size() < expected.size()) {
    KeyWait wait = pty.keyboard->ReadKey();
    ASSERT_EQ(wait.end, KeyWaitEnd::Key);
    keys.push_back(wait.key);
  }
  EXPECT_EQ(keys, expected);
  EXPECT_FALSE(pty.keyboard->KeyWaiting());
}

TEST(TerminalKeyboard, EmptyTypeAheadDropsWhatWasTyped) {
  Pty pty;
  pty.Type("abc\x1b[");
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char('a'));
  pty.keyboard->EmptyTypeAhead();
  pty.Type("d");
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char('d'));
}

// Typed while the terminal's own settings turned Enter into a line feed:
// those line feeds are Enter; one typed once the terminal is raw is Ctrl-J.
TEST(TerminalKeyboard, ALineFeedTypedAheadThroughCookedSettingsIsEnter) {
  Pty pty("ab\r");
  pty.Type("\n");
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char('a'));
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char('b'));
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char(13));
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char(10));
}

// The next key once one is waiting, waited for up to a second; nothing when
// none comes.
std::optional<Key> NextKey(TerminalKeyboard& keyboard) {
  for (int tries = 0; tries < 100; ++tries) {
    if (keyboard.KeyWaiting()) return keyboard.ReadKey().key;
    usleep(10000);
  }
  return std::nullopt;
}

// Among the bytes waiting when the terminal is taken, an Esc is the Esc key,
// not the start of an Alt key; ESC [ and ESC O still begin a sequence.
// (Typed once the terminal is taken, Esc and x at once are Alt.)
TEST(TerminalKeyboard, AnEscTypedAheadIsTheEscKey) {
  const Key Esc = Key::Char(27);
  const Key Enter = Key::Char(13);
  const Key Alt = Key::Special(SpecialKey::Alt);
  struct Case {
    const char* name;
    std::string typedAhead;
    std::string typedLater;  // at once after the terminal was taken
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"Esc, then characters",
       "ju\x1bW.\r",
       "",
       {Key::Char('j'), Key::Char('u'), Esc, Key::Char('W'), Key::Char('.'),
        Enter}},
      {"Esc, then a UTF-8 character",
       "\x1b\xc3\xa9\r",
       "",
       {Esc, Key::Char(0x82), Enter}},
      {"two Escs", "\x1b\x1bx\r", "", {Esc, Esc, Key::Char('x'), Enter}},
      {"ESC [ still begins a sequence",
       "a\x1b[D\r",
       "",
       {Key::Char('a'), Key::Special(SpecialKey::Left), Enter}},
      {"ESC O still begins a sequence",
       "\x1bOD\r",
       "",
       {Key::Special(SpecialKey::Left), Enter}},
      {"the last byte typed ahead, a key after it",
       "a\r\x1b",
       "x",
       {Key::Char('a'), Enter, Esc, Key::Char('x')}},
      {"typed once the terminal is taken",
       "a\r",
       "\x1bx",
       {Key::Char('a'), Enter, Alt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty(c.typedAhead);
    if (!c.typedLater.empty()) pty.Type(c.typedLater);
    std::vector<Key> keys;
    while (std::optional<Key> key = NextKey(*pty.keyboard))
      keys.push_back(*key);
    EXPECT_EQ(keys, c.keys);
  }
}

// SIGWINCH noted as the process's handler notes it, for one test.
class ResizeNoted {
 public:
  ResizeNoted() {
    TakeRedraw();
    struct sigaction action {};
    action.sa_handler = [](int) { NoteRedraw(); };
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &previous_);
  }
  ~ResizeNoted() {
    sigaction(SIGWINCH, &previous_, nullptr);
    TakeRedraw();
  }

 private:
  struct sigaction previous_ {};
};

// A resize redraws the screen inside the wait, which goes on to the key;
// also one that came just before the wait began. The redraw types the key,
// so the key comes only after the redraw.
TEST(TerminalKeyboard, AResizeRedrawsInsideTheWaitAndTheWaitGoesOn) {
  ResizeNoted noted;
  int redraws = 0;
  Pty* typed = nullptr;
  const char* keyAfterRedraw = "y";
  Pty pty("", [&] {
    ++redraws;
    TakeRedraw();
    typed->Type(keyAfterRedraw);
  });
  typed = &pty;
  pid_t resizer = fork();
  if (resizer == 0) {
    kill(getppid(), SIGWINCH);
    _exit(0);
  }
  EXPECT_EQ(pty.keyboard->ReadKey(),
            (KeyWait{KeyWaitEnd::Key, Key::Char('y')}));
  EXPECT_EQ(redraws, 1);
  waitpid(resizer, nullptr, 0);

  keyAfterRedraw = "z";
  raise(SIGWINCH);  // noted between two waits
  EXPECT_EQ(pty.keyboard->ReadKey().key, Key::Char('z'));
  EXPECT_EQ(redraws, 2);
}

// KYBD: through the file layer, over the keyboard of the prompts.
struct KeyboardDevice {
  KeyboardDevice() : host(dir.path(), {}, pty.keyboard.get()), table(host) {
    table.OpenForTextInput("kybd:", 2);
  }
  ~KeyboardDevice() { table.CloseAllFiles(); }
  // The bytes of the next fill of the text buffer; "" at the end of input.
  std::string Fill() {
    if (!table.FillTextBuffer(2)) return "";
    TextInputBuffer& text = table.TextBufferOf(2);
    return std::string(text.bytes, text.valid);
  }
  Pty pty;
  TempDir dir;
  PosixFileHost host;
  FileTable table;
};

// On this host the device's read at a hang-up is the end of its data.
TEST(TerminalKeyboard, TheDevicesReadEndsAtAHangUp) {
  KeyboardDevice device;
  device.pty.Type("k");
  EXPECT_EQ(device.Fill(), "k");
  close(device.pty.master);
  device.pty.master = -1;
  EXPECT_EQ(device.Fill(), "") << "the end of input";
}

}  // namespace
