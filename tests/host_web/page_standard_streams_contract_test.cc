// The standard streams' and the process host's contracts on the page: the
// page's console holding standard input's file and taking what goes to
// the files of output and error, or refusing a closed stream.
#include <memory>

#include "host/web/page_process_host.h"
#include "host/web/page_screen_view.h"
#include "host/web/page_standard_streams.h"
#include "host_web/page_stub.h"
#include "support/process_host_contract.h"
#include "support/standard_streams_contract.h"

namespace {

class PageStandardStreamsRig : public StandardStreamsRig {
 public:
  StreamsOutcome Run(
      const StreamsRun& run,
      const std::function<void(StandardStreams&, ProcessHost&)>& use) override {
    StubPageOptions options;
    if (run.input) {
      options.inputKind = "file";
      options.input = *run.input;
    } else {
      options.inputKind = "closed";
    }
    options.output = run.output == OutputTo::File      ? "file"
                     : run.output == OutputTo::Nothing ? "closed"
                                                       : "closedPipe";
    options.error = "file";
    MakeStubPage(options);
    PageStandardStreams streams;
    PageScreenView screen;
    PageProcessHost process(screen);
    use(streams, process);
    return {StubFileBytes(1), StubFileBytes(2)};
  }
};

const StandardStreamsMaker Page{
    "PageStandardStreams", []() -> std::unique_ptr<StandardStreamsRig> {
      return std::make_unique<PageStandardStreamsRig>();
    },
    "\n"};

INSTANTIATE_TEST_SUITE_P(Web, StandardStreamsContract, ::testing::Values(Page),
                         NameOfStandardStreams);
INSTANTIATE_TEST_SUITE_P(Web, ProcessHostContract, ::testing::Values(Page),
                         NameOfStandardStreams);

}  // namespace
