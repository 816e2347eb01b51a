#include "files/text_cursor.h"

#include <algorithm>

int TextCursor::TakeAfterRefill() {
  if (text_.endOfData) return EndOfData;
  // A block of nothing but NUL bytes leaves nothing once they are removed:
  // the next one is read.
  do {
    if (!files_.FillTextBuffer(number_)) {
      text_.endOfData = true;
      return EndOfData;
    }
    if (text_.dropsNulBytes) RemoveBufferedNulBytes();
  } while (text_.valid == 0);
  return Deliver();
}

void TextCursor::DropNulBytes() {
  text_.dropsNulBytes = true;
  RemoveBufferedNulBytes();
}

void TextCursor::RemoveBufferedNulBytes() {
  char* const end =
      std::remove(text_.bytes + text_.next, text_.bytes + text_.valid, '\0');
  text_.valid = static_cast<int>(end - text_.bytes);
}
