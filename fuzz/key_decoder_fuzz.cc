// The key decoder on arbitrary byte streams, broken escape sequences and
// UTF-8 included. The input is pairs: a byte from the terminal and the gap
// before it (0..255, times 2 ms). Checked on every input:
// - decoding never crashes and, after a long silence, holds nothing back;
// - all the bytes yield at most two keys each, and one byte fed or one wait
//   no more keys than the decoder promises (the room its reader makes);
// - gaps shorter than the Esc wait change nothing: the keys are those of
//   the same bytes arriving all at once;
// - without Esc and bytes from 128 on, every byte is the character it is
//   (127 as Backspace), so plain text is never lost or invented;
// - Clear leaves a decoder that reads the next byte afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/common/key_queue.h"
#include "host/posix/key_decoder.h"

namespace {

// The keys of the type-ahead, taken; no more than `most`.
void TakeKeys(KeyQueue& typeAhead, std::vector<Key>& keys, std::size_t most) {
  std::size_t taken = 0;
  for (; !typeAhead.Empty(); ++taken) keys.push_back(typeAhead.Pop());
  if (taken > most) std::abort();
}

std::vector<Key> Decode(const std::vector<unsigned char>& bytes,
                        const std::vector<int>& gaps) {
  KeyQueue typeAhead;
  KeyDecoder decoder(typeAhead);
  std::vector<Key> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    decoder.Feed(bytes[i], gaps[i]);
    TakeKeys(typeAhead, keys, KeyDecoder::MostKeysPerByte);
  }
  decoder.Wait(KeyDecoder::SequenceWaitMs);
  if (decoder.PatienceMs() != -1) std::abort();
  TakeKeys(typeAhead, keys, KeyDecoder::MostKeysPerWait);
  if (keys.size() > 2 * bytes.size()) std::abort();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<unsigned char> bytes;
  std::vector<int> gaps, shortGaps, noGaps;
  bool plain = true;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    bytes.push_back(data[i]);
    gaps.push_back(data[i + 1] * 2);
    shortGaps.push_back(data[i + 1] % KeyDecoder::EscWaitMs);
    noGaps.push_back(0);
    if (data[i] == 27 || data[i] >= 128) plain = false;
  }
  Decode(bytes, gaps);
  std::vector<Key> together = Decode(bytes, noGaps);
  if (Decode(bytes, shortGaps) != together) std::abort();
  if (plain) {
    if (together.size() != bytes.size()) std::abort();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      unsigned char want = bytes[i] == 127 ? 8 : bytes[i];
      if (!(together[i] == Key::Char(want))) std::abort();
    }
  }
  KeyQueue typeAhead;
  KeyDecoder decoder(typeAhead);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    decoder.Feed(bytes[i], gaps[i]);
  decoder.Clear();
  typeAhead.Clear();
  decoder.Feed('a', 0);
  if (typeAhead.Empty() || !(typeAhead.Pop() == Key::Char('a')) ||
      !typeAhead.Empty()) {
    std::abort();
  }
  return 0;
}
