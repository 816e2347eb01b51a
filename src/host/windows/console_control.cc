#include "host/windows/console_control.h"

#include <windows.h>

#include <mutex>
#include <utility>

namespace {

HANDLE interruptEvent = nullptr;

// The files' close for a close, logoff or shutdown event. The handler runs
// it holding the lock, so a removal waits for a handler that is running and
// no handler runs the close once the removal is done.
std::mutex closeFilesLock;
std::function<void()> closeFilesAtEnd;

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      SetEvent(InterruptEvent());
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      // The process ends once this returns: the files are complete first.
      std::lock_guard lock(closeFilesLock);
      if (closeFilesAtEnd) closeFilesAtEnd();
      return FALSE;
    }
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
  InterruptEvent();  // made before the handler can run
  {
    std::lock_guard lock(closeFilesLock);
    closeFilesAtEnd = std::move(closeFiles);
  }
  return SetConsoleCtrlHandler(OnControl, TRUE) != 0;
}

void RemoveConsoleControl() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  std::lock_guard lock(closeFilesLock);
  closeFilesAtEnd = nullptr;
}
