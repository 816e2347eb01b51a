/*
 * Reads the console's own input through a handle opened once in the constructor, and turns its
 * records into ConsoleEvents. Wait blocks on that handle together with the two events of the
 * control handler, and tells which woke it; TakeWaiting then fetches the records without blocking.
 * With no console the handle stays null, and each call gives its empty answer.
 */
#include "host/windows/console_input.h"

#include <windows.h>

#include <algorithm>

#include "host/windows/console_control.h"

SystemConsoleInput::SystemConsoleInput() {
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  DWORD mode;
  if (input == INVALID_HANDLE_VALUE) return;
  if (!GetConsoleMode(input, &mode)) {
    CloseHandle(input);
    return;
  }
  // Stored only once proven a console, so Present need only test for null.
  input_ = input;
}

SystemConsoleInput::~SystemConsoleInput() {
  if (Present()) CloseHandle(input_);
}

namespace {

// Records read from the console in one call, on the stack.
constexpr std::size_t RecordsPerRead = 64;

}  // namespace

ConsoleInput::Wake SystemConsoleInput::Wait(int timeoutMs) {
  if (!Present()) return Wake::Gone;
  // The events exist once the control handler is installed.
  HANDLE handles[3] = {input_};
  Wake wakes[3] = {Wake::Input};
  DWORD count = 1;
  if (BreakEvent()) {
    handles[count] = BreakEvent();
    wakes[count++] = Wake::Break;
  }
  if (InterruptEvent()) {
    handles[count] = InterruptEvent();
    wakes[count++] = Wake::Interrupt;
  }
  // When several are signalled the lowest index wins, so input comes before a break; the break's
  // auto-reset event stays signalled for a later Wait or TakeBreak.
  DWORD wait = WaitForMultipleObjects(count, handles, FALSE,
                                      timeoutMs < 0 ? INFINITE : timeoutMs);
  if (wait == WAIT_TIMEOUT) return Wake::Timeout;
  if (wait >= WAIT_OBJECT_0 && wait < WAIT_OBJECT_0 + count) {
    return wakes[wait - WAIT_OBJECT_0];
  }
  return Wake::Gone;
}

std::size_t SystemConsoleInput::TakeWaiting(ConsoleEvent* events,
                                            std::size_t most) {
  DWORD waiting = 0;
  if (!Present() || !GetNumberOfConsoleInputEvents(input_, &waiting) ||
      waiting == 0) {
    return 0;
  }
  INPUT_RECORD records[RecordsPerRead];
  // Never more than is waiting, since ReadConsoleInputW blocks on an empty buffer: most 32 with 5
  // waiting asks for 5.
  DWORD wanted = static_cast<DWORD>(
      std::min<std::size_t>({most, RecordsPerRead, std::size_t{waiting}}));
  DWORD read = 0;
  if (wanted == 0 || !ReadConsoleInputW(input_, records, wanted, &read)) {
    return 0;
  }
  for (DWORD i = 0; i < read; ++i) {
    const INPUT_RECORD& record = records[i];
    ConsoleEvent& event = events[i];
    // Mouse, focus and menu records stay Other but still count in the result.
    event = ConsoleEvent{};
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      event.kind = ConsoleEvent::Kind::Key;
      event.key = ConsoleKeyEvent{key.bKeyDown != 0, key.wRepeatCount,
                                  key.wVirtualKeyCode, key.uChar.UnicodeChar,
                                  key.dwControlKeyState};
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      event.kind = ConsoleEvent::Kind::Resize;
    }
  }
  return read;
}

void SystemConsoleInput::Discard() {
  if (Present()) FlushConsoleInputBuffer(input_);
}

// The :: reaches the process-wide function; without it the member would call itself.
bool SystemConsoleInput::TakeBreak() { return ::TakeBreak(); }

void SystemConsoleInput::DropInterrupt() { ::DropInterrupt(); }
