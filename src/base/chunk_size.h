// The unit every resource is copied in: the copy itself and the list maker,
// which must know in advance how far a copy reaches, share it.
#pragma once

#include <cstdint>

inline constexpr std::int32_t ChunkSize = 32000;
