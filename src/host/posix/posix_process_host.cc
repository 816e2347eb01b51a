#include "host/posix/posix_process_host.h"

#include <cstdint>

#include "host/posix/process_signals.h"

namespace {

// A function of the program's own code: where it lies says where the code
// was loaded.
[[gnu::noinline]] void CodeAnchor() {}

}  // namespace

bool PosixProcessHost::SetUp() {
  // Handlers first: from the moment the terminal is raw, an end by signal
  // puts it back.
  if (!screen_.Ready() || !InstallProcessSignals(terminal_)) return false;
  if (!streams_.InputIsConsole() && !streams_.OutputIsConsole()) {
    screen_.LeaveTerminalAlone();
    return true;
  }
  return terminal_.Take();
}

bool PosixProcessHost::SetUpWithoutTerminal() { return IgnoreWriteSignals(); }

std::uint16_t PosixProcessHost::LoadSegment() {
  // The code's address in 4 KiB pages, cut to 16 bits: the system loads the
  // program at a page it picks anew on every run, as a load segment varies
  // between runs.
  auto address = reinterpret_cast<std::uintptr_t>(&CodeAnchor);
  return static_cast<std::uint16_t>(address >> 12);
}
