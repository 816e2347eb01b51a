// Prints the screen of a real session as a user sees it: the tool runs on a
// pseudo-terminal in a copy of the demo folder, the three answers are typed,
// and the rows are read back through a terminal emulator.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: capture_session DEMO-DIR\n");
    return 2;
  }
  TempDir dir;
  std::string copy =
      "cp '" + std::string(argv[1]) + "'/DEMO.* '" + dir.path() + "'";
  if (std::system(copy.c_str()) != 0) return 1;
  PtyOptions options;
  options.rows = 25;
  options.columns = 80;
  PtyScreen screen(dir.path(), options);
  const char* answers[] = {"DEMO.WAD", "DEMO.LST", "RAW"};
  const char* prompts[] = {
      "WAD file to extract from:", "resource data file:", "output files:"};
  for (int i = 0; i < 3; ++i) {
    if (!screen.WaitForText(prompts[i])) return 1;
    screen.Type(std::string(answers[i]) + "\r");
  }
  int code = screen.WaitExit(10000);
  int last = 25;
  while (last > 1 && screen.Row(last).empty()) --last;
  for (int row = 1; row <= last; ++row) {
    std::printf("%s\n", screen.Row(row).c_str());
  }
  return code == 0 ? 0 : 1;
}
