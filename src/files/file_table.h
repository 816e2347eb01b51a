// The numbered files: every file the program touches is reached through a
// FileNumber and these operations. Each either completes or raises a
// RunTimeError; none returns an error.
#pragma once

#include "base/run_time_error.h"

#include <cstdint>

#include "base/byte_string.h"
#include "host/file_host.h"

using FileNumber = int;

// Binds the file layer to the host's file services. Call once at start.
void StartFiles(FileHost& host);

void OpenForReading(const ByteString& name, FileNumber number, CallSite where = CallSite::Here());
void CreateForWriting(const ByteString& name, FileNumber number, CallSite where = CallSite::Here());
void OpenForTextInput(const ByteString& name, FileNumber number, CallSite where = CallSite::Here());
// Positions count the first byte of a file as 1; valid ones are
// 1..2147483647, anything else is error 63.
void SetPosition(FileNumber number, std::int64_t position, CallSite where = CallSite::Here());
// Fills the whole buffer from the current position; bytes past the end of
// the file become zero bytes.
void ReadBytes(FileNumber number, ByteString& buffer, CallSite where = CallSite::Here());
void WriteBytes(FileNumber number, const ByteString& buffer, CallSite where = CallSite::Here());
void CloseFile(FileNumber number, CallSite where = CallSite::Here());
void CloseAllFiles(CallSite where = CallSite::Here());

// The block buffer of a text-input file, filled by the file layer and read
// by the resource list reader.
struct TextInputBuffer {
  static constexpr int BlockSize = 512;
  char bytes[BlockSize];
  int valid = 0;  // bytes in the buffer
  int next = 0;   // the next byte to take
  bool endOfData = false;
  int blockSize = BlockSize;  // 1 for a character device
};

// The text buffer of `number`: 52 when it is not open, 54 when it is not open
// for text input.
TextInputBuffer& TextBufferOf(FileNumber number);
// Refills the text buffer with one system read; returns false at the
// physical end of the file. A refused read is error 70 or 75.
bool FillTextBuffer(FileNumber number);
