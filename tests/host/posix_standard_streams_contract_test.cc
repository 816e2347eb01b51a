// The standard streams' and the process host's contracts on this system:
// descriptors 0, 1 and 2 of this very process sent to files, a closed pipe
// or nowhere for a run, and put back after it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "host/posix/posix_process_host.h"
#include "host/posix/posix_standard_streams.h"
#include "host/posix/terminal.h"
#include "host/posix/terminal_screen_view.h"
#include "support/process_host_contract.h"
#include "support/standard_streams_contract.h"
#include "support/temp_dir.h"

namespace {

// Runs both contracts on the test process's real descriptors 0, 1 and 2. Run saves them with two
// signal actions, redirects them, hands fresh streams and a process host to the callback, then
// restores everything and returns what the files hold. This state belongs to the whole process, so
// runs must not overlap.
class PosixStandardStreamsRig : public StandardStreamsRig {
 public:
  StreamsOutcome Run(
      const StreamsRun& run,
      const std::function<void(StandardStreams&, ProcessHost&)>& use) override {
    TempDir dir;
    // Text still buffered here would otherwise be flushed later into the run's output file and
    // counted in its outcome.
    std::fflush(stdout);
    std::fflush(stderr);
    int saved[3];
    // The copies are numbered from 10 up, clear of 0 to 2, and close on exec, so started programs
    // don't inherit them.
    for (int fd = 0; fd < 3; ++fd) saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    struct sigaction pipeAction {
    }, sizeAction{};
    sigaction(SIGPIPE, nullptr, &pipeAction);
    sigaction(SIGXFSZ, nullptr, &sizeAction);

    // Every descriptor opened before any standard one is closed, so that
    // none takes a standard number.
    int input = -1;
    if (run.input) {
      dir.Write("in", *run.input);
      input = open(dir.Path("in").c_str(), O_RDONLY | O_CLOEXEC);
    }
    int output = -1;
    if (run.output == OutputTo::File) {
      output = open(dir.Path("out").c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else if (run.output == OutputTo::ClosedPipe) {
      int ends[2];
      if (pipe(ends) == 0) {
        // With no reader left, a write to the other end fails with EPIPE or raises SIGPIPE.
        close(ends[0]);
        output = ends[1];
      }
    }
    const int error = open(dir.Path("err").c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Without input, reads of descriptor 0 fail, whereas an empty input string gives an immediate
    // end of file.
    input >= 0 ? dup2(input, 0) : close(0);
    output >= 0 ? dup2(output, 1) : close(1);
    dup2(error, 2);
    for (int fd : {input, output, error}) {
      if (fd >= 0) close(fd);
    }
    {
      // This scope ends before the descriptors are restored, so the destructors still act on the
      // run's own.
      PosixStandardStreams streams;
      Terminal terminal(-1);
      TerminalScreenView screen(terminal, 80, 25, TerminalKind::Xterm);
      PosixProcessHost process(terminal, screen, streams);
      use(streams, process);
    }
    for (int fd = 0; fd < 3; ++fd) {
      dup2(saved[fd], fd);
      close(saved[fd]);
    }
    sigaction(SIGPIPE, &pipeAction, nullptr);
    sigaction(SIGXFSZ, &sizeAction, nullptr);
    return StreamsOutcome{dir.Read("out"), dir.Read("err")};
  }
};

const StandardStreamsMaker Posix{
    "PosixProcess", [] { return std::make_unique<PosixStandardStreamsRig>(); },
    "\n"};

INSTANTIATE_TEST_SUITE_P(Posix, StandardStreamsContract,
                         ::testing::Values(Posix), NameOfStandardStreams);
INSTANTIATE_TEST_SUITE_P(Posix, ProcessHostContract, ::testing::Values(Posix),
                         NameOfStandardStreams);

}  // namespace
