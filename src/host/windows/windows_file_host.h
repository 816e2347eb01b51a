// Drive C: is the folder the program was started in, its current directory
// the root; there are no other drives, as on the Linux host. A full name
// becomes an absolute path in the \\?\ form under that folder (\\?\UNC\ for
// a network folder), so that CON.RAW or AUX.RAW are plain files and only the
// file layer's own device words reach devices. As in the PC's directory
// entries, blanks at the end of a name part or an extension and an empty
// extension are no part of a name ("TITLE." is TITLE); bytes 128-255 are
// their code page 437 characters. NUL with any extension, in any directory,
// is the null device. A create makes a new file only where its name is, and
// opens an existing one through reparse points only when it lies inside the
// start folder: every folder of its path and the file itself are opened
// relative to the folder before, from the start folder held open, each
// proven to be that folder's own entry (confined_names.h).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/file_host.h"
#include "host/windows/confined_names.h"

class Win32FileCalls;
struct Win32Opened;
struct Win32FileInformation;
class TypedCharacters;
struct SerialSettings;

class WindowsFileHost : public FileHost {
 public:
  // `startFolder` is drive C: (the current directory when empty); the
  // keyboard device reads `keyboard` (none: the device gives nothing).
  explicit WindowsFileHost(std::wstring startFolder = {},
                           TypedCharacters* keyboard = nullptr);
  // The same with `calls` making the system calls.
  WindowsFileHost(std::wstring startFolder,
                  std::unique_ptr<Win32FileCalls> calls,
                  TypedCharacters* keyboard = nullptr);
  ~WindowsFileHost() override;
  WindowsFileHost(const WindowsFileHost&) = delete;
  WindowsFileHost& operator=(const WindowsFileHost&) = delete;

  std::optional<ByteString> CurrentDirectory() override;

  HostOpenResult OpenExisting(const ByteString& fullName) override;
  HostOpenResult OpenOrCreate(const ByteString& fullName) override;
  HostRefusal Empty(int handle) override;
  HostOpenResult OpenDevice(HostDevice device) override;
  std::optional<HostFileIdentity> IdentityOfHandle(int handle) override;
  HostLengthResult LengthOfHandle(int handle) override;

  HostTransferResult ReadAt(int handle, char* data, std::size_t count,
                            std::int64_t offset) override;
  HostTransferResult WriteAt(int handle, const char* data, std::size_t count,
                             std::int64_t offset) override;
  HostTransferResult Read(int handle, char* data, std::size_t count) override;
  HostTransferResult Write(int handle, const char* data,
                           std::size_t count) override;

  bool IsCharacterDevice(int handle) override;
  HostRefusal SetRawTransfer(int handle) override;
  HostRefusal Close(int handle) override;

  // Closes every handle still open (the console's close, logoff and
  // shutdown events, which end the process once their handler returns).
  void CloseEverything();

  // The host path of a full name, or the refusal when it leads nowhere here.
  struct HostPath {
    std::wstring path;
    HostRefusal refusal = HostRefusal::None;
    bool nullDevice = false;
  };
  HostPath PathOf(const ByteString& fullName) const;
  // The start folder in the \\?\ form ("" when it could not be found).
  const std::wstring& Root() const { return root_; }

 private:
  struct Handle {
    void* system = nullptr;  // the system's HANDLE
    bool characterDevice = false;
    bool keyboard = false;  // the console's input, read from `keyboard_`
    std::shared_ptr<SerialSettings> serial;  // a port's settings to put back
    // A disk file's identity, taken at its open or at the first question.
    std::optional<HostFileIdentity> identity;
  };
  HostOpenResult Add(Handle handle, bool existed);
  // A copy: the console's handler may close everything meanwhile, and a
  // closed handle is then refused by the system, not a dangling entry.
  std::optional<Handle> Find(int handle);
  // The steps of OpenOrCreate.
  HostOpenResult OpenNullDevice(const std::wstring& path);
  HostOpenResult OpenExistingForWriting(ConfinedNames& names,
                                        const ConfinedFolder& folder,
                                        const std::wstring& leaf);
  Handle DiskOrDevice(void* opened,
                      const std::optional<Win32FileInformation>& info);
  HostOpenResult OpenSerial(const wchar_t* path);

  std::unique_ptr<Win32FileCalls> calls_;
  TypedCharacters* keyboard_;
  std::wstring root_;  // the start folder as \\?\ path
  // The start folder held open, with its identity and final path.
  ConfinedFolder top_;
  std::mutex mutex_;  // the console's handler closes from its own thread
  std::map<int, Handle> handles_;
  int next_ = 3;
};
