// The program on a terminal under every address-space limit (ulimit -v)
// around the one it needs to start: it either reaches the first question or
// ends with its set-up failure, never by a signal (an abort from a lack of
// memory that found no handling).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace {

enum class Outcome { NotLoaded, SetUpFailed, Prompt, Other };

struct LimitedRun {
  Outcome outcome = Outcome::Other;
  std::string detail;
};

LimitedRun RunUnder(const std::string& directory, rlim_t limit) {
  PtyOptions options;
  options.before = [limit] {
    rlimit address{limit, limit};
    setrlimit(RLIMIT_AS, &address);
  };
  PtyScreen screen(directory, options);
  screen.WaitFor([&] {
    return !screen.Running() ||
           screen.Output().find("extract from:") != std::string::npos;
  });
  if (screen.Output().find("extract from:") != std::string::npos) {
    return {Outcome::Prompt, ""};
  }
  const int exitCode = screen.WaitExit();
  const std::string& sent = screen.Output();
  // The system's loader refuses before any of the program runs.
  if (exitCode == 127) return {Outcome::NotLoaded, sent};
  if (exitCode == 255 && sent.size() >= 36 &&
      sent.compare(sent.size() - 36, 36,
                   "Error during run-time initialization") == 0) {
    return {Outcome::SetUpFailed, ""};
  }
  return {Outcome::Other, "exit " + std::to_string(exitCode) + ", signal " +
                              std::to_string(screen.TermSignal()) + ": " +
                              sent};
}

TEST(MemoryLimit, EveryLimitGivesThePromptOrTheSetUpFailure) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP()
      << "a sanitized program cannot start under an address-space limit";
#endif
  TempDir dir;
  constexpr rlim_t Page = 4096;
  // The least limit at which the loader gets the program going.
  rlim_t low = 256 * Page, high = 64 * 1024 * Page;
  ASSERT_EQ(RunUnder(dir.path(), low).outcome, Outcome::NotLoaded);
  ASSERT_EQ(RunUnder(dir.path(), high).outcome, Outcome::Prompt);
  while (high - low > Page) {
    const rlim_t middle = (low + high) / 2 / Page * Page;
    (RunUnder(dir.path(), middle).outcome == Outcome::NotLoaded ? low : high) =
        middle;
  }
  // From there, page by page, up to the first limit that gives the prompt.
  int setUpFailures = 0;
  for (rlim_t limit = high; limit < high + 4096 * Page; limit += Page) {
    const LimitedRun run = RunUnder(dir.path(), limit);
    SCOPED_TRACE(limit);
    if (run.outcome == Outcome::Prompt) break;
    ASSERT_EQ(run.outcome, Outcome::SetUpFailed) << run.detail;
    ++setUpFailures;
  }
  RecordProperty("set-up failures", setUpFailures);
}

}  // namespace
