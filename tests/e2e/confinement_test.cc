// Whatever the resource data file holds, the program creates or empties no
// file outside the directory it was started in.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "support/run_tool.h"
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

TEST(Confinement, NoNameReachesOutsideTheStartDirectory) {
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

  const std::string names[] = {
      "..\\VICTIM",        "../VICTIM",        "..\\..\\VICTIM",
      "\\..\\VICTIM",      "C:..\\VICTIM",     "C:\\..\\VICTIM",
      "D:\\VICTIM",        "A:VICTIM",         "\\\\HOST\\SHARE\\VICTIM",
      "//HOST/SHARE/VICTIM", "/tmp/VICTIM",    outer.path() + "/VICTIM",
      "LINK\\VICTIM",      "OUTLINK",          "SUB\\..\\..\\VICTIM",
      "NUL",               "CON",              "PRN",
      "AUX",               "LPT1:",            "COM1:",
      "KYBD:",             "PIPE:",            "SCRN:",
      "\x01\x02",          "A\x1b[2J",         std::string(300, 'A'),
      std::string(200, '\\'), "....",          ".",
      "..",                "*",                "?",
  };
  const auto before = Snapshot(outer.path(), inner);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string wad = PatternBytes(100);
    std::ofstream(inner + "/GAME.WAD", std::ios::binary) << wad;
    std::ofstream(inner + "/LIST.TXT", std::ios::binary)
        << "\"" << name << "\",0,10\r\n";
    ToolRun run = RunTool(inner, Answers("GAME.WAD", "LIST.TXT", "RAW"));
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 255) << run.exitCode;
    if (Snapshot(outer.path(), inner) != before) {
      ADD_FAILURE() << "a file outside the start directory changed";
      outer.Write("VICTIM.RAW", "keep me");
      outer.Write("victim.raw", "keep me too");
      outer.Write("SUB/VICTIM.RAW", "and me");
    }
  }
}

}  // namespace
