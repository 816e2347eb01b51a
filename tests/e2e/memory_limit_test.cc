// The program under every address-space limit (ulimit -v) around the one it
// needs to start, never ended by a signal (an abort from a lack of memory
// that found no handling). Asked on a terminal, it either reaches the first
// question or ends with its set-up failure. With the three answers given as
// arguments it ends with the set-up failure, with a report of the lack of
// memory, or runs to its normal end; on a terminal and redirected.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <regex>
#include <string>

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

}  // namespace
