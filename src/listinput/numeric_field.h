// Offset and size texts converted to signed 32-bit integers.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/run_time_error.h"

// A number read leniently from the start of the text; 0 when it holds none.
// Leading spaces, tabs and LFs are skipped and only the next 128 bytes are
// looked at. A text beginning with & is a base-16 (&H) or base-8 (&O, &)
// number; any other is decimal, with blanks ignored inside it. What follows
// the number is ignored. Error 6 for a magnitude out of range, 13 for a type
// suffix (! # % & @) that does not fit the number.
double ParseNumber(const ByteString& text);

// Rounds to the nearest integer, ties to even; error 6 outside int32 (and
// for a NaN).
std::int32_t RoundToInt32(double value);

// RoundToInt32(ParseNumber(text)).
std::int32_t FieldToInt32(const ByteString& text,
                          CallSite where = CallSite::Here());
