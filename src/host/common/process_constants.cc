#include "host/common/process_constants.h"

#include <cstdint>

namespace {

// Any function of the program's own code would do: its address tells where
// the code was loaded. Not inlined, so that it has an address of its own.
[[gnu::noinline]] void CodeAnchor() {}

}  // namespace

std::uint16_t CodeLoadSegment() {
  auto address = reinterpret_cast<std::uintptr_t>(&CodeAnchor);
  return static_cast<std::uint16_t>(address >> 12);
}
