#include "host/posix/key_decoder.h"

#include <optional>
#include <string_view>

#include "base/utf8_text.h"
#include "host/common/cp437.h"

namespace {

// How a sequence begins.
enum class Intro {
  Csi,            // ESC [
  Ss3,            // ESC O
  LinuxFunction,  // ESC [ [ (the Linux console's F1 to F5)
};

// Modifier bits, as xterm numbers them in "CSI 1;m X" (m - 1).
constexpr int Shift = 1;
constexpr int Alt = 2;
constexpr int Ctrl = 4;
constexpr int Meta = 8;

// One form in which a terminal sends a key. `number` is the first parameter
// of the "CSI n ~" forms and 0 for the forms ended by a letter, which may
// carry "1;m" (CSI) or "m" (SS3) for the modifiers.
struct KeyVariant {
  Intro intro;
  int number;
  char final;
  SpecialKey key;
  int modifiers;  // modifiers the form itself stands for
  const char* sentBy;
};

constexpr KeyVariant Variants[] = {
    // Cursor keys.
    {Intro::Csi, 0, 'A', SpecialKey::Up, 0, "all, normal cursor mode"},
    {Intro::Csi, 0, 'B', SpecialKey::Down, 0, "all, normal cursor mode"},
    {Intro::Csi, 0, 'C', SpecialKey::Right, 0, "all, normal cursor mode"},
    {Intro::Csi, 0, 'D', SpecialKey::Left, 0, "all, normal cursor mode"},
    {Intro::Ss3, 0, 'A', SpecialKey::Up, 0, "all, application cursor mode"},
    {Intro::Ss3, 0, 'B', SpecialKey::Down, 0, "all, application cursor mode"},
    {Intro::Ss3, 0, 'C', SpecialKey::Right, 0, "all, application cursor mode"},
    {Intro::Ss3, 0, 'D', SpecialKey::Left, 0, "all, application cursor mode"},
    {Intro::Csi, 0, 'a', SpecialKey::Up, Shift, "rxvt, Shift"},
    {Intro::Csi, 0, 'b', SpecialKey::Down, Shift, "rxvt, Shift"},
    {Intro::Csi, 0, 'c', SpecialKey::Right, Shift, "rxvt, Shift"},
    {Intro::Csi, 0, 'd', SpecialKey::Left, Shift, "rxvt, Shift"},
    {Intro::Ss3, 0, 'a', SpecialKey::Up, Ctrl, "rxvt, Ctrl"},
    {Intro::Ss3, 0, 'b', SpecialKey::Down, Ctrl, "rxvt, Ctrl"},
    {Intro::Ss3, 0, 'c', SpecialKey::Right, Ctrl, "rxvt, Ctrl"},
    {Intro::Ss3, 0, 'd', SpecialKey::Left, Ctrl, "rxvt, Ctrl"},
    // Home and End.
    {Intro::Csi, 0, 'H', SpecialKey::Home, 0, "xterm, VTE"},
    {Intro::Csi, 0, 'F', SpecialKey::End, 0, "xterm, VTE"},
    {Intro::Ss3, 0, 'H', SpecialKey::Home, 0, "xterm, VTE, application mode"},
    {Intro::Ss3, 0, 'F', SpecialKey::End, 0, "xterm, VTE, application mode"},
    {Intro::Csi, 1, '~', SpecialKey::Home, 0, "Linux console, tmux, screen"},
    {Intro::Csi, 4, '~', SpecialKey::End, 0, "Linux console, tmux, screen"},
    {Intro::Csi, 7, '~', SpecialKey::Home, 0, "rxvt"},
    {Intro::Csi, 8, '~', SpecialKey::End, 0, "rxvt"},
    // The editing block.
    {Intro::Csi, 2, '~', SpecialKey::Insert, 0, "all"},
    {Intro::Csi, 3, '~', SpecialKey::Delete, 0, "all"},
    {Intro::Csi, 5, '~', SpecialKey::PageUp, 0, "all"},
    {Intro::Csi, 6, '~', SpecialKey::PageDown, 0, "all"},
    // Function keys.
    {Intro::Ss3, 0, 'P', SpecialKey::F1, 0, "xterm, VTE, tmux, screen"},
    {Intro::Ss3, 0, 'Q', SpecialKey::F2, 0, "xterm, VTE, tmux, screen"},
    {Intro::Ss3, 0, 'R', SpecialKey::F3, 0, "xterm, VTE, tmux, screen"},
    {Intro::Ss3, 0, 'S', SpecialKey::F4, 0, "xterm, VTE, tmux, screen"},
    {Intro::Csi, 0, 'P', SpecialKey::F1, 0, "xterm, VTE, with a modifier"},
    {Intro::Csi, 0, 'Q', SpecialKey::F2, 0, "xterm, VTE, with a modifier"},
    {Intro::Csi, 0, 'R', SpecialKey::F3, 0, "xterm, VTE, with a modifier"},
    {Intro::Csi, 0, 'S', SpecialKey::F4, 0, "xterm, VTE, with a modifier"},
    {Intro::LinuxFunction, 0, 'A', SpecialKey::F1, 0, "Linux console"},
    {Intro::LinuxFunction, 0, 'B', SpecialKey::F2, 0, "Linux console"},
    {Intro::LinuxFunction, 0, 'C', SpecialKey::F3, 0, "Linux console"},
    {Intro::LinuxFunction, 0, 'D', SpecialKey::F4, 0, "Linux console"},
    {Intro::LinuxFunction, 0, 'E', SpecialKey::F5, 0, "Linux console"},
    {Intro::Csi, 11, '~', SpecialKey::F1, 0, "rxvt"},
    {Intro::Csi, 12, '~', SpecialKey::F2, 0, "rxvt"},
    {Intro::Csi, 13, '~', SpecialKey::F3, 0, "rxvt"},
    {Intro::Csi, 14, '~', SpecialKey::F4, 0, "rxvt"},
    {Intro::Csi, 15, '~', SpecialKey::F5, 0, "xterm, VTE, tmux, screen, rxvt"},
    {Intro::Csi, 17, '~', SpecialKey::F6, 0, "all"},
    {Intro::Csi, 18, '~', SpecialKey::F7, 0, "all"},
    {Intro::Csi, 19, '~', SpecialKey::F8, 0, "all"},
    {Intro::Csi, 20, '~', SpecialKey::F9, 0, "all"},
    {Intro::Csi, 21, '~', SpecialKey::F10, 0, "all"},
    {Intro::Csi, 23, '~', SpecialKey::F11, 0, "all"},
    {Intro::Csi, 24, '~', SpecialKey::F12, 0, "all"},
};

// rxvt writes the modifiers of a "CSI n ~" key into its final byte.
struct FinalModifiers {
  char final;
  int modifiers;
};
constexpr FinalModifiers RxvtFinals[] = {
    {'~', 0},
    {'^', Ctrl},
    {'$', Shift},
    {'@', Ctrl | Shift},
};

// The PC keyboard's own keys for Ctrl with a gray key; Ctrl with any other
// key is a special key the editor does not know.
struct CtrlVariant {
  SpecialKey key;
  SpecialKey withCtrl;
};
constexpr CtrlVariant CtrlVariants[] = {
    {SpecialKey::Left, SpecialKey::CtrlLeft},
    {SpecialKey::Right, SpecialKey::CtrlRight},
    {SpecialKey::Home, SpecialKey::CtrlHome},
    {SpecialKey::End, SpecialKey::CtrlEnd},
    {SpecialKey::PageDown, SpecialKey::CtrlPgDn},
};

bool IsFunctionKey(SpecialKey key) {
  return key >= SpecialKey::F1 && key <= SpecialKey::F12;
}

SpecialKey WithModifiers(SpecialKey key, int modifiers) {
  if (modifiers == 0) return key;
  if (modifiers & (Alt | Meta)) return SpecialKey::Unknown;
  // Shift leaves the gray keys of a PC keyboard as they are; Shift with a
  // function key is a key of its own.
  if (modifiers == Shift) return IsFunctionKey(key) ? SpecialKey::Unknown : key;
  for (const CtrlVariant& v : CtrlVariants) {
    if (v.key == key) return v.withCtrl;
  }
  return SpecialKey::Unknown;
}

// "1;5" as at most two numbers; nothing when the text holds anything but
// digits and semicolons (private parameters such as '?' belong to no key),
// or more than two numbers (no key has more).
struct Numbers {
  int value[2] = {0, 0};
  std::size_t size = 0;
  bool empty() const { return size == 0; }
};
std::optional<Numbers> NumbersOf(std::string_view parameters) {
  Numbers numbers;
  if (parameters.empty()) return numbers;
  numbers.size = 1;
  for (char c : parameters) {
    int& current = numbers.value[numbers.size - 1];
    if (c == ';') {
      if (numbers.size == 2) return std::nullopt;
      ++numbers.size;
    } else if (c >= '0' && c <= '9') {
      if (current > 9999) return std::nullopt;
      current = current * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// The key of the table that a sequence names, with the modifiers that its
// parameters (or, from rxvt, its final byte) add; Unknown for any other.
SpecialKey Lookup(Intro intro, std::string_view parameters, char final) {
  std::optional<Numbers> numbers = NumbersOf(parameters);
  if (!numbers) return SpecialKey::Unknown;
  const Numbers& n = *numbers;
  int number = 0;
  int modifier = 1;  // xterm's m: 1 + the modifier bits
  int implied = 0;
  if (intro == Intro::Csi) {
    for (const FinalModifiers& f : RxvtFinals) {
      if (f.final == final) {
        implied = f.modifiers;
        final = '~';
      }
    }
  }
  if (intro == Intro::Csi && final == '~') {
    if (n.empty()) return SpecialKey::Unknown;
    number = n.value[0];
    if (n.size == 2) modifier = n.value[1];
  } else if (intro == Intro::Csi) {
    if (!n.empty() && n.value[0] != 1) return SpecialKey::Unknown;
    if (n.size == 2) modifier = n.value[1];
  } else if (intro == Intro::Ss3) {
    if (n.size > 1) return SpecialKey::Unknown;
    if (n.size == 1) modifier = n.value[0];
  } else if (!n.empty()) {
    return SpecialKey::Unknown;
  }
  if (modifier < 1) modifier = 1;
  for (const KeyVariant& v : Variants) {
    if (v.intro == intro && v.number == number && v.final == final) {
      return WithModifiers(v.key, v.modifiers | implied | (modifier - 1));
    }
  }
  return SpecialKey::Unknown;
}

// The key a whole sequence stands for; unknown when it was malformed.
Key SequenceKey(bool malformed, Intro intro, std::string_view parameters,
                char final) {
  return Key::Special(malformed ? SpecialKey::Unknown
                                : Lookup(intro, parameters, final));
}

bool IsParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool IsUtf8Lead(unsigned char b) { return Utf8LengthOf(b) > 1; }

}  // namespace

void KeyDecoder::Feed(unsigned char byte, int elapsedMs) {
  Wait(elapsedMs);
  Take(byte);
}

void KeyDecoder::Wait(int elapsedMs) {
  int patience = PatienceMs();
  if (patience < 0 || elapsedMs < patience) return;
  if (state_ == State::Escape) {
    Emit(Key::Char(27));
  } else {
    if (afterEsc_) Emit(Key::Char(27));  // Esc, then a character cut short
    Emit(Key::Special(SpecialKey::Unknown));
  }
}

int KeyDecoder::PatienceMs() const {
  switch (state_) {
    case State::Ground:
      return -1;
    case State::Escape:
      return EscWaitMs;
    default:
      return SequenceWaitMs;
  }
}

void KeyDecoder::Clear() {
  state_ = State::Ground;
  parameterCount_ = 0;
  malformed_ = false;
  afterEsc_ = false;
}

void KeyDecoder::Emit(Key key) {
  keys_.Push(key);  // the reader made room (see MostKeysPerByte)
  Clear();
}

// A byte that cannot continue the sequence: the sequence so far is one
// unknown key, and the byte is read afresh (a Ctrl-C typed in the middle of
// a broken sequence still counts).
void KeyDecoder::Abandon(unsigned char byte) {
  if (afterEsc_) Emit(Key::Char(27));  // Esc with no whole character after
  Emit(Key::Special(SpecialKey::Unknown));
  Take(byte);
}

void KeyDecoder::StartUtf8(unsigned char lead) {
  utf8_[0] = static_cast<char>(lead);
  utf8Count_ = 1;
  utf8Length_ = Utf8LengthOf(lead);
  state_ = State::Utf8;
}

void KeyDecoder::CollectParameter(unsigned char byte) {
  if (parameterCount_ < MaxParameterBytes) {
    parameters_[parameterCount_++] = static_cast<char>(byte);
  } else {
    malformed_ = true;  // still consumed up to its final byte
  }
}

void KeyDecoder::Take(unsigned char b) {
  switch (state_) {
    case State::Ground:
      return TakeInGround(b);
    case State::Escape:
      return TakeAfterEscape(b);
    case State::Csi:
      return TakeInCsi(b);
    case State::LinuxFunction:
      return TakeInLinuxFunction(b);
    case State::Ss3:
      return TakeInSs3(b);
    case State::Utf8:
      return TakeInUtf8(b);
  }
}

void KeyDecoder::TakeInGround(unsigned char b) {
  if (b == 27) {
    state_ = State::Escape;
  } else if (b == 127) {
    // Backspace: most terminals send 127, some 8; both are Backspace.
    Emit(Key::Char(8));
  } else if (b < 128) {
    Emit(Key::Char(b));
  } else if (IsUtf8Lead(b)) {
    StartUtf8(b);
  } else {
    Emit(Key::Special(SpecialKey::Unknown));  // not the start of UTF-8
  }
}

void KeyDecoder::TakeAfterEscape(unsigned char b) {
  if (b == '[') {
    state_ = State::Csi;
  } else if (b == 'O') {
    state_ = State::Ss3;
  } else if (b >= 32 && b <= 126) {
    // A terminal sends Alt with a key as Esc and the key at once. ('[' and
    // 'O' begin sequences instead: Alt with them is told only when the
    // sequence is cut short, as one unknown key, which beeps too.)
    Emit(Key::Special(SpecialKey::Alt));
  } else if (IsUtf8Lead(b)) {
    StartUtf8(b);
    afterEsc_ = true;  // Alt, once the character is whole
  } else {
    // Esc followed by a control byte: the Esc key, then that byte.
    Emit(Key::Char(27));
    Take(b);
  }
}

void KeyDecoder::TakeInCsi(unsigned char b) {
  if (b == '[' && parameterCount_ == 0 && !malformed_) {
    state_ = State::LinuxFunction;
  } else if (IsParameter(b)) {
    CollectParameter(b);
  } else if (b == '$') {
    // rxvt ends Shift-modified keys with '$' (see RxvtFinals).
    Emit(SequenceKey(malformed_, Intro::Csi, Parameters(), '$'));
  } else if (IsIntermediate(b)) {
    malformed_ = true;  // no key is sent with intermediates
  } else if (IsFinal(b)) {
    Emit(SequenceKey(malformed_, Intro::Csi, Parameters(),
                     static_cast<char>(b)));
  } else {
    Abandon(b);
  }
}

void KeyDecoder::TakeInLinuxFunction(unsigned char b) {
  if (IsFinal(b)) {
    Emit(SequenceKey(malformed_, Intro::LinuxFunction, Parameters(),
                     static_cast<char>(b)));
  } else {
    Abandon(b);
  }
}

void KeyDecoder::TakeInSs3(unsigned char b) {
  if (IsParameter(b)) {
    CollectParameter(b);
  } else if (IsFinal(b)) {
    Emit(SequenceKey(malformed_, Intro::Ss3, Parameters(),
                     static_cast<char>(b)));
  } else {
    Abandon(b);
  }
}

void KeyDecoder::TakeInUtf8(unsigned char b) {
  if (!IsUtf8Continuation(b)) {
    Abandon(b);
    return;
  }
  utf8_[utf8Count_++] = static_cast<char>(b);
  if (utf8Count_ < utf8Length_) return;
  // A malformed character is read whole before it is refused.
  std::optional<Utf8Character> character =
      FirstUtf8Character(std::string_view(utf8_.data(), utf8Length_));
  if (afterEsc_) {
    if (character) {
      Emit(Key::Special(SpecialKey::Alt));
    } else {
      Emit(Key::Char(27));
      Emit(Key::Special(SpecialKey::Unknown));
    }
    return;
  }
  // A character the PC character set has becomes its byte; any other
  // cannot be typed into the answer.
  std::optional<unsigned char> byte =
      character ? UnicodeToCp437High(character->code) : std::nullopt;
  Emit(byte ? Key::Char(*byte) : Key::Special(SpecialKey::Unknown));
}
