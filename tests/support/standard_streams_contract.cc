#include "support/standard_streams_contract.h"

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::string EveryByte() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

TEST_P(StandardStreamsContract, RedirectedStreamsAreNotTheConsole) {
  bool input = true, output = true;
  Run({"x", OutputTo::File}, [&](StandardStreams& streams) {
    input = streams.InputIsConsole();
    output = streams.OutputIsConsole();
  });
  EXPECT_FALSE(input);
  EXPECT_FALSE(output);
}

TEST_P(StandardStreamsContract, StandardInputGivesEveryByteThenItsEnd) {
  const std::string given = EveryByte() + "\r\n\x1a after the end mark";
  std::string read;
  std::vector<int> after;
  Run({given, OutputTo::File}, [&](StandardStreams& streams) {
    for (std::size_t i = 0; i <= given.size(); ++i) {
      const int byte = streams.ReadInputByte();
      if (byte < 0) break;
      read += static_cast<char>(byte);
    }
    after = {streams.ReadInputByte(), streams.ReadInputByte()};
  });
  EXPECT_EQ(read, given);
  EXPECT_EQ(after, (std::vector<int>{-1, -1}));
}

// The console's plain-byte output and the list mode's lines go out as
// they are: no line end is changed, and a large write is not cut.
TEST_P(StandardStreamsContract, StandardOutputTakesEveryByteUnchanged) {
  const std::vector<std::string> writes = {"", EveryByte(), "\r\n", "\n",
                                           PatternBytes(3 << 20)};
  std::vector<bool> taken;
  const StreamsOutcome outcome =
      Run({"", OutputTo::File}, [&](StandardStreams& streams) {
        for (const std::string& bytes : writes)
          taken.push_back(streams.WriteOutput(bytes));
      });
  std::string all;
  for (const std::string& bytes : writes) all += bytes;
  EXPECT_EQ(taken, std::vector<bool>(writes.size(), true));
  EXPECT_TRUE(outcome.output == all) << "the output differs";
  EXPECT_EQ(outcome.error, "");
}

// An input that is the very file standard output writes to is refused by
// its identity: a file has one, a pipe or a closed stream none.
TEST_P(StandardStreamsContract, OnlyAFileOutputHasAnIdentity) {
  struct Case {
    OutputTo output;
    bool identified;
  };
  for (const Case& c :
       {Case{OutputTo::File, true}, Case{OutputTo::Nothing, false},
        Case{OutputTo::ClosedPipe, false}}) {
    SCOPED_TRACE(static_cast<int>(c.output));
    std::optional<HostFileIdentity> first, second;
    Run({"", c.output}, [&](StandardStreams& streams) {
      first = streams.OutputIdentity();
      second = streams.OutputIdentity();
    });
    EXPECT_EQ(first.has_value(), c.identified);
    EXPECT_EQ(first, second);
  }
}

TEST_P(StandardStreamsContract, StandardErrorTakesItsTextUnchanged) {
  const std::string message = "wadextract: caf\xc3\xa9.wad: message\n";
  const StreamsOutcome outcome =
      Run({"", OutputTo::File},
          [&](StandardStreams& streams) { streams.WriteError(message); });
  EXPECT_EQ(outcome.error, message);
  EXPECT_EQ(outcome.output, "");
}

// A stream closed at start stays closed: the console's output goes nowhere
// rather than into a file opened later under its number.
TEST_P(StandardStreamsContract, StreamsClosedAtStartGiveAndTakeNothing) {
  bool input = true, output = true, written = true;
  std::vector<int> read;
  Run({std::nullopt, OutputTo::Nothing}, [&](StandardStreams& streams) {
    input = streams.InputIsConsole();
    output = streams.OutputIsConsole();
    read = {streams.ReadInputByte(), streams.ReadInputByte()};
    written = streams.WriteOutput("lost");
  });
  EXPECT_FALSE(input);
  EXPECT_FALSE(output);
  EXPECT_EQ(read, (std::vector<int>{-1, -1}));
  EXPECT_FALSE(written);
}

}  // namespace
