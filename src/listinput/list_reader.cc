#include "listinput/list_reader.h"

#include "files/run_time_error.h"
#include "listinput/field_text.h"

namespace {

constexpr int EndOfData = -1;

int TakeByte(FileNumber number) {
  TextInputBuffer& text = TextBufferOf(number);
  if (text.endOfData) return EndOfData;
  if (text.next >= text.valid && !FillTextBuffer(number)) {
    text.endOfData = true;
    return EndOfData;
  }
  unsigned char byte = static_cast<unsigned char>(text.bytes[text.next++]);
  if (byte == 0x1A) {
    text.endOfData = true;
    return EndOfData;
  }
  return byte;
}

void GiveBack(FileNumber number) { --TextBufferOf(number).next; }

}  // namespace

bool AtEnd(FileNumber number) {
  if (TextBufferOf(number).endOfData) return true;
  if (TakeByte(number) == EndOfData) return true;
  GiveBack(number);
  return false;
}

ByteString ReadField(FileNumber number) {
  int byte = TakeByte(number);
  while (byte == ' ') byte = TakeByte(number);
  if (byte == EndOfData) RaiseRunTimeError(Err::InputPastEndOfFile);
  ByteString raw;
  while (byte != EndOfData && byte != ',' && byte != '\r') {
    if (byte != '\n' && byte != 0) raw.push_back(static_cast<char>(byte));
    byte = TakeByte(number);
  }
  if (byte == '\r') {
    int next = TakeByte(number);
    if (next != '\n' && next != EndOfData) GiveBack(number);
  }
  return TrimFieldText(raw).value;
}
