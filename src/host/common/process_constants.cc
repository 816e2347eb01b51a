#include "host/common/process_constants.h"

#include <cstdint>

namespace {

// A function of the program's own code: where it lies says where the code
// was loaded.
[[gnu::noinline]] void CodeAnchor() {}

}  // namespace

std::uint16_t CodeLoadSegment() {
  auto address = reinterpret_cast<std::uintptr_t>(&CodeAnchor);
  return static_cast<std::uint16_t>(address >> 12);
}
