/*
 * Runs each promise of the path file host as a gtest case over a rig. A case puts files, folders
 * and links in place through the rig, acts on them through the host, then mostly looks at the
 * outcome through the rig again, so the host does not vouch for its own writes. Work on a name
 * inside a folder goes through a folder handle opened first and closed last. An ASSERT guards what
 * the rest of a case needs, such as a usable handle, while an EXPECT lets the case go on and
 * report more.
 */
#include "support/path_file_host_contract.h"

#include <string>
#include <vector>

// A host whose paths are not built yet instantiates none of these cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PathFileHostContract);

namespace {

// The whole file from byte 0, as the host reads it at positions.
std::string ReadAll(PathFileHost& host, int handle) {
  // The length read so far is also the next position, so short reads leave no gap. With full
  // blocks, 10008 bytes come as 4096, 4096 and 1816, and then a count of 0 ends the loop.
  std::string bytes;
  char block[4096];
  for (;;) {
    const PathTransferResult read = host.ReadAt(
        handle, block, sizeof block, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(read.refusal, PathRefusal::None);
    // A refusal must leave the loop as well: the EXPECT above only records it, and the same read
    // would be tried forever. ASSERT cannot be used here, as it needs a function that returns
    // void.
    if (read.refusal != PathRefusal::None || read.count == 0) return bytes;
    bytes.append(block, read.count);
  }
}

// A failed ASSERT leaves only this helper, not the case that called it; the case then finds the
// missing bytes when it compares the file.
void WriteAll(PathFileHost& host, int handle, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const PathTransferResult put =
        host.Write(handle, bytes.data() + done, bytes.size() - done);
    ASSERT_EQ(put.refusal, PathRefusal::None);
    // A write that takes nothing yet is not refused would keep this loop going without end.
    ASSERT_GT(put.count, 0u);
    done += put.count;
  }
}

// A folder handle that the case goes on with; -1 (a failed expectation)
// when the host refused it.
int Folder(PathFileHost& host, const ByteString& path) {
  // The false asks for an existing folder only, so a mistaken path is refused rather than made.
  const PathOpenResult opened = host.OpenFolder(path, false);
  EXPECT_EQ(opened.refusal, PathRefusal::None) << path;
  return opened.handle;
}

TEST_P(PathFileHostContract, AFileOpensForReadingWhateverItsPath) {
  // Longer than two blocks of ReadAll, so reading at later positions is tried too. Each file also
  // gets its own name at its end, which shows when the wrong file was opened.
  const std::string bytes(10000, 'w');
  const std::vector<std::string> names = {
      "GAME.WAD", "freedoom2.wad", "with space.wad",
      "Sub Folder/a name longer than the PC allowed.wad",
      "\xC3\xA9t\xC3\xA9/\xE2\x82\xAC.wad"};  // été/€.wad
  // The folders come before the files that stand in them.
  Rig().PutFolder("Sub Folder");
  Rig().PutFolder("\xC3\xA9t\xC3\xA9");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Rig().PutFile(name, bytes + name);
    const PathOpenResult opened = Host().OpenForReading(Rig().PathOf(name));
    ASSERT_EQ(opened.refusal, PathRefusal::None);
    EXPECT_EQ(Host().Length(opened.handle).length,
              static_cast<std::int64_t>(bytes.size() + name.size()));
    EXPECT_EQ(ReadAll(Host(), opened.handle), bytes + name);
    EXPECT_EQ(Host().Close(opened.handle), PathRefusal::None);
  }
  // Through ".." too.
  const PathOpenResult back =
      Host().OpenForReading(Rig().PathOf("Sub Folder/../GAME.WAD"));
  // The path goes into Sub Folder and out again, so it must reach the same GAME.WAD as the plain
  // name.
  ASSERT_EQ(back.refusal, PathRefusal::None);
  EXPECT_EQ(ReadAll(Host(), back.handle), bytes + "GAME.WAD");
  Host().Close(back.handle);
}

TEST_P(PathFileHostContract, AReadRefusedSaysWhy) {
  Rig().PutFile("FILE", "x");
  Rig().PutFolder("DIR");
  struct Case {
    std::string path;
    PathRefusal refusal;
  };
  // A missing folder on the way counts as NotFound, just like a missing file, but a file standing
  // where a folder is needed is NotAFolder.
  const std::vector<Case> cases = {
      {"NONE.WAD", PathRefusal::NotFound},
      {"NODIR/GAME.WAD", PathRefusal::NotFound},
      {"DIR", PathRefusal::IsAFolder},
      {"FILE/GAME.WAD", PathRefusal::NotAFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathOpenResult opened = Host().OpenForReading(Rig().PathOf(c.path));
    EXPECT_EQ(opened.refusal, c.refusal);
  }
}

// A FIFO would keep an open for reading waiting for a writer.
TEST_P(PathFileHostContract, APipeIsRefusedWithoutWaiting) {
  // The skip returns from the case at once, before any handle is open.
  if (!Rig().PutPipe("FIFO")) GTEST_SKIP() << "no FIFO on this system";
  EXPECT_EQ(Host().OpenForReading(Rig().PathOf("FIFO")).refusal,
            PathRefusal::NotAFile);
  // The empty relative path stands for the rig's fresh folder itself.
  const int folder = Folder(Host(), Rig().PathOf(""));
  ASSERT_GE(folder, 0);
  EXPECT_EQ(Host().Inspect(folder, "FIFO").kind, PathKind::Pipe);
  // Opening a FIFO for writing can wait as well, for a reader, so this open has to refuse it
  // without waiting too.
  EXPECT_EQ(Host().OpenExistingForWriting(folder, "FIFO").refusal,
            PathRefusal::NotAFile);
  Host().Close(folder);
}

TEST_P(PathFileHostContract, AFolderOpensAndIsMadeWhenAsked) {
  Rig().PutFile("FILE", "x");
  // The true asks the host to make the folder when it is missing.
  const PathOpenResult made = Host().OpenFolder(Rig().PathOf("NEW"), true);
  ASSERT_EQ(made.refusal, PathRefusal::None);
  EXPECT_TRUE(Rig().FolderAt("NEW"));
  Host().Close(made.handle);
  const PathOpenResult again = Host().OpenFolder(Rig().PathOf("NEW"), true);
  EXPECT_EQ(again.refusal, PathRefusal::None) << "an existing folder serves";
  // The EXPECT above does not stop the case, so the handle is closed only if there is one.
  if (again.refusal == PathRefusal::None) Host().Close(again.handle);

  EXPECT_EQ(Host().OpenFolder(Rig().PathOf("MISSING"), false).refusal,
            PathRefusal::NotFound);
  // A refused open must not leave a folder behind.
  EXPECT_FALSE(Rig().FolderAt("MISSING"));
  EXPECT_EQ(Host().OpenFolder(Rig().PathOf("NO/NEW"), true).refusal,
            PathRefusal::NotFound)
      << "only the last component is made";
  // When asked to make a folder where a file stands, a host may choose its refusal; only success
  // is ruled out. Without the wish to make one, the next check fixes it as NotAFolder.
  EXPECT_NE(Host().OpenFolder(Rig().PathOf("FILE"), true).refusal,
            PathRefusal::None);
  EXPECT_EQ(Host().OpenFolder(Rig().PathOf("FILE"), false).refusal,
            PathRefusal::NotAFolder);
  EXPECT_EQ(Rig().FileAt("FILE"), "x");
}

TEST_P(PathFileHostContract, TheParentFolderOfAPathAndItsLastName) {
  Rig().PutFolder("Sub");
  Rig().PutFile("Sub/the list.lst", "old");
  // Filled by OpenParentFolder: for "Sub/the list.lst" the handle is that of Sub and the leaf is
  // "the list.lst". The two together are what Inspect takes.
  ByteString leaf;
  const PathOpenResult parent =
      Host().OpenParentFolder(Rig().PathOf("Sub/the list.lst"), leaf);
  ASSERT_EQ(parent.refusal, PathRefusal::None);
  EXPECT_EQ(leaf, "the list.lst");
  const PathEntry entry = Host().Inspect(parent.handle, leaf);
  EXPECT_EQ(entry.kind, PathKind::File);
  EXPECT_FALSE(entry.readOnly);
  Host().Close(parent.handle);

  EXPECT_EQ(Host().OpenParentFolder(Rig().PathOf("None/x.lst"), leaf).refusal,
            PathRefusal::NotFound);
  // An empty path, or one that ends in a separator, has no last name to give, so both are refused
  // as a folder. The '/' is added after PathOf, so it must count as a separator on every host.
  EXPECT_EQ(Host().OpenParentFolder("", leaf).refusal, PathRefusal::IsAFolder);
  EXPECT_EQ(Host().OpenParentFolder(Rig().PathOf("Sub") + "/", leaf).refusal,
            PathRefusal::IsAFolder);
}

TEST_P(PathFileHostContract, InspectTellsWhatStandsAtANameWithoutFollowing) {
  Rig().PutFile("FILE", "x");
  Rig().PutFile("LOCKED", "y");
  Rig().MakeReadOnly("LOCKED");
  Rig().PutFolder("DIR");
  const int folder = Folder(Host(), Rig().PathOf(""));
  ASSERT_GE(folder, 0);
  EXPECT_EQ(Host().Inspect(folder, "NONE").kind, PathKind::Missing);
  // A free name is an answer, not a failure: the kind says Missing and the refusal stays None.
  EXPECT_EQ(Host().Inspect(folder, "NONE").refusal, PathRefusal::None);
  const PathEntry file = Host().Inspect(folder, "FILE");
  EXPECT_EQ(file.kind, PathKind::File);
  EXPECT_FALSE(file.readOnly);
  EXPECT_TRUE(Host().Inspect(folder, "LOCKED").readOnly);
  EXPECT_EQ(Host().Inspect(folder, "DIR").kind, PathKind::Folder);

  // The identity at the name is that of the file opened by its path.
  const PathOpenResult opened = Host().OpenForReading(Rig().PathOf("FILE"));
  ASSERT_EQ(opened.refusal, PathRefusal::None);
  // Two absent identities could compare equal, so the comparison below means something only once
  // there is one.
  ASSERT_TRUE(file.identity.has_value());
  EXPECT_EQ(Host().Identity(opened.handle), file.identity);
  EXPECT_NE(Host().Inspect(folder, "LOCKED").identity, file.identity);
  Host().Close(opened.handle);

  // The link is tried last and only where the rig can make one; the checks above hold without it.
  if (Rig().PutLink("LINK", "FILE")) {
    EXPECT_EQ(Host().Inspect(folder, "LINK").kind, PathKind::Link);
  }
  Host().Close(folder);
}

TEST_P(PathFileHostContract, CreateNewMakesAFileOnlyWhereTheNameIsFree) {
  Rig().PutFile("OLD", "keep");
  const int folder = Folder(Host(), Rig().PathOf(""));
  ASSERT_GE(folder, 0);
  const PathOpenResult made = Host().CreateNew(folder, "new list.lst");
  ASSERT_EQ(made.refusal, PathRefusal::None);
  // The CR LF must come back byte for byte, so a host that translated line ends would fail here.
  WriteAll(Host(), made.handle, "A,12,0\r\n");
  // Sync works on the open handle, so it comes before Close.
  EXPECT_EQ(Host().Sync(made.handle), PathRefusal::None);
  EXPECT_EQ(Host().Close(made.handle), PathRefusal::None);
  EXPECT_EQ(Rig().FileAt("new list.lst"), "A,12,0\r\n");

  EXPECT_EQ(Host().CreateNew(folder, "OLD").refusal, PathRefusal::Exists);
  EXPECT_EQ(Rig().FileAt("OLD"), "keep");
  // The link's target does not exist, yet the name itself is taken. A host that followed the link
  // would find nothing there and make NOWHERE.
  if (Rig().PutLink("DANGLING", "NOWHERE")) {
    EXPECT_EQ(Host().CreateNew(folder, "DANGLING").refusal,
              PathRefusal::Exists);
    EXPECT_FALSE(Rig().FileAt("NOWHERE").has_value()) << "never followed";
  }
  Host().Close(folder);
}

TEST_P(PathFileHostContract, AnExistingFileIsEmptiedForWritingButNeverALink) {
  Rig().PutFile("OLD", "old bytes");
  Rig().PutFile("LOCKED", "locked");
  Rig().MakeReadOnly("LOCKED");
  Rig().PutFolder("DIR");
  const int folder = Folder(Host(), Rig().PathOf(""));
  ASSERT_GE(folder, 0);
  const PathOpenResult opened = Host().OpenExistingForWriting(folder, "OLD");
  ASSERT_EQ(opened.refusal, PathRefusal::None);
  // The new text is shorter than the old on purpose: without the emptying, "new" written over "old
  // bytes" would leave "new bytes".
  WriteAll(Host(), opened.handle, "new");
  Host().Close(opened.handle);
  EXPECT_EQ(Rig().FileAt("OLD"), "new");

  EXPECT_EQ(Host().OpenExistingForWriting(folder, "LOCKED").refusal,
            PathRefusal::ReadOnly);
  // The refusal has to come before the emptying, or the locked file would have lost its bytes.
  EXPECT_EQ(Rig().FileAt("LOCKED"), "locked");
  EXPECT_EQ(Host().OpenExistingForWriting(folder, "NONE").refusal,
            PathRefusal::NotFound);
  // Opening an existing file must not make a missing one.
  EXPECT_FALSE(Rig().FileAt("NONE").has_value());
  EXPECT_EQ(Host().OpenExistingForWriting(folder, "DIR").refusal,
            PathRefusal::IsAFolder);
  // The link is refused even though its target stands in the same folder. OLD must still hold the
  // "new" written above, neither emptied nor changed.
  if (Rig().PutLink("LINK", "OLD")) {
    EXPECT_EQ(Host().OpenExistingForWriting(folder, "LINK").refusal,
              PathRefusal::LeadsOutside);
    EXPECT_EQ(Rig().FileAt("OLD"), "new");
  }
  Host().Close(folder);
}

// A file made inside never lands outside the folder, whatever the name.
TEST_P(PathFileHostContract, NothingIsMadeOutsideTheFolder) {
  // The case works from a subfolder, so ".." leads to the rig's own folder and not beyond it.
  Rig().PutFolder("IN");
  const int folder = Folder(Host(), Rig().PathOf("IN"));
  ASSERT_GE(folder, 0);
  // Which refusal a host gives for ".." is left to it.
  EXPECT_NE(Host().CreateNew(folder, "..").refusal, PathRefusal::None);
  EXPECT_NE(Host().OpenExistingForWriting(folder, "..").refusal,
            PathRefusal::None);
  Host().Close(folder);
}

TEST_P(PathFileHostContract, ARenameReplacesWhatStandsAtTheNameInOneStep) {
  Rig().PutFile("TARGET", "elsewhere");
  Rig().PutFile("LIST", "old list");
  Rig().PutFile("NEW1", "list 1");
  Rig().PutFile("NEW2", "list 2");
  const int folder = Folder(Host(), Rig().PathOf(""));
  ASSERT_GE(folder, 0);
  EXPECT_EQ(Host().Rename(folder, "NEW1", "LIST"), PathRefusal::None);
  EXPECT_EQ(Rig().FileAt("LIST"), "list 1");
  EXPECT_FALSE(Rig().FileAt("NEW1").has_value());
  // A rename whose source is missing must leave the target alone, so a host may not clear the
  // target's name first.
  EXPECT_EQ(Host().Rename(folder, "NONE", "LIST"), PathRefusal::NotFound);
  EXPECT_EQ(Rig().FileAt("LIST"), "list 1");
  if (Rig().PutLink("LINK", "TARGET")) {
    EXPECT_EQ(Host().Rename(folder, "NEW2", "LINK"), PathRefusal::None);
    EXPECT_EQ(Rig().FileAt("LINK"), "list 2");
    EXPECT_EQ(Rig().FileAt("TARGET"), "elsewhere") << "never followed";
    // The name now holds the renamed file itself; the link is gone and its target untouched.
    EXPECT_EQ(Host().Inspect(folder, "LINK").kind, PathKind::File);
  }
  EXPECT_EQ(Host().Remove(folder, "LIST"), PathRefusal::None);
  EXPECT_FALSE(Rig().FileAt("LIST").has_value());
  // The second removal finds the name free and must say so, not report success.
  EXPECT_EQ(Host().Remove(folder, "LIST"), PathRefusal::NotFound);
  Host().Close(folder);
}

}  // namespace
