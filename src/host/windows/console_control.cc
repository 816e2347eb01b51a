#include "host/windows/console_control.h"

#include <windows.h>

#include <mutex>
#include <utility>

namespace {

HANDLE breakEvent = nullptr;
HANDLE interruptEvent = nullptr;

// The handler runs holding the lock, so a removal waits for a handler that
// is running, and no handler signals an event or runs the files' close (for
// a close, logoff or shutdown event) once the removal is done.
std::mutex controlLock;
std::function<void()> closeFilesAtEnd;

BOOL WINAPI OnControl(DWORD event) {
  std::lock_guard lock(controlLock);
  switch (event) {
    case CTRL_BREAK_EVENT:
      if (breakEvent) SetEvent(breakEvent);
      return TRUE;
    case CTRL_C_EVENT:
      if (interruptEvent) SetEvent(interruptEvent);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends once this returns: the files are complete first.
      if (closeFilesAtEnd) closeFilesAtEnd();
      return FALSE;
    default:
      return FALSE;
  }
}

void CloseEvents() {
  for (HANDLE* event : {&breakEvent, &interruptEvent}) {
    if (*event) CloseHandle(*event);
    *event = nullptr;
  }
}

}  // namespace

void* MakeAutoResetEvent() {
  return CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

void* BreakEvent() { return breakEvent; }
void* InterruptEvent() { return interruptEvent; }

bool TakeBreak() {
  return breakEvent && WaitForSingleObject(breakEvent, 0) == WAIT_OBJECT_0;
}

void DropInterrupt() {
  if (interruptEvent) ResetEvent(interruptEvent);
}

bool InstallConsoleControl(std::function<void()> closeFiles,
                           EventMaker makeEvent) {
  // Made before the handler can run; without them no wait for a key could
  // see a break, so the run does not start.
  {
    std::lock_guard lock(controlLock);
    breakEvent = makeEvent();
    interruptEvent = makeEvent();
    closeFilesAtEnd = std::move(closeFiles);
  }
  if (breakEvent && interruptEvent && SetConsoleCtrlHandler(OnControl, TRUE)) {
    return true;
  }
  RemoveConsoleControl();
  return false;
}

void RemoveConsoleControl() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  std::lock_guard lock(controlLock);
  closeFilesAtEnd = nullptr;
  CloseEvents();
}
