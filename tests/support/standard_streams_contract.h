// What the standard streams of every host promise alike, and the console,
// the list mode and --help rely on, with the streams redirected: standard
// input gives every byte and then its end; standard output takes its bytes
// whole and unchanged; standard error takes its text with the lines ended
// as the system's text ends them; and a stream closed at start gives and
// takes nothing. (The console's own streams are tested end to end.) Each
// implementation's test gives a rig that points the process's standard
// streams where a run asks, makes the host's streams over them, and puts
// them back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/process_host.h"
#include "host/standard_streams.h"

// Where standard output goes for a run.
enum class OutputTo {
  File,
  Nothing,     // closed at start
  ClosedPipe,  // a pipe whose reader is gone
};

struct StreamsRun {
  std::optional<std::string> input;  // from a file; nullopt: closed
  OutputTo output = OutputTo::File;
};

// What went to the files of standard output and standard error.
struct StreamsOutcome {
  std::string output;
  std::string error;
};

class StandardStreamsRig {
 public:
  virtual ~StandardStreamsRig() = default;
  // Makes the host's streams and its process with the process's standard
  // streams sent as `run` says, calls `use` (which must not print: the
  // test's own output is redirected too), and puts the streams back.
  virtual StreamsOutcome Run(
      const StreamsRun& run,
      const std::function<void(StandardStreams&, ProcessHost&)>& use) = 0;
};

struct StandardStreamsMaker {
  std::string name;
  std::function<std::unique_ptr<StandardStreamsRig>()> make;
  // How the system's text ends a line, as standard error's lines end.
  std::string lineEnd;
};

inline void PrintTo(const StandardStreamsMaker& maker, std::ostream* out) {
  *out << maker.name;
}

inline std::string NameOfStandardStreams(
    const ::testing::TestParamInfo<StandardStreamsMaker>& info) {
  return info.param.name;
}

class StandardStreamsContract
    : public ::testing::TestWithParam<StandardStreamsMaker> {
 protected:
  void SetUp() override { rig_ = GetParam().make(); }
  StreamsOutcome Run(const StreamsRun& run,
                     const std::function<void(StandardStreams&)>& use) {
    return rig_->Run(
        run, [&](StandardStreams& streams, ProcessHost&) { use(streams); });
  }

 private:
  std::unique_ptr<StandardStreamsRig> rig_;
};
