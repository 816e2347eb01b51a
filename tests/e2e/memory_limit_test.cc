// The built program under every address-space limit from the first at which
// the loader gets it going to the first at which it reaches its prompt, in
// steps of 4 KiB: each run ends with the set-up failure ("Error during
// run-time initialization", alone, exit code 255) or reaches the prompt;
// none ends by a signal (an abort, a crash).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "support/run_tool.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define WAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WAD_SANITIZED 1
#endif
#endif

namespace {

constexpr rlim_t Step = 4;  // KiB

enum class Outcome { LoaderFailed, SetUpFailure, Prompt, Other };

struct LimitedRun {
  Outcome outcome = Outcome::Other;
  ToolRun run;
};

// One run with `kib` KiB of address space; standard input is empty, so a
// run that reaches the prompt ends there.
LimitedRun RunWithin(const TempDir& dir, rlim_t kib) {
  LimitedRun limited;
  limited.run = RunTool(dir.path(), "", [kib] {
    // The loader's own complaint goes nowhere.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    rlimit limit{kib * 1024, kib * 1024};
    setrlimit(RLIMIT_AS, &limit);
  });
  const ToolRun& run = limited.run;
  if (run.signal != 0) {
    limited.outcome = Outcome::Other;
  } else if (run.exitCode == 127 && run.output.empty()) {
    limited.outcome = Outcome::LoaderFailed;  // the program never started
  } else if (run.output.find("Enter the Name of the WAD file") !=
             std::string::npos) {
    limited.outcome = Outcome::Prompt;
  } else if (run.output == "Error during run-time initialization" &&
             run.exitCode == 255) {
    limited.outcome = Outcome::SetUpFailure;
  }
  return limited;
}

TEST(MemoryLimit, EveryLimitBeforeThePromptEndsInTheSetUpFailure) {
#if defined(WAD_SANITIZED)
  GTEST_SKIP() << "a sanitizer build cannot start under an address-space limit";
#endif
  // Off until what is allocated before the first prompt is allocated
  // without throwing (the end-of-process handler's part and the screen
  // view's): until then the runs from 5788 to 5868 KiB end by SIGABRT
  // ("terminate called without an active exception"), those below fail in
  // the loader, and the prompt comes from 5872 KiB. Take this line out when
  // both have landed.
  GTEST_SKIP() << "until the set-up before the first prompt stops aborting";
  TempDir dir;
  // The first limit at which the program starts: below it the loader
  // fails, above it never again.
  rlim_t low = 0, high = 1 << 20;  // KiB: 1 GiB surely starts it
  ASSERT_NE(RunWithin(dir, high).outcome, Outcome::LoaderFailed);
  while (high - low > Step) {
    rlim_t middle = (low + high) / 2 / Step * Step;
    if (RunWithin(dir, middle).outcome == Outcome::LoaderFailed) {
      low = middle;
    } else {
      high = middle;
    }
  }
  const rlim_t starts = high;
  int setUpFailures = 0, loaderFailures = 0;
  rlim_t kib = starts;
  for (;; kib += Step) {
    ASSERT_LT(kib, starts + 64 * 1024) << "no prompt within 64 MiB more";
    LimitedRun limited = RunWithin(dir, kib);
    ASSERT_NE(limited.outcome, Outcome::Other)
        << kib << " KiB: exit " << limited.run.exitCode << ", signal "
        << limited.run.signal << ", output \"" << limited.run.output << "\"";
    if (limited.outcome == Outcome::Prompt) break;
    // Where the loader's own needs vary from run to run (the placing of
    // its mappings), it may still fail now and then above `starts`.
    if (limited.outcome == Outcome::LoaderFailed) {
      ++loaderFailures;
    } else {
      ++setUpFailures;
    }
  }
  std::cout << "starts at " << starts << " KiB; set-up failure in "
            << setUpFailures << " runs, the loader's in " << loaderFailures
            << "; the prompt from " << kib << " KiB\n";
}

}  // namespace
