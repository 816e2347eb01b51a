/*
 * Drives the page's console for the web host's tests through the C functions of page_stub.js. Keys
 * go out by a reverse mapping: a PC key becomes a browser key name with modifiers, the list of
 * them becomes JSON, and the script receives it with a code for when to deliver it. Screen state,
 * counters and file bytes come back through the query functions. The page lives on the script's
 * side, so MakeStubPage comes before the other calls.
 */
#include "host_web/page_stub.h"

#include <utility>

#include "host/common/cp437.h"
#include "host/web/browser_keys.h"

// page_stub.js
extern "C" {
void wad_stub_make(int width, int height, const char* inputKind,
                   const char* input, int inputLength, const char* output,
                   const char* error);
int wad_stub_cell(int row, int column);
// The codes 0 to 5 passed below must agree with page_stub.js.
int wad_stub_number(int what);
void wad_stub_type(const char* events, int when);
void wad_stub_interrupt(void);
void wad_stub_end_input(void);
int wad_stub_file_length(int stream);
void wad_stub_file_bytes(int stream, char* into);
}

namespace {

// The browser's name of a PC key and its modifiers, as a person types it.
struct BrowserKey {
  std::string name;
  int modifiers = 0;
};

constexpr int Shift = ShiftHeld, Ctrl = CtrlHeld, Alt = AltHeld;

BrowserKey BrowserKeyOf(Key key) {
  if (key.IsChar()) {
    const unsigned char c = key.code;
    // Codes 8, 9, 13 and 27 have keys of their own and must be caught before the Ctrl rule, which
    // would make 8 Ctrl-H.
    switch (c) {
      case 8: return {"Backspace"};
      case 9: return {"Tab"};
      case 13: return {"Enter"};
      case 27: return {"Escape"};
      case 0: return {"@", Ctrl};
      case 28: return {"\\", Ctrl};
      case 29: return {"]", Ctrl};
      case 30: return {"^", Ctrl | Shift};
      case 31: return {"_", Ctrl | Shift};
      default: break;
    }
    // Code 3 gives 'a' + 3 - 1, which is 'c' with Ctrl.
    if (c < 32) return {std::string(1, static_cast<char>('a' + c - 1)), Ctrl};
    return {std::string(Cp437ToUtf8(c))};
  }
  switch (key.special) {
    case SpecialKey::Home: return {"Home"};
    case SpecialKey::End: return {"End"};
    case SpecialKey::Left: return {"ArrowLeft"};
    case SpecialKey::Right: return {"ArrowRight"};
    case SpecialKey::Up: return {"ArrowUp"};
    case SpecialKey::Down: return {"ArrowDown"};
    case SpecialKey::PageUp: return {"PageUp"};
    case SpecialKey::PageDown: return {"PageDown"};
    case SpecialKey::Insert: return {"Insert"};
    case SpecialKey::Delete: return {"Delete"};
    case SpecialKey::CtrlLeft: return {"ArrowLeft", Ctrl};
    case SpecialKey::CtrlRight: return {"ArrowRight", Ctrl};
    case SpecialKey::CtrlHome: return {"Home", Ctrl};
    case SpecialKey::CtrlEnd: return {"End", Ctrl};
    case SpecialKey::CtrlPgDn: return {"PageDown", Ctrl};
    case SpecialKey::Alt: return {"x", Alt};
    case SpecialKey::Unknown: return {"ContextMenu"};
    default: break;
  }
  // Relies on the function keys being consecutive in SpecialKey: F12 is 11 past F1 and gives
  // "F12". A special key added elsewhere needs its own case above.
  const int f = static_cast<int>(key.special) - static_cast<int>(SpecialKey::F1);
  return {"F" + std::to_string(f + 1)};
}

// The keys as a JSON array of [name, modifiers], for page_stub.js.
std::string EventsOf(const std::vector<Key>& keys) {
  std::string list = "[";
  for (const Key& key : keys) {
    BrowserKey b = BrowserKeyOf(key);
    std::string quoted;
    for (char c : b.name) {
      if (c == '\\' || c == '"') quoted += '\\';
      quoted += c;
    }
    // A size above 1 means an entry already follows the bracket; no keys give "[]".
    if (list.size() > 1) list += ",";
    list += "[\"" + quoted + "\"," + std::to_string(b.modifiers) + "]";
  }
  return list + "]";
}

}  // namespace

void MakeStubPage(const StubPageOptions& o) {
  wad_stub_make(o.width, o.height, o.inputKind.c_str(), o.input.data(),
                static_cast<int>(o.input.size()), o.output.c_str(),
                o.error.c_str());
}

char32_t StubCell(int row, int column) {
  return static_cast<char32_t>(wad_stub_cell(row, column));
}
int StubCursorRow() { return wad_stub_number(0); }
int StubCursorColumn() { return wad_stub_number(1); }
int StubCursorShape() { return wad_stub_number(2); }
int StubDraws() { return wad_stub_number(3); }
int StubBeeps() { return wad_stub_number(4); }
int StubVainWaits() { return wad_stub_number(5); }

void StubType(const std::vector<Key>& keys) {
  // The JSON is a temporary that lasts only for this call, so the script has to read it before
  // returning.
  wad_stub_type(EventsOf(keys).c_str(), 0);
}
void StubTypeAtNextWait(const std::vector<Key>& keys) {
  wad_stub_type(EventsOf(keys).c_str(), 1);
}
void StubInterruptAtNextWait(const std::vector<Key>& then) {
  // Code 2 puts the interrupt first and holds the keys for the wait after it.
  wad_stub_type(EventsOf(then).c_str(), 2);
}
void StubInterruptNow() { wad_stub_interrupt(); }
void StubEndInput() { wad_stub_end_input(); }

std::string StubFileBytes(int stream) {
  // The length is asked first because the script writes straight into this buffer.
  std::string bytes(static_cast<std::size_t>(wad_stub_file_length(stream)),
                    '\0');
  wad_stub_file_bytes(stream, bytes.data());
  return bytes;
}
