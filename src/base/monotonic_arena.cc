/*
 * Hands out memory by moving a pointer through the newest block; when a request does not fit, a
 * new block is linked in front and the old block's rest stays unused.
 */
#include "base/monotonic_arena.h"

#include <algorithm>
#include <cstdint>
#include <new>

MonotonicArena::~MonotonicArena() {
  while (last_) {
    // Read first, because the link lies inside the block being freed.
    Block* previous = last_->previous;
    ::operator delete(last_);
    last_ = previous;
  }
}

void* MonotonicArena::Allocate(std::size_t bytes, std::size_t alignment) {
  // The outer remainder turns a full step into 0: at alignment 8, address 13 skips 3 and address
  // 16 skips none.
  const std::size_t skip =
      (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) %
      alignment;
  if (next_ == nullptr || skip + bytes > left_) {
    // The block header keeps max_align_t's alignment for what follows it.
    constexpr std::size_t header =
        (sizeof(Block) + alignof(std::max_align_t) - 1) /
        alignof(std::max_align_t) * alignof(std::max_align_t);
    const std::size_t size = std::max(nextBlockBytes_, bytes + header);
    Block* block = static_cast<Block*>(::operator new(size));
    block->previous = last_;
    last_ = block;
    next_ = reinterpret_cast<char*>(block) + header;
    left_ = size - header;
    nextBlockBytes_ = size * 2;
    next_ += bytes;
    left_ -= bytes;
    return next_ - bytes;
  }
  next_ += skip;
  left_ -= skip;
  void* memory = next_;
  next_ += bytes;
  left_ -= bytes;
  return memory;
}
