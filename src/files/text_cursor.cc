#include "files/text_cursor.h"

int TextCursor::TakeAfterRefill() {
  if (text_.endOfData) return EndOfData;
  if (!files_.FillTextBuffer(number_)) {
    text_.endOfData = true;
    return EndOfData;
  }
  return Deliver();
}
