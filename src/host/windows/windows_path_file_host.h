// The files of the command-line modes on Windows. A path is the argument's
// UTF-8 turned back into the command line's UTF-16, made absolute by the
// system (GetFullPathNameW: the current drive and folder, "..", either
// slash) and used in the \\?\ form, so any length, drive letters, UNC and
// \\?\ paths all serve, and case is the file system's business. A path the
// system takes for a device (NUL, COM1, \\.\...) is a device: never read
// as a WAD file, written directly as a list. Outputs are opened one name
// at a time relative to the folder's handle, each proven that folder's own
// entry (confined_names.h); a link is never followed out of the folder.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/path_file_host.h"
#include "host/windows/confined_names.h"
#include "host/windows/win32_file_calls.h"

class WindowsPathFileHost : public PathFileHost {
 public:
  WindowsPathFileHost();
  explicit WindowsPathFileHost(std::unique_ptr<Win32FileCalls> calls);
  ~WindowsPathFileHost() override;
  WindowsPathFileHost(const WindowsPathFileHost&) = delete;
  WindowsPathFileHost& operator=(const WindowsPathFileHost&) = delete;

  PathOpenResult OpenForReading(const ByteString& path) override;
  PathOpenResult OpenFolder(const ByteString& path, bool make) override;
  PathOpenResult OpenParentFolder(const ByteString& path,
                                  ByteString& leaf) override;
  PathEntry Inspect(int folder, const ByteString& leaf) override;
  PathOpenResult CreateNew(int folder, const ByteString& leaf) override;
  PathOpenResult OpenExistingForWriting(int folder,
                                        const ByteString& leaf) override;
  PathRefusal Rename(int folder, const ByteString& from,
                     const ByteString& to) override;
  PathRefusal Remove(int folder, const ByteString& leaf) override;
  PathRefusal Sync(int handle) override;
  std::optional<HostFileIdentity> Identity(int handle) override;
  PathLengthResult Length(int handle) override;
  PathTransferResult ReadAt(int handle, char* data, std::size_t count,
                            std::int64_t offset) override;
  PathTransferResult Write(int handle, const char* data,
                           std::size_t count) override;
  PathRefusal Close(int handle) override;

  // The system's form of a path: absolute, in the \\?\ form (\\?\UNC\ for a
  // network path), or \\.\ for a device; nullopt for bytes of no character
  // or a path the system cannot make absolute.
  static std::optional<std::wstring> SystemPath(const ByteString& path);

 private:
  struct Open {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool isFolder = false;
    bool devices = false;   // the folder of the system's devices (\\.\)
    ConfinedFolder folder;  // of a folder
  };
  PathOpenResult Add(Open open);
  const Open* Find(int handle);
  PathOpenResult OpenFolderAt(const std::wstring& path);
  PathRefusal WhyNotThere(const std::wstring& path, DWORD error);
  // The file that is `folder`'s own entry at `name`, with `access`; a link
  // there is refused, not followed (ConfinedOpen::leadsOutside).
  ConfinedOpen OpenOwnFile(const ConfinedFolder& folder,
                           const std::wstring& name, DWORD access);

  std::unique_ptr<Win32FileCalls> calls_;
  std::map<int, Open> opens_;
  int next_ = 3;
};
