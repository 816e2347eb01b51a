// The standard streams' and the process host's contracts on Windows: this
// process's standard handles set to files, a closed pipe or none for a run,
// and put back after it (the C library's own streams keep theirs, so the
// test's output is not sent along).
#include <windows.h>

#include <filesystem>
#include <memory>

#include "host/windows/console_input.h"
#include "host/windows/console_screen_buffer.h"
#include "host/windows/console_screen_view.h"
#include "host/windows/windows_file_host.h"
#include "host/windows/windows_process_host.h"
#include "host/windows/windows_standard_streams.h"
#include "support/process_host_contract.h"
#include "support/standard_streams_contract.h"
#include "support/temp_dir.h"

namespace {

// The path is widened through std::filesystem::path for CreateFileW. A failed open gives
// INVALID_HANDLE_VALUE rather than null, which is why Run tests for both before closing.
HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition) {
  return CreateFileW(std::filesystem::path(path).wstring().c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

class WindowsStandardStreamsRig : public StandardStreamsRig {
 public:
  StreamsOutcome Run(
      const StreamsRun& run,
      const std::function<void(StandardStreams&, ProcessHost&)>& use) override {
    TempDir dir;
    const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                            STD_ERROR_HANDLE};
    HANDLE saved[3];
    // All three handles are saved before the first one is replaced, so the loop at the end can put
    // back exactly what the process had.
    for (int i = 0; i < 3; ++i) saved[i] = GetStdHandle(which[i]);
    // Null stands for no handle: slot 0 keeps it when the run has no input, slot 1 when the output
    // is neither a file nor a closed pipe.
    HANDLE handles[3] = {nullptr, nullptr, nullptr};
    if (run.input) {
      dir.Write("in", *run.input);
      handles[0] = OpenFile(dir.Path("in"), GENERIC_READ, OPEN_EXISTING);
    }
    if (run.output == OutputTo::File) {
      handles[1] = OpenFile(dir.Path("out"), GENERIC_WRITE, CREATE_ALWAYS);
    } else if (run.output == OutputTo::ClosedPipe) {
      HANDLE reader = nullptr;
      // With its only reader closed at once, the pipe has a valid write end on which every write
      // fails.
      if (CreatePipe(&reader, &handles[1], nullptr, 0)) CloseHandle(reader);
    }
    handles[2] = OpenFile(dir.Path("err"), GENERIC_WRITE, CREATE_ALWAYS);
    for (int i = 0; i < 3; ++i) SetStdHandle(which[i], handles[i]);
    {
      // These objects live in a block of their own: they are built after the run's handles are set
      // and destroyed before those handles are replaced and closed.
      WindowsStandardStreams streams;
      SystemConsoleInput input;
      WindowsFileHost files(std::filesystem::path(dir.path()).wstring());
      SystemConsoleScreenBuffer buffer;
      ConsoleScreenView screen(buffer);
      WindowsProcessHost process(input, files, screen);
      use(streams, process);
    }
    for (int i = 0; i < 3; ++i) {
      SetStdHandle(which[i], saved[i]);
      if (handles[i] != nullptr && handles[i] != INVALID_HANDLE_VALUE)
        CloseHandle(handles[i]);
    }
    // Both files are read only after their write handles are closed.
    return StreamsOutcome{dir.Read("out"), dir.Read("err")};
  }
};

const StandardStreamsMaker Windows{
    "WindowsProcess",
    [] { return std::make_unique<WindowsStandardStreamsRig>(); }, "\r\n"};

INSTANTIATE_TEST_SUITE_P(Windows, StandardStreamsContract,
                         ::testing::Values(Windows), NameOfStandardStreams);
// The same maker serves both suites, so the process host is tested over the same redirected
// handles as the streams.
INSTANTIATE_TEST_SUITE_P(Windows, ProcessHostContract,
                         ::testing::Values(Windows), NameOfStandardStreams);

}  // namespace
