#include "host/windows/windows_process_host.h"

#include <windows.h>

#include "host/windows/console_control.h"

namespace {

// Key and size events only: no line editing, echo or Ctrl-C handling by the
// console, no mouse selection.
constexpr DWORD KeyInputMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;

}  // namespace

QuietCriticalErrors::QuietCriticalErrors() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

WindowsProcessHost::~WindowsProcessHost() {
  PutConsoleBack();
  RemoveConsoleControl();
}

bool WindowsProcessHost::SetUp() {
  if (!screen_.Ready()) return false;
  if (!InstallConsoleControl([this] { files_.CloseEverything(); },
                             makeEvent_)) {
    return false;
  }
  if (input_.Present() && GetConsoleMode(input_.Handle(), &savedMode_)) {
    modeSaved_ = true;
    if (!SetConsoleMode(input_.Handle(), KeyInputMode)) return false;
  }
  return true;
}

void WindowsProcessHost::PutConsoleBack() {
  if (modeSaved_) SetConsoleMode(input_.Handle(), savedMode_);
  modeSaved_ = false;
}
