// Outside text (a command-line argument, a name stored in a file) made safe
// to show inside a one-line message: nothing of it can end the line or
// reach a terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

enum class ShownForm {
  // UTF-8 text: every well-formed character is kept, except the C1
  // controls (U+0080-U+009F), which terminals obey.
  Utf8Text,
  // Bytes of no known encoding: only 32-126 are kept.
  PlainBytes,
  // A path as the user gave it, as Utf8Text but with `\` kept as it is:
  // it separates a path's folders on Windows.
  Utf8Path,
};

// `bytes` with every byte that may not stand written as \xNN (upper-case
// hexadecimal): the control bytes 0-31 and 127, bytes of no well-formed
// UTF-8 character (in PlainBytes form: every byte over 127), the bytes of
// a C1 control, and (but in Utf8Path form) the backslash itself, so that
// the escape is never ambiguous.
std::string ShowOutsideText(std::string_view bytes, ShownForm form);
