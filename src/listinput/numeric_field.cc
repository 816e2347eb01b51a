#include "listinput/numeric_field.h"

#include <cmath>

#include "files/run_time_error.h"

double ParseNumber(const ByteString& text) {
  double value = 0;
  bool negative = false;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::int32_t RoundToInt32(double value) {
  double rounded = std::nearbyint(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    RaiseRunTimeError(Err::Overflow);
  }
  return static_cast<std::int32_t>(rounded);
}

std::int32_t FieldToInt32(const ByteString& text) {
  return RoundToInt32(ParseNumber(text));
}
