// The program under every address-space limit (ulimit -v) around the one it
// needs to start, never ended by a signal (an abort from a lack of memory
// that found no handling). Asked on a terminal, it either reaches the first
// question or ends with its set-up failure. With the three answers given as
// arguments it ends with the set-up failure, with a report of the lack of
// memory, or runs to its normal end; on a terminal and redirected. On a
// huge window, a run that draws no screen takes no memory for one, a run
// that draws keeps the screen's cells once, and a run that cannot have them
// ends with the set-up failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

constexpr rlim_t Page = 4096;

enum class Outcome { NotLoaded, SetUpFailed, Prompt, Report, Normal, Other };

struct LimitedRun {
  Outcome outcome = Outcome::Other;
  std::string detail;
};

std::function<void()> LimitTo(rlim_t limit) {
  return [limit] {
    rlimit address{limit, limit};
    setrlimit(RLIMIT_AS, &address);
  };
}

const std::string LackOfMemoryText =
    "(Out of memory|Out of string space) in module MORBEKAN at address "
    "[0-9A-F]{4}:[0-9A-F]{4}";
const std::regex LackOfMemory(LackOfMemoryText);

// The ends that every limit may take: the loader's refusal, the set-up
// failure, a report of a lack of memory (`reported`: written whole), the
// normal end.
LimitedRun OutcomeOf(int exitCode, int signal, const std::string& sent,
                     bool reported) {
  // The system's loader refuses before any of the program runs.
  if (exitCode == 127) return {Outcome::NotLoaded, sent};
  if (exitCode == 255 &&
      sent.find("Error during run-time initialization") != std::string::npos) {
    return {Outcome::SetUpFailed, ""};
  }
  if (exitCode == 255 && reported) return {Outcome::Report, ""};
  if (exitCode == 0 && sent.find("Extracting B.RAW") != std::string::npos) {
    return {Outcome::Normal, ""};
  }
  return {Outcome::Other, "exit " + std::to_string(exitCode) + ", signal " +
                              std::to_string(signal) + ": " + sent};
}

// Asked on a terminal: the outcome once the first question shows.
LimitedRun TypedOnTerminal(const std::string& directory, rlim_t limit) {
  PtyOptions options;
  options.before = LimitTo(limit);
  PtyScreen screen(directory, options);
  screen.WaitFor([&] {
    return !screen.Running() ||
           screen.Output().find("extract from:") != std::string::npos;
  });
  if (screen.Output().find("extract from:") != std::string::npos) {
    return {Outcome::Prompt, ""};
  }
  const int exitCode = screen.WaitExit();
  return OutcomeOf(exitCode, screen.TermSignal(), screen.Output(), false);
}

const std::vector<std::string> GivenAnswers = {"GAME.WAD", "LIST.TXT", "RAW"};

// On the screen: an empty row, the report, an empty row, the key prompt.
LimitedRun GivenOnTerminal(const std::string& directory, rlim_t limit) {
  PtyOptions options;
  options.before = LimitTo(limit);
  options.arguments = GivenAnswers;
  PtyScreen screen(directory, options);
  screen.WaitFor([&] { return !screen.Running() || AtKeyPrompt(screen); });
  const int exitCode =
      screen.Running() ? AnswerKeyPrompt(screen) : screen.WaitExit();
  const std::vector<std::string> rows = screen.Rows();
  std::string shown;
  for (const std::string& row : rows) shown += row + "\n";
  bool reported = false;
  for (std::size_t i = 1; i + 2 < rows.size(); ++i) {
    reported = reported || (rows[i - 1].empty() &&
                            std::regex_match(rows[i], LackOfMemory) &&
                            rows[i + 1].empty() &&
                            rows[i + 2] == "Press any key to return to system");
  }
  if (screen.Output().find("Error during run-time initialization") !=
      std::string::npos) {
    shown = screen.Output();
  }
  return OutcomeOf(exitCode, screen.TermSignal(), shown, reported);
}

// On standard output: the report after the transcript, CR LF around it.
LimitedRun GivenRedirected(const std::string& directory, rlim_t limit) {
  const ToolRun run = RunToolWith(directory, GivenAnswers, "", LimitTo(limit));
  std::smatch match;
  const bool reported = std::regex_search(
      run.output, match, std::regex("\r\n" + LackOfMemoryText + "\r\n$"));
  return OutcomeOf(run.exitCode, run.signal, run.output, reported);
}

// The least limit, to the page, at which the loader gets the program going.
rlim_t LeastLoadedLimit(const std::function<LimitedRun(rlim_t)>& run) {
  rlim_t low = 256 * Page, high = 64 * 1024 * Page;
  EXPECT_EQ(run(low).outcome, Outcome::NotLoaded);
  EXPECT_NE(run(high).outcome, Outcome::NotLoaded);
  while (high - low > Page) {
    const rlim_t middle = (low + high) / 2 / Page * Page;
    (run(middle).outcome == Outcome::NotLoaded ? low : high) = middle;
  }
  return high;
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WHEN_SANITIZED()                                                \
  GTEST_SKIP() << "a sanitized program cannot start under an address-space " \
                  "limit"
#else
#define SKIP_WHEN_SANITIZED() (void)0
#endif

TEST(MemoryLimit, EveryLimitGivesThePromptOrTheSetUpFailure) {
  SKIP_WHEN_SANITIZED();
  TempDir dir;
  auto run = [&](rlim_t limit) { return TypedOnTerminal(dir.path(), limit); };
  const rlim_t least = LeastLoadedLimit(run);
  // From there, page by page, up to the first limit that gives the prompt.
  int setUpFailures = 0;
  for (rlim_t limit = least; limit < least + 4096 * Page; limit += Page) {
    const LimitedRun limited = run(limit);
    SCOPED_TRACE(limit);
    if (limited.outcome == Outcome::Prompt) break;
    ASSERT_EQ(limited.outcome, Outcome::SetUpFailed) << limited.detail;
    ++setUpFailures;
  }
  RecordProperty("set-up failures", setUpFailures);
}

// From the least limit the loader takes, page by page, to the first normal
// end and a little beyond: each limit ends one of the three ways, and the
// lack of memory is reported whole, also when it is met at the end.
TEST(MemoryLimit, WithTheAnswersGivenEveryLimitEndsInOneOfTheThreeWays) {
  SKIP_WHEN_SANITIZED();
  TempDir dir;
  dir.Write("GAME.WAD", PatternBytes(100));
  dir.Write("LIST.TXT", "A,0,10\r\nB,10,5\r\n");
  struct Way {
    const char* name;
    std::function<LimitedRun(const std::string&, rlim_t)> run;
  };
  for (const Way& way : {Way{"redirected", GivenRedirected},
                         Way{"on a terminal", GivenOnTerminal}}) {
    SCOPED_TRACE(way.name);
    auto run = [&](rlim_t limit) { return way.run(dir.path(), limit); };
    const rlim_t least = LeastLoadedLimit(run);
    int reports = 0, normalAfter = 0;
    for (rlim_t limit = least; limit < least + 4096 * Page && normalAfter < 16;
         limit += Page) {
      const LimitedRun limited = run(limit);
      SCOPED_TRACE(limit);
      ASSERT_TRUE(limited.outcome == Outcome::SetUpFailed ||
                  limited.outcome == Outcome::Report ||
                  limited.outcome == Outcome::Normal)
          << limited.detail;
      if (limited.outcome == Outcome::Report) ++reports;
      if (limited.outcome == Outcome::Normal || normalAfter > 0) ++normalAfter;
    }
    EXPECT_GT(normalAfter, 0) << "no limit let the run end normally";
    RecordProperty(std::string("reports ") + way.name, reports);
  }
}

// --list under every limit from the least the loader takes to a normal end:
// nothing on standard output but the whole list, and every failure one
// line on standard error with exit code 1, the set-up failure included.
TEST(MemoryLimit, TheListModeFailsWithItsOneLine) {
  SKIP_WHEN_SANITIZED();
  TempDir dir;
  dir.Write("GAME.WAD", std::string("PWAD\0\0\0\0\x0C\0\0\0", 12));
  auto run = [&](rlim_t limit) {
    const ToolRun ran =
        RunToolWith(dir.path(), {"--list", "GAME.WAD"}, "", LimitTo(limit));
    if (ran.exitCode == 127) return LimitedRun{Outcome::NotLoaded, ""};
    if (ran.exitCode == 0 && ran.output.empty() && ran.error.empty()) {
      return LimitedRun{Outcome::Normal, ""};
    }
    const bool oneLine = ran.output.empty() && !ran.error.empty() &&
                         ran.error.find('\n') == ran.error.size() - 1 &&
                         ran.error.rfind("wadextract: ", 0) == 0;
    if (ran.exitCode == 1 && ran.signal == 0 && oneLine) {
      return LimitedRun{Outcome::SetUpFailed, ""};
    }
    return LimitedRun{Outcome::Other, "exit " + std::to_string(ran.exitCode) +
                                          ", signal " +
                                          std::to_string(ran.signal) + ": " +
                                          ran.output + " | " + ran.error};
  };
  const rlim_t least = LeastLoadedLimit(run);
  bool normal = false;
  for (rlim_t limit = least; limit < least + 4096 * Page && !normal;
       limit += Page) {
    const LimitedRun limited = run(limit);
    SCOPED_TRACE(limit);
    ASSERT_NE(limited.outcome, Outcome::Other) << limited.detail;
    normal = limited.outcome == Outcome::Normal;
  }
  EXPECT_TRUE(normal) << "no limit let the list be made";
}

// A window far larger than any screen: 400 million cells.
constexpr int HugeSide = 20000;
// One whose screen may still be drawn: 36 million cells.
constexpr int LargeSide = 6000;

struct WindowRun {
  int exitCode = -1;  // -1 when it did not exit normally in time
  long peakKilobytes = 0;
  std::string sent;  // what it wrote to the terminal
};

enum class Job { Foreground, BackgroundWithBothStreamsRedirected };

// The program on a pseudo-terminal of `side` x `side` (read back by nothing
// but this, so that the test itself takes no memory for it). In the
// background its group is not the terminal's, and its standard streams are
// `answers` and a file. Its peak resident memory comes from the system.
WindowRun OnAWindow(int side, const std::string& directory,
                    const std::vector<std::string>& arguments,
                    rlim_t limit = 0, Job job = Job::Foreground,
                    const std::string& answers = "") {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(side);
  size.ws_col = static_cast<unsigned short>(side);
  std::vector<char*> argv{const_cast<char*>("wadextract")};
  for (const std::string& a : arguments) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(120);
    if (job == Job::BackgroundWithBothStreamsRedirected) {
      // The session's leader stays in the foreground and waits, as a shell
      // would; the program runs in a group of its own.
      const pid_t program = fork();
      if (program > 0) {
        int status = 0;
        waitpid(program, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
      }
      setpgid(0, 0);
      const int in = open(answers.c_str(), O_RDONLY);
      const int out = open("log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0) _exit(122);
      dup2(in, 0);
      dup2(out, 1);
    }
    if (limit > 0) {
      rlimit address{limit, limit};
      setrlimit(RLIMIT_AS, &address);
    }
    execv(WADEXTRACT_BINARY, argv.data());
    _exit(121);
  }
  WindowRun run;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) == 1) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // every end of the terminal closed
      run.sent.append(buffer, static_cast<std::size_t>(n));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  close(master);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

// Far below one byte per cell of the huge window, and far above what the
// program takes on its own.
constexpr long NoScreenMemoryKilobytes = 100 * 1024;

TEST(MemoryLimit, RunsThatDrawNoScreenTakeNoMemoryForAHugeWindow) {
  TempDir dir;
  TempDir io;
  dir.Write("GAME.WAD", PatternBytes(100));
  dir.Write("LIST.TXT", "A,0,10\r\n");
  io.Write("answers", "GAME.WAD\r\nLIST.TXT\r\nRAW\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Job job;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"--version", {"--version"}, Job::Foreground, 0},
      {"--help", {"--help"}, Job::Foreground, 0},
      {"usage error", {"--no-such-option"}, Job::Foreground, 2},
      {"--list", {"--list", "NONE.WAD"}, Job::Foreground, 1},
      {"background", {}, Job::BackgroundWithBothStreamsRedirected, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRun run =
        OnAWindow(HugeSide, dir.path(), c.arguments, 0, c.job,
                  io.Path("answers"));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.sent;
    EXPECT_LT(run.peakKilobytes, NoScreenMemoryKilobytes);
  }
  EXPECT_EQ(dir.Read("A.RAW"), PatternBytes(100).substr(0, 10));
}

// A run that draws keeps the screen's cells once: a second copy of them
// would take at least two bytes per cell.
TEST(MemoryLimit, ARunThatDrawsKeepsTheScreensCellsOnce) {
  SKIP_WHEN_SANITIZED();
  TempDir dir;
  dir.Write("GAME.WAD", PatternBytes(100));
  dir.Write("LIST.TXT", "A,0,10\r\n");
  const WindowRun run =
      OnAWindow(LargeSide, dir.path(), {"GAME.WAD", "LIST.TXT", "RAW"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.sent.find("Extracting A.RAW"), std::string::npos);
  const long cells = static_cast<long>(LargeSide) * LargeSide;
  EXPECT_LT(run.peakKilobytes * 1024, 2 * cells);
}

// The run that would draw takes the screen's memory at its set-up: without
// it, it ends there, before anything is drawn or asked.
TEST(MemoryLimit, AHugeWindowWhoseScreenCannotBeHadIsTheSetUpFailure) {
  SKIP_WHEN_SANITIZED();
  TempDir dir;
  const WindowRun run = OnAWindow(HugeSide, dir.path(), {}, 256 << 20);
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.sent, "Error during run-time initialization");
}

}  // namespace
