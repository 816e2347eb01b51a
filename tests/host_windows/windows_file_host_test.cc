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
    held_ = OpenHandles();
  }
  std::wstring PathOf(const std::string& fullName) {
    WindowsFileHost::HostPath where = host_->PathOf(fullName);
    EXPECT_EQ(where.refusal, HostRefusal::None) << fullName;
    return where.path;
  }

  // Handles open beyond those the host held from its start (the start
  // folder's).
  std::size_t OpenHandles() const { return fake_->OpenHandles() - held_; }

  FakeTypedCharacters keyboard_;
  FakeWin32FileCalls* fake_;
  std::unique_ptr<WindowsFileHost> host_;
  std::size_t held_ = 0;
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
// emptied, at any moment: every name is opened relative to its folder.
TEST_F(WindowsFiles,
       ACreateRefusesReparsePointsLeadingOutAndLeavesNothingThere) {
  const std::wstring outside = L"\\\\?\\Z:\\OUTSIDE";
  fake_->AddLink(Start + L"\\OUT", outside);
  fake_->AddLink(Start + L"\\ESCAPE.RAW", outside + L"\\NEW.RAW");
  fake_->AddFile(outside + L"\\OLD.RAW", "precious");
  fake_->AddLink(Start + L"\\OLD.RAW", outside + L"\\OLD.RAW");
  // A folder that only starts with the start folder's name is outside too.
  fake_->AddFolder(L"\\\\?\\Z:\\STARTLING");
  fake_->AddLink(Start + L"\\NEAR", L"\\\\?\\Z:\\STARTLING");
  for (bool wine : {false, true}) {
    SCOPED_TRACE(wine ? "links as Wine shows them" : "links as Windows shows them");
    fake_->wineLinks = wine;
    for (const char* name : {"C:\\ESCAPE.RAW", "C:\\OLD.RAW", "C:\\OUT\\F.RAW",
                             "C:\\OUT\\OLD.RAW", "C:\\NEAR\\F.RAW"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(host_->OpenOrCreate(name).refusal, HostRefusal::AccessDenied);
    }
    EXPECT_TRUE(fake_->created.empty());
    EXPECT_TRUE(fake_->deleted.empty());
    EXPECT_EQ(fake_->At(outside + L"\\OLD.RAW")->data, "precious");
    EXPECT_EQ(std::count(fake_->calls.begin(), fake_->calls.end(), "Truncate"),
              0);
    EXPECT_EQ(OpenHandles(), 0u);
  }
  // The file host never asks for DELETE access: an existing file may be the
  // open WAD file, whose sharing would refuse it.
  for (const FakeWin32FileCalls::OpenCall& open : fake_->opens) {
    EXPECT_FALSE(open.access & DELETE) << open.path;
  }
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
    EXPECT_EQ(OpenHandles(), 0u);
  }
}

// A folder of the path, or the file itself, exchanged with a link out of
// the start folder (renameat2 with RENAME_EXCHANGE) before any one of the
// create's calls: whatever the moment, nothing is made, written or emptied
// outside, and what is made or opened is inside.
TEST_F(WindowsFiles, ANameExchangedWithALinkAtAnyMomentLeadsNowhereOutside) {
  const std::wstring outside = L"\\\\?\\Z:\\OUTSIDE";
  struct Case {
    const char* name;
    std::wstring swapped;  // exchanged with swapped + "LINK"
    std::wstring linkTarget;
  };
  const Case cases[] = {
      {"C:\\SUB\\NEW.RAW", Start + L"\\SUB", outside},
      {"C:\\SUB\\KEEP.RAW", Start + L"\\SUB", outside},
      {"C:\\SUB\\DEEP\\KEEP.RAW", Start + L"\\SUB\\DEEP", outside},
      {"C:\\SUB\\KEEP.RAW", Start + L"\\SUB\\KEEP.RAW",
       outside + L"\\KEEP.RAW"},
  };
  for (bool wine : {false, true}) {
    for (const Case& c : cases) {
      for (int moment = 1;; ++moment) {
        SCOPED_TRACE(std::string(c.name) + (wine ? " Wine" : " Windows") +
                     ", exchanged before call " + std::to_string(moment));
        auto calls = std::make_unique<FakeWin32FileCalls>();
        FakeWin32FileCalls* fake = calls.get();
        fake->AddFolder(Start);
        fake->AddFolder(outside);
        fake->AddFolder(outside + L"\\DEEP");
        fake->AddFile(outside + L"\\KEEP.RAW", "precious");
        fake->AddFile(outside + L"\\DEEP\\KEEP.RAW", "precious");
        fake->AddFolder(Start + L"\\SUB");
        fake->AddFolder(Start + L"\\SUB\\DEEP");
        fake->AddFile(Start + L"\\SUB\\KEEP.RAW", "inside");
        fake->AddFile(Start + L"\\SUB\\DEEP\\KEEP.RAW", "inside");
        fake->AddLink(c.swapped + L"LINK", c.linkTarget);
        WindowsFileHost host(L"Z:\\START", std::move(calls));
        fake->wineLinks = wine;
        int call = 0;
        bool exchanged = false;
        auto exchange = [&] {
          if (++call == moment) {
            fake->Exchange(c.swapped, c.swapped + L"LINK");
            exchanged = true;
          }
        };
        fake->beforeOpen = [&](const FakeWin32FileCalls::OpenCall&) {
          exchange();
        };
        fake->beforeEntry = [&](const std::wstring&) { exchange(); };
        fake->created.clear();
        HostOpenResult opened = host.OpenOrCreate(c.name);
        if (opened.refusal == HostRefusal::None) {
          EXPECT_EQ(host.WriteAt(opened.handle, "new", 3, 0).count, 3u);
          host.Close(opened.handle);
        } else {
          EXPECT_EQ(opened.refusal, HostRefusal::AccessDenied);
        }
        for (const std::wstring& made : fake->created) {
          EXPECT_EQ(made.rfind(L"\\\\?\\Z:\\START\\", 0), 0u)
              << std::string(made.begin(), made.end());
        }
        EXPECT_EQ(fake->At(outside + L"\\KEEP.RAW")->data, "precious");
        EXPECT_EQ(fake->At(outside + L"\\DEEP\\KEEP.RAW")->data, "precious");
        EXPECT_EQ(fake->NamesIn(outside).size(), 2u);
        if (!exchanged) break;  // every moment of the create tried
      }
    }
  }
}

// One system call for a new name; for an existing one the name is proven
// the folder's own entry before it is kept.
TEST_F(WindowsFiles, ACreateMakesOneCallForANewNameAndProvesAnExistingOne) {
  fake_->AddFile(Start + L"\\OLD.RAW", "old");
  struct Case {
    const char* name;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"C:\\NEW.RAW", {"OpenIn"}},
      {"C:\\OLD.RAW",
       {"OpenIn", "OpenIn", "QuickInformation", "EntryIn", "FinalPath",
        "OpenIn", "QuickInformation", "FinalPath", "Close", "Type"}},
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
  // Nor does it ask the volume of the file it opens (half a millisecond
  // under Wine): a file proven the entry of a folder below the start folder
  // is on the start folder's volume.
  for (int i = 0; i < 3; ++i) {
    fake_->calls.clear();
    files.CreateForWriting("OLD.RAW", 3);
    files.CloseFile(3);
    EXPECT_EQ(
        std::count(fake_->calls.begin(), fake_->calls.end(), "Information"), 0);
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

// A link is followed where what it reaches is inside by identity, however
// the system spells the start folder in its final path.
TEST(WindowsFileHostInside, TheStartFolderUnderAnotherSpellingIsInside) {
  const std::wstring spellings[] = {L"\\\\?\\z:\\start",
                                    L"\\\\?\\UNC\\HOST\\SHARE\\START"};
  for (const std::wstring& spelling : spellings) {
    auto calls = std::make_unique<FakeWin32FileCalls>();
    FakeWin32FileCalls* fake = calls.get();
    fake->AddFolder(Start);
    fake->AddFolder(Start + L"\\REAL");
    fake->AddLink(Start + L"\\ALIAS", Start + L"\\REAL");
    fake->AddLink(L"\\\\?\\UNC\\HOST\\SHARE", L"\\\\?\\Z:");
    WindowsFileHost host(L"Z:\\START", std::move(calls));
    // From now on the system spells the start folder so.
    fake->spellFinal[Start] = spelling;
    HostOpenResult made = host.OpenOrCreate("C:\\ALIAS\\NEW.RAW");
    EXPECT_EQ(made.refusal, HostRefusal::None);
    EXPECT_NE(fake->At(Start + L"\\REAL\\NEW.RAW"), nullptr);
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
  EXPECT_EQ(OpenHandles(), 2u);
  host_->CloseEverything();
  EXPECT_EQ(OpenHandles(), 0u);
  EXPECT_EQ(host_->Close(3), HostRefusal::None);  // closed already: ignored
}

}  // namespace
