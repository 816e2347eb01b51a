#include "extract/command_mode.h"

#include <new>

#include "base/memory_reserve.h"
#include "base/shown_text.h"
#include "extract/exit_codes.h"
#include "extract/path_refusal_text.h"

std::string CommandLineStart(std::string_view name) {
  return "wadextract: " + ShowOutsideText(name, ShownForm::Utf8Path) + ": ";
}

std::string CommandLineAbout(std::string_view name, std::string_view what) {
  return CommandLineStart(name) + std::string(what) + "\n";
}

void RaiseCommandFailure(std::string_view name, std::string_view what) {
  // The line and the thrown object need memory of their own.
  ReleaseMemoryReserve();
  throw CommandFailure{CommandLineAbout(name, what)};
}

void RaisePathRefusal(std::string_view name, PathRefusal refusal) {
  RaiseCommandFailure(name, PathRefusalText(refusal));
}

std::string_view CommandSetUpFailureLine() {
  // The message table's RunTimeInitialization text, spelled out in one
  // literal rather than joined from it: this line is written when there is
  // no memory left, so it must not be built at run time.
  return "wadextract: Error during run-time initialization\n";
}

int RunCommandMode(Host& host, const std::function<void(Host&)>& mode) {
  if (!host.process.SetUpWithoutTerminal()) {
    host.streams.WriteError(CommandSetUpFailureLine());
    return ExitCode::CommandFailure;
  }
  try {
    mode(host);
    return ExitCode::Success;
  } catch (const CommandFailure& failure) {
    host.streams.WriteError(failure.line);
  } catch (const std::bad_alloc&) {
    host.streams.WriteError("wadextract: Out of memory\n");
  }
  return ExitCode::CommandFailure;
}
