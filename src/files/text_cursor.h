// The place of a reader in the text buffer of a file open for text input.
#pragma once

#include <string_view>

#include "files/file_table.h"
#include "files/text_input_buffer.h"

// Takes the bytes of the file one at a time, hands the last one back, and
// lets a scan look at the bytes still buffered and pass over them. The
// buffer, the place in it and the end-of-data flag belong to the file
// table's entry, so a cursor can be made for each read and the next one
// goes on where it stopped.
class TextCursor {
 public:
  // What Take gives instead of a byte once the data has ended.
  static constexpr int EndOfData = -1;
  // Ctrl-Z: the data ends at the first one.
  static constexpr unsigned char EndMark = 0x1A;

  // 52 when `number` is not open, 54 when it is not open for text input.
  TextCursor(FileTable& files, FileNumber number)
      : files_(files), number_(number), text_(files.TextBufferOf(number)) {}

  // The next byte (0..255), or EndOfData. The end of data is the physical
  // end of the file or the first 1Ah, whichever comes first; once met it
  // stays, and nothing after a 1Ah is ever delivered. A buffer used up is
  // refilled by one system read (the file table's 70 or 75 when refused).
  int Take() {
    if (UsedUp()) return TakeAfterRefill();
    return Deliver();
  }
  // Whether no byte is left to take in the buffer: the next Take refills it
  // or meets the end of data.
  bool UsedUp() const { return text_.endOfData || text_.next >= text_.valid; }

  // Hands back the byte Take delivered last (not the end of data); the next
  // Take delivers it again. That byte is always still in the buffer: a
  // refill happens only when a byte is taken, and the refilled byte is the
  // one handed back.
  void GiveBack() { --text_.next; }
  // Where the byte Take delivered last stands in the buffer, until the next
  // refill.
  const char* LastTaken() const { return text_.bytes + text_.next - 1; }

  // The bytes still in the buffer (none once the data has ended), for a
  // scan in place. A 1Ah among them is data no longer: a scan stops before
  // it and leaves it to Take.
  std::string_view Buffered() const {
    if (text_.endOfData) return {};
    return {text_.bytes + text_.next,
            static_cast<std::size_t>(text_.valid - text_.next)};
  }
  // Passes over the first `count` bytes of Buffered(), none of them 1Ah.
  void Skip(std::size_t count) { text_.next += static_cast<int>(count); }

  // Whether no byte of the file has been read yet.
  bool BeforeFirstRead() const { return text_.valid == 0 && !text_.endOfData; }
  // From here to the end of the file, NUL bytes are removed from the
  // buffer as soon as they arrive, those buffered now included. A file of
  // 16-bit characters then reads as the bytes of its characters; a NUL is
  // dropped wherever a reader meets it anyway, but this way none is left to
  // stand between a CR and its LF or to make the end look like one more
  // field.
  void DropNulBytes();

 private:
  int Deliver() {
    const unsigned char byte =
        static_cast<unsigned char>(text_.bytes[text_.next++]);
    if (byte == EndMark) {
      text_.endOfData = true;
      return EndOfData;
    }
    return byte;
  }
  // Kept out of line, so that Take stays small enough to inline in the
  // reader's loops; a refill is rare.
  [[gnu::noinline]] int TakeAfterRefill();
  void RemoveBufferedNulBytes();

  FileTable& files_;
  FileNumber number_;
  TextInputBuffer& text_;
};
