#include "files/file_table.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "base/ascii_text.h"
#include "files/file_name.h"
#include "files/refusal_table.h"
#include "base/run_time_error.h"

namespace {

constexpr std::int64_t LastPosition = 2147483647;

// What a file number reaches: a disk file (anything the system opens by
// name, its own devices such as NUL included) or a device of a device word.
enum class Kind { Disk, Keyboard, Serial1, Serial2 };
enum class Mode { ByteAccess, TextInput };

struct OpenFile {
  Kind kind = Kind::Disk;
  Mode mode = Mode::ByteAccess;
  bool writable = false;   // granted read and write access
  ByteString fullName;     // empty for a device word
  int handle = -1;
  bool characterDevice = false;
  std::int64_t position = 1;  // byte access: where the next transfer starts
  std::unique_ptr<TextInputBuffer> text;  // text input only
};

// A name whose fifth character is a colon and whose first four are one of
// these words, in any case, names a device; what follows the colon is its
// options. 0 = the open is allowed.
struct DeviceWord {
  std::string_view word;
  ErrorNumber byteAccess;  // OpenForReading, CreateForWriting
  ErrorNumber textInput;   // OpenForTextInput
  Kind kind;               // the device, where an open is allowed
};

// clang-format off
constexpr DeviceWord DeviceWords[] = {
  {"KYBD", Err::BadFileMode,    0,                   Kind::Keyboard},
  {"SCRN", Err::BadFileMode,    Err::BadFileMode,    Kind::Disk},
  {"CONS", Err::BadFileMode,    Err::BadFileMode,    Kind::Disk},
  {"COM1", Err::BadFileMode,    0,                   Kind::Serial1},
  {"COM2", Err::BadFileMode,    0,                   Kind::Serial2},
  {"LPT1", Err::BadFileMode,    Err::BadFileMode,    Kind::Disk},
  {"LPT2", Err::BadFileMode,    Err::BadFileMode,    Kind::Disk},
  {"LPT3", Err::BadFileMode,    Err::BadFileMode,    Kind::Disk},
  {"PIPE", Err::FeatureRemoved, Err::FeatureRemoved, Kind::Disk},
};
// clang-format on

enum class OpenKind { Reading, Creating, TextInput };

class HostNames : public NameServices {
 public:
  explicit HostNames(FileHost& host) : host_(host) {}
  char CurrentDrive() override { return host_.CurrentDrive(); }
  bool DriveExists(char drive) override { return host_.DriveExists(drive); }
  std::optional<ByteString> CurrentDirectory(char drive) override {
    return host_.CurrentDirectory(drive);
  }

 private:
  FileHost& host_;
};

FileHost* fileHost = nullptr;
std::map<FileNumber, OpenFile> openFiles;

bool IsDevice(const OpenFile& file) {
  return file.kind != Kind::Disk || file.characterDevice;
}

SystemCall TransferCall(const OpenFile& file) {
  return file.characterDevice ? SystemCall::DeviceTransfer
                              : SystemCall::DiskTransfer;
}

// The entry found last: the list reader asks for the same file over and
// over. Map entries stay where they are until erased, and every erase
// forgets it.
FileNumber lastNumber = -1;
OpenFile* lastEntry = nullptr;

OpenFile& OpenEntry(FileNumber number) {
  if (number == lastNumber) return *lastEntry;
  auto it = openFiles.find(number);
  if (it == openFiles.end()) RaiseRunTimeError(Err::BadFileNameOrNumber);
  lastNumber = number;
  lastEntry = &it->second;
  return it->second;
}

void ForgetEntry(FileNumber number) {
  if (number == lastNumber) lastNumber = -1;
  openFiles.erase(number);
}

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

// Steps 5 and 6 of every open.
void CheckNumberFree(FileNumber number) {
  if (number == 0) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (openFiles.count(number)) RaiseRunTimeError(Err::FileAlreadyOpen);
}

// A create refuses a full name open in any way; the other opens one that is
// open for writing.
void CheckNotOpenByName(const ByteString& fullName, OpenKind how) {
  for (const auto& [number, file] : openFiles) {
    if (file.fullName == fullName && (how == OpenKind::Creating || file.writable)) {
      RaiseRunTimeError(Err::FileAlreadyOpen);
    }
  }
}

// Whether the host file behind `handle` is one already open under another
// name (a hard link, a symbolic link): a create must not empty it.
bool OpenUnderAnotherName(int handle) {
  std::optional<HostFileIdentity> identity = fileHost->IdentityOfHandle(handle);
  if (!identity) return false;
  return std::any_of(openFiles.begin(), openFiles.end(), [&](const auto& entry) {
    const OpenFile& file = entry.second;
    return file.kind == Kind::Disk && !file.characterDevice &&
           fileHost->IdentityOfHandle(file.handle) == identity;
  });
}

// A handle that will not be kept, released on the way to a refusal (whose
// number is the one reported, not the close's).
[[noreturn]] void DropHandleAndRaise(int handle, ErrorNumber number) {
  fileHost->Close(handle);
  RaiseRunTimeError(number);
}

// The system open of step 8; its refusals are raised here. Returns the
// handle.
int SystemOpen(const ByteString& fullName, OpenKind how) {
  if (how != OpenKind::Creating) {
    HostOpenResult opened = fileHost->OpenExisting(fullName);
    if (opened.refusal != HostRefusal::None) {
      RaiseRunTimeError(ErrorOfRefusal(SystemCall::Open, opened.refusal));
    }
    return opened.handle;
  }
  // Opened without emptying first, so that a file open under another name
  // is refused before it loses anything.
  HostOpenResult opened = fileHost->OpenOrCreate(fullName);
  if (opened.refusal != HostRefusal::None) {
    RaiseRunTimeError(ErrorOfRefusal(SystemCall::Create, opened.refusal));
  }
  if (opened.existed && !fileHost->IsCharacterDevice(opened.handle)) {
    if (OpenUnderAnotherName(opened.handle)) {
      DropHandleAndRaise(opened.handle, Err::FileAlreadyOpen);
    }
    if (HostRefusal refusal = fileHost->Empty(opened.handle);
        refusal != HostRefusal::None) {
      DropHandleAndRaise(opened.handle,
                         ErrorOfRefusal(SystemCall::Create, refusal));
    }
  }
  return opened.handle;
}

// Step 9: the entry goes into the table, or 7 when there is no memory for
// it (the handle is released).
OpenFile& AddEntry(FileNumber number, OpenFile file) {
  const int handle = file.handle;
  try {
    if (file.mode == Mode::TextInput) {
      file.text = std::make_unique<TextInputBuffer>();
      // A character device is read one byte at a time.
      if (file.characterDevice) file.text->blockSize = 1;
    }
    return openFiles.emplace(number, std::move(file)).first->second;
  } catch (const std::bad_alloc&) {
    DropHandleAndRaise(handle, Err::OutOfMemory);
  }
}

void OpenDeviceWord(const DeviceWord& device, OpenKind how, FileNumber number) {
  CheckNumberFree(number);
  ErrorNumber refusal =
      how == OpenKind::TextInput ? device.textInput : device.byteAccess;
  if (refusal != 0) RaiseRunTimeError(refusal);
  // A serial port is read under one number at a time.
  for (const auto& [n, file] : openFiles) {
    if (file.kind == device.kind) RaiseRunTimeError(Err::FileAlreadyOpen);
  }
  HostDevice host = device.kind == Kind::Keyboard  ? HostDevice::Keyboard
                    : device.kind == Kind::Serial1 ? HostDevice::Serial1
                                                   : HostDevice::Serial2;
  HostOpenResult opened = fileHost->OpenDevice(host);
  if (opened.refusal != HostRefusal::None) {
    RaiseRunTimeError(ErrorOfRefusal(SystemCall::DeviceOpen, opened.refusal));
  }
  OpenFile file;
  file.kind = device.kind;
  file.mode = Mode::TextInput;
  file.handle = opened.handle;
  file.characterDevice = true;
  AddEntry(number, std::move(file));
}

void Open(const ByteString& name, FileNumber number, OpenKind how) {
  if (number < 0 || number > 255) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (name.empty()) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (const DeviceWord* device = DeviceWordOf(name)) {
    OpenDeviceWord(*device, how, number);
    return;
  }
  HostNames names(*fileHost);
  ByteString fullName = NormaliseFileName(name, names);
  CheckNumberFree(number);
  CheckNotOpenByName(fullName, how);
  int handle = SystemOpen(fullName, how);

  OpenFile file;
  file.mode = how == OpenKind::TextInput ? Mode::TextInput : Mode::ByteAccess;
  file.writable = how == OpenKind::Creating;
  file.fullName = std::move(fullName);
  file.handle = handle;
  file.characterDevice = fileHost->IsCharacterDevice(handle);
  OpenFile& entry = AddEntry(number, std::move(file));

  // Step 10: a character device transfers raw bytes or is not kept.
  if (entry.characterDevice && fileHost->SetRawTransfer(handle) != HostRefusal::None) {
    ForgetEntry(number);
    DropHandleAndRaise(handle, Err::DeviceIoError);
  }
}

// Closes `number` at once after a short write; the refusal of that close, if
// any, is not what is reported.
void CloseAfterShortWrite(FileNumber number) {
  auto it = openFiles.find(number);
  int handle = it->second.handle;
  ForgetEntry(number);
  fileHost->Close(handle);
}

}  // namespace

void StartFiles(FileHost& host) {
  fileHost = &host;
  lastNumber = -1;
  openFiles.clear();
}

void OpenForReading(const ByteString& name, FileNumber number, CallSite where) {
  const StepSite step(where);
  Open(name, number, OpenKind::Reading);
}

void CreateForWriting(const ByteString& name, FileNumber number, CallSite where) {
  const StepSite step(where);
  Open(name, number, OpenKind::Creating);
}

void OpenForTextInput(const ByteString& name, FileNumber number, CallSite where) {
  const StepSite step(where);
  Open(name, number, OpenKind::TextInput);
}

void SetPosition(FileNumber number, std::int64_t position, CallSite where) {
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

void ReadBytes(FileNumber number, ByteString& buffer, CallSite where) {
  const StepSite step(where);
  OpenFile& file = OpenEntry(number);
  if (file.mode == Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  if (buffer.empty()) return;
  HostTransferResult read =
      file.characterDevice
          ? fileHost->Read(file.handle, buffer.data(), buffer.size())
          : fileHost->ReadAt(file.handle, buffer.data(), buffer.size(),
                             file.position - 1);
  if (read.refusal != HostRefusal::None) {
    RaiseRunTimeError(ErrorOfRefusal(TransferCall(file), read.refusal));
  }
  file.position += static_cast<std::int64_t>(read.count);
  if (file.position - 1 > LastPosition) RaiseRunTimeError(Err::BadRecordNumber);
  // Past the end of the file the string holds zero bytes and keeps its
  // length.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(read.count),
            buffer.end(), '\0');
}

void WriteBytes(FileNumber number, const ByteString& buffer, CallSite where) {
  const StepSite step(where);
  OpenFile& file = OpenEntry(number);
  if (file.mode == Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  if (buffer.empty()) return;
  if (!file.writable) RaiseRunTimeError(Err::PathFileAccessError);
  HostTransferResult written =
      file.characterDevice
          ? fileHost->Write(file.handle, buffer.data(), buffer.size())
          : fileHost->WriteAt(file.handle, buffer.data(), buffer.size(),
                              file.position - 1);
  std::size_t count = written.count;
  if (written.refusal != HostRefusal::None) {
    ErrorNumber refusal = ErrorOfRefusal(TransferCall(file), written.refusal);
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

void CloseFile(FileNumber number, CallSite where) {
  const StepSite step(where);
  auto it = openFiles.find(number);
  if (it == openFiles.end()) return;
  SystemCall call = TransferCall(it->second);
  int handle = it->second.handle;
  ForgetEntry(number);  // free again, whatever the system says
  if (HostRefusal refusal = fileHost->Close(handle);
      refusal != HostRefusal::None) {
    RaiseRunTimeError(ErrorOfRefusal(call, refusal));
  }
}

void CloseAllFiles(CallSite where) {
  const StepSite step(where);
  while (!openFiles.empty()) CloseFile(openFiles.begin()->first);
}

TextInputBuffer& TextBufferOf(FileNumber number) {
  OpenFile& file = OpenEntry(number);
  if (file.mode != Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  return *file.text;
}

bool FillTextBuffer(FileNumber number) {
  TextInputBuffer& text = TextBufferOf(number);
  OpenFile& file = OpenEntry(number);
  HostTransferResult read = fileHost->Read(
      file.handle, text.bytes, static_cast<std::size_t>(text.blockSize));
  if (read.refusal != HostRefusal::None) {
    RaiseRunTimeError(ErrorOfRefusal(TransferCall(file), read.refusal));
  }
  text.valid = static_cast<int>(read.count);
  text.next = 0;
  return read.count > 0;
}
