// Offset and size texts converted to signed 32-bit integers.
#pragma once

#include <cstdint>

#include "host/byte_string.h"

// A number read leniently from the start of the text; 0 when it holds none.
// Error 6 for a magnitude out of range, 13 for a suffix that does not fit.
double ParseNumber(const ByteString& text);

// Rounds to the nearest integer, ties to even; error 6 outside int32.
std::int32_t RoundToInt32(double value);

std::int32_t FieldToInt32(const ByteString& text);
