// This process on Windows: the console's control events are taken for the
// whole run, and the console's input gives every key as it is typed (no line
// editing, no echo, Ctrl-C a key) until the end puts its modes back.
#pragma once

#include "host/common/process_constants.h"
#include "host/process_host.h"
#include "host/windows/console_control.h"
#include "host/windows/console_input.h"
#include "host/windows/console_screen_view.h"
#include "host/windows/windows_file_host.h"

// Failing drives and devices report to the caller at once: no dialog ever
// asks to retry. Made first of the host, before any file is touched.
struct QuietCriticalErrors {
  QuietCriticalErrors();
};

class WindowsProcessHost : public ProcessHost {
 public:
  // `makeEvent` makes the events the control handler signals.
  WindowsProcessHost(SystemConsoleInput& input, WindowsFileHost& files,
                     const ConsoleScreenView& screen,
                     EventMaker makeEvent = MakeAutoResetEvent)
      : input_(input), files_(files), screen_(screen), makeEvent_(makeEvent) {}
  ~WindowsProcessHost() override;
  SystemVersion Version() override { return WrittenForVersion; }
  // False also when the control handler's events or the screen's shadow
  // cannot be had.
  bool SetUp() override;
  // A write to a closed pipe is refused on Windows anyway: nothing to do.
  bool SetUpWithoutTerminal() override { return true; }
  std::uint16_t LoadSegment() override { return CodeLoadSegment(); }
  // Text for Notepad; the manual is the texts of the zip.
  SystemHelp Help() override {
    return {"\r\n", "More in README.txt, beside wadextract.exe."};
  }
  // A drive's letter and its colon also end a path's folder part
  // ("C:DOOM2.WAD").
  std::string_view PathSeparators() override { return "\\/:"; }

  // The console's input modes as found.
  void PutConsoleBack();

 private:
  SystemConsoleInput& input_;
  WindowsFileHost& files_;
  const ConsoleScreenView& screen_;
  EventMaker makeEvent_;
  bool modeSaved_ = false;
  unsigned long savedMode_ = 0;  // the console input's mode as found
};
