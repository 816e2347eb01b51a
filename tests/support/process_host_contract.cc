/*
 * Runs the process host inside the rig's Run and carries what it says out to variables of the
 * case, which are checked after the run has ended.
 */
#include "support/process_host_contract.h"

#include <cstdint>
#include <string>

namespace {

TEST_P(ProcessHostContract, WhatTheProcessIsStaysTheSameThroughTheRun) {
  SystemVersion first, second;
  // The two start out different, so the comparison below fails if the callback never ran.
  std::uint16_t segment = 0, again = 1;
  Run({"", OutputTo::File}, [&](StandardStreams&, ProcessHost& process) {
    first = process.Version();
    second = process.Version();
    segment = process.LoadSegment();
    again = process.LoadSegment();
  });
  // The lowest version accepted is 2.10: 2.9 fails on its minor number, while 3.0 passes on its
  // major alone.
  EXPECT_TRUE(first.major > 2 || (first.major == 2 && first.minor >= 10))
      << first.major << "." << first.minor << ": too old to run on";
  EXPECT_EQ(second.major, first.major);
  EXPECT_EQ(second.minor, first.minor);
  EXPECT_EQ(again, segment);
}

TEST_P(ProcessHostContract, ItsTextsForAPersonEndTheirLinesAsTheSystemDoes) {
  SystemHelp help;
  Run({"", OutputTo::File},
      [&](StandardStreams&, ProcessHost& process) { help = process.Help(); });
  EXPECT_TRUE(help.lineEnd == "\n" || help.lineEnd == "\r\n");
  EXPECT_FALSE(help.manual.empty());
  EXPECT_EQ(help.manual.find_first_of("\r\n"), std::string_view::npos)
      << "one line";
}

// The list mode counts a refused write: its exit code says the list is not
// whole.
TEST_P(ProcessHostContract, WithoutTheTerminalAWriteToAClosedPipeIsRefused) {
  // Each starts at the value that fails, so a run that never reached the callback cannot pass.
  bool setUp = false, first = true, second = true;
  Run({"", OutputTo::ClosedPipe},
      [&](StandardStreams& streams, ProcessHost& process) {
        // The set-up comes before the first write, since the refusal is promised only for a
        // process set up this way.
        setUp = process.SetUpWithoutTerminal();
        first = streams.WriteOutput("lost");
        second = streams.WriteOutput("lost again");
      });
  EXPECT_TRUE(setUp);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second) << "and the process goes on";
}

}  // namespace
