#include "support/file_host_contract.h"

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// All `count` bytes from `offset` on, as the host reads them at a position.
std::string ReadAt(FileHost& host, int handle, std::size_t count,
                   std::int64_t offset) {
  // Filling with '?' makes bytes that the host counts but does not deliver show up in the
  // comparison.
  std::string bytes(count, '?');
  HostTransferResult read = host.ReadAt(handle, bytes.data(), count, offset);
  EXPECT_EQ(read.refusal, HostRefusal::None);
  bytes.resize(read.count);
  return bytes;
}

HostOpenResult Opened(HostOpenResult result, const std::string& name) {
  EXPECT_EQ(result.refusal, HostRefusal::None) << name;
  EXPECT_GE(result.handle, 0) << name;
  return result;
}

TEST_P(FileHostContract, AnExistingFileOpensUnderItsFullNameInAnyCase) {
  // Put in mixed case and opened in capitals, so the host has to match the folder part without
  // regard to case too.
  Rig().PutFile("Game.Wad", "PWAD and more");
  Rig().PutFolder("Sub");
  Rig().PutFile("Sub/List.Txt", "A,1,2\r\n");
  struct Case {
    const char* fullName;
    std::string bytes;
  };
  const Case cases[] = {{"C:\\GAME.WAD", "PWAD and more"},
                        {"C:\\SUB\\LIST.TXT", "A,1,2\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullName);
    HostOpenResult opened = Opened(Host().OpenExisting(c.fullName), c.fullName);
    // Opened has already recorded the failure; without a handle the checks below would mean
    // nothing.
    if (opened.refusal != HostRefusal::None) continue;
    EXPECT_TRUE(opened.existed);
    EXPECT_FALSE(opened.pipe);
    EXPECT_FALSE(Host().IsCharacterDevice(opened.handle));
    // Asking for 100 bytes, more than either file holds, shows that the read stops at the file's
    // end.
    EXPECT_EQ(ReadAt(Host(), opened.handle, 100, 0), c.bytes);
    EXPECT_EQ(Host().Close(opened.handle), HostRefusal::None);
  }
  EXPECT_EQ(Host().CurrentDirectory(), ByteString{}) << "the root";
}

// The file layer turns each class into the error number of its call.
TEST_P(FileHostContract, ARefusedOpenNamesItsClassAndLeavesNothing) {
  Rig().PutFile("WAD1.WAD", "w");
  Rig().PutFolder("SUB");
  struct Case {
    bool create;
    const char* fullName;
    HostRefusal refusal;
  };
  // A missing last component gives FileNotFound, while trouble in a component before it, missing
  // or not a folder, gives PathNotFound.
  const Case cases[] = {
      {false, "C:\\NONE.WAD", HostRefusal::FileNotFound},
      {false, "C:\\NO\\WAD1.WAD", HostRefusal::PathNotFound},
      {true, "C:\\NO\\NEW.RAW", HostRefusal::PathNotFound},
      {true, "C:\\WAD1.WAD\\NEW.RAW", HostRefusal::PathNotFound},
      // A folder is no file, for reading or for a create.
      {false, "C:\\SUB", HostRefusal::AccessDenied},
      {true, "C:\\SUB", HostRefusal::AccessDenied},
      {false, "C:\\", HostRefusal::AccessDenied},
      {true, "C:\\", HostRefusal::AccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.create ? "create " : "open ") + c.fullName);
    HostOpenResult result = c.create ? Host().OpenOrCreate(c.fullName)
                                     : Host().OpenExisting(c.fullName);
    EXPECT_EQ(result.refusal, c.refusal);
    if (result.refusal == HostRefusal::None) Host().Close(result.handle);
  }
  // The whole root is compared, so a refused create that left NEW.RAW or made the folder NO would
  // show.
  EXPECT_EQ(Rig().Entries(), (std::set<std::string>{"SUB", "WAD1.WAD"}));
  EXPECT_EQ(Rig().FileAt("WAD1.WAD"), "w");
}

// Emptying an existing file is the file layer's decision, once it knows the
// file is not open under another name.
TEST_P(FileHostContract, ACreateMakesANewFileOrOpensTheOneThereUnemptied) {
  Rig().PutFile("old.raw", "old bytes");
  HostOpenResult made = Opened(Host().OpenOrCreate("C:\\NEW.RAW"), "new");
  EXPECT_FALSE(made.existed);
  EXPECT_FALSE(Host().IsCharacterDevice(made.handle));
  EXPECT_EQ(Host().LengthOfHandle(made.handle).length, 0);
  HostOpenResult old = Opened(Host().OpenOrCreate("C:\\OLD.RAW"), "old");
  EXPECT_TRUE(old.existed);
  EXPECT_EQ(Host().LengthOfHandle(old.handle).length, 9);
  // Three bytes at offset 0 replace just "old" and leave the other six, giving "NEW bytes".
  EXPECT_EQ(Host().WriteAt(old.handle, "NEW", 3, 0).count, 3u);
  EXPECT_EQ(Host().Close(old.handle), HostRefusal::None);
  EXPECT_EQ(Host().Close(made.handle), HostRefusal::None);
  EXPECT_EQ(Rig().FileAt("old.raw"), "NEW bytes");
  EXPECT_EQ(Rig().FileAt("NEW.RAW"), "");
  EXPECT_EQ(Rig().Entries(), (std::set<std::string>{"NEW.RAW", "old.raw"}))
      << "the existing file is found in its own spelling, not doubled";

  old = Opened(Host().OpenOrCreate("C:\\OLD.RAW"), "old again");
  EXPECT_EQ(Host().Empty(old.handle), HostRefusal::None);
  EXPECT_EQ(Host().LengthOfHandle(old.handle).length, 0);
  EXPECT_EQ(Host().Close(old.handle), HostRefusal::None);
  EXPECT_EQ(Rig().FileAt("old.raw"), "");
}

TEST_P(FileHostContract, AReadOnlyFileIsReadButNeverOpenedForWriting) {
  Rig().PutFile("KEPT.RAW", "kept");
  Rig().MakeReadOnly("KEPT.RAW");
  // OpenOrCreate wants write access and is refused; OpenExisting below must succeed on the same
  // file, so it cannot insist on writing.
  EXPECT_EQ(Host().OpenOrCreate("C:\\KEPT.RAW").refusal,
            HostRefusal::AccessDenied);
  EXPECT_EQ(Rig().FileAt("KEPT.RAW"), "kept");
  HostOpenResult read = Opened(Host().OpenExisting("C:\\KEPT.RAW"), "read");
  EXPECT_EQ(ReadAt(Host(), read.handle, 10, 0), "kept");
  Host().Close(read.handle);
}

// The file layer fills what a read did not give with zero bytes, and a
// resource that starts past the WAD file's end reads nothing at all.
TEST_P(FileHostContract, ReadsPastTheEndMoveNothingAndWritesLeaveZerosBefore) {
  HostOpenResult file = Opened(Host().OpenOrCreate("C:\\WORK.BIN"), "work");
  EXPECT_EQ(Host().WriteAt(file.handle, "abc", 3, 0).count, 3u);
  // Bytes 3 to 9 were not written: the gap must read as seven zeros, and the length becomes 10 + 1
  // = 11.
  EXPECT_EQ(Host().WriteAt(file.handle, "Z", 1, 10).count, 1u);
  EXPECT_EQ(Host().LengthOfHandle(file.handle).length, 11);
  // The s suffix keeps the embedded zeros; converted from a plain literal, the string would end
  // after "abc".
  const std::string written = "abc\0\0\0\0\0\0\0Z"s;
  EXPECT_EQ(ReadAt(Host(), file.handle, 32, 0), written);
  // Two of the eleven bytes remain from offset 9, so eight asked for give two.
  EXPECT_EQ(ReadAt(Host(), file.handle, 8, 9), "\0Z"s);
  // Offset 11 is the length itself. ReadAt also expects no refusal, so reaching the end is a count
  // of 0, not an error.
  EXPECT_EQ(ReadAt(Host(), file.handle, 8, 11), "") << "at the end";
  EXPECT_EQ(ReadAt(Host(), file.handle, 8, 70000), "") << "past it";
  // Writes the byte that is already there: neighbours and length must stay as they were, so the
  // file still equals `written`.
  EXPECT_EQ(Host().WriteAt(file.handle, "b", 1, 1).count, 1u);
  EXPECT_EQ(ReadAt(Host(), file.handle, 3, 0), "abc") << "written over";
  EXPECT_EQ(Host().Close(file.handle), HostRefusal::None);
  EXPECT_EQ(Rig().FileAt("WORK.BIN"), written);
}

// The list maker cuts the sizes of the directory's entries at the file's
// length.
TEST_P(FileHostContract, TheLengthOfAFileOfADeviceAndOfANumberNotOpen) {
  Rig().PutFile("WAD1.WAD", "abcdef");
  HostOpenResult wad = Opened(Host().OpenExisting("C:\\WAD1.WAD"), "wad");
  HostOpenResult null = Opened(Host().OpenOrCreate("C:\\NUL"), "nul");
  const HostLengthResult file = Host().LengthOfHandle(wad.handle);
  EXPECT_EQ(file.refusal, HostRefusal::None);
  EXPECT_EQ(file.length, 6);
  const HostLengthResult device = Host().LengthOfHandle(null.handle);
  EXPECT_EQ(device.refusal, HostRefusal::None);
  EXPECT_EQ(device.length, 0);
  EXPECT_EQ(Host().Close(wad.handle), HostRefusal::None);
  // Nothing is opened after the close, so the number cannot belong to another file yet. Which
  // refusal comes is left to the host.
  EXPECT_NE(Host().LengthOfHandle(wad.handle).refusal, HostRefusal::None)
      << "closed";
  EXPECT_NE(Host().LengthOfHandle(-1).refusal, HostRefusal::None)
      << "never opened";
  Host().Close(null.handle);
}

TEST_P(FileHostContract, NulIsTheNullDeviceInAnyFolderWithAnyExtension) {
  struct Case {
    bool create;
    const char* fullName;
  };
  // NOWHERE is not put on the drive, so the device name has to count without its folder being
  // found.
  const Case cases[] = {{true, "C:\\NUL"},
                        {true, "C:\\NUL.RAW"},
                        {true, "C:\\NOWHERE\\NUL.TXT"},
                        {false, "C:\\NUL.WAD"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullName);
    HostOpenResult null = Opened(c.create ? Host().OpenOrCreate(c.fullName)
                                          : Host().OpenExisting(c.fullName),
                                 c.fullName);
    if (null.refusal != HostRefusal::None) continue;
    EXPECT_TRUE(Host().IsCharacterDevice(null.handle));
    EXPECT_EQ(Host().SetRawTransfer(null.handle), HostRefusal::None);
    char bytes[4];
    const HostTransferResult read = Host().Read(null.handle, bytes, 4);
    EXPECT_EQ(read.refusal, HostRefusal::None);
    EXPECT_EQ(read.count, 0u) << "at its end at once";
    // A write is tried where the handle came from OpenOrCreate; it must report all 8 bytes as
    // taken though they go nowhere.
    if (c.create) {
      const HostTransferResult written =
          Host().Write(null.handle, "vanishes", 8);
      EXPECT_EQ(written.refusal, HostRefusal::None);
      EXPECT_EQ(written.count, 8u);
    }
    EXPECT_EQ(Host().Close(null.handle), HostRefusal::None);
  }
  // A host that took NUL.RAW for an ordinary name would have left a file here.
  EXPECT_TRUE(Rig().Entries().empty());
}

// A create must not empty a file open under another name.
TEST_P(FileHostContract, OneFileOpenedTwiceHasOneIdentityAndOthersDiffer) {
  Rig().PutFile("A.WAD", "a");
  Rig().PutFile("B.WAD", "b");
  HostOpenResult first = Opened(Host().OpenExisting("C:\\A.WAD"), "first");
  // The first handle is still open, so the host must let one file be open for reading and for
  // writing at once.
  HostOpenResult second = Opened(Host().OpenOrCreate("C:\\A.WAD"), "second");
  HostOpenResult other = Opened(Host().OpenExisting("C:\\B.WAD"), "other");
  EXPECT_NE(first.handle, second.handle);
  const std::optional<HostFileIdentity> identity =
      Host().IdentityOfHandle(first.handle);
  // Fatal, because two empty identities compare equal and the next check would pass without
  // proving anything.
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(Host().IdentityOfHandle(second.handle), identity);
  EXPECT_NE(Host().IdentityOfHandle(other.handle), identity);
  for (int handle : {first.handle, second.handle, other.handle})
    Host().Close(handle);
}

// What a second close answers differs between systems; it never touches
// another file.
TEST_P(FileHostContract, AClosedHandleIsGoneAndClosingItAgainHarmsNoOtherFile) {
  Rig().PutFile("A.WAD", "kept open");
  Rig().PutFile("B.WAD", "closed");
  HostOpenResult kept = Opened(Host().OpenExisting("C:\\A.WAD"), "kept");
  HostOpenResult closed = Opened(Host().OpenExisting("C:\\B.WAD"), "closed");
  EXPECT_EQ(Host().Close(closed.handle), HostRefusal::None);
  char byte;
  EXPECT_NE(Host().ReadAt(closed.handle, &byte, 1, 0).refusal,
            HostRefusal::None);
  // The proof is in the read that follows: a second close that hit the kept file's handle would
  // make it fail.
  Host().Close(closed.handle);
  EXPECT_EQ(ReadAt(Host(), kept.handle, 100, 0), "kept open");
  EXPECT_EQ(Host().Close(kept.handle), HostRefusal::None);
}

// The keyboard device reads from the prompts' type-ahead (see
// typed_characters.h), raw from its open.
TEST_P(FileHostContract, TheKeyboardDeviceReadsTheCharactersTyped) {
  if (!Rig().keyboard.console) GTEST_SKIP() << "no console input here";
  Rig().keyboard.typed = "ab\r";
  HostOpenResult keyboard =
      Opened(Host().OpenDevice(HostDevice::Keyboard), "KYBD:");
  if (keyboard.refusal != HostRefusal::None) return;
  EXPECT_TRUE(Host().IsCharacterDevice(keyboard.handle));
  EXPECT_EQ(Host().SetRawTransfer(keyboard.handle), HostRefusal::None);
  // The device is no file, so it has no identity that could match an open file's.
  EXPECT_EQ(Host().IdentityOfHandle(keyboard.handle), std::nullopt);
  const HostLengthResult length = Host().LengthOfHandle(keyboard.handle);
  EXPECT_EQ(length.refusal, HostRefusal::None);
  EXPECT_EQ(length.length, 0);
  char bytes[8] = {};
  HostTransferResult read = Host().Read(keyboard.handle, bytes, 2);
  EXPECT_EQ(read.refusal, HostRefusal::None);
  EXPECT_EQ(std::string(bytes, read.count), "ab");
  // Eight are asked for and one is left: the read returns that one instead of waiting for more.
  read = Host().Read(keyboard.handle, bytes, 8);
  EXPECT_EQ(std::string(bytes, read.count), "\r");
  EXPECT_EQ(Host().Close(keyboard.handle), HostRefusal::None);
}

TEST_P(FileHostContract, WithoutConsoleInputTheKeyboardDeviceIsRefused) {
  // Replaces the rig SetUp made. The maker may give nullptr, and Rig() and Host() dereference the
  // pointer, so Made() has to be asked first.
  Make(ConsoleInputThere::No);
  if (!Made()) GTEST_SKIP() << "console input here";
  ASSERT_FALSE(Rig().keyboard.console);
  HostOpenResult keyboard = Host().OpenDevice(HostDevice::Keyboard);
  EXPECT_NE(keyboard.refusal, HostRefusal::None);
  if (keyboard.refusal == HostRefusal::None) Host().Close(keyboard.handle);
}

}  // namespace
