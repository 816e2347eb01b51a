// The few character rules that names, fields and answers share.
#pragma once

#include <string>

// a-z as A-Z; every other byte as it is (the PC's own upper-casing of
// names touches nothing else).
inline char UpperCaseAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline std::string UpperCaseAscii(std::string text) {
  for (char& c : text) c = UpperCaseAscii(c);
  return text;
}

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Both slashes separate the components of a path.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The blanks skipped before a field, an answer or a number: space, tab, LF.
inline bool IsFieldBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
