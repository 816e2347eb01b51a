#include "host/posix/key_decoder.h"

#include <optional>
#include <vector>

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

// "1;5" as numbers; nothing when the text holds anything but digits and
// semicolons (private parameters such as '?' belong to no key).
std::optional<std::vector<int>> Numbers(const std::string& parameters) {
  std::vector<int> numbers;
  if (parameters.empty()) return numbers;
  numbers.push_back(0);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() > 9999) return std::nullopt;
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

SpecialKey Lookup(Intro intro, const std::string& parameters, char final) {
  std::optional<std::vector<int>> numbers = Numbers(parameters);
  if (!numbers || numbers->size() > 2) return SpecialKey::Unknown;
  const std::vector<int>& n = *numbers;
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
    number = n[0];
    if (n.size() == 2) modifier = n[1];
  } else if (intro == Intro::Csi) {
    if (!n.empty() && n[0] != 1) return SpecialKey::Unknown;
    if (n.size() == 2) modifier = n[1];
  } else if (intro == Intro::Ss3) {
    if (n.size() > 1) return SpecialKey::Unknown;
    if (n.size() == 1) modifier = n[0];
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

constexpr std::size_t MaxParameterBytes = 16;

bool IsParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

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

Key KeyDecoder::TakeKey() {
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Clear() {
  keys_.clear();
  state_ = State::Ground;
  parameters_.clear();
  malformed_ = false;
}

void KeyDecoder::Emit(Key key) {
  keys_.push_back(key);
  state_ = State::Ground;
  parameters_.clear();
  malformed_ = false;
}

// A byte that cannot continue the sequence: the sequence so far is one
// unknown key, and the byte is read afresh (a Ctrl-C typed in the middle of
// a broken sequence still counts).
void KeyDecoder::Abandon(unsigned char byte) {
  Emit(Key::Special(SpecialKey::Unknown));
  Take(byte);
}

void KeyDecoder::CollectParameter(unsigned char byte) {
  if (parameters_.size() < MaxParameterBytes) {
    parameters_ += static_cast<char>(byte);
  } else {
    malformed_ = true;  // still consumed up to its final byte
  }
}

void KeyDecoder::Take(unsigned char b) {
  switch (state_) {
    case State::Ground:
      if (b == 27) {
        state_ = State::Escape;
      } else if (b == 127) {
        // Backspace: most terminals send 127, some 8; both are Backspace.
        Emit(Key::Char(8));
      } else if (b < 128) {
        Emit(Key::Char(b));
      } else if (b >= 0xC2 && b <= 0xF4) {
        utf8Length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        utf8Missing_ = utf8Length_ - 1;
        codePoint_ = b & (0x7F >> utf8Length_);
        state_ = State::Utf8;
      } else {
        Emit(Key::Special(SpecialKey::Unknown));  // not the start of UTF-8
      }
      return;

    case State::Escape:
      if (b == '[') {
        state_ = State::Csi;
      } else if (b == 'O') {
        state_ = State::Ss3;
      } else {
        // Esc followed by another byte (Alt with a key, or two keys typed
        // quickly): the Esc key, then that byte.
        Emit(Key::Char(27));
        Take(b);
      }
      return;

    case State::Csi:
      if (b == '[' && parameters_.empty() && !malformed_) {
        state_ = State::LinuxFunction;
      } else if (IsParameter(b)) {
        CollectParameter(b);
      } else if (b == '$') {
        // rxvt ends Shift-modified keys with '$' (see RxvtFinals).
        Emit(Key::Special(malformed_ ? SpecialKey::Unknown
                                     : Lookup(Intro::Csi, parameters_, '$')));
      } else if (IsIntermediate(b)) {
        malformed_ = true;  // no key is sent with intermediates
      } else if (IsFinal(b)) {
        Emit(Key::Special(malformed_ ? SpecialKey::Unknown
                                     : Lookup(Intro::Csi, parameters_,
                                              static_cast<char>(b))));
      } else {
        Abandon(b);
      }
      return;

    case State::LinuxFunction:
      if (IsFinal(b)) {
        Emit(Key::Special(
            Lookup(Intro::LinuxFunction, "", static_cast<char>(b))));
      } else {
        Abandon(b);
      }
      return;

    case State::Ss3:
      if (IsParameter(b)) {
        CollectParameter(b);
      } else if (IsFinal(b)) {
        Emit(Key::Special(malformed_ ? SpecialKey::Unknown
                                     : Lookup(Intro::Ss3, parameters_,
                                              static_cast<char>(b))));
      } else {
        Abandon(b);
      }
      return;

    case State::Utf8:
      if (b < 0x80 || b > 0xBF) {
        Abandon(b);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      if (--utf8Missing_ > 0) return;
      {
        static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        bool valid = codePoint_ >= Smallest[utf8Length_] &&
                     codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
        // A character the PC character set has becomes its byte; any other
        // cannot be typed into the answer.
        std::optional<unsigned char> byte =
            valid ? UnicodeToCp437High(codePoint_) : std::nullopt;
        Emit(byte ? Key::Char(*byte) : Key::Special(SpecialKey::Unknown));
      }
      return;
  }
}
