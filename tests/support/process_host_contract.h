// What the process host of every system promises alike, and the start-up,
// the reports and --help rely on: a version the program runs on, the same
// through the run, as is the load segment; texts for a person that end
// their lines as the system does; and a run without the terminal whose
// write to a closed pipe is refused rather than ending the process. The
// rig is the standard streams' (standard_streams_contract.h), which makes
// the process host with them.
#pragma once

#include "support/standard_streams_contract.h"

class ProcessHostContract
    : public ::testing::TestWithParam<StandardStreamsMaker> {
 protected:
  void SetUp() override { rig_ = GetParam().make(); }
  StreamsOutcome Run(
      const StreamsRun& run,
      const std::function<void(StandardStreams&, ProcessHost&)>& use) {
    return rig_->Run(run, use);
  }

 private:
  std::unique_ptr<StandardStreamsRig> rig_;
};
