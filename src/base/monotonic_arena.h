// Memory for objects that all live as long as one task: taken from the
// system in blocks that double in size, handed out in order, and given back
// all at once when the arena goes. ArenaAllocator lets the standard
// containers take their nodes from it; their frees cost nothing.
#pragma once

#include <cstddef>

class MonotonicArena {
 public:
  MonotonicArena() = default;
  ~MonotonicArena();
  MonotonicArena(const MonotonicArena&) = delete;
  MonotonicArena& operator=(const MonotonicArena&) = delete;

  // Memory for `bytes` aligned to `alignment` (a power of two, at most
  // that of std::max_align_t). Throws std::bad_alloc when none is left.
  void* Allocate(std::size_t bytes, std::size_t alignment);

 private:
  struct Block {
    Block* previous;
  };
  static constexpr std::size_t FirstBlockBytes = 4096;

  Block* last_ = nullptr;
  char* next_ = nullptr;  // the free part of the last block
  std::size_t left_ = 0;
  std::size_t nextBlockBytes_ = FirstBlockBytes;
};

template <typename T>
class ArenaAllocator {
 public:
  using value_type = T;
  explicit ArenaAllocator(MonotonicArena& arena) : arena_(&arena) {}
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena_(other.arena()) {}

  T* allocate(std::size_t n) {
    return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T*, std::size_t) {}
  MonotonicArena* arena() const { return arena_; }

  template <typename U>
  bool operator==(const ArenaAllocator<U>& other) const {
    return arena_ == other.arena();
  }

 private:
  MonotonicArena* arena_;
};
