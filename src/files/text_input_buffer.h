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
};
