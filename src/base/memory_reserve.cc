#include "base/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Room for the few objects thrown at the end (each a few hundred bytes with
// the library's header) and the unwinding; below the size that the C
// library would give back to the system on release, so that it stays at
// hand for the next allocation.
constexpr std::size_t ReserveBytes = 16 * 1024;

void* reserve = nullptr;

[[noreturn]] void GiveBackAndFail() {
  ReleaseMemoryReserve();
  throw std::bad_alloc();
}

}  // namespace

bool HoldMemoryReserve() {
  if (reserve == nullptr) reserve = std::malloc(ReserveBytes);
  if (reserve == nullptr) return false;
  std::set_new_handler(GiveBackAndFail);
  return true;
}

void ReleaseMemoryReserve() {
  std::free(reserve);
  reserve = nullptr;
}
