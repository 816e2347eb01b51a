#include "files/file_table.h"

#include <map>
#include <memory>

#include "files/file_name.h"
#include "files/run_time_error.h"

namespace {

enum class Mode { ByteAccess, TextInput };

struct OpenFile {
  Mode mode = Mode::ByteAccess;
  bool writable = false;
  ByteString fullName;
  int handle = -1;
  bool characterDevice = false;
  std::int64_t position = 1;
  std::unique_ptr<TextInputBuffer> text;
};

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

OpenFile& OpenEntry(FileNumber number) {
  auto it = openFiles.find(number);
  if (it == openFiles.end()) RaiseRunTimeError(Err::BadFileNameOrNumber);
  return it->second;
}

ByteString CheckedFullName(const ByteString& name, FileNumber number) {
  if (number < 0 || number > 255) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (name.empty()) RaiseRunTimeError(Err::BadFileNameOrNumber);
  HostNames names(*fileHost);
  ByteString full = NormaliseFileName(name, names);
  if (number == 0) RaiseRunTimeError(Err::BadFileNameOrNumber);
  if (openFiles.count(number)) RaiseRunTimeError(Err::FileAlreadyOpen);
  return full;
}

void AddEntry(FileNumber number, OpenFile file) {
  file.characterDevice = fileHost->IsCharacterDevice(file.handle);
  openFiles.emplace(number, std::move(file));
}

}  // namespace

void StartFiles(FileHost& host) {
  fileHost = &host;
  openFiles.clear();
}

void OpenForReading(const ByteString& name, FileNumber number) {
  ByteString full = CheckedFullName(name, number);
  HostOpenResult opened = fileHost->OpenExisting(full);
  if (opened.error != 0) RaiseRunTimeError(Err::FileNotFound);
  OpenFile file;
  file.fullName = full;
  file.handle = opened.handle;
  AddEntry(number, std::move(file));
}

void CreateForWriting(const ByteString& name, FileNumber number) {
  ByteString full = CheckedFullName(name, number);
  for (const auto& [n, file] : openFiles) {
    if (file.fullName == full) RaiseRunTimeError(Err::FileAlreadyOpen);
  }
  HostOpenResult created = fileHost->Create(full);
  if (created.error != 0) RaiseRunTimeError(Err::PathFileAccessError);
  OpenFile file;
  file.fullName = full;
  file.handle = created.handle;
  file.writable = true;
  AddEntry(number, std::move(file));
}

void OpenForTextInput(const ByteString& name, FileNumber number) {
  ByteString full = CheckedFullName(name, number);
  HostOpenResult opened = fileHost->OpenExisting(full);
  if (opened.error != 0) RaiseRunTimeError(Err::FileNotFound);
  OpenFile file;
  file.mode = Mode::TextInput;
  file.fullName = full;
  file.handle = opened.handle;
  file.text = std::make_unique<TextInputBuffer>();
  AddEntry(number, std::move(file));
}

void SetPosition(FileNumber number, std::int64_t position) {
  OpenFile& file = OpenEntry(number);
  if (file.characterDevice) return;
  if (position < 1 || position > 2147483647) {
    RaiseRunTimeError(Err::BadRecordNumber);
  }
  file.position = position;
}

void ReadBytes(FileNumber number, ByteString& buffer) {
  OpenFile& file = OpenEntry(number);
  if (file.mode == Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  if (buffer.empty()) return;
  HostTransferResult read =
      fileHost->ReadAt(file.handle, buffer.data(), buffer.size(),
                       file.position - 1);
  if (read.error != 0) RaiseRunTimeError(Err::PathFileAccessError);
  file.position += static_cast<std::int64_t>(read.count);
  for (std::size_t i = read.count; i < buffer.size(); ++i) buffer[i] = '\0';
  if (file.position - 1 > 2147483647) RaiseRunTimeError(Err::BadRecordNumber);
}

void WriteBytes(FileNumber number, const ByteString& buffer) {
  OpenFile& file = OpenEntry(number);
  if (file.mode == Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  if (buffer.empty()) return;
  if (!file.writable) RaiseRunTimeError(Err::PathFileAccessError);
  HostTransferResult written = fileHost->WriteAt(
      file.handle, buffer.data(), buffer.size(), file.position - 1);
  if (written.error != 0) RaiseRunTimeError(Err::PathFileAccessError);
  file.position += static_cast<std::int64_t>(written.count);
  if (written.count < buffer.size()) {
    CloseFile(number);
    RaiseRunTimeError(Err::DiskFull);
  }
}

void CloseFile(FileNumber number) {
  auto it = openFiles.find(number);
  if (it == openFiles.end()) return;
  int handle = it->second.handle;
  openFiles.erase(it);
  if (fileHost->Close(handle) != 0) RaiseRunTimeError(Err::PathFileAccessError);
}

void CloseAllFiles() {
  while (!openFiles.empty()) CloseFile(openFiles.begin()->first);
}

TextInputBuffer& TextBufferOf(FileNumber number) {
  OpenFile& file = OpenEntry(number);
  if (file.mode != Mode::TextInput) RaiseRunTimeError(Err::BadFileMode);
  return *file.text;
}

bool FillTextBuffer(FileNumber number) {
  OpenFile& file = OpenEntry(number);
  TextInputBuffer& text = TextBufferOf(number);
  int block = file.characterDevice ? 1 : TextInputBuffer::BlockSize;
  HostTransferResult read =
      fileHost->Read(file.handle, text.bytes, static_cast<std::size_t>(block));
  if (read.error != 0) RaiseRunTimeError(Err::PathFileAccessError);
  text.valid = static_cast<int>(read.count);
  text.next = 0;
  return read.count > 0;
}
