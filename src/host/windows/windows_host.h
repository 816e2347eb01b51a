// The real host on Windows: this process, its console, its files.
#pragma once

#include "host/host.h"
#include "host/windows/console_input.h"
#include "host/windows/console_keyboard.h"
#include "host/windows/console_screen_buffer.h"
#include "host/windows/console_screen_view.h"
#include "host/windows/windows_file_host.h"
#include "host/windows/windows_path_file_host.h"
#include "host/windows/windows_process_host.h"
#include "host/windows/windows_standard_streams.h"

// Builds the parts of a console host in dependency order and hands them out together as a Host.
// Members take references to one another, so their declaration order decides what exists when each
// is built.
class WindowsHost {
 public:
  // The resize callback reaches screen_, which is built after keyboard_, so it must not run before
  // construction ends.
  WindowsHost()
      : keyboard_(input_, [this] { screen_.WindowResized(); }),
        files_({}, &keyboard_),
        screen_(screenBuffer_),
        process_(input_, files_, screen_) {}
  Host host() {
    return Host{files_, streams_, screen_, keyboard_, process_, paths_};
  }

 private:
  QuietCriticalErrors quiet_;
  SystemConsoleInput input_;
  // Before the files, whose keyboard device reads its type-ahead.
  ConsoleKeyboard keyboard_;
  WindowsFileHost files_;
  WindowsStandardStreams streams_;
  SystemConsoleScreenBuffer screenBuffer_;
  ConsoleScreenView screen_;
  WindowsProcessHost process_;
  WindowsPathFileHost paths_;
};
