/*
 * Opens the console's input by name and passes its events on in batches. Wait blocks on the input
 * and the interrupt event together and tells which one woke it; TakeWaiting then reads the queued
 * records and turns them into ConsoleEvents. Without a console, Wait answers Gone and TakeWaiting
 * gives nothing.
 */
#include "host/windows/console_input.h"

#include <windows.h>

#include "host/windows/console_control.h"

SystemConsoleInput::SystemConsoleInput() {
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  DWORD mode;
  if (input == INVALID_HANDLE_VALUE) return;
  // This succeeds only for a console handle, so input_ is set only for a real console. A handle
  // that fails must be closed here, since the destructor closes input_ alone.
  if (!GetConsoleMode(input, &mode)) {
    CloseHandle(input);
    return;
  }
  input_ = input;
}

SystemConsoleInput::~SystemConsoleInput() {
  if (Present()) CloseHandle(input_);
}

ConsoleInput::Wake SystemConsoleInput::Wait(int timeoutMs) {
  if (!Present()) return Wake::Gone;
  // The lowest signalled index wins: with both signalled, input is reported and the interrupt
  // stays noted for a later wait.
  HANDLE handles[] = {input_, InterruptEvent()};
  DWORD wait = WaitForMultipleObjects(2, handles, FALSE,
                                      timeoutMs < 0 ? INFINITE : timeoutMs);
  switch (wait) {
    case WAIT_OBJECT_0:
      return Wake::Input;
    case WAIT_OBJECT_0 + 1:
      return Wake::Interrupt;
    case WAIT_TIMEOUT:
      return Wake::Timeout;
    default:
      return Wake::Gone;
  }
}

std::vector<ConsoleEvent> SystemConsoleInput::TakeWaiting() {
  std::vector<ConsoleEvent> events;
  DWORD waiting = 0;
  // ReadConsoleInputW blocks on an empty queue, so the count is checked first.
  if (!Present() || !GetNumberOfConsoleInputEvents(input_, &waiting) ||
      waiting == 0) {
    return events;
  }
  std::vector<INPUT_RECORD> records(waiting);
  DWORD read = 0;
  if (!ReadConsoleInputW(input_, records.data(), waiting, &read)) return events;
  for (DWORD i = 0; i < read; ++i) {
    const INPUT_RECORD& record = records[i];
    ConsoleEvent event;
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      event.kind = ConsoleEvent::Kind::Key;
      event.key = ConsoleKeyEvent{key.bKeyDown != 0, key.wRepeatCount,
                                  key.wVirtualKeyCode, key.uChar.UnicodeChar,
                                  key.dwControlKeyState};
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      event.kind = ConsoleEvent::Kind::Resize;
    }
    events.push_back(event);
  }
  return events;
}

void SystemConsoleInput::Discard() {
  if (Present()) FlushConsoleInputBuffer(input_);
}

void SystemConsoleInput::DropInterrupt() { ::DropInterrupt(); }
