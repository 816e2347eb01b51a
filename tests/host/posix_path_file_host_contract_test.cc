// The contract of the files named by system paths, on this system: a fresh
// directory named by its absolute path.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "host/posix_files/posix_path_file_host.h"
#include "support/path_file_host_contract.h"
#include "support/temp_dir.h"

namespace {

// Runs the shared path contract against PosixPathFileHost on a real directory. The host is reached
// by absolute paths from PathOf, while the other methods set up and inspect the same temporary
// directory by direct system and library calls, so its results are checked against the disk
// itself.
class PosixPathFileHostRig : public PathFileHostRig {
 public:
  PathFileHost& Host() override { return host_; }
  ByteString PathOf(const std::string& relative) override {
    return relative.empty() ? dir_.path() : dir_.Path(relative);
  }
  void PutFile(const std::string& relative, const std::string& bytes) override {
    dir_.Write(relative, bytes);
  }
  void PutFolder(const std::string& relative) override {
    // Missing parents are made too, and a folder already there is no error.
    std::filesystem::create_directories(dir_.Path(relative));
  }
  void MakeReadOnly(const std::string& relative) override {
    chmod(dir_.Path(relative).c_str(), 0444);
  }
  bool PutLink(const std::string& relative,
               const std::string& target) override {
    // The target is stored as given: a relative one is resolved from the link's own folder, and it
    // need not exist.
    return symlink(target.c_str(), dir_.Path(relative).c_str()) == 0;
  }
  bool PutPipe(const std::string& relative) override {
    return mkfifo(dir_.Path(relative).c_str(), 0644) == 0;
  }
  std::optional<std::string> FileAt(const std::string& relative) override {
    struct stat status;
    // stat follows links, so a link to a regular file yields that file's bytes. Testing the type
    // first keeps Read from blocking on a pipe.
    if (stat(dir_.Path(relative).c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
      return std::nullopt;
    }
    return dir_.Read(relative);
  }
  bool FolderAt(const std::string& relative) override {
    struct stat status;
    return stat(dir_.Path(relative).c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
  }

 private:
  TempDir dir_;
  PosixPathFileHost host_;
};

INSTANTIATE_TEST_SUITE_P(Posix, PathFileHostContract,
                         ::testing::Values(PathFileHostMaker{
                             "PosixPathFileHost",
                             []() -> std::unique_ptr<PathFileHostRig> {
                               return std::make_unique<PosixPathFileHostRig>();
                             }}),
                         NameOfPathFileHost);

}  // namespace
