// The numbered files: every file the program touches is reached through a
// FileNumber and these operations. Each either completes or raises a
// RunTimeError; none returns an error.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "base/byte_string.h"
#include "base/call_site.h"
#include "files/text_input_buffer.h"
#include "host/file_host.h"

using FileNumber = int;

// The last byte position a file is read or written at (counted from 1).
inline constexpr std::int64_t LastPosition = 2147483647;

// What a file number reaches: a disk file (anything the system opens by
// name, its own devices such as NUL included) or a device of a device word.
enum class FileKind { Disk, Keyboard, Serial1, Serial2 };

// The open-file table of one run, over the host's file services.
class FileTable {
 public:
  explicit FileTable(FileHost& host) : host_(host) {}
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // The file standard output writes to (StandardStreams::OutputIdentity):
  // an open for reading or for text input of that file raises 55 "File
  // already open", since what the run writes would overwrite what it reads.
  void KeepFromReading(std::optional<HostFileIdentity> standardOutput) {
    standardOutput_ = standardOutput;
  }

  // Whether `name`, as an open for reading would take it, is the file of
  // `identity`. Raises nothing: a name no open could take names no file.
  bool NamesFile(const ByteString& name, const HostFileIdentity& identity);

  void OpenForReading(const ByteString& name, FileNumber number,
                      CallSite where = CallSite::Here());
  void CreateForWriting(const ByteString& name, FileNumber number,
                        CallSite where = CallSite::Here());
  void OpenForTextInput(const ByteString& name, FileNumber number,
                        CallSite where = CallSite::Here());
  // Positions count the first byte of a file as 1; valid ones are
  // 1..2147483647, anything else is error 63.
  void SetPosition(FileNumber number, std::int64_t position,
                   CallSite where = CallSite::Here());
  // Fills the whole buffer from the current position; bytes past the end of
  // the file become zero bytes.
  void ReadBytes(FileNumber number, ByteString& buffer,
                 CallSite where = CallSite::Here());
  void WriteBytes(FileNumber number, const ByteString& buffer,
                  CallSite where = CallSite::Here());
  // The length of the open file in bytes; 0 for a device, which has none.
  // A refused query is the error of a refused disk transfer.
  std::int64_t FileLength(FileNumber number, CallSite where = CallSite::Here());
  // A number that is not open is ignored; the number is free again whatever
  // the system answers.
  void CloseFile(FileNumber number, CallSite where = CallSite::Here());
  void CloseAllFiles(CallSite where = CallSite::Here());

  // The text buffer of `number`: 52 when it is not open, 54 when it is not
  // open for text input. Asked for every field the list reader reads, so the
  // entry found last is answered here.
  TextInputBuffer& TextBufferOf(FileNumber number) {
    if (lastEntry_ != nullptr && number == lastNumber_ &&
        lastEntry_->mode == Mode::TextInput) {
      return *lastEntry_->text;
    }
    return TextBufferOfEntry(number);
  }
  // Refills the text buffer with one system read; returns false at the
  // physical end of the file. A refused read is error 70 or 75.
  bool FillTextBuffer(FileNumber number);

 private:
  using Kind = FileKind;
  enum class Mode { ByteAccess, TextInput };
  enum class OpenKind { Reading, Creating, TextInput };

  struct OpenFile {
    Kind kind = Kind::Disk;
    Mode mode = Mode::ByteAccess;
    bool writable = false;  // granted read and write access
    ByteString fullName;    // empty for a device word
    int handle = -1;
    bool characterDevice = false;
    std::int64_t position = 1;  // byte access: where the next transfer starts
    std::unique_ptr<TextInputBuffer> text;  // text input only
  };

  OpenFile& OpenEntry(FileNumber number);
  TextInputBuffer& TextBufferOfEntry(FileNumber number);
  void ForgetEntry(FileNumber number);
  void CheckNumberFree(FileNumber number);
  void CheckNotOpenByName(const ByteString& fullName, OpenKind how);
  bool OpenUnderAnotherName(int handle);
  [[noreturn]] void DropHandleAndRaise(int handle, int errorNumber);
  static bool IsDevice(const OpenFile& file);
  int SystemOpen(const ByteString& fullName, OpenKind how);
  OpenFile& AddEntry(FileNumber number, OpenFile file);
  void OpenDevice(Kind device, FileNumber number);
  void Open(const ByteString& name, FileNumber number, OpenKind how);
  void CloseAfterShortWrite(FileNumber number);

  std::optional<HostFileIdentity> standardOutput_;
  FileHost& host_;
  std::map<FileNumber, OpenFile> openFiles_;
  // The entry found last: the list reader asks for the same file over and
  // over. It holds only while lastEntry_ is set (any number may be asked
  // for, -1 included); the erase of that entry clears it.
  FileNumber lastNumber_ = 0;
  OpenFile* lastEntry_ = nullptr;
};
