// The Win32 file calls of the Windows file host counted by kind, passed on
// to the calls that make them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "host/windows/win32_file_calls.h"

// Sits between a file host and the Win32FileCalls it would otherwise use: each override adds one
// to the slot of its kind, then hands its arguments unchanged to the wrapped object and its result
// back. The tally goes up before the call is passed on, so a call that fails counts like one that
// succeeds. A measurement calls Reset, runs the work, then reads counts beside Names under the
// same index.
class CountingFileCalls : public Win32FileCalls {
 public:
  // The values index both counts and Names, so a new kind goes before KindCount, which sizes the
  // two arrays, and its name goes in the same place in Names.
  enum Kind {
    OpenCall,
    OpenInCall,
    EntryInCall,
    FinalPathCall,
    InformationCall,
    QuickInformationCall,
    TypeCall,
    LengthCall,
    ReadCall,
    WriteCall,
    TruncateCall,
    DeleteOnCloseCall,
    RenameCall,
    FlushCall,
    SerialCall,
    CloseCall,
    KindCount
  };
  // Matched to Kind by position alone. A missing entry would still compile, shifting the names
  // after it and leaving a null pointer at the end.
  static constexpr const char* Names[KindCount] = {
      "CreateFileW",     "NtCreateFile in a folder",
      "folder listing of a name", "GetFinalPathNameByHandleW",
      "GetFileInformationByHandle",
      "file index and attributes",  "GetFileType",
      "GetFileSizeEx",   "ReadFile",        "WriteFile",
      "truncate",        "delete on close",
      "rename",          "FlushFileBuffers",
      "serial",          "CloseHandle"};

  // Takes ownership. The pointer must not be null, since the overrides use it unchecked.
  explicit CountingFileCalls(std::unique_ptr<Win32FileCalls> calls)
      : calls_(std::move(calls)) {}

  // Running totals since construction or the last Reset; 2000 in a slot after 1000 creates is 2.00
  // per create.
  std::size_t counts[KindCount] = {};
  void Reset() {
    for (std::size_t& n : counts) n = 0;
  }

  Win32Opened Open(const std::wstring& path, DWORD access, DWORD disposition,
                   DWORD flags) override {
    ++counts[OpenCall];
    return calls_->Open(path, access, disposition, flags);
  }
  Win32Opened OpenIn(HANDLE folder, const std::wstring& name, DWORD access,
                     DWORD disposition, DWORD options,
                     bool shareDelete) override {
    ++counts[OpenInCall];
    return calls_->OpenIn(folder, name, access, disposition, options,
                          shareDelete);
  }
  // Adds one whatever looks is, so repeated looks inside the wrapped call don't show.
  Win32Entry EntryIn(HANDLE folder, const std::wstring& name,
                     int looks) override {
    ++counts[EntryInCall];
    return calls_->EntryIn(folder, name, looks);
  }
  std::optional<std::wstring> FinalPath(HANDLE handle) override {
    ++counts[FinalPathCall];
    return calls_->FinalPath(handle);
  }
  std::optional<Win32FileInformation> Information(HANDLE handle) override {
    ++counts[InformationCall];
    return calls_->Information(handle);
  }
  DWORD Type(HANDLE handle) override {
    ++counts[TypeCall];
    return calls_->Type(handle);
  }
  std::optional<Win32FileInformation> QuickInformation(
      HANDLE handle) override {
    ++counts[QuickInformationCall];
    return calls_->QuickInformation(handle);
  }
  Win32Length Length(HANDLE handle) override {
    ++counts[LengthCall];
    return calls_->Length(handle);
  }
  // Counts calls, not bytes: reading 512 bytes or 1 adds the same.
  Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                     std::int64_t offset) override {
    ++counts[ReadCall];
    return calls_->Read(handle, data, count, offset);
  }
  Win32Transfer Write(HANDLE handle, const char* data, std::size_t count,
                      std::int64_t offset) override {
    ++counts[WriteCall];
    return calls_->Write(handle, data, count, offset);
  }
  DWORD Truncate(HANDLE handle) override {
    ++counts[TruncateCall];
    return calls_->Truncate(handle);
  }
  DWORD DeleteOnClose(HANDLE handle) override {
    ++counts[DeleteOnCloseCall];
    return calls_->DeleteOnClose(handle);
  }
  DWORD RenameInto(HANDLE handle, HANDLE folder, const std::wstring& name,
                   bool replace) override {
    ++counts[RenameCall];
    return calls_->RenameInto(handle, folder, name, replace);
  }
  DWORD Flush(HANDLE handle) override {
    ++counts[FlushCall];
    return calls_->Flush(handle);
  }
  DWORD MakeSerialRaw(HANDLE handle, SerialSettings& saved) override {
    ++counts[SerialCall];
    return calls_->MakeSerialRaw(handle, saved);
  }
  // Shares its slot with MakeSerialRaw, so setting a port raw and restoring it adds two.
  void RestoreSerial(HANDLE handle, const SerialSettings& saved) override {
    ++counts[SerialCall];
    calls_->RestoreSerial(handle, saved);
  }
  DWORD Close(HANDLE handle) override {
    ++counts[CloseCall];
    return calls_->Close(handle);
  }

 private:
  std::unique_ptr<Win32FileCalls> calls_;
};
