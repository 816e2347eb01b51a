// The file host's contract on Windows: on the system's own calls (drive C:
// a fresh folder; console input only where there is a console, under Wine
// on a terminal: windows.host_windows.console), and over the fake of the
// Win32 calls.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/windows/windows_file_host.h"
#include "host_windows/fake_win32_file_calls.h"
#include "support/file_host_contract.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Supplies the shared FileHostContract tests with two rigs, each a WindowsFileHost together with
// the means to put files in front of it and look at them from behind. One works in a temporary
// folder through the system's calls, the other on the tree of FakeWin32FileCalls. The makers at
// the end build a rig for the console state a test wants, or return null where that state cannot
// be had.
bool ConsoleInputHere() {
  HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  CloseHandle(input);
  return true;
}

class SystemFileHostRig : public FileHostRig {
 public:
  // host_ can take the address of keyboard here because a base class is built before the members.
  explicit SystemFileHostRig(bool console)
      : host_(fs::path(dir_.path()).wstring(), &keyboard) {
    keyboard.console = console;
  }
  // The body of a destructor runs before the members are destroyed, so the attributes are reset
  // while dir_ still has its folder.
  ~SystemFileHostRig() override {
    // A read-only file could not be removed with the folder.
    for (const fs::path& path : readOnly_)
      SetFileAttributesW(path.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  FileHost& Host() override { return host_; }
  void PutFile(const std::string& path, const std::string& bytes) override {
    dir_.Write(path, bytes);
  }
  void PutFolder(const std::string& path) override {
    fs::create_directories(dir_.Path(path));
  }
  void MakeReadOnly(const std::string& path) override {
    readOnly_.push_back(fs::path(dir_.Path(path)));
    SetFileAttributesW(readOnly_.back().wstring().c_str(),
                       FILE_ATTRIBUTE_READONLY);
  }
  std::optional<std::string> FileAt(const std::string& path) override {
    if (!dir_.Exists(path)) return std::nullopt;
    return dir_.Read(path);
  }
  std::set<std::string> Entries() override {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

 private:
  // Declared before host_, which is built from its path and must be destroyed first.
  TempDir dir_;
  WindowsFileHost host_;
  std::vector<fs::path> readOnly_;
};

// Spelt with the prefix under which the fake keeps its tree; the host is given Z:\START.
const std::wstring Start = L"\\\\?\\Z:\\START";

// SUB/F.TXT becomes \\?\Z:\START\SUB\F.TXT. Each char is widened by itself, which suits ASCII
// names only.
std::wstring Under(const std::string& path) {
  std::wstring wide = Start + L"\\";
  for (char c : path) wide += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return wide;
}

class FakeFileHostRig : public FileHostRig {
 public:
  explicit FakeFileHostRig(ConsoleInputThere console) {
    auto calls = std::make_unique<FakeWin32FileCalls>();
    // Taken before the move below, which leaves calls empty.
    fake_ = calls.get();
    fake_->AddFolder(Start);
    keyboard.console = console == ConsoleInputThere::Yes;
    // As a process without a console finds it.
    if (!keyboard.console) fake_->refuse[L"CONIN$"] = ERROR_INVALID_HANDLE;
    host_ = std::make_unique<WindowsFileHost>(L"Z:\\START", std::move(calls),
                                              &keyboard);
  }
  FileHost& Host() override { return *host_; }
  void PutFile(const std::string& path, const std::string& bytes) override {
    fake_->AddFile(Under(path), bytes);
  }
  void PutFolder(const std::string& path) override {
    fake_->AddFolder(Under(path));
  }
  void MakeReadOnly(const std::string& path) override {
    fake_->MakeReadOnly(Under(path));
  }
  std::optional<std::string> FileAt(const std::string& path) override {
    const FakeWin32FileCalls::Node* node = fake_->At(Under(path));
    // A folder or a link at the path counts as no file.
    if (!node || node->kind != FakeWin32FileCalls::Node::Kind::File)
      return std::nullopt;
    return node->data;
  }
  std::set<std::string> Entries() override {
    std::set<std::string> names;
    for (const std::wstring& name : fake_->NamesIn(Start))
      names.insert(std::string(name.begin(), name.end()));
    return names;
  }

 private:
  FakeWin32FileCalls* fake_;
  std::unique_ptr<WindowsFileHost> host_;
};

INSTANTIATE_TEST_SUITE_P(
    Windows, FileHostContract,
    ::testing::Values(
        FileHostMaker{
            "SystemCalls",
            [](ConsoleInputThere wanted) -> std::unique_ptr<FileHostRig> {
              const bool console = ConsoleInputHere();
              // A real console cannot be hidden from the system's calls, so there is no rig
              // without one here. The other way round a rig is still made, with keyboard.console
              // false.
              if (wanted == ConsoleInputThere::No && console) return nullptr;
              return std::make_unique<SystemFileHostRig>(console);
            }},
        FileHostMaker{
            "FakeCalls",
            [](ConsoleInputThere console) -> std::unique_ptr<FileHostRig> {
              // The fake can play both states, so this maker never returns null.
              return std::make_unique<FakeFileHostRig>(console);
            }}),
    NameOfFileHost);

}  // namespace
