// Whatever the resource data file holds, the program creates or empties no
// file outside the directory it was started in: with the system's confined
// open, and with the walk that stands in for it where the system answers
// that it has none (ENOSYS, kernels before 5.6) or refuses it (EPERM, a
// system-call filter), both shown by strace making the call fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "support/run_tool.h"
#include "support/strace.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every file below `root` with its contents.
std::map<std::string, std::string> Snapshot(const std::string& root,
                                            const std::string& skip) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    if (path.rfind(skip, 0) == 0) continue;
    if (entry.is_regular_file()) {
      std::ifstream in(path, std::ios::binary);
      files[path] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      files[path] = "<dir>";
    }
  }
  return files;
}

// How the system answers the confined open: as it does, or failing.
struct SystemAnswer {
  const char* name;
  const char* injectedError;  // nullptr: as the system does
};

void PrintTo(const SystemAnswer& answer, std::ostream* out) {
  *out << answer.name;
}

class Confinement : public ::testing::TestWithParam<SystemAnswer> {};

TEST_P(Confinement, NoNameReachesOutsideTheStartDirectory) {
  std::vector<std::string> wrapper;
  if (GetParam().injectedError != nullptr) {
    if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
    wrapper = StraceInjecting("openat2", GetParam().injectedError);
  }
  TempDir outer;
  outer.Write("VICTIM.RAW", "keep me");
  outer.Write("victim.raw", "keep me too");
  mkdir(outer.Path("SUB").c_str(), 0755);
  outer.Write("SUB/VICTIM.RAW", "and me");
  const std::string inner = outer.Path("START");
  mkdir(inner.c_str(), 0755);
  // A link that leads out of the start directory.
  symlink(outer.Path("SUB").c_str(), (inner + "/LINK").c_str());
  symlink(outer.Path("VICTIM.RAW").c_str(), (inner + "/OUTLINK.RAW").c_str());
  symlink("../SUB", (inner + "/RELLINK").c_str());
  symlink("../VICTIM.RAW", (inner + "/UPLINK.RAW").c_str());

  const std::string names[] = {
      "..\\VICTIM",
      "../VICTIM",
      "..\\..\\VICTIM",
      "\\..\\VICTIM",
      "C:..\\VICTIM",
      "C:\\..\\VICTIM",
      "D:\\VICTIM",
      "A:VICTIM",
      "\\\\HOST\\SHARE\\VICTIM",
      "//HOST/SHARE/VICTIM",
      "/tmp/VICTIM",
      outer.path() + "/VICTIM",
      "LINK\\VICTIM",
      "LINK\\NEW",
      "OUTLINK",
      "RELLINK\\VICTIM",
      "RELLINK\\NEW",
      "UPLINK",
      "SUB\\..\\..\\VICTIM",
      "NUL",
      "CON",
      "PRN",
      "AUX",
      "LPT1:",
      "COM1:",
      "KYBD:",
      "PIPE:",
      "SCRN:",
      "\x01\x02",
      "A\x1b[2J",
      std::string(300, 'A'),
      std::string(200, '\\'),
      "....",
      ".",
      "..",
      "*",
      "?",
  };
  const auto before = Snapshot(outer.path(), inner);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string wad = PatternBytes(100);
    std::ofstream(inner + "/GAME.WAD", std::ios::binary) << wad;
    std::ofstream(inner + "/LIST.TXT", std::ios::binary)
        << "\"" << name << "\",0,10\r\n";
    ToolRun run =
        RunTool(inner, Answers("GAME.WAD", "LIST.TXT", "RAW"), {}, wrapper);
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 255)
        << run.exitCode << " signal " << run.signal << "\n"
        << run.output << "\n"
        << run.error;
    if (Snapshot(outer.path(), inner) != before) {
      ADD_FAILURE() << "a file outside the start directory changed";
      outer.Write("VICTIM.RAW", "keep me");
      outer.Write("victim.raw", "keep me too");
      outer.Write("SUB/VICTIM.RAW", "and me");
    }
  }
}

// Links that stay inside lead where they point, whichever open is used.
TEST_P(Confinement, LinksInsideTheStartDirectoryAreFollowed) {
  std::vector<std::string> wrapper;
  if (GetParam().injectedError != nullptr) {
    if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
    wrapper = StraceInjecting("openat2", GetParam().injectedError);
  }
  TempDir dir;
  mkdir(dir.Path("SUB").c_str(), 0755);
  symlink("SUB", dir.Path("INLINK").c_str());
  symlink("../OLD.RAW", dir.Path("SUB/UP.RAW").c_str());
  dir.Write("OLD.RAW", "old contents");
  const std::string wad = PatternBytes(100);
  dir.Write("GAME.WAD", wad);
  dir.Write("LIST.TXT", "INLINK\\NEW,0,10\r\nSUB\\UP,10,5\r\n");
  ToolRun run =
      RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"), {}, wrapper);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir.Read("SUB/NEW.RAW"), wad.substr(0, 10));
  EXPECT_EQ(dir.Read("OLD.RAW"), wad.substr(10, 5));
}

INSTANTIATE_TEST_SUITE_P(
    OpenAt2, Confinement,
    ::testing::Values(SystemAnswer{"AsTheSystemAnswers", nullptr},
                      SystemAnswer{"Missing", "ENOSYS"},
                      SystemAnswer{"Filtered", "EPERM"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
