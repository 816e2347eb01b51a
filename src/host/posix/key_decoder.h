// Bytes typed at a terminal turned into keys of the PC keyboard.
//
// The decoder is pure: it is fed one byte at a time together with the time
// that passed since the byte before, and is told when time passes with no
// byte at all, so it needs no clock and its tests need no waiting.
//
// It accepts the union of what xterm, VTE-based terminals, tmux/screen, rxvt
// and the Linux console send, and parses every escape sequence by its
// structure (ESC [ parameters final, ESC O parameters letter, the Linux
// console's ESC [ [ letter), so a sequence it does not know is one unknown
// special key, never characters of the answer. Esc followed at once (within
// EscWaitMs) by a printable character is Alt with that key.
//
// Its keys go to the type-ahead (key_queue.h), after those there. It
// allocates nothing: it serves the key prompt at the end of the run too,
// where a lack of memory could not be reported any more.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/key.h"
#include "host/common/key_queue.h"

class KeyDecoder {
 public:
  // A lone Esc is the Esc key once nothing has followed it for this long;
  // a printable character (32-126, or one whole UTF-8 character) that comes
  // sooner makes it the Alt key with that character.
  static constexpr int EscWaitMs = 40;
  // A sequence or a UTF-8 character cut short is given up (one unknown key)
  // once nothing has followed for this long; longer than EscWaitMs, since a
  // slow link may split a sequence that was sent in one piece.
  static constexpr int SequenceWaitMs = 250;

  // Keys added to the type-ahead at most by one Feed (an Esc and a
  // sequence given up, then the byte's own key) and by one Wait. A key
  // that finds no free entry is lost: the reader makes room first.
  static constexpr std::size_t MostKeysPerByte = 3;
  static constexpr std::size_t MostKeysPerWait = 2;

  explicit KeyDecoder(KeyQueue& typeAhead) : keys_(typeAhead) {}

  // One byte that arrived `elapsedMs` after the byte before it.
  void Feed(unsigned char byte, int elapsedMs);
  // Nothing has arrived for `elapsedMs` since the last byte.
  void Wait(int elapsedMs);
  // How long after the last byte an unfinished sequence is still waited
  // for; -1 when none is held.
  int PatienceMs() const;

  // Drops an unfinished sequence (the keys given stay in the type-ahead).
  void Clear();

 private:
  enum class State { Ground, Escape, Csi, LinuxFunction, Ss3, Utf8 };
  // One byte, read in the state the bytes before left.
  void Take(unsigned char byte);
  void TakeInGround(unsigned char byte);
  void TakeAfterEscape(unsigned char byte);
  void TakeInCsi(unsigned char byte);
  void TakeInLinuxFunction(unsigned char byte);
  void TakeInSs3(unsigned char byte);
  void TakeInUtf8(unsigned char byte);
  void Emit(Key key);
  void Abandon(unsigned char byte);
  void StartUtf8(unsigned char lead);
  void CollectParameter(unsigned char byte);
  std::string_view Parameters() const {
    return std::string_view(parameters_.data(), parameterCount_);
  }

  static constexpr std::size_t MaxParameterBytes = 16;

  KeyQueue& keys_;
  State state_ = State::Ground;  // where in a sequence the last byte left us
  std::array<char, MaxParameterBytes> parameters_{};  // of ESC [ / ESC O
  std::size_t parameterCount_ = 0;
  bool malformed_ = false;      // intermediates, or too many parameters
  bool afterEsc_ = false;       // UTF-8: an Esc came just before it (Alt)
  std::array<char, 4> utf8_{};  // UTF-8: the character's bytes so far
  std::size_t utf8Count_ = 0;
  std::size_t utf8Length_ = 0;  // UTF-8: bytes of the whole character
};
