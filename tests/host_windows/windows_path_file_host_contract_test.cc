// The contract of the files named by system paths, on Windows: on Wine's own
// calls (a fresh folder named by its absolute path with a drive letter),
// and over the fake of the Win32 calls, which shows what Wine cannot: links
// as Windows shows them (a reparse point at the name itself).
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "host/windows/windows_path_file_host.h"
#include "host/windows/windows_text.h"
#include "host_windows/fake_win32_file_calls.h"
#include "support/path_file_host_contract.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const std::string& utf8) {
  std::wstring wide = WideOfUtf8(utf8).value_or(L"?");
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

// Lays out and reads back files with the standard library, not through the host under test, so a
// fault in the host cannot hide itself in the checks.
class SystemPathFileHostRig : public PathFileHostRig {
 public:
  ~SystemPathFileHostRig() override {
    // A read-only file could not be removed with the folder.
    for (const fs::path& path : readOnly_)
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  PathFileHost& Host() override { return host_; }
  ByteString PathOf(const std::string& relative) override {
    return Utf8OfWide(At(relative).wstring());
  }
  void PutFile(const std::string& relative, const std::string& bytes) override {
    // The stream is a temporary, closed at the end of the statement, so the bytes are written and
    // the file is free before the host opens it. Binary mode keeps "\n" from becoming "\r\n".
    std::ofstream(At(relative), std::ios::binary | std::ios::trunc) << bytes;
  }
  void PutFolder(const std::string& relative) override {
    fs::create_directories(At(relative));
  }
  void MakeReadOnly(const std::string& relative) override {
    // Noted first, so that the destructor resets the attribute.
    readOnly_.push_back(At(relative));
    SetFileAttributesW(readOnly_.back().c_str(), FILE_ATTRIBUTE_READONLY);
  }
  // Wine makes no link a Windows program could tell from its target; the
  // fake's rig has them.
  bool PutLink(const std::string&, const std::string&) override {
    return false;
  }
  bool PutPipe(const std::string&) override { return false; }
  std::optional<std::string> FileAt(const std::string& relative) override {
    // A missing name or a folder gives nullopt; an empty file gives an empty string.
    if (!fs::is_regular_file(At(relative))) return std::nullopt;
    std::ifstream in(At(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool FolderAt(const std::string& relative) override {
    return fs::is_directory(At(relative));
  }

 private:
  fs::path At(const std::string& relative) const {
    fs::path path = fs::path(dir_.path()).make_preferred();
    // Appending an empty path would leave a backslash at the end, so "" returns the folder as it
    // is.
    if (!relative.empty()) path /= Wide(relative);
    return path;
  }

  // Declared first and so destroyed last: the folder outlives the host that works in it.
  TempDir dir_;
  WindowsPathFileHost host_;
  std::vector<fs::path> readOnly_;
};

// The long form, under which the fake is given its entries. The host is given plain "Z:\\START"
// and has to arrive here itself.
const std::wstring Start = L"\\\\?\\Z:\\START";

class FakePathFileHostRig : public PathFileHostRig {
 public:
  FakePathFileHostRig() {
    auto calls = std::make_unique<FakeWin32FileCalls>();
    // Taken before the move: afterwards the host owns the fake, and this pointer is good only
    // while host_ lives.
    fake_ = calls.get();
    fake_->AddFolder(Start);
    host_ = std::make_unique<WindowsPathFileHost>(std::move(calls));
  }
  PathFileHost& Host() override { return *host_; }
  // As a user types it: the system makes it absolute.
  ByteString PathOf(const std::string& relative) override {
    return relative.empty() ? ByteString("Z:\\START")
                            : "Z:\\START\\" + relative;
  }
  void PutFile(const std::string& relative, const std::string& bytes) override {
    fake_->AddFile(Under(relative), bytes);
  }
  void PutFolder(const std::string& relative) override {
    fake_->AddFolder(Under(relative));
  }
  void MakeReadOnly(const std::string& relative) override {
    fake_->MakeReadOnly(Under(relative));
  }
  bool PutLink(const std::string& relative,
               const std::string& target) override {
    // The target is named relative to the link's own folder: for "SUB/LINK" and "F.TXT", folder is
    // "SUB/" and the link leads to Start + L"\\SUB\\F.TXT". Without a slash the folder is empty
    // and the target lies directly under Start.
    const std::size_t slash = relative.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "" : relative.substr(0, slash + 1);
    fake_->AddLink(Under(relative), Under(folder + target));
    return true;
  }
  bool PutPipe(const std::string&) override { return false; }
  std::optional<std::string> FileAt(const std::string& relative) override {
    const FakeWin32FileCalls::Node* node = fake_->At(Under(relative));
    // The node is null where nothing has the name.
    if (!node || node->kind != FakeWin32FileCalls::Node::Kind::File)
      return std::nullopt;
    return node->data;
  }
  bool FolderAt(const std::string& relative) override {
    const FakeWin32FileCalls::Node* node = fake_->At(Under(relative));
    return node && node->kind == FakeWin32FileCalls::Node::Kind::Folder;
  }

 private:
  static std::wstring Under(const std::string& relative) {
    return relative.empty() ? Start : Start + L"\\" + Wide(relative);
  }

  FakeWin32FileCalls* fake_;
  std::unique_ptr<WindowsPathFileHost> host_;
};

// Runs the whole contract once over each rig. Each call of a maker builds a new rig, so no files
// carry over from an earlier one.
INSTANTIATE_TEST_SUITE_P(
    Windows, PathFileHostContract,
    ::testing::Values(PathFileHostMaker{"SystemCalls",
                                        []() -> std::unique_ptr<PathFileHostRig> {
                                          return std::make_unique<
                                              SystemPathFileHostRig>();
                                        }},
                      PathFileHostMaker{"FakeCalls",
                                        []() -> std::unique_ptr<PathFileHostRig> {
                                          return std::make_unique<
                                              FakePathFileHostRig>();
                                        }}),
    NameOfPathFileHost);

}  // namespace
