// Signals from outside, on a real terminal: whatever ends or stops the
// program, the terminal is put back exactly as it was found; an interrupt
// outside a prompt changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace {

// The terminal's settings as one line, in the manner of `stty -g`.
std::string Settings(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return "no terminal";
  std::ostringstream line;
  line << std::hex << t.c_iflag << ":" << t.c_oflag << ":" << t.c_cflag << ":"
       << t.c_lflag;
  for (cc_t c : t.c_cc) line << ":" << static_cast<unsigned>(c);
  return line.str();
}

// The terminal in the child, also where standard input and output are
// redirected.
constexpr int TheTerminal = 2;

// Runs in the child before the program starts: settings of the user's own
// (so that "as found" is not merely the default), written down, and no core
// files from the signals that would leave one.
void SetUpTheUsersTerminal(const std::string& record) {
  termios t{};
  tcgetattr(TheTerminal, &t);
  t.c_cc[VERASE] = 8;
  t.c_cc[VKILL] = 21;
  t.c_lflag &= ~ECHOE;
  t.c_iflag |= IXANY;
  tcsetattr(TheTerminal, TCSANOW, &t);
  std::ofstream(record) << Settings(TheTerminal);
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// How the program is started: alone, as the terminal's first process (its
// process group then has no parent in its session, and the system drops
// stop signals sent to it), or as a shell starts a job.
enum class Start { Alone, Foreground, Background };

// What the shell wrote before a job started in the background.
const std::string ShellLine = "$ wadextract &";

// Runs in the child before the program starts, as a shell does for a job:
// the program goes on in a process group of its own, with this process
// (the session's leader) waiting for it and ending as it ends. In the
// foreground, the group is the terminal's; in the background it is not,
// until SIGUSR1 asks this process to bring it to the foreground, as `fg`
// does.
void RunAsAJob(const std::string& pidFile, Start start) {
  sigset_t waited, previous;
  sigemptyset(&waited);
  sigaddset(&waited, SIGUSR1);
  sigaddset(&waited, SIGCHLD);
  sigprocmask(SIG_BLOCK, &waited, &previous);
  if (start == Start::Background) {
    const std::string line = ShellLine + "\n";
    if (write(TheTerminal, line.data(), line.size()) < 0) _exit(124);
  }
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (start == Start::Foreground) {
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(TheTerminal, getpid());
      signal(SIGTTOU, SIG_DFL);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return;  // on to the program
  }
  setpgid(job, job);
  std::ofstream(pidFile) << job;
  int status = 0;
  for (;;) {
    int signal = 0;
    sigwait(&waited, &signal);
    if (signal == SIGUSR1) {
      tcsetpgrp(TheTerminal, job);
      kill(-job, SIGCONT);
    } else if (waitpid(job, &status, WNOHANG) == job) {
      break;
    }
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// The program on a pseudo-terminal, with the terminal's settings from
// before the start and a hold on the terminal to read them afterwards.
class ProgramOnTerminal {
 public:
  explicit ProgramOnTerminal(const std::string& directory,
                             Start start = Start::Alone,
                             PtyOptions options = {})
      : asAJob_(start != Start::Alone),
        screen_(directory, Options(start, std::move(options))) {
    slave_ = open(ptsname(screen_.MasterFd()), O_RDWR | O_NOCTTY);
    // Written by the child before the program starts.
    screen_.WaitFor([&] {
      std::ifstream(record_.Path("before")) >> before_;
      if (asAJob_) std::ifstream(record_.Path("pid")) >> pid_;
      return !before_.empty() && (!asAJob_ || pid_ > 0);
    });
    if (!asAJob_) pid_ = screen_.Pid();
  }
  ~ProgramOnTerminal() {
    if (asAJob_ && pid_ > 0) kill(pid_, SIGKILL);
    if (slave_ >= 0) close(slave_);
  }
  PtyScreen& screen() { return screen_; }
  pid_t pid() const { return pid_; }
  const std::string& before() const { return before_; }
  std::string now() const { return Settings(slave_); }
  bool Raw() const {
    termios t{};
    tcgetattr(slave_, &t);
    return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0;
  }
  // The terminal stops taking the program's output, as a window that
  // nobody reads would, and takes it again.
  void SuspendOutput() const { tcflow(slave_, TCOOFF); }
  void ResumeOutput() const { tcflow(slave_, TCOON); }

 private:
  PtyOptions Options(Start start, PtyOptions options) {
    std::string record = record_.Path("before");
    std::string pidFile = record_.Path("pid");
    options.before = [record, pidFile, start] {
      SetUpTheUsersTerminal(record);
      if (start != Start::Alone) RunAsAJob(pidFile, start);
    };
    return options;
  }
  bool asAJob_;
  TempDir record_;
  PtyScreen screen_;
  std::string before_;
  pid_t pid_ = -1;
  int slave_ = -1;
};

bool WaitForState(PtyScreen& screen, pid_t pid, char state) {
  return screen.WaitFor([&] { return ProcessState(pid) == state; });
}

// Whether the last scrolling region the program set is the whole window.
bool RegionIsWholeWindow(const std::string& output) {
  static const std::regex region("\x1b\\[[0-9;]*r");
  std::string last;
  for (std::sregex_iterator it(output.begin(), output.end(), region), end;
       it != end; ++it) {
    last = it->str();
  }
  return last.empty() || last == "\x1b[r";
}

// Every signal whose default action ends the process, as this system
// defines them.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {
      SIGTERM,   SIGHUP,  SIGQUIT,   SIGSEGV, SIGBUS,  SIGFPE, SIGABRT, SIGUSR1,
      SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS, SIGTRAP,
#ifdef SIGPOLL
      SIGPOLL,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
  };
#ifdef SIGRTMIN
  for (int signal : {SIGRTMIN, SIGRTMIN + 1, (SIGRTMIN + SIGRTMAX) / 2,
                     SIGRTMAX - 1, SIGRTMAX}) {
    signals.push_back(signal);
  }
#endif
  return signals;
}

TEST(Signals, EndedFromOutsideAtAPromptTheTerminalIsPutBack) {
  for (int signal : EndingSignals()) {
    SCOPED_TRACE(std::to_string(signal) + " " + strsignal(signal));
    TempDir dir;
    ProgramOnTerminal program(dir.path());
    PtyScreen& screen = program.screen();
    ASSERT_TRUE(screen.WaitForText("extract from:"));
    ASSERT_TRUE(program.Raw());
    ASSERT_FALSE(RegionIsWholeWindow(screen.Output()));
    kill(screen.Pid(), signal);
    EXPECT_EQ(screen.WaitExit(), -1);
    EXPECT_EQ(screen.TermSignal(), signal);
    EXPECT_EQ(program.now(), program.before());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_TRUE(RegionIsWholeWindow(screen.Output()));
    // What the program wrote stays on the screen.
    EXPECT_EQ(screen.Row(1), "Enter the Name of the WAD file to extract from:");
  }
}

// A stop or a continue that comes while the ending handler waits for a
// terminal that takes no output is held until the end: it cannot take the
// terminal again and leave it raw.
TEST(Signals, AStopOrContinueDuringAnEndLeavesTheTerminalPutBack) {
  for (int second : {SIGTSTP, SIGCONT}) {
    SCOPED_TRACE(strsignal(second));
    TempDir dir;
    ProgramOnTerminal program(dir.path());
    PtyScreen& screen = program.screen();
    ASSERT_TRUE(screen.WaitForText("extract from:"));
    ASSERT_TRUE(program.Raw());
    program.SuspendOutput();
    kill(screen.Pid(), SIGTERM);
    usleep(200 * 1000);  // the handler now waits to write the undo
    kill(screen.Pid(), second);
    EXPECT_EQ(screen.WaitExit(), -1);
    EXPECT_EQ(screen.TermSignal(), SIGTERM);
    EXPECT_EQ(program.now(), program.before());
    program.ResumeOutput();
  }
}

// Signals that end nothing at a prompt: a closed pipe and the file-size
// limit are met as refused writes, which the program reports or ignores.
TEST(Signals, ThePipeAndFileSizeSignalsDoNotEndTheRun) {
  TempDir dir;
  ProgramOnTerminal program(dir.path());
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  kill(screen.Pid(), SIGPIPE);
  kill(screen.Pid(), SIGXFSZ);
  screen.Type("ab");
  ASSERT_TRUE(screen.WaitForText("from:ab"));
  EXPECT_TRUE(screen.Running());
  EXPECT_TRUE(program.Raw());
}

// One that the program was started with ignored stays ignored.
TEST(Signals, ASignalIgnoredAtStartStaysIgnored) {
  TempDir dir;
  PtyOptions options;
  options.before = [] { signal(SIGUSR1, SIG_IGN); };
  PtyScreen screen(dir.path(), options);
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  kill(screen.Pid(), SIGUSR1);
  screen.Type("ab");
  ASSERT_TRUE(screen.WaitForText("from:ab"));
  EXPECT_TRUE(screen.Running());
}

// A list of `entries` resources of `size` bytes each, E0000.RAW onwards.
void WriteLongExtraction(const TempDir& dir, int entries, int size) {
  dir.Write("GAME.WAD", PatternBytes(200000));
  std::string list;
  for (int i = 0; i < entries; ++i) {
    char entry[64];
    std::snprintf(entry, sizeof entry, "E%04d,%d,%d\r\n", i, (i * 37) % 100000,
                  size);
    list += entry;
  }
  dir.Write("LIST.TXT", list);
}

std::string OutputName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "E%04d.RAW", i);
  return name;
}

std::string Expected(const std::string& wad, int i, int size) {
  return wad.substr(static_cast<std::size_t>((i * 37) % 100000),
                    static_cast<std::size_t>(size));
}

TEST(Signals, TerminatedDuringALongExtractionFinishedFilesStayIntact) {
  TempDir dir;
  constexpr int Entries = 3000, Size = 20000;
  WriteLongExtraction(dir, Entries, Size);
  const std::string wad = dir.Read("GAME.WAD");
  ProgramOnTerminal program(dir.path());
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  screen.Type("GAME.WAD\rLIST.TXT\rRAW\r");
  ASSERT_TRUE(
      screen.WaitFor([&] { return dir.Exists(OutputName(40)); }, 20000));
  kill(screen.Pid(), SIGTERM);
  EXPECT_EQ(screen.WaitExit(), -1);
  EXPECT_EQ(screen.TermSignal(), SIGTERM);
  EXPECT_EQ(program.now(), program.before());
  EXPECT_TRUE(screen.CursorVisible());

  int made = 0;
  while (made < Entries && dir.Exists(OutputName(made))) ++made;
  ASSERT_GT(made, 40);
  ASSERT_LT(made, Entries) << "the run ended before the signal";
  EXPECT_FALSE(dir.Exists(OutputName(made + 1)));
  // Every file but the last one begun is complete.
  for (int i = 0; i + 1 < made; ++i) {
    ASSERT_EQ(dir.Read(OutputName(i)), Expected(wad, i, Size)) << OutputName(i);
  }
}

// The normal end on a terminal that has stopped taking output still comes,
// within the bound the ending handlers keep, with the terminal's settings
// put back; what it could not take is dropped.
TEST(Signals, TheNormalEndOnATerminalThatTakesNoOutputStillComes) {
  TempDir dir;
  constexpr int Entries = 1500, Size = 20000;
  WriteLongExtraction(dir, Entries, Size);
  TempDir io;
  PtyOptions options;
  options.stdoutFile = io.Path("log");
  options.arguments = {"GAME.WAD", "LIST.TXT", "RAW"};
  ProgramOnTerminal program(dir.path(), Start::Alone, options);
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.WaitFor([&] { return dir.Exists(OutputName(5)); }, 20000));
  program.SuspendOutput();
  ASSERT_FALSE(dir.Exists(OutputName(Entries - 1))) << "ended too soon";
  EXPECT_EQ(screen.WaitExit(30000), 0);
  EXPECT_EQ(program.now(), program.before());
  program.ResumeOutput();
}

TEST(Signals, InterruptsOutsideAPromptChangeNothing) {
  TempDir dir;
  constexpr int Entries = 2000, Size = 20000;
  WriteLongExtraction(dir, Entries, Size);
  const std::string wad = dir.Read("GAME.WAD");
  ProgramOnTerminal program(dir.path());
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  screen.Type("GAME.WAD\rLIST.TXT\rRAW\r");
  // The progress line may have scrolled away already: the file tells.
  ASSERT_TRUE(screen.WaitFor([&] { return dir.Exists(OutputName(1)); }, 20000));
  // While the program is held up writing to the terminal, and while it runs.
  for (int i = 0; i < 5; ++i) {
    kill(screen.Pid(), SIGINT);
    screen.Settle(5);
  }
  EXPECT_EQ(screen.WaitExit(20000), 0);
  EXPECT_EQ(screen.TermSignal(), 0);
  for (int i = 0; i < Entries; ++i) {
    ASSERT_EQ(dir.Read(OutputName(i)), Expected(wad, i, Size)) << OutputName(i);
  }
  EXPECT_EQ(program.now(), program.before());
}

TEST(Signals, StoppedTheTerminalIsPutBackAndContinuedItIsTakenAgain) {
  TempDir dir;
  ProgramOnTerminal program(dir.path(), Start::Foreground);
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  screen.Type("ab");
  ASSERT_TRUE(screen.WaitForText("from:ab"));

  kill(program.pid(), SIGTSTP);
  ASSERT_TRUE(WaitForState(screen, program.pid(), 'T'));
  EXPECT_EQ(program.now(), program.before());
  EXPECT_TRUE(screen.WaitFor([&] { return screen.CursorVisible(); }));

  kill(program.pid(), SIGCONT);
  ASSERT_TRUE(screen.WaitFor([&] { return program.Raw(); }));
  // The line goes on where it was; a Ctrl-C is a key again, not a signal.
  screen.Type("c\x03");
  ASSERT_TRUE(screen.WaitForText("Press any key to return to system"));
  EXPECT_EQ(screen.Row(1),
            "Enter the Name of the WAD file to extract from:abc*Break*");
  EXPECT_EQ(AnswerKeyPrompt(screen, program.pid()), 0);
  EXPECT_EQ(program.now(), program.before());
}

TEST(Signals, AStopThatTheSystemDropsLeavesTheRunGoingOn) {
  // The program's group has no parent in its session: the stop is dropped.
  TempDir dir;
  ProgramOnTerminal program(dir.path());
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  kill(program.pid(), SIGTSTP);
  screen.Settle(200);
  EXPECT_NE(ProcessState(program.pid()), 'T');
  EXPECT_TRUE(program.Raw());
  screen.Type("abc\x03");
  ASSERT_TRUE(screen.WaitForText("abc*Break*"));
  AnswerKeyPrompt(screen);
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(program.now(), program.before());
}

TEST(Signals, EveryEndOfTheRunPutsTheTerminalBack) {
  struct Case {
    std::string name;
    std::string typed;  // after the first prompt
    bool keyPrompt;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"normal end", "GAME.WAD\rLIST.TXT\rRAW\r", false, 0},
      {"run-time error", "NONE.WAD\rLIST.TXT\rRAW\r", true, 255},
      {"break", "\x03", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("GAME.WAD", "wad");
    dir.Write("LIST.TXT", "A,0,2\r\n");
    ProgramOnTerminal program(dir.path());
    PtyScreen& screen = program.screen();
    ASSERT_TRUE(screen.WaitForText("extract from:"));
    screen.Type(c.typed);
    if (c.keyPrompt) {
      ASSERT_TRUE(screen.WaitForText("Press any key to return to system"));
      AnswerKeyPrompt(screen);
    }
    EXPECT_EQ(screen.WaitExit(), c.exitCode);
    EXPECT_EQ(program.now(), program.before());
    EXPECT_TRUE(screen.CursorVisible());
  }
}

// At "Press any key to return to system", after a run-time error and after
// *Break*: a resize, a stop and continue, and an interrupt from outside are
// no keys. The prompt goes on waiting, and one key then ends the run.
TEST(Signals, AtTheKeyPromptOnlyAKeyEndsTheWait) {
  struct Ending {
    std::string name;
    std::string typed;  // at the first prompt
    int exitCode;
  };
  const std::vector<Ending> endings = {
      {"run-time error", "NONE.WAD\rLIST.TXT\rRAW\r", 255},
      {"break", "abc\x03", 0},
  };
  enum class Event { Resize, StopAndContinue, Interrupt };
  const std::pair<Event, const char*> events[] = {
      {Event::Resize, "resize"},
      {Event::StopAndContinue, "stop and continue"},
      {Event::Interrupt, "interrupt"},
  };
  for (const Ending& ending : endings) {
    for (const auto& [event, eventName] : events) {
      SCOPED_TRACE(ending.name + ", " + eventName);
      TempDir dir;
      ProgramOnTerminal program(dir.path(), Start::Foreground);
      PtyScreen& screen = program.screen();
      ASSERT_TRUE(screen.WaitForText("extract from:"));
      screen.Type(ending.typed);
      ASSERT_TRUE(screen.WaitFor([&] { return AtKeyPrompt(screen); }));
      // Past the prompt's pause: the key is awaited.
      ASSERT_TRUE(screen.WaitUntilWaitingForInput(program.pid()));
      switch (event) {
        case Event::Resize:
          screen.Resize(30, 100);
          break;
        case Event::StopAndContinue:
          kill(program.pid(), SIGTSTP);
          ASSERT_TRUE(WaitForState(screen, program.pid(), 'T'));
          kill(program.pid(), SIGCONT);
          ASSERT_TRUE(screen.WaitFor([&] { return program.Raw(); }));
          break;
        case Event::Interrupt:
          kill(program.pid(), SIGINT);
          break;
      }
      screen.Settle(100);  // it does not end
      ASSERT_TRUE(screen.WaitUntilWaitingForInput(program.pid()));
      ASSERT_TRUE(screen.Running());
      EXPECT_TRUE(AtKeyPrompt(screen));  // drawn anew where it was lost
      screen.Type("k");
      EXPECT_EQ(screen.WaitExit(), ending.exitCode);
      EXPECT_EQ(program.now(), program.before());
    }
  }
}

// A terminal that goes away while the key prompt waits ends the run: no
// key can come any more.
TEST(Signals, AHangUpAtTheKeyPromptEndsTheRun) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  screen.Type("abc\x03");
  ASSERT_TRUE(screen.WaitFor([&] { return AtKeyPrompt(screen); }));
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());
  screen.HangUp();
  const int exitCode = screen.WaitExit();
  EXPECT_TRUE(exitCode == 0 || screen.TermSignal() == SIGHUP)
      << exitCode << " " << screen.TermSignal();
  EXPECT_FALSE(screen.Running());
}

// Started in the background (`wadextract &`), a run that needs the terminal
// touches it only in the foreground: it waits stopped, and after `fg` draws
// its whole screen without a key.
TEST(Signals, StartedInTheBackgroundItWaitsStoppedForTheForeground) {
  TempDir dir;
  ProgramOnTerminal program(dir.path(), Start::Background);
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.WaitForText(ShellLine));
  ASSERT_TRUE(WaitForState(screen, program.pid(), 'T'));
  screen.Settle(100);  // nothing is drawn meanwhile
  EXPECT_EQ(screen.Row(1), ShellLine);
  EXPECT_EQ(screen.Output().find('\x1b'), std::string::npos);
  EXPECT_EQ(program.now(), program.before());

  kill(screen.Pid(), SIGUSR1);  // fg
  ASSERT_TRUE(screen.WaitFor([&] {
    return screen.Row(1) == WadPrompt && screen.CursorRow() == 1 &&
           screen.CursorColumn() == static_cast<int>(WadPrompt.size()) + 1;
  }));
  for (int row = 2; row <= screen.Height(); ++row) {
    EXPECT_EQ(screen.Row(row), "") << row;
  }
  EXPECT_TRUE(program.Raw());
  screen.Type("abc\x03");
  ASSERT_TRUE(screen.WaitForText("abc*Break*"));
  EXPECT_EQ(AnswerKeyPrompt(screen, program.pid()), 0);
  EXPECT_EQ(program.now(), program.before());
}

// With both standard streams redirected the terminal is not needed: the run
// goes on in the background and leaves the terminal as the shell has it.
TEST(Signals, StartedInTheBackgroundWithBothStreamsRedirectedItRunsToTheEnd) {
  TempDir dir;
  dir.Write("GAME.WAD", "wad");
  dir.Write("LIST.TXT", "A,0,2\r\n");
  TempDir io;
  ASSERT_EQ(mkfifo(io.Path("answers").c_str(), 0600), 0);
  // Held open for both ends, so that the program's open does not wait.
  int answers = open(io.Path("answers").c_str(), O_RDWR);
  ASSERT_GE(answers, 0);
  PtyOptions options;
  options.stdinFile = io.Path("answers");
  options.stdoutFile = io.Path("log");
  ProgramOnTerminal program(dir.path(), Start::Background, options);
  PtyScreen& screen = program.screen();
  // It waits for its first answer, not stopped, the terminal untouched.
  ASSERT_TRUE(screen.WaitUntilWaitingForInput(program.pid()));
  EXPECT_EQ(program.now(), program.before());
  const std::string typed = "GAME.WAD\r\nLIST.TXT\r\nRAW\r\n";
  ASSERT_EQ(write(answers, typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  close(answers);
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(dir.Read("A.RAW"), "wa");
  EXPECT_EQ(screen.Output().find('\x1b'), std::string::npos) << screen.Output();
  EXPECT_EQ(program.now(), program.before());
}

}  // namespace
