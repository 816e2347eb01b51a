#include "host/windows/windows_file_host.h"

#include <windows.h>

#include <vector>

#include "host/common/host_name.h"
#include "host/common/typed_characters.h"
#include "host/windows/confined_names.h"
#include "host/windows/win32_file_calls.h"
#include "host/windows/win32_refusals.h"
#include "host/windows/windows_text.h"

namespace {

HostFileIdentity IdentityOf(const Win32FileInformation& info) {
  return HostFileIdentity{info.volumeSerial, info.fileIndex};
}

HostOpenResult Refused(DWORD error) {
  return HostOpenResult{-1, RefusalOfWin32Error(error), false};
}

HostOpenResult Refused(HostRefusal refusal) {
  return HostOpenResult{-1, refusal, false};
}

// A failed transfer reports 0 bytes, whatever count came with the error.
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
  std::optional<std::wstring> full =
      FullPathName(startFolder.empty() ? L"." : startFolder);
  if (!full || full->empty()) return;
  root_ = LongForm(*full);
  // Held for the whole run: every create is made relative to it. A folder
  // that cannot be opened has no current directory to read.
  Win32Opened folder = calls_->Open(root_ + L"\\", FolderWalkAccess,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (folder.handle == INVALID_HANDLE_VALUE) return;
  std::optional<std::wstring> final = calls_->FinalPath(folder.handle);
  std::optional<Win32FileInformation> info = calls_->Information(folder.handle);
  if (!info) {
    calls_->Close(folder.handle);
    return;
  }
  top_.handle = folder.handle;
  top_.volumeSerial = info->volumeSerial;
  top_.fileIndex = info->fileIndex;
  top_.finalPath = final ? LongForm(*final) : root_;
}

WindowsFileHost::~WindowsFileHost() {
  CloseEverything();
  if (top_.handle != INVALID_HANDLE_VALUE) calls_->Close(top_.handle);
}

// Leaves the table empty, so a second run, such as the destructor's after a console event, finds
// nothing to close. A port's settings go back before its handle is closed, since they are set
// through that handle.
void WindowsFileHost::CloseEverything() {
  std::lock_guard lock(mutex_);
  for (auto& [number, handle] : handles_) {
    if (handle.serial) calls_->RestoreSerial(handle.system, *handle.serial);
    calls_->Close(handle.system);
  }
  handles_.clear();
}

std::optional<ByteString> WindowsFileHost::CurrentDirectory() {
  if (top_.handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return ByteString{};
}

// "C:\SUB\TITLE.RAW" -> root\SUB\TITLE.RAW.
WindowsFileHost::HostPath WindowsFileHost::PathOf(
    const ByteString& fullName) const {
  HostPath result;
  HostName name = HostNameOf(fullName);
  // Drive C: leads nowhere when the start folder could not be found.
  if (top_.handle == INVALID_HANDLE_VALUE &&
      name.refusal != HostRefusal::PathNotFound) {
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

HostOpenResult WindowsFileHost::Add(Handle handle, bool existed) {
  std::lock_guard lock(mutex_);
  // Numbers count upward and a closed one is not given out again, so a stale number does not reach
  // a newer file.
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
  return Add(DiskOrDevice(opened.handle, info), true);
}

// One system open for an absent name, a few for an existing one: no look
// before the create, whose answer another program could make wrong. Every
// folder of the path, then the file, is opened relative to the folder
// before it, starting at the start folder (see confined_names.h).
HostOpenResult WindowsFileHost::OpenOrCreate(const ByteString& fullName) {
  HostName name = HostNameOf(fullName);
  HostPath where = PathOf(fullName);
  if (where.refusal != HostRefusal::None) return Refused(where.refusal);
  if (where.nullDevice) return OpenNullDevice(where.path);
  if (name.last.empty()) {
    return Refused(HostRefusal::AccessDenied);  // a directory is no file
  }
  ConfinedNames names(*calls_, top_);
  ConfinedFolder folder = top_;
  std::vector<HANDLE> walked;
  struct CloseWalked {
    Win32FileCalls& calls;
    std::vector<HANDLE>& handles;
    ~CloseWalked() {
      for (HANDLE h : handles) calls.Close(h);
    }
  } closeWalked{*calls_, walked};
  for (const std::string& directory : name.directories) {
    ConfinedFolder next;
    ConfinedOpen step = names.OpenChildFolder(folder, Cp437ToWide(directory),
                                              LinkRule::FollowInside, next);
    if (step.leadsOutside) return Refused(HostRefusal::AccessDenied);
    if (step.handle == INVALID_HANDLE_VALUE) {
      // A folder of the path that is missing is the path's refusal.
      return Refused(step.error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND
                                                        : step.error);
    }
    walked.push_back(step.handle);
    folder = next;
  }
  const std::wstring leaf = Cp437ToWide(name.last);
  if (!IsOneComponent(leaf)) return Refused(HostRefusal::FileNotFound);
  // A new file is made only where the name is free: a link there, even one
  // to nothing, makes the create fail as existing.
  Win32Opened made = calls_->OpenIn(
      folder.handle, leaf, GENERIC_READ | GENERIC_WRITE, FILE_CREATE,
      FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, false);
  if (made.handle != INVALID_HANDLE_VALUE) {
    Handle handle;
    handle.system = made.handle;
    return Add(handle, false);
  }
  if (made.error != ERROR_FILE_EXISTS && made.error != ERROR_ALREADY_EXISTS) {
    return Refused(made.error);
  }
  return OpenExistingForWriting(names, folder, leaf);
}

HostOpenResult WindowsFileHost::OpenNullDevice(const std::wstring& path) {
  Win32Opened opened =
      calls_->Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, 0);
  if (opened.handle == INVALID_HANDLE_VALUE) return Refused(opened.error);
  Handle handle;
  handle.system = opened.handle;
  handle.characterDevice = true;
  return Add(handle, true);
}

// An existing name, links followed where they stay inside. Never emptied or
// written here: the file layer empties it once it knows the file is not one
// already open under another spelling. Opened without DELETE access, which
// the open WAD file's sharing would refuse.
HostOpenResult WindowsFileHost::OpenExistingForWriting(
    ConfinedNames& names, const ConfinedFolder& folder,
    const std::wstring& leaf) {
  ConfinedOpen opened =
      names.OpenChild(folder, leaf, GENERIC_READ | GENERIC_WRITE,
                      FILE_NON_DIRECTORY_FILE, LinkRule::FollowInside);
  if (opened.leadsOutside) return Refused(HostRefusal::AccessDenied);
  if (opened.handle == INVALID_HANDLE_VALUE) {
    // The name is there but leads to no file: a name that went since.
    if (opened.error == ERROR_FILE_NOT_FOUND) {
      return Refused(HostRefusal::AccessDenied);
    }
    return Refused(opened.error);
  }
  const std::optional<Win32FileInformation>& info = opened.info;
  // A folder is no file, and a read-only file is never written: Windows
  // itself refuses to open one for writing; Wine run as root lets it be, so
  // the attribute is checked.
  if (!info || info->directory || info->readOnly) {
    calls_->Close(opened.handle);
    return Refused(HostRefusal::AccessDenied);
  }
  return Add(DiskOrDevice(opened.handle, info), true);
}

// An opened existing file: a disk file keeps the identity its open gave.
WindowsFileHost::Handle WindowsFileHost::DiskOrDevice(
    void* opened, const std::optional<Win32FileInformation>& info) {
  Handle handle;
  handle.system = opened;
  handle.characterDevice = calls_->Type(opened) == FILE_TYPE_CHAR;
  if (info && !handle.characterDevice) handle.identity = IdentityOf(*info);
  return handle;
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
  // Nothing is restored on this path: the settings are kept for Close only once the port is in raw
  // mode.
  if (DWORD error = calls_->MakeSerialRaw(opened.handle, saved);
      error != ERROR_SUCCESS) {
    calls_->Close(opened.handle);
    return Refused(error);
  }
  Handle handle;
  handle.system = opened.handle;
  handle.characterDevice = true;
  // Find hands out copies of the entry; the shared pointer lets them all refer to the one saved
  // set.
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
      // This flag makes Read take characters from keyboard_ instead of reading the system handle.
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

// Taken once: a file's identity does not change while it is open, and the
// file layer asks for those of the WAD file and the list at every create of
// an existing name.
std::optional<HostFileIdentity> WindowsFileHost::IdentityOfHandle(int handle) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end() || it->second.characterDevice) return std::nullopt;
  Handle& h = it->second;
  if (!h.identity) {
    std::optional<Win32FileInformation> info = calls_->Information(h.system);
    if (info) h.identity = IdentityOf(*info);
  }
  return h.identity;
}

// Only a disk file has a length to tell; a device or a pipe gives its bytes
// as they come.
// Like the transfers, holds the lock for its system calls.
HostLengthResult WindowsFileHost::LengthOfHandle(int handle) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return HostLengthResult{0, HostRefusal::Other};
  const Handle* h = &it->second;
  if (h->keyboard || calls_->Type(h->system) != FILE_TYPE_DISK) {
    return HostLengthResult{0, HostRefusal::None};
  }
  Win32Length length = calls_->Length(h->system);
  if (length.error != ERROR_SUCCESS) {
    return HostLengthResult{0, RefusalOfWin32Error(length.error)};
  }
  return HostLengthResult{length.length, HostRefusal::None};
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

// An unknown number is no error, so closing again, or after CloseEverything, gives None. The entry
// leaves the table even if the system's close fails.
HostRefusal WindowsFileHost::Close(int handle) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return HostRefusal::None;
  Handle h = it->second;
  handles_.erase(it);
  if (h.serial) calls_->RestoreSerial(h.system, *h.serial);
  return RefusalOfWin32Error(calls_->Close(h.system));
}
