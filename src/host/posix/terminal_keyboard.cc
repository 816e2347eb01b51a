#include "host/posix/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/posix/readable_wait.h"
#include "host/posix/terminal_events.h"

namespace {

// The most bytes one read takes from the terminal, into a buffer on the
// stack.
constexpr std::size_t MostBytesPerRead = 256;

}  // namespace

int TerminalKeyboard::SinceLastByteMs() const {
  auto elapsed = std::chrono::steady_clock::now() - lastByte_;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
  return static_cast<int>(std::min<long long>(ms.count(), 1000000));
}

// Reads no more bytes than surely fit in the type-ahead once decoded; the
// rest wait in the terminal, in order.
TerminalKeyboard::Arrival TerminalKeyboard::Receive(int timeoutMs) {
  const std::size_t room = TypeAhead().FreeEntries();
  const std::size_t fit =
      room < KeyDecoder::MostKeysPerWait
          ? 0
          : std::min(MostBytesPerRead, (room - KeyDecoder::MostKeysPerWait) /
                                           KeyDecoder::MostKeysPerByte);
  if (fit == 0) return Arrival::Nothing;  // the keys queued go first
  if (timeoutMs == 0) {
    pollfd p{terminal_.Fd(), POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return Arrival::Nothing;
  } else {
    Ready ready = WaitReadable(terminal_.Fd(), timeoutMs);
    if (ready == Ready::Interrupted) return Arrival::Interrupt;
    if (ready == Ready::OtherSignal) return Arrival::Signal;
    if (ready == Ready::TimedOut) return Arrival::Nothing;
  }
  // Raw mode hands over what has arrived, at least one byte; what does not
  // fit is found by the next look, so the keys of a paste all wait together.
  unsigned char bytes[MostBytesPerRead];
  ssize_t n = ::read(terminal_.Fd(), bytes, fit);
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

void TerminalKeyboard::TakeWaiting() {
  if (!terminal_.Present()) return;
  if (Receive(0) == Arrival::Closed) decoder_.Wait(KeyDecoder::SequenceWaitMs);
  decoder_.Wait(SinceLastByteMs());
}

TerminalKeyboard::Wake TerminalKeyboard::WaitForInput() {
  if (!terminal_.Present()) return Wake::NoInput;
  int patience = decoder_.PatienceMs();
  int timeout =
      patience < 0 ? NoLimit : std::max(0, patience - SinceLastByteMs());
  switch (Receive(timeout == 0 ? 1 : timeout)) {
    case Arrival::Interrupt:
      return Wake::Interrupt;
    case Arrival::Signal:
      Redraw();
      return Wake::Input;
    case Arrival::Closed:
      decoder_.Wait(KeyDecoder::SequenceWaitMs);  // what was cut short
      return Wake::Ended;
    case Arrival::Bytes:
    case Arrival::Nothing:
      break;
  }
  decoder_.Wait(SinceLastByteMs());
  return Wake::Input;
}

// A continue or a resize: the screen may be lost; the wait goes on.
void TerminalKeyboard::Redraw() {
  if (redrawScreen_) {
    redrawScreen_();  // takes the noted event
  } else {
    TakeRedraw();
  }
}

bool TerminalKeyboard::ReadyForDevice() {
  if (!terminal_.Present()) return false;
  if (!terminal_.Taken()) terminal_.Take();
  return true;
}

void TerminalKeyboard::DropInterrupt() { TakeInterrupt(); }

void TerminalKeyboard::DiscardInput() {
  decoder_.Clear();
  typeAheadCounted_ = true;  // what was typed before the start is gone too
  typedAheadLeft_ = 0;
  enterAsLineFeedLeft_ = 0;
  escTypedAhead_ = false;
  if (terminal_.Present()) tcflush(terminal_.Fd(), TCIFLUSH);
}
