// The block buffer of a file open for text input.
#pragma once

// Filled by the file table, one system read at a time; read only through a
// TextCursor (text_cursor.h).
struct TextInputBuffer {
  static constexpr int BlockSize = 512;
  char bytes[BlockSize];
  int valid = 0;  // bytes in the buffer
  int next = 0;   // the next byte to take
  bool endOfData = false;
  int blockSize = BlockSize;  // 1 for a character device
  // Set for a file of 16-bit characters (it began with a UTF-16 mark): its
  // NUL bytes are taken out of every block as it is read.
  bool dropsNulBytes = false;
};
