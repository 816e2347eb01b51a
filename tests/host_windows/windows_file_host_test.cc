// The Windows file host over a fake of its Win32 calls: the host paths a
// full name becomes, reparse points on the way of a create, identities and
// refusals. What Wine can show of the same runs end to end.
#include "host/windows/windows_file_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "host_windows/fake_win32_file_calls.h"
#include "support/fake_typed_characters.h"

namespace {

const std::wstring Start = L"\\\\?\\Z:\\START";

class WindowsFiles : public ::testing::Test {
 protected:
  WindowsFiles() {
    auto calls = std::make_unique<FakeWin32FileCalls>();
    fake_ = calls.get();
    fake_->AddFolder(Start);
    fake_->AddFolder(L"\\\\?\\Z:\\OUTSIDE");
    host_ = std::make_unique<WindowsFileHost>(L"Z:\\START", std::move(calls),
                                              &keyboard_);
  }
  std::wstring PathOf(const std::string& fullName) {
    WindowsFileHost::HostPath where = host_->PathOf(fullName);
    EXPECT_EQ(where.refusal, HostRefusal::None) << fullName;
    return where.path;
  }

  FakeTypedCharacters keyboard_;
  FakeWin32FileCalls* fake_;
  std::unique_ptr<WindowsFileHost> host_;
};

TEST_F(WindowsFiles, FullNamesBecomeLongPathsUnderTheStartFolder) {
  struct Case {
    std::string fullName;
    std::wstring path;
  };
  const Case cases[] = {
      {"C:\\TITLE.RAW", Start + L"\\TITLE.RAW"},
      // Device names of the system are plain files in the long form.
      {"C:\\AUX.RAW", Start + L"\\AUX.RAW"},
      {"C:\\CON.RAW", Start + L"\\CON.RAW"},
      {"C:\\SUB/DEEP\\F.TXT", Start + L"\\SUB\\DEEP\\F.TXT"},
      // Blanks at the end of either part, and an empty extension, go.
      {"C:\\TITLE.", Start + L"\\TITLE"},
      {"C:\\A B  .T  ", Start + L"\\A B.T"},
      // Bytes 128-255 are their code page 437 characters: 0x82 is é, 0x90 É.
      {"C:\\\x82.WAD", Start + L"\\\u00E9.WAD"},
      {"C:\\\x90.WAD", Start + L"\\\u00C9.WAD"},
      // NUL with any extension, in any folder, is the null device.
      {"C:\\NUL", L"\\\\.\\NUL"},
      {"C:\\SUB\\NUL.TXT", L"\\\\.\\NUL"},
      {"C:\\", Start},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathOf(c.fullName), c.path) << c.fullName;
}

TEST_F(WindowsFiles, DriveCIsTheStartFolderItsCurrentDirectoryTheRoot) {
  EXPECT_EQ(host_->CurrentDirectory(), ByteString{});
  EXPECT_EQ(host_->PathOf("D:\\X").refusal, HostRefusal::UnknownUnit);
  // The network form names no drive: no path leads there.
  EXPECT_EQ(host_->PathOf("\\\\HOST\\SHARE\\X").refusal,
            HostRefusal::PathNotFound);
  EXPECT_EQ(host_->PathOf("C:\\..\\X").refusal, HostRefusal::FileNotFound);
  // What is refused is the host's spelling: ".. " is "..".
  EXPECT_EQ(host_->PathOf("C:\\.. \\X").refusal, HostRefusal::FileNotFound);
}

TEST(WindowsFileHostRoot, ANetworkFolderIsTheUncLongForm) {
  auto calls = std::make_unique<FakeWin32FileCalls>();
  calls->AddFolder(L"\\\\?\\UNC\\SERVER\\SHARE\\DIR");
  WindowsFileHost host(L"\\\\SERVER\\SHARE\\DIR", std::move(calls));
  EXPECT_EQ(host.Root(), L"\\\\?\\UNC\\SERVER\\SHARE\\DIR");
  EXPECT_EQ(host.PathOf("C:\\X.RAW").path,
            L"\\\\?\\UNC\\SERVER\\SHARE\\DIR\\X.RAW");
}

TEST(WindowsFileHostRoot, AStartFolderThatCannotBeOpenedHasNoCurrentDirectory) {
  auto calls = std::make_unique<FakeWin32FileCalls>();
  calls->refuse[L"\\\\?\\Z:\\GONE\\"] = ERROR_ACCESS_DENIED;
  WindowsFileHost host(L"Z:\\GONE", std::move(calls));
  EXPECT_EQ(host.CurrentDirectory(), std::nullopt);
  EXPECT_EQ(host.OpenExisting("C:\\X").refusal, HostRefusal::UnknownUnit);
}

TEST_F(WindowsFiles, TwoNamesOfOneFileHaveOneIdentity) {
  fake_->AddFile(Start + L"\\GAME.WAD", "wad");
  fake_->AddLink(Start + L"\\GAMEWA~1.WAD", Start + L"\\GAME.WAD");
  HostOpenResult a = host_->OpenExisting("C:\\GAME.WAD");
  HostOpenResult b = host_->OpenOrCreate("C:\\GAMEWA~1.WAD");
  ASSERT_EQ(a.refusal, HostRefusal::None);
  ASSERT_EQ(b.refusal, HostRefusal::None);
  EXPECT_NE(a.handle, b.handle);
  EXPECT_EQ(host_->IdentityOfHandle(a.handle),
            host_->IdentityOfHandle(b.handle));
  fake_->AddFile(Start + L"\\OTHER.WAD");
  HostOpenResult c = host_->OpenExisting("C:\\OTHER.WAD");
  EXPECT_NE(host_->IdentityOfHandle(a.handle),
            host_->IdentityOfHandle(c.handle));
}

TEST_F(WindowsFiles, ACreateFollowsReparsePointsThatStayInside) {
  fake_->AddFolder(Start + L"\\REAL");
  fake_->AddFile(Start + L"\\REAL\\TARGET.RAW", "old");
  fake_->AddLink(Start + L"\\ALIAS", Start + L"\\REAL");
  fake_->AddLink(Start + L"\\POINTER.RAW", Start + L"\\REAL\\TARGET.RAW");
  EXPECT_EQ(host_->OpenOrCreate("C:\\ALIAS\\F.RAW").refusal, HostRefusal::None);
  EXPECT_NE(fake_->At(Start + L"\\REAL\\F.RAW"), nullptr);
  HostOpenResult pointer = host_->OpenOrCreate("C:\\POINTER.RAW");
  ASSERT_EQ(pointer.refusal, HostRefusal::None);
  EXPECT_TRUE(pointer.existed);
  EXPECT_EQ(host_->WriteAt(pointer.handle, "new", 3, 0).count, 3u);
  EXPECT_EQ(fake_->At(Start + L"\\REAL\\TARGET.RAW")->data, "new");
  EXPECT_TRUE(fake_->deleted.empty());
}

// What a link out of the start folder would reach is never made, written or
// emptied; what a create made through a folder that leads out goes again
// through its own handle, never by a path.
TEST_F(WindowsFiles,
       ACreateRefusesReparsePointsLeadingOutAndLeavesNothingThere) {
  const std::wstring outside = L"\\\\?\\Z:\\OUTSIDE";
  fake_->AddLink(Start + L"\\OUT", outside);
  fake_->AddLink(Start + L"\\ESCAPE.RAW", outside + L"\\NEW.RAW");
  fake_->AddFile(outside + L"\\OLD.RAW", "precious");
  fake_->AddLink(Start + L"\\OLD.RAW", outside + L"\\OLD.RAW");
  // A link to a file not there yet: nothing is made there, at any moment.
  EXPECT_EQ(host_->OpenOrCreate("C:\\ESCAPE.RAW").refusal,
            HostRefusal::AccessDenied);
  EXPECT_TRUE(fake_->created.empty());
  EXPECT_NE(fake_->At(Start + L"\\ESCAPE.RAW"), nullptr);
  // A link to a file outside: refused, the file kept as it was.
  EXPECT_EQ(host_->OpenOrCreate("C:\\OLD.RAW").refusal,
            HostRefusal::AccessDenied);
  EXPECT_EQ(fake_->At(outside + L"\\OLD.RAW")->data, "precious");
  EXPECT_EQ(std::count(fake_->calls.begin(), fake_->calls.end(), "Truncate"),
            0);
  // A folder outside: the file made there goes again through its handle.
  EXPECT_EQ(host_->OpenOrCreate("C:\\OUT\\F.RAW").refusal,
            HostRefusal::AccessDenied);
  EXPECT_EQ(fake_->At(outside + L"\\F.RAW"), nullptr);
  EXPECT_EQ(fake_->deleted, std::vector<std::wstring>{outside + L"\\F.RAW"});
  EXPECT_EQ(fake_->OpenHandles(), 0u);
  // Only a create of a new file asks for DELETE access: an existing file
  // may be the open WAD file, whose sharing would refuse it.
  for (const FakeWin32FileCalls::OpenCall& open : fake_->opens) {
    if (open.access & DELETE) {
      EXPECT_EQ(open.disposition, DWORD{CREATE_NEW});
    }
  }
  // A folder that only starts with the start folder's name is outside too.
  fake_->AddFolder(L"\\\\?\\Z:\\STARTLING");
  fake_->AddLink(Start + L"\\NEAR", L"\\\\?\\Z:\\STARTLING");
  EXPECT_EQ(host_->OpenOrCreate("C:\\NEAR\\F.RAW").refusal,
            HostRefusal::AccessDenied);
  EXPECT_EQ(fake_->At(L"\\\\?\\Z:\\STARTLING\\F.RAW"), nullptr);
}

// Another program plants a link at the name while the create runs.
TEST_F(WindowsFiles, ALinkPlantedDuringTheCreateIsNeverFollowed) {
  const std::wstring outside = L"\\\\?\\Z:\\OUTSIDE";
  fake_->AddFile(outside + L"\\OLD.RAW", "precious");
  struct Case {
    const char* name;
    std::wstring link;
    std::wstring target;
  };
  const Case cases[] = {
      {"C:\\A.RAW", Start + L"\\A.RAW", outside + L"\\NEW.RAW"},
      {"C:\\B.RAW", Start + L"\\B.RAW", outside + L"\\OLD.RAW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool planted = false;
    fake_->beforeOpen = [&](const FakeWin32FileCalls::OpenCall&) {
      if (!planted) fake_->AddLink(c.link, c.target);
      planted = true;
    };
    EXPECT_EQ(host_->OpenOrCreate(c.name).refusal, HostRefusal::AccessDenied);
    EXPECT_TRUE(fake_->created.empty());
    EXPECT_EQ(fake_->At(outside + L"\\OLD.RAW")->data, "precious");
    EXPECT_EQ(fake_->OpenHandles(), 0u);
  }
}

// A folder of the path swapped for a junction out of the start folder
// while the create runs: at the create of a new name (the file made there
// goes again through its handle), or between the create that found the
// name there and the open of the existing file (nothing there is emptied).
TEST_F(WindowsFiles, AFolderSwappedForAJunctionDuringTheCreateKeepsNothing) {
  const std::wstring outside = L"\\\\?\\Z:\\OUTSIDE";
  fake_->AddFolder(Start + L"\\SUB");
  fake_->AddFile(Start + L"\\SUB\\OLD.RAW", "old");
  fake_->AddFile(outside + L"\\OLD.RAW", "precious");
  struct Case {
    const char* name;
    DWORD swappedAt;  // the disposition of the open that meets the junction
    std::vector<std::wstring> madeOutside;
  };
  const Case cases[] = {
      {"C:\\SUB\\NEW.RAW", CREATE_NEW, {outside + L"\\NEW.RAW"}},
      {"C:\\SUB\\OLD.RAW", OPEN_EXISTING, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->created.clear();
    fake_->deleted.clear();
    fake_->calls.clear();
    fake_->beforeOpen = [&](const FakeWin32FileCalls::OpenCall& open) {
      if (open.disposition == c.swappedAt)
        fake_->AddLink(Start + L"\\SUB", outside);
    };
    EXPECT_EQ(host_->OpenOrCreate(c.name).refusal, HostRefusal::AccessDenied);
    EXPECT_EQ(fake_->created, c.madeOutside);
    EXPECT_EQ(fake_->deleted, c.madeOutside);
    EXPECT_EQ(fake_->At(outside + L"\\NEW.RAW"), nullptr);
    EXPECT_EQ(fake_->At(outside + L"\\OLD.RAW")->data, "precious");
    EXPECT_EQ(std::count(fake_->calls.begin(), fake_->calls.end(), "Truncate"),
              0);
    EXPECT_EQ(fake_->OpenHandles(), 0u);
    fake_->AddFolder(Start + L"\\SUB");
    fake_->AddFile(Start + L"\\SUB\\OLD.RAW", "old");
  }
}

// One system open for a new name, two for an existing one, and no look at
// the folders while the final path is spelt under the start folder's.
TEST_F(WindowsFiles, ACreateMakesOneOpenForANewNameAndTwoForAnExistingOne) {
  fake_->AddFile(Start + L"\\OLD.RAW", "old");
  struct Case {
    const char* name;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"C:\\NEW.RAW", {"Open", "FinalPath"}},
      {"C:\\OLD.RAW", {"Open", "Open", "Information", "FinalPath", "Type"}},
  };
  for (const Case& c : cases) {
    fake_->calls.clear();
    HostOpenResult opened = host_->OpenOrCreate(c.name);
    ASSERT_EQ(opened.refusal, HostRefusal::None) << c.name;
    EXPECT_EQ(fake_->calls, c.calls) << c.name;
  }
}

// The file layer compares an existing file's identity with those of the
// files open at every create: theirs were taken when they were opened.
TEST_F(WindowsFiles, ACreateAsksNoIdentityOfTheFilesAlreadyOpen) {
  fake_->AddFile(Start + L"\\GAME.WAD", "wad");
  fake_->AddFile(Start + L"\\LIST.TXT", "list");
  fake_->AddFile(Start + L"\\OLD.RAW", "old");
  FileTable files(*host_);
  files.OpenForReading("GAME.WAD", 1);
  files.OpenForTextInput("LIST.TXT", 2);
  for (int i = 0; i < 3; ++i) {
    fake_->calls.clear();
    files.CreateForWriting("OLD.RAW", 3);
    files.CloseFile(3);
    EXPECT_EQ(
        std::count(fake_->calls.begin(), fake_->calls.end(), "Information"), 1);
  }
  EXPECT_EQ(fake_->At(Start + L"\\OLD.RAW")->data, "");
}

// Inside is decided by the start folder's identity, not by how a final path
// is spelt.
TEST(WindowsFileHostInside,
     AFolderNamedAsTheStartFolderInAnotherCaseIsOutside) {
  auto calls = std::make_unique<FakeWin32FileCalls>();
  FakeWin32FileCalls* fake = calls.get();
  fake->caseSensitive = true;
  fake->AddFolder(L"\\\\?\\Z:");
  fake->AddFolder(Start);
  fake->AddFolder(L"\\\\?\\Z:\\start");
  fake->AddFile(L"\\\\?\\Z:\\start\\OLD.RAW", "precious");
  fake->AddLink(Start + L"\\OUT", L"\\\\?\\Z:\\start");
  WindowsFileHost host(L"Z:\\START", std::move(calls));
  EXPECT_EQ(host.OpenOrCreate("C:\\OUT\\F.RAW").refusal,
            HostRefusal::AccessDenied);
  EXPECT_EQ(fake->At(L"\\\\?\\Z:\\start\\F.RAW"), nullptr);
  EXPECT_EQ(host.OpenOrCreate("C:\\OUT\\OLD.RAW").refusal,
            HostRefusal::AccessDenied);
  EXPECT_EQ(fake->At(L"\\\\?\\Z:\\start\\OLD.RAW")->data, "precious");
  EXPECT_EQ(host.OpenOrCreate("C:\\IN.RAW").refusal, HostRefusal::None);
}

TEST(WindowsFileHostInside, TheStartFolderUnderAnotherSpellingIsInside) {
  const std::wstring spellings[] = {L"\\\\?\\z:\\start",
                                    L"\\\\?\\UNC\\HOST\\SHARE\\START"};
  for (const std::wstring& spelling : spellings) {
    auto calls = std::make_unique<FakeWin32FileCalls>();
    FakeWin32FileCalls* fake = calls.get();
    fake->AddFolder(Start);
    fake->AddLink(L"\\\\?\\UNC\\HOST\\SHARE", L"\\\\?\\Z:");
    WindowsFileHost host(L"Z:\\START", std::move(calls));
    // From now on the system spells the start folder so.
    fake->spellFinal[Start] = spelling;
    HostOpenResult made = host.OpenOrCreate("C:\\NEW.RAW");
    EXPECT_EQ(made.refusal, HostRefusal::None);
    EXPECT_NE(fake->At(Start + L"\\NEW.RAW"), nullptr);
    EXPECT_TRUE(fake->deleted.empty());
  }
}
TEST_F(WindowsFiles, AReadFollowsReparsePointsAnywhere) {
  fake_->AddFile(L"\\\\?\\Z:\\OUTSIDE\\GAME.WAD", "wad");
  fake_->AddLink(Start + L"\\GAME.WAD", L"\\\\?\\Z:\\OUTSIDE\\GAME.WAD");
  HostOpenResult opened = host_->OpenExisting("C:\\GAME.WAD");
  ASSERT_EQ(opened.refusal, HostRefusal::None);
  char bytes[3];
  HostTransferResult read = host_->ReadAt(opened.handle, bytes, 3, 0);
  EXPECT_EQ(std::string(bytes, read.count), "wad");
}

// The classes every host gives are in the file host's contract; these are
// the system's own.
TEST_F(WindowsFiles, RefusalsAreTheSystemsCodesInTheHostsWords) {
  fake_->refuse[Start + L"\\HELD.RAW"] = ERROR_SHARING_VIOLATION;
  fake_->refuse[Start + L"\\LOCKED.RAW"] = ERROR_LOCK_VIOLATION;
  EXPECT_EQ(host_->OpenExisting("C:\\HELD.RAW").refusal,
            HostRefusal::SharingViolation);
  EXPECT_EQ(host_->OpenOrCreate("C:\\LOCKED.RAW").refusal,
            HostRefusal::LockViolation);
}

TEST_F(WindowsFiles, DevicesHaveNoIdentityAndTheKeyboardIsTheConsolesInput) {
  HostOpenResult null = host_->OpenOrCreate("C:\\NUL.RAW");
  ASSERT_EQ(null.refusal, HostRefusal::None);
  EXPECT_EQ(host_->IdentityOfHandle(null.handle), std::nullopt);
  HostOpenResult keyboard = host_->OpenDevice(HostDevice::Keyboard);
  ASSERT_EQ(keyboard.refusal, HostRefusal::None);
  EXPECT_EQ(fake_->opens.back().path, L"CONIN$");
}

TEST_F(WindowsFiles, ARefusedLengthQueryIsTheSystemsCode) {
  fake_->AddFile(Start + L"\\GAME.WAD", "PWAD and more");
  HostOpenResult wad = host_->OpenExisting("C:\\GAME.WAD");
  HostOpenResult null = host_->OpenOrCreate("C:\\NUL");
  fake_->lengthRefusal = ERROR_ACCESS_DENIED;
  HostLengthResult refused = host_->LengthOfHandle(wad.handle);
  EXPECT_EQ(refused.refusal, HostRefusal::AccessDenied);
  EXPECT_EQ(host_->LengthOfHandle(null.handle).refusal, HostRefusal::None)
      << "a device is not asked";
}

TEST_F(WindowsFiles, ASerialPortIsRawWhileOpenAndItsSettingsComeBackAtClose) {
  HostOpenResult port = host_->OpenDevice(HostDevice::Serial2);
  ASSERT_EQ(port.refusal, HostRefusal::None);
  EXPECT_EQ(fake_->opens.back().path, L"\\\\.\\COM2");
  EXPECT_TRUE(host_->IsCharacterDevice(port.handle));
  EXPECT_EQ(fake_->serialsMadeRaw, 1);
  EXPECT_EQ(host_->Close(port.handle), HostRefusal::None);
  EXPECT_EQ(fake_->serialsRestored, 1);
}

TEST_F(WindowsFiles, ClosingEverythingReleasesEveryHandle) {
  fake_->AddFile(Start + L"\\A");
  host_->OpenExisting("C:\\A");
  host_->OpenOrCreate("C:\\B");
  EXPECT_EQ(fake_->OpenHandles(), 2u);
  host_->CloseEverything();
  EXPECT_EQ(fake_->OpenHandles(), 0u);
  EXPECT_EQ(host_->Close(3), HostRefusal::None);  // closed already: ignored
}

}  // namespace
