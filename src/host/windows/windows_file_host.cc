#include "host/windows/windows_file_host.h"

#include <windows.h>

#include <vector>

#include "host/common/host_name.h"
#include "host/common/typed_characters.h"
#include "host/windows/win32_file_calls.h"
#include "host/windows/win32_refusals.h"
#include "host/windows/windows_text.h"

namespace {

// "Z:\DIR" -> "\\?\Z:\DIR", "\\SERVER\SHARE" -> "\\?\UNC\SERVER\SHARE";
// without a backslash at the end.
std::wstring LongForm(std::wstring path) {
  if (path.rfind(L"\\\\?\\", 0) != 0) {
    if (path.rfind(L"\\\\", 0) == 0) {
      path = L"\\\\?\\UNC\\" + path.substr(2);
    } else {
      path = L"\\\\?\\" + path;
    }
  }
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) {
    path.pop_back();
  }
  return path;
}

std::wstring FullPathOf(const std::wstring& folder) {
  const wchar_t* name = folder.empty() ? L"." : folder.c_str();
  DWORD n = GetFullPathNameW(name, 0, nullptr, nullptr);
  if (n == 0) return {};
  std::vector<wchar_t> buffer(n + 1);
  n = GetFullPathNameW(name, n + 1, buffer.data(), nullptr);
  return std::wstring(buffer.data(), n);
}

bool SameText(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

HostOpenResult Refused(DWORD error) {
  return HostOpenResult{-1, RefusalOfWin32Error(error), false};
}

HostOpenResult Refused(HostRefusal refusal) {
  return HostOpenResult{-1, refusal, false};
}

HostTransferResult Transferred(const Win32Transfer& transfer) {
  if (transfer.error != ERROR_SUCCESS) {
    return HostTransferResult{0, RefusalOfWin32Error(transfer.error)};
  }
  return HostTransferResult{transfer.count, HostRefusal::None};
}

}  // namespace

WindowsFileHost::WindowsFileHost(std::wstring startFolder,
                                 TypedCharacters* keyboard)
    : WindowsFileHost(std::move(startFolder),
                      std::make_unique<SystemFileCalls>(), keyboard) {}

WindowsFileHost::WindowsFileHost(std::wstring startFolder,
                                 std::unique_ptr<Win32FileCalls> calls,
                                 TypedCharacters* keyboard)
    : calls_(std::move(calls)), keyboard_(keyboard) {
  std::wstring full = FullPathOf(startFolder);
  if (full.empty()) return;
  root_ = LongForm(full);
  // A folder that cannot be opened has no current directory to read.
  Win32Opened folder = calls_->Open(root_ + L"\\", FILE_READ_ATTRIBUTES,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (folder.handle == INVALID_HANDLE_VALUE) return;
  std::optional<std::wstring> final = calls_->FinalPath(folder.handle);
  calls_->Close(folder.handle);
  finalRoot_ = final ? LongForm(*final) : root_;
}

WindowsFileHost::~WindowsFileHost() { CloseEverything(); }

void WindowsFileHost::CloseEverything() {
  std::lock_guard lock(mutex_);
  for (auto& [number, handle] : handles_) {
    if (handle.serial) calls_->RestoreSerial(handle.system, *handle.serial);
    calls_->Close(handle.system);
  }
  handles_.clear();
}

char WindowsFileHost::CurrentDrive() { return 'C'; }
bool WindowsFileHost::DriveExists(char drive) { return drive == 'C'; }

std::optional<ByteString> WindowsFileHost::CurrentDirectory(char drive) {
  if (drive != 'C' || finalRoot_.empty()) return std::nullopt;
  return ByteString{};
}

// "C:\SUB\TITLE.RAW" -> root\SUB\TITLE.RAW.
WindowsFileHost::HostPath WindowsFileHost::PathOf(
    const ByteString& fullName) const {
  HostPath result;
  HostName name = HostNameOf(fullName);
  // Drive C: leads nowhere when the start folder could not be found.
  if (finalRoot_.empty() && name.refusal != HostRefusal::PathNotFound) {
    result.refusal = HostRefusal::UnknownUnit;
    return result;
  }
  if (name.refusal != HostRefusal::None) {
    result.refusal = name.refusal;
    return result;
  }
  if (name.nullDevice) {
    result.path = L"\\\\.\\NUL";
    result.nullDevice = true;
    return result;
  }
  result.path = root_;
  for (const std::string& directory : name.directories) {
    result.path += L'\\';
    result.path += Cp437ToWide(directory);
  }
  if (!name.last.empty()) {
    result.path += L'\\';
    result.path += Cp437ToWide(name.last);
  }
  return result;
}

bool WindowsFileHost::Inside(const std::wstring& finalPath) const {
  std::wstring path = LongForm(finalPath);
  if (path.size() < finalRoot_.size()) return false;
  if (!SameText(std::wstring_view(path).substr(0, finalRoot_.size()),
                finalRoot_)) {
    return false;
  }
  return path.size() == finalRoot_.size() || path[finalRoot_.size()] == L'\\';
}

HostOpenResult WindowsFileHost::Add(Handle handle, bool existed) {
  std::lock_guard lock(mutex_);
  int number = next_++;
  handles_[number] = handle;
  return HostOpenResult{number, HostRefusal::None, existed};
}

std::optional<WindowsFileHost::Handle> WindowsFileHost::Find(int handle) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return std::nullopt;
  return it->second;
}

HostOpenResult WindowsFileHost::OpenExisting(const ByteString& fullName) {
  HostPath where = PathOf(fullName);
  if (where.refusal != HostRefusal::None) return Refused(where.refusal);
  Win32Opened opened = calls_->Open(where.path, GENERIC_READ, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL);
  if (opened.handle == INVALID_HANDLE_VALUE) return Refused(opened.error);
  std::optional<Win32FileInformation> info = calls_->Information(opened.handle);
  if (info && info->directory) {
    calls_->Close(opened.handle);
    return Refused(HostRefusal::AccessDenied);
  }
  Handle handle;
  handle.system = opened.handle;
  handle.characterDevice = calls_->Type(opened.handle) == FILE_TYPE_CHAR;
  return Add(handle, true);
}

HostOpenResult WindowsFileHost::OpenOrCreate(const ByteString& fullName) {
  HostPath where = PathOf(fullName);
  if (where.refusal != HostRefusal::None) return Refused(where.refusal);
  if (where.nullDevice) {
    Win32Opened opened = calls_->Open(where.path, GENERIC_READ | GENERIC_WRITE,
                                      OPEN_EXISTING, 0);
    if (opened.handle == INVALID_HANDLE_VALUE) return Refused(opened.error);
    Handle handle;
    handle.system = opened.handle;
    handle.characterDevice = true;
    return Add(handle, true);
  }
  std::size_t cut = where.path.rfind(L'\\');
  if (where.path == root_ || cut == std::wstring::npos) {
    return Refused(HostRefusal::AccessDenied);  // a directory is no file
  }
  // The folder the file goes into, its reparse points followed, must lie
  // inside the start folder.
  std::wstring folderPath = where.path.substr(0, cut);
  if (folderPath != root_) {
    Win32Opened folder =
        calls_->Open(folderPath, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS);
    if (folder.handle == INVALID_HANDLE_VALUE) {
      HostRefusal refusal = RefusalOfWin32Error(folder.error);
      if (refusal == HostRefusal::FileNotFound)
        refusal = HostRefusal::PathNotFound;
      return Refused(refusal);
    }
    std::optional<Win32FileInformation> info =
        calls_->Information(folder.handle);
    std::optional<std::wstring> final = calls_->FinalPath(folder.handle);
    calls_->Close(folder.handle);
    if (info && !info->directory) return Refused(HostRefusal::PathNotFound);
    if (!final || !Inside(*final)) return Refused(HostRefusal::AccessDenied);
  }
  // Whether a file is there, through every link: Wine counts a link to a
  // file not there yet as a file that existed.
  Win32Opened probe =
      calls_->Open(where.path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, 0);
  if (probe.handle != INVALID_HANDLE_VALUE) calls_->Close(probe.handle);
  const bool absent = probe.handle == INVALID_HANDLE_VALUE &&
                      probe.error == ERROR_FILE_NOT_FOUND;
  // Never emptied here: the file layer empties it once it knows the file is
  // not one already open under another spelling.
  Win32Opened opened = calls_->Open(where.path, GENERIC_READ | GENERIC_WRITE,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (opened.handle == INVALID_HANDLE_VALUE) return Refused(opened.error);
  std::optional<Win32FileInformation> info = calls_->Information(opened.handle);
  std::optional<std::wstring> final = calls_->FinalPath(opened.handle);
  bool isFile = !info || !info->directory;
  if (!isFile || !final || !Inside(*final)) {
    // A link out of the start folder: what this open made goes again, by
    // the path it was made at (the handle was opened without DELETE access,
    // which would refuse a create of the open WAD file under another
    // spelling as a sharing violation).
    calls_->Close(opened.handle);
    if ((absent || !opened.existed) && isFile && final) calls_->Delete(*final);
    return Refused(HostRefusal::AccessDenied);
  }
  // A read-only file is never written. Windows itself refuses to open one
  // for writing; Wine run as root lets it be, so the attribute is checked.
  if (info && info->readOnly) {
    calls_->Close(opened.handle);
    return Refused(HostRefusal::AccessDenied);
  }
  Handle handle;
  handle.system = opened.handle;
  handle.characterDevice = calls_->Type(opened.handle) == FILE_TYPE_CHAR;
  return Add(handle, opened.existed);
}

// Like the transfers, holds the lock for its system call.
HostRefusal WindowsFileHost::Empty(int handle) {
  std::lock_guard lock(mutex_);
  auto h = handles_.find(handle);
  if (h == handles_.end()) return HostRefusal::Other;
  return RefusalOfWin32Error(calls_->Truncate(h->second.system));
}

HostOpenResult WindowsFileHost::OpenSerial(const wchar_t* path) {
  Win32Opened opened = calls_->Open(path, GENERIC_READ, OPEN_EXISTING, 0);
  if (opened.handle == INVALID_HANDLE_VALUE) return Refused(opened.error);
  SerialSettings saved;
  if (DWORD error = calls_->MakeSerialRaw(opened.handle, saved);
      error != ERROR_SUCCESS) {
    calls_->Close(opened.handle);
    return Refused(error);
  }
  Handle handle;
  handle.system = opened.handle;
  handle.characterDevice = true;
  handle.serial = std::make_shared<SerialSettings>(saved);
  return Add(handle, true);
}

HostOpenResult WindowsFileHost::OpenDevice(HostDevice device) {
  switch (device) {
    case HostDevice::Keyboard: {
      // Read as key events, without echo, each key as it is typed.
      Win32Opened opened = calls_->Open(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                        OPEN_EXISTING, 0);
      if (opened.handle == INVALID_HANDLE_VALUE) return Refused(opened.error);
      Handle handle;
      handle.system = opened.handle;
      handle.characterDevice = true;
      handle.keyboard = true;
      return Add(handle, true);
    }
    case HostDevice::Serial1:
      return OpenSerial(L"\\\\.\\COM1");
    case HostDevice::Serial2:
      return OpenSerial(L"\\\\.\\COM2");
  }
  return Refused(HostRefusal::UnknownUnit);
}

// Like the transfers, holds the lock for its system call.
std::optional<HostFileIdentity> WindowsFileHost::IdentityOfHandle(int handle) {
  std::lock_guard lock(mutex_);
  auto h = handles_.find(handle);
  if (h == handles_.end() || h->second.characterDevice) return std::nullopt;
  std::optional<Win32FileInformation> info =
      calls_->Information(h->second.system);
  if (!info) return std::nullopt;
  return HostFileIdentity{info->volumeSerial, info->fileIndex};
}

// The transfers hold the lock for their system call: the console's handler
// closes everything between two of them, never under one, and a transfer
// after that finds its handle gone.
HostTransferResult WindowsFileHost::ReadAt(int handle, char* data,
                                           std::size_t count,
                                           std::int64_t offset) {
  std::lock_guard lock(mutex_);
  auto h = handles_.find(handle);
  if (h == handles_.end()) return HostTransferResult{0, HostRefusal::Other};
  return Transferred(calls_->Read(h->second.system, data, count, offset));
}

HostTransferResult WindowsFileHost::WriteAt(int handle, const char* data,
                                            std::size_t count,
                                            std::int64_t offset) {
  std::lock_guard lock(mutex_);
  auto h = handles_.find(handle);
  if (h == handles_.end()) return HostTransferResult{0, HostRefusal::Other};
  return Transferred(calls_->Write(h->second.system, data, count, offset));
}

HostTransferResult WindowsFileHost::Read(int handle, char* data,
                                         std::size_t count) {
  std::unique_lock lock(mutex_);
  auto h = handles_.find(handle);
  if (h == handles_.end()) return HostTransferResult{0, HostRefusal::Other};
  if (h->second.keyboard) {
    // The wait for a key uses no system handle, and must not keep the
    // handler waiting.
    lock.unlock();
    std::optional<std::size_t> n =
        keyboard_ ? keyboard_->ReadCharacters(data, count) : std::size_t{0};
    if (!n) return HostTransferResult{0, HostRefusal::Other};
    return HostTransferResult{*n, HostRefusal::None};
  }
  return Transferred(calls_->Read(h->second.system, data, count, -1));
}

HostTransferResult WindowsFileHost::Write(int handle, const char* data,
                                          std::size_t count) {
  std::lock_guard lock(mutex_);
  auto h = handles_.find(handle);
  if (h == handles_.end()) return HostTransferResult{0, HostRefusal::Other};
  return Transferred(calls_->Write(h->second.system, data, count, -1));
}

bool WindowsFileHost::IsCharacterDevice(int handle) {
  std::optional<Handle> h = Find(handle);
  return h && h->characterDevice;
}

// Devices are raw from their open (the console's modes, a port's settings).
HostRefusal WindowsFileHost::SetRawTransfer(int) { return HostRefusal::None; }

HostRefusal WindowsFileHost::Close(int handle) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return HostRefusal::None;
  Handle h = it->second;
  handles_.erase(it);
  if (h.serial) calls_->RestoreSerial(h.system, *h.serial);
  return RefusalOfWin32Error(calls_->Close(h.system));
}
