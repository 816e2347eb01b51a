// The keys decoded and not taken yet, in the order they came, in a ring of
// fixed size: nothing is allocated while keys come and go, so a wait for a
// key needs no memory. A key that comes several times in a row (a held key
// repeating, a run of one character pasted) is one entry with its count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/key.h"

class KeyQueue {
 public:
  // Entries, not keys: a host takes no more from its system than fits, and
  // leaves the rest waiting there, still in order. Room for a whole read of
  // a terminal (256 bytes, up to three keys each), so that bytes waiting
  // together are decoded together.
  static constexpr std::size_t Capacity = 1024;

  bool Empty() const { return size_ == 0; }
  // Room for this many more entries (each adds at least one key).
  std::size_t FreeEntries() const { return Capacity - size_; }
  // Adds `count` times `key` after the keys queued; false, and nothing
  // added, when no entry is free (a key equal to the last one always fits).
  bool Push(Key key, std::uint32_t count = 1);
  // Removes the oldest key and returns it; the caller checks Empty() first.
  Key Pop();
  void Clear();

 private:
  struct Entry {
    Key key;
    std::uint32_t count = 0;
  };
  Entry& Last() { return entries_[(first_ + size_ - 1) % Capacity]; }

  std::array<Entry, Capacity> entries_{};
  std::size_t first_ = 0;  // the entry of the first key
  std::size_t size_ = 0;   // entries in use
};
