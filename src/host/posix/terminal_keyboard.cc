#include "host/posix/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/posix/readable_wait.h"
#include "host/posix/terminal_events.h"

int TerminalKeyboard::SinceLastByteMs() const {
  auto elapsed = std::chrono::steady_clock::now() - lastByte_;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
  return static_cast<int>(std::min<long long>(ms.count(), 1000000));
}

TerminalKeyboard::Arrival TerminalKeyboard::Receive(int timeoutMs) {
  if (timeoutMs == 0) {
    pollfd p{terminal_.Fd(), POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return Arrival::Nothing;
  } else {
    Ready ready = WaitReadable(terminal_.Fd(), timeoutMs);
    if (ready == Ready::Interrupted) return Arrival::Interrupt;
    if (ready == Ready::OtherSignal) return Arrival::Signal;
    if (ready == Ready::TimedOut) return Arrival::Nothing;
  }
  // Raw mode hands over what has arrived, at least one byte; a paste comes
  // in one piece and so decodes to keys that are all waiting together.
  unsigned char bytes[256];
  ssize_t n = ::read(terminal_.Fd(), bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Arrival::Nothing;
  if (n <= 0) return Arrival::Closed;
  const std::size_t typedAhead =
      TypedAheadAmong(bytes, static_cast<std::size_t>(n));
  int elapsed = SinceLastByteMs();
  lastByte_ = std::chrono::steady_clock::now();
  for (ssize_t i = 0; i < n; ++i) {
    int since = i == 0 ? elapsed : 0;
    // An Esc typed ahead is the Esc key: the byte after it came at once
    // only because both were waiting, not as a terminal's Alt with a key.
    // ESC [ and ESC O still begin a sequence (an arrow key typed ahead).
    if (escTypedAhead_ && bytes[i] != '[' && bytes[i] != 'O') {
      since = std::max(since, KeyDecoder::EscWaitMs);
    }
    escTypedAhead_ = bytes[i] == 27 && static_cast<std::size_t>(i) < typedAhead;
    decoder_.Feed(bytes[i], since);
  }
  return Arrival::Bytes;
}

// Bytes typed before the terminal was taken went through its previous
// settings: where those turned Enter into a line feed, a line feed among
// them is Enter (a Ctrl-J typed then cannot be told from it).
std::size_t TerminalKeyboard::TypedAheadAmong(unsigned char* bytes,
                                              std::size_t count) {
  if (!typeAheadCounted_) {
    typeAheadCounted_ = true;
    typedAheadLeft_ = terminal_.TypedAhead();
    enterAsLineFeedLeft_ = terminal_.TypedAheadWithEnterAsLineFeed();
  }
  for (std::size_t i = 0; i < count && enterAsLineFeedLeft_ > 0; ++i) {
    --enterAsLineFeedLeft_;
    if (bytes[i] == '\n') bytes[i] = '\r';
  }
  const std::size_t typedAhead = std::min(count, typedAheadLeft_);
  typedAheadLeft_ -= typedAhead;
  return typedAhead;
}

bool TerminalKeyboard::KeyWaiting() {
  if (decoder_.HasKey()) return true;
  if (!terminal_.Present()) return false;
  if (Receive(0) == Arrival::Closed) decoder_.Wait(KeyDecoder::SequenceWaitMs);
  decoder_.Wait(SinceLastByteMs());
  return decoder_.HasKey();
}

KeyWait TerminalKeyboard::ReadKey() {
  if (decoder_.HasKey()) return KeyWait{KeyWaitEnd::Key, decoder_.TakeKey()};
  if (!terminal_.Present()) return KeyWait{KeyWaitEnd::InputEnded, {}};
  if (!acceptInterrupts_) TakeInterrupt();  // noted at another time
  for (;;) {
    int patience = decoder_.PatienceMs();
    int timeout =
        patience < 0 ? NoLimit : std::max(0, patience - SinceLastByteMs());
    Arrival arrival = Receive(timeout == 0 ? 1 : timeout);
    if (arrival == Arrival::Interrupt) {
      if (acceptInterrupts_) return KeyWait{KeyWaitEnd::Interrupt, {}};
      continue;  // taken, and so ignored
    }
    if (arrival == Arrival::Signal) {
      Redraw();
      continue;
    }
    if (arrival == Arrival::Closed) {
      decoder_.Wait(KeyDecoder::SequenceWaitMs);  // what was cut short
      if (decoder_.HasKey())
        return KeyWait{KeyWaitEnd::Key, decoder_.TakeKey()};
      return KeyWait{KeyWaitEnd::InputEnded, {}};
    }
    decoder_.Wait(SinceLastByteMs());
    if (decoder_.HasKey()) return KeyWait{KeyWaitEnd::Key, decoder_.TakeKey()};
  }
}

// A continue or a resize: the screen may be lost; the wait goes on.
void TerminalKeyboard::Redraw() {
  if (redrawScreen_) {
    redrawScreen_();  // takes the noted event
  } else {
    TakeResumed();
  }
}

std::size_t TerminalKeyboard::TakeCharacters(char* data, std::size_t count) {
  std::size_t got = 0;
  while (got < count && decoder_.HasKey()) {
    Key key = decoder_.TakeKey();
    if (key.IsChar()) data[got++] = static_cast<char>(key.code);
  }
  return got;
}

std::optional<std::size_t> TerminalKeyboard::ReadCharacters(char* data,
                                                            std::size_t count) {
  if (!terminal_.Present()) return std::nullopt;
  // A run with both standard streams redirected leaves the terminal alone
  // until the device is opened.
  if (!terminal_.Taken()) terminal_.Take();
  if (count == 0) return 0;
  for (;;) {
    decoder_.Wait(SinceLastByteMs());
    if (std::size_t got = TakeCharacters(data, count); got > 0) return got;
    int patience = decoder_.PatienceMs();
    int timeout =
        patience < 0 ? NoLimit : std::max(0, patience - SinceLastByteMs());
    Arrival arrival = Receive(timeout == 0 ? 1 : timeout);
    if (arrival == Arrival::Signal) Redraw();
    if (arrival == Arrival::Closed) {
      decoder_.Wait(KeyDecoder::SequenceWaitMs);  // what was cut short
      return TakeCharacters(data, count);
    }
    // An interrupt was taken by the wait, and so is ignored.
  }
}

void TerminalKeyboard::AcceptInterrupts(bool on) {
  if (on && !acceptInterrupts_) TakeInterrupt();  // before the line: dropped
  acceptInterrupts_ = on;
}

void TerminalKeyboard::EmptyTypeAhead() {
  decoder_.Clear();
  typeAheadCounted_ = true;  // what was typed before the start is gone too
  typedAheadLeft_ = 0;
  enterAsLineFeedLeft_ = 0;
  escTypedAhead_ = false;
  if (terminal_.Present()) tcflush(terminal_.Fd(), TCIFLUSH);
}
