// Drive C: is the directory the program was started in, its current
// directory the root; there are no other drives. A full name becomes a host
// path one component at a time, each found among the host directory's entries
// without regard to the case of a-z (see host_directory_cache.h); a file that
// does not exist is made with the full name's own spelling. A create never
// leads out of drive C: (confined_open.h), and never replaces a file that no
// one may write (none of its write bits set): that is a read-only file, as on
// the PC, whoever runs the program. Bytes 128-255 of
// a name are their code page 437 characters, in UTF-8 on the host. A last
// component with an empty extension ("TITLE.") names the host file "TITLE".
// NUL, in any directory and with any extension, is the null device.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "host/file_host.h"
#include "host/posix_files/confined_open.h"
#include "host/posix_files/host_directory_cache.h"

struct HostName;
class TypedCharacters;

// Where the devices of the device words are.
struct HostDevicePaths {
  // KYBD: without the terminal's keyboard: the terminal, in raw mode
  std::string keyboard = "/dev/tty";
  std::string serial1 = "/dev/ttyS0";  // COM1:
  std::string serial2 = "/dev/ttyS1";  // COM2:
  std::string null = "/dev/null";      // NUL
};

class PosixFileHost : public FileHost {
 public:
  // Takes `directory` as drive C:; by default the working directory itself,
  // which is used without being opened, so that one the user may search but
  // not list serves as well. One that may not even be searched is a drive
  // whose current directory cannot be read: every open by name is refused
  // as an unknown unit. The keyboard device reads `keyboard`, the
  // terminal's type-ahead, where there is one; without it, its path.
  explicit PosixFileHost(const std::string& directory = ".",
                         HostDevicePaths devices = {},
                         TypedCharacters* keyboard = nullptr);
  ~PosixFileHost() override;
  PosixFileHost(const PosixFileHost&) = delete;
  PosixFileHost& operator=(const PosixFileHost&) = delete;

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

 private:
  // What is known of an open handle, so that asking costs no system call.
  struct Handle {
    bool characterDevice = false;
    std::optional<HostFileIdentity> identity;
    std::optional<termios> saved;  // a terminal's settings to put back
    bool keyboard = false;  // read from `keyboard_`; the handle only a number
  };
  struct HostPath;
  HostPath Resolve(const HostName& name);
  std::optional<HostOpenResult> AnswerWithoutLookUp(const ByteString& fullName,
                                                    int nullFlags,
                                                    HostName& name);
  template <typename Open>
  HostOpenResult OpenAlong(const HostName& name, Open open);
  void ForgetAlong(const std::string& dir);
  int MissingAlong(const std::string& dir, int error);
  int SocketRefusal(const std::string& path, int error);
  HostOpenResult Opened(int fd, bool existed, bool forWriting);
  HostOpenResult OpenNull(int flags);
  HostOpenResult OpenSerial(const std::string& path);
  HostOpenResult OpenKeyboard();

  int root_ = -1;  // drive C:: AT_FDCWD, or a descriptor of our own
  bool ownRoot_ = false;
  bool rootSearchable_ = false;
  HostDevicePaths devices_;
  TypedCharacters* keyboard_;
  HostDirectoryCache cache_;
  ConfinedOpener confined_;
  std::unordered_map<int, Handle> handles_;
};
