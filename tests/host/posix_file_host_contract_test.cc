// The file host's contract on this system: drive C: a fresh directory.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "host/posix_files/posix_file_host.h"
#include "support/file_host_contract.h"
#include "support/temp_dir.h"

namespace {

// Lets the shared file host contract run against PosixFileHost, by preparing and inspecting a
// temporary directory directly on disk, past the host under test.
class PosixFileHostRig : public FileHostRig {
 public:
  explicit PosixFileHostRig(ConsoleInputThere console)
      : host_(dir_.path(), {}, &keyboard) {
    // Set after host_ was given the keyboard's address, so it counts only if the host looks later
    // than its construction.
    keyboard.console = console == ConsoleInputThere::Yes;
  }
  FileHost& Host() override { return host_; }
  void PutFile(const std::string& path, const std::string& bytes) override {
    dir_.Write(path, bytes);
  }
  void PutFolder(const std::string& path) override {
    std::filesystem::create_directories(dir_.Path(path));
  }
  void MakeReadOnly(const std::string& path) override {
    chmod(dir_.Path(path).c_str(), 0444);
  }
  std::optional<std::string> FileAt(const std::string& path) override {
    // Keeps an absent file apart from an empty one, which gives an empty string.
    if (!dir_.Exists(path)) return std::nullopt;
    return dir_.Read(path);
  }
  std::set<std::string> Entries() override {
    std::set<std::string> names;
    // Top level only, folders included, spelt as on disk.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

 private:
  // Must stay before host_, which is built from its path and destroyed first.
  TempDir dir_;
  PosixFileHost host_;
};

INSTANTIATE_TEST_SUITE_P(
    Posix, FileHostContract,
    ::testing::Values(FileHostMaker{
        "PosixFileHost",
        [](ConsoleInputThere console) -> std::unique_ptr<FileHostRig> {
          return std::make_unique<PosixFileHostRig>(console);
        }}),
    NameOfFileHost);

}  // namespace
