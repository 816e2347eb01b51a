#include "files/file_table.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>

#include "base/ascii_text.h"
#include "base/run_time_error.h"
#include "files/file_name.h"
#include "files/refusal_table.h"

namespace {

// A name whose fifth character is a colon and whose first four are one of
// these words, in any case, names a device; what follows the colon is its
// options. 0 = the open is allowed.
struct DeviceWord {
  std::string_view word;
  ErrorNumber byteAccess;  // OpenForReading, CreateForWriting
  ErrorNumber textInput;   // OpenForTextInput
  FileKind kind;           // the device, where an open is allowed
};

// clang-format off
constexpr DeviceWord DeviceWords[] = {
  {"KYBD", Err::BadFileMode,    0,                   FileKind::Keyboard},
  {"SCRN", Err::BadFileMode,    Err::BadFileMode,    FileKind::Disk},
  {"CONS", Err::BadFileMode,    Err::BadFileMode,    FileKind::Disk},
  {"COM1", Err::BadFileMode,    0,                   FileKind::Serial1},
  {"COM2", Err::BadFileMode,    0,                   FileKind::Serial2},
  {"LPT1", Err::BadFileMode,    Err::BadFileMode,    FileKind::Disk},
  {"LPT2", Err::BadFileMode,    Err::BadFileMode,    FileKind::Disk},
  {"LPT3", Err::BadFileMode,    Err::BadFileMode,    FileKind::Disk},
  {"PIPE", Err::FeatureRemoved, Err::FeatureRemoved, FileKind::Disk},
};
// clang-format on

const DeviceWord* DeviceWordOf(const ByteString& name) {
  if (name.size() < 5 || name[4] != ':') return nullptr;
  for (const DeviceWord& device : DeviceWords) {
    bool same = true;
    for (std::size_t i = 0; i < 4; ++i) {
      same = same && UpperCaseAscii(name[i]) == device.word[i];
    }
    if (same) return &device;
  }
  return nullptr;
}

bool Failed(HostRefusal refusal) { return refusal != HostRefusal::None; }

SystemCall TransferCall(bool characterDevice) {
  return characterDevice ? SystemCall::DeviceTransfer
                         : SystemCall::DiskTransfer;
}

}  // namespace

bool FileTable::IsDevice(const OpenFile& file) {
  return file.kind != Kind::Disk || file.characterDevice;
}

FileTable::OpenFile& FileTable::OpenEntry(FileNumber number) {
  if (lastEntry_ != nullptr && number == lastNumber_) return *lastEntry_;
  auto it = openFiles_.find(number);
  if (it == openFiles_.end()) RaiseRunTimeError(Err::BadFileNameOrNumber);
  lastNumber_ = number;
  lastEntry_ = &it->second;
  return it->second;
}

void FileTable::ForgetEntry(FileNumber number) {
  if (number == lastNumber_) lastEntry_ = nullptr;
  openFiles_.erase(number);
}

// File number 0 is no number; a number names one open file at a time.
void FileTable::CheckNumberFree(FileNumber number) {
  if (number == 0) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (openFiles_.count(number)) RaiseRunTimeError(Err::FileAlreadyOpen);
}

// A create refuses a full name open in any way; the other opens one that is
// open for writing.
void FileTable::CheckNotOpenByName(const ByteString& fullName, OpenKind how) {
  for (const auto& [number, file] : openFiles_) {
    if (file.fullName == fullName &&
        (how == OpenKind::Creating || file.writable)) {
      RaiseRunTimeError(Err::FileAlreadyOpen);
    }
  }
}

// Whether the host file behind `handle` is one already open under another
// name (a hard link, a symbolic link): a create must not empty it.
bool FileTable::OpenUnderAnotherName(int handle) {
  std::optional<HostFileIdentity> identity = host_.IdentityOfHandle(handle);
  if (!identity) return false;
  return std::any_of(
      openFiles_.begin(), openFiles_.end(), [&](const auto& entry) {
        const OpenFile& file = entry.second;
        return file.kind == Kind::Disk && !file.characterDevice &&
               host_.IdentityOfHandle(file.handle) == identity;
      });
}

// A handle that will not be kept, released on the way to a refusal (whose
// number is the one reported, not the close's).
void FileTable::DropHandleAndRaise(int handle, ErrorNumber errorNumber) {
  host_.Close(handle);
  RaiseRunTimeError(errorNumber);
}

// The system open of the operation; its refusals are raised here. Returns
// the handle.
int FileTable::SystemOpen(const ByteString& fullName, OpenKind how) {
  if (how != OpenKind::Creating) {
    HostOpenResult opened = host_.OpenExisting(fullName);
    if (Failed(opened.refusal)) {
      RaiseRunTimeError(ErrorOfRefusal(SystemCall::Open, opened.refusal));
    }
    // A pipe is read as text as its bytes come, but cannot be read at byte
    // positions.
    if (opened.pipe && how == OpenKind::Reading) {
      DropHandleAndRaise(opened.handle, Err::PathFileAccessError);
    }
    if (standardOutput_ && !host_.IsCharacterDevice(opened.handle) &&
        host_.IdentityOfHandle(opened.handle) == standardOutput_) {
      DropHandleAndRaise(opened.handle, Err::FileAlreadyOpen);
    }
    return opened.handle;
  }
  // Opened without emptying first, so that a file open under another name
  // is refused before it loses anything.
  HostOpenResult opened = host_.OpenOrCreate(fullName);
  if (Failed(opened.refusal)) {
    RaiseRunTimeError(ErrorOfRefusal(SystemCall::Create, opened.refusal));
  }
  // Nor can a pipe be written at positions.
  if (opened.pipe) DropHandleAndRaise(opened.handle, Err::PathFileAccessError);
  if (opened.existed && !host_.IsCharacterDevice(opened.handle)) {
    if (OpenUnderAnotherName(opened.handle)) {
      DropHandleAndRaise(opened.handle, Err::FileAlreadyOpen);
    }
    if (HostRefusal refusal = host_.Empty(opened.handle); Failed(refusal)) {
      DropHandleAndRaise(opened.handle,
                         ErrorOfRefusal(SystemCall::Create, refusal));
    }
  }
  return opened.handle;
}

// The entry goes into the table, or 7 when there is no memory for it (the
// handle is released).
FileTable::OpenFile& FileTable::AddEntry(FileNumber number, OpenFile file) {
  const int handle = file.handle;
  try {
    if (file.mode == Mode::TextInput) {
      file.text = std::make_unique<TextInputBuffer>();
      // A character device is read one byte at a time.
      if (file.characterDevice) file.text->blockSize = 1;
    }
    return openFiles_.emplace(number, std::move(file)).first->second;
  } catch (const std::bad_alloc&) {
    DropHandleAndRaise(handle, Err::OutOfMemory);
  }
}

void FileTable::OpenDevice(Kind device, FileNumber number) {
  // A serial port is read under one number at a time.
  for (const auto& [n, file] : openFiles_) {
    if (file.kind == device) RaiseRunTimeError(Err::FileAlreadyOpen);
  }
  HostDevice which = device == Kind::Keyboard  ? HostDevice::Keyboard
                     : device == Kind::Serial1 ? HostDevice::Serial1
                                               : HostDevice::Serial2;
  HostOpenResult opened = host_.OpenDevice(which);
  if (Failed(opened.refusal)) {
    RaiseRunTimeError(ErrorOfRefusal(SystemCall::DeviceOpen, opened.refusal));
  }
  OpenFile file;
  file.kind = device;
  file.mode = Mode::TextInput;
  file.handle = opened.handle;
  file.characterDevice = true;
  AddEntry(number, std::move(file));
}

void FileTable::Open(const ByteString& name, FileNumber number, OpenKind how) {
  if (number < 0 || number > 255) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (name.empty()) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (const DeviceWord* device = DeviceWordOf(name)) {
    CheckNumberFree(number);
    ErrorNumber refusal =
        how == OpenKind::TextInput ? device->textInput : device->byteAccess;
    if (refusal != 0) RaiseRunTimeError(refusal);
    OpenDevice(device->kind, number);
    return;
  }
  ByteString fullName = NormaliseFileName(name, host_.CurrentDirectory());
  CheckNumberFree(number);
  CheckNotOpenByName(fullName, how);
  int handle = SystemOpen(fullName, how);

  OpenFile file;
  file.mode = how == OpenKind::TextInput ? Mode::TextInput : Mode::ByteAccess;
  file.writable = how == OpenKind::Creating;
  file.fullName = std::move(fullName);
  file.handle = handle;
  file.characterDevice = host_.IsCharacterDevice(handle);
  OpenFile& entry = AddEntry(number, std::move(file));

  // A character device transfers raw bytes or is not kept.
  if (entry.characterDevice && Failed(host_.SetRawTransfer(handle))) {
    ForgetEntry(number);
    DropHandleAndRaise(handle, Err::DeviceIoError);
  }
}

// Closes `number` at once after a short write; the refusal of that close, if
// any, is not what is reported.
void FileTable::CloseAfterShortWrite(FileNumber number) {
  int handle = openFiles_.at(number).handle;
  ForgetEntry(number);
  host_.Close(handle);
}

bool FileTable::NamesFile(const ByteString& name,
                          const HostFileIdentity& identity) {
  if (name.empty() || DeviceWordOf(name) != nullptr) return false;
  const NormalisedName normalised =
      TryNormaliseFileName(name, host_.CurrentDirectory());
  if (normalised.refusal != 0) return false;
  const HostOpenResult opened = host_.OpenExisting(normalised.fullName);
  if (Failed(opened.refusal)) return false;
  const bool same = host_.IdentityOfHandle(opened.handle) == identity;
  host_.Close(opened.handle);
  return same;
}

void FileTable::OpenForReading(const ByteString& name, FileNumber number,
                               CallSite where) {
  const StepSite step(where);
  Open(name, number, OpenKind::Reading);
}

void FileTable::CreateForWriting(const ByteString& name, FileNumber number,
                                 CallSite where) {
  const StepSite step(where);
  Open(name, number, OpenKind::Creating);
}

void FileTable::OpenForTextInput(const ByteString& name, FileNumber number,
                                 CallSite where) {
  const StepSite step(where);
  Open(name, number, OpenKind::TextInput);
}

void FileTable::SetPosition(FileNumber number, std::int64_t position,
                            CallSite where) {
  const StepSite step(where);
  OpenFile& file = OpenEntry(number);
  if (IsDevice(file)) return;
  if (position < 1 || position > LastPosition) {
    RaiseRunTimeError(Err::BadRecordNumber);
  }
  // Every transfer of a disk file says where it starts (pread, pwrite), so
  // the system's position is never moved on its own.
  file.position = position;
}

void FileTable::ReadBytes(FileNumber number, ByteString& buffer,
                          CallSite where) {
  const StepSite step(where);
  OpenFile& file = OpenEntry(number);
  if (file.mode == Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  if (buffer.empty()) return;
  HostTransferResult read =
      file.characterDevice
          ? host_.Read(file.handle, buffer.data(), buffer.size())
          : host_.ReadAt(file.handle, buffer.data(), buffer.size(),
                         file.position - 1);
  if (Failed(read.refusal)) {
    RaiseRunTimeError(
        ErrorOfRefusal(TransferCall(file.characterDevice), read.refusal));
  }
  file.position += static_cast<std::int64_t>(read.count);
  if (file.position - 1 > LastPosition) RaiseRunTimeError(Err::BadRecordNumber);
  // Past the end of the file the string holds zero bytes and keeps its
  // length.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(read.count),
            buffer.end(), '\0');
}

void FileTable::WriteBytes(FileNumber number, const ByteString& buffer,
                           CallSite where) {
  const StepSite step(where);
  OpenFile& file = OpenEntry(number);
  if (file.mode == Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  if (buffer.empty()) return;
  if (!file.writable) RaiseRunTimeError(Err::PathFileAccessError);
  HostTransferResult written =
      file.characterDevice
          ? host_.Write(file.handle, buffer.data(), buffer.size())
          : host_.WriteAt(file.handle, buffer.data(), buffer.size(),
                          file.position - 1);
  std::size_t count = written.count;
  if (Failed(written.refusal)) {
    ErrorNumber refusal =
        ErrorOfRefusal(TransferCall(file.characterDevice), written.refusal);
    // A full disk refuses the write as a whole: a short write of nothing.
    if (refusal != Err::DiskFull) RaiseRunTimeError(refusal);
    count = 0;
  }
  file.position += static_cast<std::int64_t>(count);
  if (file.position - 1 > LastPosition) RaiseRunTimeError(Err::BadRecordNumber);
  if (count < buffer.size()) {
    bool device = file.characterDevice;
    CloseAfterShortWrite(number);
    RaiseRunTimeError(device ? Err::DeviceIoError : Err::DiskFull);
  }
}

std::int64_t FileTable::FileLength(FileNumber number, CallSite where) {
  const StepSite step(where);
  const OpenFile& file = OpenEntry(number);
  if (IsDevice(file)) return 0;
  HostLengthResult length = host_.LengthOfHandle(file.handle);
  if (Failed(length.refusal)) {
    RaiseRunTimeError(ErrorOfRefusal(SystemCall::DiskTransfer, length.refusal));
  }
  return length.length;
}

void FileTable::CloseFile(FileNumber number, CallSite where) {
  const StepSite step(where);
  auto it = openFiles_.find(number);
  if (it == openFiles_.end()) return;
  SystemCall call = TransferCall(it->second.characterDevice);
  int handle = it->second.handle;
  ForgetEntry(number);  // free again, whatever the system says
  if (HostRefusal refusal = host_.Close(handle); Failed(refusal)) {
    RaiseRunTimeError(ErrorOfRefusal(call, refusal));
  }
}

void FileTable::CloseAllFiles(CallSite where) {
  const StepSite step(where);
  while (!openFiles_.empty()) CloseFile(openFiles_.begin()->first);
}

TextInputBuffer& FileTable::TextBufferOfEntry(FileNumber number) {
  OpenFile& file = OpenEntry(number);
  if (file.mode != Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  return *file.text;
}

bool FileTable::FillTextBuffer(FileNumber number) {
  TextInputBuffer& text = TextBufferOf(number);
  OpenFile& file = OpenEntry(number);
  HostTransferResult read = host_.Read(
      file.handle, text.bytes, static_cast<std::size_t>(text.blockSize));
  if (Failed(read.refusal)) {
    RaiseRunTimeError(
        ErrorOfRefusal(TransferCall(file.characterDevice), read.refusal));
  }
  text.valid = static_cast<int>(read.count);
  text.next = 0;
  return read.count > 0;
}
