#include "host/web/page_keyboard.h"

#include <optional>
#include <string_view>

#include "host/web/browser_keys.h"
#include "host/web/page_calls.h"

namespace {

// Longer than any name of the table; a longer one is no key of the PC.
constexpr int MostNameBytes = 32;

}  // namespace

// Each event gives at most one key, so the events taken never outnumber the
// free entries; the rest wait in the page, in order.
void PageKeyboard::TakeWaiting() {
  while (TypeAhead().FreeEntries() > 0) {
    char name[MostNameBytes + 1];
    int modifiers = 0;
    const int length = wad_page_take_key(name, MostNameBytes, &modifiers);
    if (length < 0) return;
    const std::optional<Key> key = KeyOfBrowserKey(
        std::string_view(name, static_cast<std::size_t>(length)), modifiers);
    if (key) TypeAhead().Push(*key);
  }
}

PageKeyboard::Wake PageKeyboard::WaitForInput() {
  if (wad_page_screen_width() <= 0) return Wake::NoInput;
  const int woken = wad_page_wait_input();
  TakeWaiting();
  if (woken == 1) return Wake::Interrupt;
  if (woken == 2) return Wake::Ended;
  return Wake::Input;
}

void PageKeyboard::DiscardInput() { wad_page_discard_input(); }
void PageKeyboard::DropInterrupt() { wad_page_drop_interrupt(); }

// The page's screen takes keys whenever it shows; without a display there
// is nothing to type at.
bool PageKeyboard::ReadyForDevice() { return wad_page_screen_width() > 0; }
