#include "host/windows/console_control.h"

#include <windows.h>

#include <utility>

namespace {

HANDLE interruptEvent = nullptr;
std::function<void()>* closeFilesAtEnd = nullptr;

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      SetEvent(InterruptEvent());
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends once this returns: the files are complete first.
      if (closeFilesAtEnd && *closeFilesAtEnd) (*closeFilesAtEnd)();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void* InterruptEvent() {
  if (!interruptEvent)
    interruptEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return interruptEvent;
}

void DropInterrupt() { ResetEvent(InterruptEvent()); }

bool InstallConsoleControl(std::function<void()> closeFiles) {
  InterruptEvent();
  static std::function<void()> stored;
  stored = std::move(closeFiles);
  closeFilesAtEnd = &stored;
  return SetConsoleCtrlHandler(OnControl, TRUE) != 0;
}

void RemoveConsoleControl() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  closeFilesAtEnd = nullptr;
}
