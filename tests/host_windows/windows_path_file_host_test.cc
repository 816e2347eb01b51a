// What the Windows paths of the command-line modes do beyond the contract:
// the forms of a path, devices, links swapped in at a name, on Wine's own
// calls where it shows them and over the fake of the Win32 calls.
#include "host/windows/windows_path_file_host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/windows/windows_text.h"
#include "host_windows/fake_win32_file_calls.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowsPaths, EveryFormOfAPathBecomesTheSystemsAbsoluteForm) {
  struct Case {
    ByteString given;
    std::wstring path;
  };
  const Case cases[] = {
      {"Z:\\Games\\freedoom2.wad", L"\\\\?\\Z:\\Games\\freedoom2.wad"},
      {"Z:/Games/../Games/with space.wad",
       L"\\\\?\\Z:\\Games\\with space.wad"},
      {"\\\\server\\share\\DOOM.WAD", L"\\\\?\\UNC\\server\\share\\DOOM.WAD"},
      // The system's own forms are taken as they are.
      {"\\\\?\\Z:\\a\\..\\b", L"\\\\?\\Z:\\a\\..\\b"},
      {"\\\\.\\COM1", L"\\\\.\\COM1"},
      {"NUL", L"\\\\.\\NUL"},
      // UTF-8 of the command line: é, €, a character beyond the basic plane,
      // and a lone surrogate in its three-byte form.
      {"Z:\\\xC3\xA9\xE2\x82\xAC", L"\\\\?\\Z:\\\u00E9\u20AC"},
      {"Z:\\\xF0\x9F\x98\x80", L"\\\\?\\Z:\\\xD83D\xDE00"},
      {"Z:\\\xED\xA0\x80x", L"\\\\?\\Z:\\\xD800x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsPathFileHost::SystemPath(c.given), c.path) << c.given;
  }
  // A relative path is made absolute against the current folder.
  std::optional<std::wstring> relative =
      WindowsPathFileHost::SystemPath("sub/x.wad");
  ASSERT_TRUE(relative.has_value());
  EXPECT_EQ(relative->rfind(L"\\\\?\\", 0), 0u);
  EXPECT_EQ(relative->substr(relative->size() - 10), L"\\sub\\x.wad");
  // Any length.
  const std::string deep = "Z:\\" + std::string(400, 'd') + "\\x.wad";
  EXPECT_EQ(WindowsPathFileHost::SystemPath(deep)->size(), deep.size() + 4);
  // Bytes of no character name nothing.
  EXPECT_EQ(WindowsPathFileHost::SystemPath("Z:\\\xFF.wad"), std::nullopt);
  EXPECT_EQ(WindowsPathFileHost::SystemPath(""), std::nullopt);
}

TEST(WindowsPaths, AFileBeyondTheOldPathLimitIsReadAndWritten) {
  TempDir dir;
  fs::path folder = fs::path(dir.path()).make_preferred();
  for (int i = 0; i < 6; ++i) folder /= std::wstring(60, L'a' + i);
  fs::create_directories(folder);
  ASSERT_GT(folder.wstring().size(), 300u);
  std::ofstream(folder / L"GAME.WAD", std::ios::binary) << "PWAD";
  WindowsPathFileHost host;
  const ByteString path = Utf8OfWide((folder / L"GAME.WAD").wstring());
  PathOpenResult wad = host.OpenForReading(path);
  ASSERT_EQ(wad.refusal, PathRefusal::None);
  EXPECT_EQ(host.Length(wad.handle).length, 4);
  host.Close(wad.handle);
  PathOpenResult out = host.OpenFolder(Utf8OfWide(folder.wstring()), false);
  ASSERT_EQ(out.refusal, PathRefusal::None);
  PathOpenResult made = host.CreateNew(out.handle, "LUMPS.LST");
  ASSERT_EQ(made.refusal, PathRefusal::None);
  EXPECT_EQ(host.Write(made.handle, "A,0,4\r\n", 7).count, 7u);
  host.Close(made.handle);
  host.Close(out.handle);
  EXPECT_EQ(fs::file_size(folder / L"LUMPS.LST"), 7u);
}

// NUL as a list is the null device, written as it is; as a WAD it is no
// file.
TEST(WindowsPaths, TheNullDeviceIsWrittenDirectlyAndNeverRead) {
  WindowsPathFileHost host;
  EXPECT_EQ(host.OpenForReading("NUL").refusal, PathRefusal::NotAFile);
  ByteString leaf;
  PathOpenResult devices = host.OpenParentFolder("NUL", leaf);
  ASSERT_EQ(devices.refusal, PathRefusal::None);
  EXPECT_EQ(leaf, "NUL");
  EXPECT_EQ(host.Inspect(devices.handle, leaf).kind, PathKind::Device);
  PathOpenResult null = host.OpenExistingForWriting(devices.handle, leaf);
  ASSERT_EQ(null.refusal, PathRefusal::None);
  EXPECT_EQ(host.Write(null.handle, "x", 1).count, 1u);
  EXPECT_EQ(host.CreateNew(devices.handle, leaf).refusal,
            PathRefusal::NotAFile);
  host.Close(null.handle);
  host.Close(devices.handle);
}

const std::wstring Out = L"\\\\?\\Z:\\OUT";
const std::wstring Outside = L"\\\\?\\Z:\\ELSEWHERE";

class WindowsPathsOverFakes : public ::testing::Test {
 protected:
  WindowsPathsOverFakes() {
    auto calls = std::make_unique<FakeWin32FileCalls>();
    fake_ = calls.get();
    fake_->AddFolder(Out);
    fake_->AddFolder(Outside);
    fake_->AddFile(Outside + L"\\LUMPS.LST", "precious");
    host_ = std::make_unique<WindowsPathFileHost>(std::move(calls));
    folder_ = host_->OpenFolder("Z:\\OUT", false).handle;
  }
  FakeWin32FileCalls* fake_;
  std::unique_ptr<WindowsPathFileHost> host_;
  int folder_ = -1;
};

// A link put at the name between the look and the open (as Windows shows
// it, and as Wine does, where the open follows it): the file outside is
// never opened for writing nor emptied.
TEST_F(WindowsPathsOverFakes, ALinkSwappedInAfterTheLookIsNeverFollowed) {
  for (bool wine : {false, true}) {
    SCOPED_TRACE(wine ? "Wine" : "Windows");
    fake_->wineLinks = wine;
    fake_->AddFile(Out + L"\\LUMPS.LST", "old list");
    fake_->AddLink(Out + L"\\LINK.LST", Outside + L"\\LUMPS.LST");
    bool swapped = false;
    fake_->beforeOpen = [&](const FakeWin32FileCalls::OpenCall&) {
      if (!swapped) fake_->Exchange(Out + L"\\LUMPS.LST", Out + L"\\LINK.LST");
      swapped = true;
    };
    EXPECT_EQ(host_->OpenExistingForWriting(folder_, "LUMPS.LST").refusal,
              PathRefusal::LeadsOutside);
    fake_->beforeOpen = nullptr;
    EXPECT_EQ(fake_->At(Outside + L"\\LUMPS.LST")->data, "precious");
    EXPECT_EQ(std::count(fake_->calls.begin(), fake_->calls.end(), "Truncate"),
              0);
  }
}

// The list is put in place by a rename of the new file's own handle,
// relative to the folder's handle: a link at the new file's name is never
// what is moved, and the rename replaces a link at the list's name.
TEST_F(WindowsPathsOverFakes, TheRenameMovesTheFoldersOwnFileOverALink) {
  fake_->AddLink(Out + L"\\LUMPS.LST", Outside + L"\\LUMPS.LST");
  PathOpenResult made = host_->CreateNew(folder_, "LUMPS.NEW");
  ASSERT_EQ(made.refusal, PathRefusal::None);
  EXPECT_TRUE(fake_->opens.back().access & DELETE);
  host_->Write(made.handle, "new list", 8);
  EXPECT_EQ(host_->Sync(made.handle), PathRefusal::None);
  EXPECT_EQ(host_->Rename(folder_, "LUMPS.NEW", "LUMPS.LST"),
            PathRefusal::None);
  host_->Close(made.handle);
  EXPECT_EQ(fake_->At(Out + L"\\LUMPS.LST")->data, "new list");
  EXPECT_EQ(fake_->At(Outside + L"\\LUMPS.LST")->data, "precious");
  EXPECT_EQ(std::count(fake_->calls.begin(), fake_->calls.end(), "Flush"), 1);

  // A link out at the name to be moved: refused, nothing moved.
  fake_->AddLink(Out + L"\\OTHER.NEW", Outside + L"\\LUMPS.LST");
  EXPECT_EQ(host_->Rename(folder_, "OTHER.NEW", "LUMPS.LST"),
            PathRefusal::LeadsOutside);
  EXPECT_EQ(host_->Remove(folder_, "OTHER.NEW"), PathRefusal::LeadsOutside);
  EXPECT_EQ(fake_->At(Outside + L"\\LUMPS.LST")->data, "precious");
  EXPECT_EQ(fake_->At(Out + L"\\LUMPS.LST")->data, "new list");
}

// A name longer than any file system Windows writes takes is refused as
// such, so that the list can be made under a shorter name beside it.
TEST_F(WindowsPathsOverFakes, ANameTooLongForWindowsIsSaidToBe) {
  EXPECT_EQ(host_->CreateNew(folder_, std::string(256, 'L')).refusal,
            PathRefusal::NameTooLong);
  PathOpenResult longest = host_->CreateNew(folder_, std::string(255, 'L'));
  EXPECT_EQ(longest.refusal, PathRefusal::None);
  host_->Close(longest.handle);
}

}  // namespace
