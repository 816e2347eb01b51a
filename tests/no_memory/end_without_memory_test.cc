// The end of a run when no memory is left: this program replaces the global
// operator new, and a case refuses every allocation from the moment its
// failure is met. The report must still go out whole, every file be closed,
// the key prompt be shown, and the exit code be the end's own; and the end
// must not even ask for memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "console/line_input.h"
#include "extract/process_end.h"
#include "files/memory_file_host.h"
#include "support/fake_host.h"
#include "support/refusing_path_file_host.h"

namespace {

bool refusing = false;  // every allocation fails
int askedWhileRefusing = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (refusing) {
    ++askedWhileRefusing;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// From here on nothing can be allocated; undone when the test looks.
void RefuseEveryAllocation() {
  askedWhileRefusing = 0;
  refusing = true;
}

// A display of fixed cells: drawing on it takes no memory.
class FixedGrid : public NullScreenView {
 public:
  FixedGrid() { std::memset(cells_, ' ', sizeof cells_); }
  void PutCells(int row, int column, std::string_view bytes) override {
    std::memcpy(&cells_[row - 1][column - 1], bytes.data(), bytes.size());
  }
  void BlankRows(int first, int last) override {
    for (int row = first; row <= last; ++row) {
      std::memset(cells_[row - 1], ' ', Columns);
    }
  }
  void ScrollTextView() override {
    std::memmove(cells_[0], cells_[1], Columns * (Rows - 2));
    std::memset(cells_[Rows - 2], ' ', Columns);
  }
  // The rows that hold anything, trailing blanks removed, each ended by "|".
  std::string Screen() const {
    std::string all;
    for (const auto& row : cells_) {
      std::string text(row, Columns);
      text.erase(text.find_last_not_of(' ') + 1);
      all += text + "|";
    }
    return all.erase(all.find_last_not_of('|') + 1) + "|";
  }

 private:
  static constexpr int Rows = 25, Columns = 80;
  char cells_[Rows][Columns];
};

// Always a key to give; counts what the key prompt asked.
class CountingKeyboard : public Keyboard {
 public:
  int reads = 0, emptied = 0;
  bool KeyWaiting() override { return true; }
  KeyWait ReadKey() override {
    ++reads;
    return KeyWait{KeyWaitEnd::Key, Key::Char('x')};
  }
  void EmptyTypeAhead() override { ++emptied; }
  void AcceptInterrupts(bool) override {}
};

struct Case {
  const char* name;
  bool onConsole;
  bool closeFails;                      // the first close of the end fails
  std::function<void(FileTable&)> end;  // met with no memory left
  int exitCode;
  // The output: the reports' messages, in order; a break writes *Break*.
  std::vector<std::string> messages;
  bool breaks = false;
  int asked = 0;  // allocations asked for by the case itself
};

// The output as a pattern: on the console the screen's rows, each ended by
// "|".
std::string ReportsOf(const Case& c, bool console) {
  const std::string lineEnd = console ? "\\|" : "\r\n";
  std::string all = c.breaks ? "\\*Break\\*" : "";
  for (const std::string& message : c.messages) {
    all += lineEnd + message +
           " in module MORBEKAN at address 0A3C:[0-9A-F]{4}" + lineEnd;
  }
  if (console) all += "\\|Press any key to return to system\\|";
  return all;
}

TEST(EndWithoutMemory, TheReportIsWrittenWholeAndTheEndAsksForNothing) {
  const std::vector<Case> cases = {
      {"a failure, redirected",
       false,
       false,
       [](FileTable&) { RaiseRunTimeError(Err::DiskFull); },
       255,
       {"Disk full"}},
      {"a failure on the console",
       true,
       false,
       [](FileTable&) { RaiseRunTimeError(Err::FileNotFound); },
       255,
       {"File not found"}},
      {"the run's own allocation refused",
       true,
       false,
       [](FileTable&) { ::operator delete(::operator new(16)); },
       255,
       {"Out of memory"},
       false,
       1},
      {"a close that fails at the end",
       false,
       true,
       [](FileTable&) { RaiseRunTimeError(Err::Overflow); },
       255,
       {"Overflow", "Device I/O error"}},
      {"a normal end whose close fails",
       false,
       true,
       [](FileTable&) {},
       255,
       {"Device I/O error"}},
      {"a break on the console",
       true,
       false,
       [](FileTable&) { throw BreakRequested{}; },
       0,
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileHost files;
    files.Put("C:\\GAMES\\GAME.WAD", "wad");
    files.Put("C:\\GAMES\\LIST.TXT", "A,0,1\r\n");
    files.log.reserve(100);  // its notes of the closes take no memory
    FakeStreams streams;
    streams.inputIsConsole = streams.outputIsConsole = c.onConsole;
    streams.output.reserve(4096);
    FixedGrid screen;
    CountingKeyboard keyboard;
    FakeProcess process;
    RefusingPathFileHost paths;
    Host host{files, streams, screen, keyboard, process, paths};

    const int exitCode = RunProcess(
        host, [] { return CommandLine{}; },
        [&](FileTable& table, Console&, LineInput&) {
          table.OpenForReading("GAME.WAD", 1);
          table.OpenForTextInput("LIST.TXT", 2);
          if (c.closeFails) files.closeError = HostRefusal::IoFailure;
          RefuseEveryAllocation();
          c.end(table);
        });
    refusing = false;

    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(askedWhileRefusing, c.asked) << "the end asked for memory";
    EXPECT_EQ(files.OpenHandles(), 0) << "every file is closed";
    const std::string output = c.onConsole ? screen.Screen() : streams.output;
    EXPECT_TRUE(std::regex_match(output, std::regex(ReportsOf(c, c.onConsole))))
        << output;
    EXPECT_EQ(keyboard.reads, c.onConsole ? 1 : 0);
  }
}

}  // namespace
