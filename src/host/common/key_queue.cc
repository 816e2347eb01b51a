/*
 * Keeps runs of equal keys in a ring: Push extends or adds the newest run, Pop counts down the
 * oldest.
 */
#include "host/common/key_queue.h"

#include <limits>

bool KeyQueue::Push(Key key, std::uint32_t count) {
  if (count == 0) return true;
  if (size_ > 0 && Last().key == key &&
      Last().count <= std::numeric_limits<std::uint32_t>::max() - count) {
    Last().count += count;
    return true;
  }
  if (size_ == Capacity) return false;
  // Grown first, because Last() finds its slot from size_.
  ++size_;
  Last() = Entry{key, count};
  return true;
}

Key KeyQueue::Pop() {
  Entry& first = entries_[first_];
  Key key = first.key;
  if (--first.count == 0) {
    first_ = (first_ + 1) % Capacity;
    --size_;
  }
  return key;
}

void KeyQueue::Clear() {
  first_ = 0;
  size_ = 0;
}
