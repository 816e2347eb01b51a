// An in-memory FileHost for the file layer's tests: files by full name, and
// refusals of the system set up per call, so that what the real system does
// not easily produce (a lock violation, EIO, a failing close, a refused raw
// switch) can be met. Every call is logged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/file_host.h"

// Names and handles both lead to shared File objects, so a file lives on while either a name in
// files_ or an open handle in handles_ holds it. Operations that can be refused write their log
// line first and then draw their refusal through Take, so a refused call still shows in the log.
// ReadAt and Read meet in ReadFrom, WriteAt and Write in WriteTo; only Read keeps a position per
// handle. Calls that look a handle up with at() throw std::out_of_range once it is closed.
class MemoryFileHost : public FileHost {
 public:
  struct File {
    std::string bytes;
    // A length beyond the bytes held: reads there deliver 'S' (a large
    // sparse file without the memory).
    std::int64_t length = -1;
    bool characterDevice = false;
    bool pipe = false;  // a FIFO: read in order only
    std::uint64_t inode = 0;
    // The larger of the two wins, so the -1 default leaves the bytes held to decide: 3 bytes with
    // length 10 give 10, with length -1 they give 3.
    std::int64_t Length() const {
      return std::max<std::int64_t>(length,
                                    static_cast<std::int64_t>(bytes.size()));
    }
  };

  // Refusals for the next calls of each kind; None = none.
  HostRefusal openError = HostRefusal::None;    // OpenExisting
  HostRefusal createError = HostRefusal::None;  // OpenOrCreate
  HostRefusal emptyError = HostRefusal::None;
  HostRefusal deviceError = HostRefusal::None;  // OpenDevice
  HostRefusal readError = HostRefusal::None;    // ReadAt and Read
  HostRefusal writeError = HostRefusal::None;   // WriteAt and Write
  HostRefusal rawError = HostRefusal::None;
  HostRefusal closeError = HostRefusal::None;
  HostRefusal lengthError = HostRefusal::None;  // LengthOfHandle
  // A write moves at most this many bytes (a full disk).
  std::size_t writeRoom = SIZE_MAX;

  // CurrentDirectory, IdentityOfHandle and IsCharacterDevice add no entry here.
  std::vector<std::string> log;  // "OpenExisting C:\X", "ReadAt 3 10 @5", ...

  // Puts a file under a full name.
  File& Put(const ByteString& fullName, std::string bytes = {}) {
    // A fresh File replaces whatever stood under the name. Handles opened earlier keep the old
    // File, with its old inode and bytes.
    auto file = std::make_shared<File>();
    file->bytes = std::move(bytes);
    file->inode = ++lastInode_;
    files_[fullName] = file;
    return *file;
  }
  // Gives a second name to the file of `fullName`.
  void Link(const ByteString& fullName, const ByteString& other) {
    // Both names share one File, so a write through either shows under the other, and their
    // identities are equal. An unknown fullName throws.
    files_[other] = files_.at(fullName);
  }
  bool Exists(const ByteString& fullName) const {
    return files_.count(fullName) != 0;
  }
  File& At(const ByteString& fullName) { return *files_.at(fullName); }
  int OpenHandles() const { return static_cast<int>(handles_.size()); }
  int Calls(const std::string& prefix) const {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& s) {
          // The prefix has to end in a space to tell "Read 10 512" from "ReadAt 10 512 @0"; "Read"
          // alone counts both.
          return s.compare(0, prefix.size(), prefix) == 0;
        }));
  }

  // The setting of the examples: \GAMES the current directory of C:.
  std::optional<ByteString> CurrentDirectory() override {
    return ByteString("GAMES");
  }

  HostOpenResult OpenExisting(const ByteString& fullName) override {
    log.push_back("OpenExisting " + fullName);
    // Taken before the name is looked up, so a refusal set by a test wins even over a missing
    // file.
    if (HostRefusal refusal = Take(openError); refusal != HostRefusal::None)
      return {-1, refusal};
    auto it = files_.find(fullName);
    if (it == files_.end()) return {-1, HostRefusal::FileNotFound};
    return Opened(it->second, true);
  }
  HostOpenResult OpenOrCreate(const ByteString& fullName) override {
    log.push_back("OpenOrCreate " + fullName);
    if (HostRefusal refusal = Take(createError); refusal != HostRefusal::None)
      return {-1, refusal};
    // Asked before Put, since afterwards the name is there in either case. A refused call has
    // already returned and makes no file.
    bool existed = Exists(fullName);
    if (!existed) Put(fullName);
    return Opened(files_.at(fullName), existed);
  }
  HostRefusal Empty(int handle) override {
    log.push_back("Empty " + std::to_string(handle));
    if (HostRefusal refusal = Take(emptyError); refusal != HostRefusal::None)
      return refusal;
    handles_.at(handle)->bytes.clear();
    handles_.at(handle)->length = -1;
    return HostRefusal::None;
  }
  HostOpenResult OpenDevice(HostDevice device) override {
    log.push_back("OpenDevice " + std::to_string(static_cast<int>(device)));
    if (HostRefusal refusal = Take(deviceError); refusal != HostRefusal::None)
      return {-1, refusal};
    // The device gets no entry in files_; its handle alone keeps it alive, and every opening
    // starts with a new copy of deviceInput.
    auto file = std::make_shared<File>();
    file->characterDevice = true;
    file->inode = ++lastInode_;
    file->bytes = deviceInput;
    return {NewHandle(file), HostRefusal::None, true};
  }
  std::string deviceInput;  // what an opened device delivers

  std::optional<HostFileIdentity> IdentityOfHandle(int handle) override {
    // The first part is the same for every file, so the inode alone tells files apart.
    return HostFileIdentity{1, handles_.at(handle)->inode};
  }

  HostLengthResult LengthOfHandle(int handle) override {
    log.push_back("LengthOfHandle " + std::to_string(handle));
    if (HostRefusal refusal = Take(lengthError); refusal != HostRefusal::None)
      return {0, refusal};
    const File& file = *handles_.at(handle);
    return {file.characterDevice ? 0 : file.Length(), HostRefusal::None};
  }

  HostTransferResult ReadAt(int handle, char* data, std::size_t count,
                            std::int64_t offset) override {
    log.push_back("ReadAt " + std::to_string(handle) + " " +
                  std::to_string(count) + " @" + std::to_string(offset));
    return ReadFrom(*handles_.at(handle), data, count, offset);
  }
  HostTransferResult WriteAt(int handle, const char* data, std::size_t count,
                             std::int64_t offset) override {
    log.push_back("WriteAt " + std::to_string(handle) + " " +
                  std::to_string(count) + " @" + std::to_string(offset));
    return WriteTo(*handles_.at(handle), data, count, offset);
  }
  HostTransferResult Read(int handle, char* data, std::size_t count) override {
    log.push_back("Read " + std::to_string(handle) + " " +
                  std::to_string(count));
    // The first Read on a handle finds no entry in sequential_, and operator[] starts it at 0.
    HostTransferResult r =
        ReadFrom(*handles_.at(handle), data, count, sequential_[handle]);
    // Moves on by what was delivered, not by what was asked for. A refused read has count 0, so
    // the next one starts at the same place.
    sequential_[handle] += static_cast<std::int64_t>(r.count);
    return r;
  }
  HostTransferResult Write(int handle, const char* data,
                           std::size_t count) override {
    log.push_back("Write " + std::to_string(handle) + " " +
                  std::to_string(count));
    return WriteTo(*handles_.at(handle), data, count, 0, /*append=*/true);
  }

  bool IsCharacterDevice(int handle) override {
    return handles_.at(handle)->characterDevice;
  }
  HostRefusal SetRawTransfer(int handle) override {
    log.push_back("SetRawTransfer " + std::to_string(handle));
    return Take(rawError);
  }
  HostRefusal Close(int handle) override {
    log.push_back("Close " + std::to_string(handle));
    // The handle is gone even when closeError is then reported, so OpenHandles drops after a
    // failing close as well.
    handles_.erase(handle);
    sequential_.erase(handle);
    return Take(closeError);
  }

 private:
  static HostRefusal Take(HostRefusal& refusal) {
    // Hands out the refusal and sets the field back to None, so one setting refuses exactly one
    // call and the next goes through.
    return std::exchange(refusal, HostRefusal::None);
  }

  HostOpenResult Opened(const std::shared_ptr<File>& file, bool existed) {
    HostOpenResult opened{NewHandle(file), HostRefusal::None, existed};
    opened.pipe = file->pipe;
    return opened;
  }

  int NewHandle(std::shared_ptr<File> file) {
    // Numbers only go up, so a closed handle's number is not given out again and a late use of it
    // cannot reach another file.
    int handle = nextHandle_++;
    handles_[handle] = std::move(file);
    return handle;
  }

  HostTransferResult ReadFrom(File& file, char* data, std::size_t count,
                              std::int64_t offset) {
    if (HostRefusal refusal = Take(readError); refusal != HostRefusal::None)
      return {0, refusal};
    // An offset at or past the end gives 0 here, and the read then succeeds with count 0.
    std::int64_t available = std::max<std::int64_t>(0, file.Length() - offset);
    std::size_t n = static_cast<std::size_t>(
        std::min<std::int64_t>(available, static_cast<std::int64_t>(count)));
    for (std::size_t i = 0; i < n; ++i) {
      std::int64_t at = offset + static_cast<std::int64_t>(i);
      // With bytes "abc" and length 10, reading 4 at offset 2 delivers "cSSS".
      data[i] = at < static_cast<std::int64_t>(file.bytes.size())
                    ? file.bytes[static_cast<std::size_t>(at)]
                    : 'S';
    }
    return {n, HostRefusal::None};
  }

  HostTransferResult WriteTo(File& file, const char* data, std::size_t count,
                             std::int64_t offset, bool append = false) {
    if (HostRefusal refusal = Take(writeError); refusal != HostRefusal::None)
      return {0, refusal};
    // A short write is no refusal: with writeRoom 3, a write of 5 returns count 3 and None. The
    // room is not used up, so the limit holds anew for the next write.
    std::size_t n = std::min(count, writeRoom);
    if (file.characterDevice) return {n, HostRefusal::None};  // vanishes
    if (append) offset = static_cast<std::int64_t>(file.bytes.size());
    // The whole write is judged by its end: 10 bytes at 1048570 end at 1048580, past 1048576, so
    // none are stored and the length becomes at least 1048580. A write ending exactly at the limit
    // is still stored.
    if (offset + static_cast<std::int64_t>(n) > Sparse) {  // length alone
      file.length =
          std::max(file.Length(), offset + static_cast<std::int64_t>(n));
      return {n, HostRefusal::None};
    }
    std::size_t at = static_cast<std::size_t>(offset);
    // Filling a gap with zeros: 2 bytes written at 5 into a file holding 3 grow it to 7, with '\0'
    // at 3 and 4. Without the resize the copy would run past the end of the string.
    if (file.bytes.size() < at + n) file.bytes.resize(at + n, '\0');
    std::copy(data, data + n,
              file.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return {n, HostRefusal::None};
  }

  static constexpr std::int64_t Sparse = 1 << 20;
  std::map<ByteString, std::shared_ptr<File>> files_;
  std::map<int, std::shared_ptr<File>> handles_;
  std::map<int, std::int64_t> sequential_;
  int nextHandle_ = 10;
  std::uint64_t lastInode_ = 0;
};
