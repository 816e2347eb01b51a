// The key decoder on arbitrary byte streams, broken escape sequences and
// UTF-8 included. The input is pairs: a byte from the terminal and the gap
// before it (0..255, times 2 ms). Checked on every input:
// - decoding never crashes and, after a long silence, holds nothing back;
// - every byte yields at most two keys (a sequence given up, then the byte);
// - gaps shorter than the Esc wait change nothing: the keys are those of
//   the same bytes arriving all at once;
// - without Esc and bytes from 128 on, every byte is the character it is
//   (127 as Backspace), so plain text is never lost or invented;
// - Clear leaves a decoder that reads the next byte afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/posix/key_decoder.h"

namespace {

std::vector<Key> Decode(const std::vector<unsigned char>& bytes,
                        const std::vector<int>& gaps) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    decoder.Feed(bytes[i], gaps[i]);
    while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  }
  decoder.Wait(KeyDecoder::SequenceWaitMs);
  if (decoder.PatienceMs() != -1) std::abort();
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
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
  KeyDecoder decoder;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    decoder.Feed(bytes[i], gaps[i]);
  decoder.Clear();
  decoder.Feed('a', 0);
  if (!decoder.HasKey() || !(decoder.TakeKey() == Key::Char('a')) ||
      decoder.HasKey()) {
    std::abort();
  }
  return 0;
}
