// The terminal on a real pseudo-terminal: raw mode taken, and everything put
// back exactly as it was found, by the normal path and by the handlers' path.
#include "host/posix/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace {

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Settings of the user's own, so that "as found" is not the default.
    termios mine{};
    tcgetattr(slave_, &mine);
    mine.c_cc[VERASE] = 8;
    mine.c_lflag &= ~ECHOE;
    mine.c_iflag |= IXANY;
    tcsetattr(slave_, TCSANOW, &mine);
    tcgetattr(slave_, &found_);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override { close(master_); }

  termios Now() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }
  // What the terminal was sent since the last call.
  std::string Sent() {
    std::string sent;
    char buffer[256];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 50) == 1) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      sent.append(buffer, static_cast<std::size_t>(n));
    }
    return sent;
  }

  int master_ = -1;
  int slave_ = -1;  // owned by the Terminal under test
  termios found_{};
};

TEST_F(TerminalOnPty, RawModeIsTakenAndPutBackAsFound) {
  Terminal terminal(dup(slave_));
  ASSERT_TRUE(terminal.EnterRawMode());
  EXPECT_TRUE(terminal.Taken());
  EXPECT_TRUE(SameSettings(terminal.Saved(), found_));
  EXPECT_EQ(terminal.Saved().c_cc[VERASE], 8);
  termios raw = Now();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(Sent(), "");

  terminal.Restore();
  EXPECT_FALSE(terminal.Taken());
  EXPECT_TRUE(SameSettings(Now(), found_));
  EXPECT_EQ(Sent(), "");  // nothing else was changed
  close(slave_);
}

// Each change registers its own undo; the handlers' form holds the undo of
// every change in force, in a fixed order, and goes out with the settings.
TEST_F(TerminalOnPty, EachChangeRegistersItsOwnUndo) {
  Terminal terminal(dup(slave_));
  ASSERT_TRUE(terminal.EnterRawMode());
  EXPECT_EQ(terminal.PendingUndo(), "");
  EXPECT_TRUE(terminal.NoteChange(TerminalChange::CursorShape, "<shape>"));
  EXPECT_TRUE(terminal.NoteChange(TerminalChange::ScrollingRegion, "<region>"));
  EXPECT_TRUE(terminal.NoteChange(TerminalChange::CursorVisibility, "<shown>"));
  EXPECT_EQ(terminal.PendingUndo(), "<region><shown><shape>");
  EXPECT_TRUE(terminal.NoteChange(TerminalChange::CursorShape, "<other>"));
  terminal.DropChange(TerminalChange::CursorVisibility);
  EXPECT_EQ(terminal.PendingUndo(), "<region><other>");
  // Too long for the fixed buffer: refused, the one before kept.
  EXPECT_FALSE(
      terminal.NoteChange(TerminalChange::CursorShape,
                          std::string(Terminal::MaxUndoBytes + 1, 'x')));
  EXPECT_EQ(terminal.PendingUndo(), "<region><other>");

  terminal.PutBackInHandler();  // a stop: all of it, the changes still held
  EXPECT_EQ(Sent(), "<region><other>");
  EXPECT_TRUE(SameSettings(Now(), found_));
  terminal.TakeAgainInHandler();
  EXPECT_EQ(terminal.PendingUndo(), "<region><other>");

  terminal.Restore();
  EXPECT_EQ(Sent(), "<region><other>");
  EXPECT_TRUE(SameSettings(Now(), found_));
  EXPECT_EQ(terminal.PendingUndo(), "");
  terminal.Restore();  // once only
  EXPECT_EQ(Sent(), "");
  close(slave_);
}

// Bytes typed before the terminal was taken went through the settings found;
// with ICRNL (and neither INLCR nor IGNCR) an Enter among them waits as a
// line feed, and the terminal tells how many such bytes there are.
TEST_F(TerminalOnPty, CountsTheBytesTypedAheadThroughTheCrToNlTranslation) {
  struct Case {
    const char* name;
    tcflag_t set, clear;
    std::size_t counted;
  };
  const Case cases[] = {
      {"ICRNL", ICRNL, INLCR | IGNCR, 5},
      {"no ICRNL", 0, ICRNL | INLCR | IGNCR, 0},
      {"ICRNL with INLCR", ICRNL | INLCR, IGNCR, 0},
      {"ICRNL with IGNCR", ICRNL | IGNCR, INLCR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    termios t = found_;
    t.c_iflag = (t.c_iflag | c.set) & ~c.clear;
    tcsetattr(slave_, TCSANOW, &t);
    ASSERT_EQ(write(master_, "abc\r\n", 5), 5);
    Terminal terminal(dup(slave_));
    // Cooked input is readable once a line is complete; give it that time.
    pollfd p{slave_, POLLIN, 0};
    poll(&p, 1, 1000);
    ASSERT_TRUE(terminal.EnterRawMode());
    EXPECT_EQ(terminal.TypedAheadWithEnterAsLineFeed(), c.counted);
    terminal.Restore();  // drops the bytes
    Sent();
  }
  tcsetattr(slave_, TCSANOW, &found_);
  close(slave_);
}

TEST_F(TerminalOnPty, HandlersPutBackAndTakeAgainWithoutLettingGo) {
  Terminal terminal(dup(slave_));
  ASSERT_TRUE(terminal.EnterRawMode());
  const termios raw = Now();
  terminal.PutBackInHandler();  // a stop
  EXPECT_TRUE(SameSettings(Now(), found_));
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(terminal.Taken());
  terminal.TakeAgainInHandler();  // continued
  EXPECT_TRUE(SameSettings(Now(), raw));
  EXPECT_EQ(Sent(), "");
  terminal.Restore();
  EXPECT_TRUE(SameSettings(Now(), found_));
  close(slave_);
}

TEST_F(TerminalOnPty, DestroyingTheTerminalPutsItBack) {
  {
    Terminal terminal(dup(slave_));
    ASSERT_TRUE(terminal.EnterRawMode());
  }
  EXPECT_TRUE(SameSettings(Now(), found_));
  close(slave_);
}

// A terminal that takes a few bytes at a time, and whose every other write
// is cut short by a signal before it takes any.
int choppyCalls = 0;
ssize_t ChoppyWrite(int fd, const void* bytes, std::size_t count) {
  if (++choppyCalls % 2 == 0) {
    errno = EINTR;
    return -1;
  }
  return write(fd, bytes, std::min<std::size_t>(count, 3));
}

TEST_F(TerminalOnPty, TheUndoIsWrittenWholeThroughShortWrites) {
  Terminal terminal(dup(slave_), ChoppyWrite);
  ASSERT_TRUE(terminal.EnterRawMode());
  ASSERT_TRUE(terminal.NoteChange(TerminalChange::ScrollingRegion, "<region>"));
  ASSERT_TRUE(terminal.NoteChange(TerminalChange::CursorShape, "<shape>"));
  terminal.PutBackInHandler();
  EXPECT_EQ(Sent(), "<region><shape>");
  terminal.TakeAgainInHandler();
  terminal.Restore();
  EXPECT_EQ(Sent(), "<region><shape>");
  EXPECT_TRUE(SameSettings(Now(), found_));
  close(slave_);
}

// The program's own fault while the terminal changes hands.
ssize_t FaultingWrite(int, const void*, std::size_t) { __builtin_trap(); }

// A fault's signal is not held while the terminal is put back: held, the
// system would end the process without the handler that puts it back.
TEST_F(TerminalOnPty, AFaultWhileTheTerminalIsPutBackReachesItsHandler) {
  EXPECT_EXIT(
      {
        struct sigaction handled {};
        handled.sa_handler = [](int) { _exit(7); };
        sigemptyset(&handled.sa_mask);
        for (int fault : {SIGILL, SIGTRAP}) sigaction(fault, &handled, nullptr);
        Terminal terminal(dup(slave_), FaultingWrite);
        terminal.EnterRawMode();
        terminal.NoteChange(TerminalChange::ScrollingRegion, "<region>");
        terminal.Restore();
      },
      ::testing::ExitedWithCode(7), "");
  close(slave_);
}

// A terminal that takes no output (nobody reads it, or its output is
// suspended): the normal way back gives up on the undo after its bound and
// still sets the settings found, as the handlers' way does.
TEST_F(TerminalOnPty, ATerminalThatTakesNoOutputIsStillPutBack) {
  EXPECT_EXIT(
      {
        // A restore that waits without end fails the test: it holds the
        // signals it could be ended with, so a watchdog kills it.
        const pid_t restoring = getpid();
        if (fork() == 0) {
          for (int fd = 0; fd < 3; ++fd) close(fd);
          for (int tenths = 0; tenths < 100; ++tenths) {
            if (getppid() != restoring) _exit(0);  // it ended by itself
            usleep(100 * 1000);
          }
          kill(restoring, SIGKILL);
          _exit(0);
        }
        Terminal terminal(dup(slave_));
        terminal.EnterRawMode();
        terminal.NoteChange(TerminalChange::ScrollingRegion, "<region>");
        tcflow(slave_, TCOOFF);
        terminal.Restore();
        _exit(SameSettings(Now(), found_) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  tcflow(slave_, TCOON);
  close(slave_);
}

TEST(Terminal, NotATerminalRefusesRawModeAndIsLeftAlone) {
  int fd = open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  Terminal terminal(fd);
  EXPECT_TRUE(terminal.Present());
  EXPECT_FALSE(terminal.EnterRawMode());
  EXPECT_FALSE(terminal.Taken());
  terminal.Restore();
  terminal.PutBackInHandler();
  terminal.TakeAgainInHandler();
}

TEST(Terminal, WithoutATerminalEverythingDoesNothing) {
  Terminal terminal(-1);
  EXPECT_FALSE(terminal.Present());
  EXPECT_TRUE(terminal.EnterRawMode());
  EXPECT_FALSE(terminal.Taken());
  terminal.Restore();
}

}  // namespace
