// The real host: this process, its terminal, its files.
#pragma once

#include "host/host.h"
#include "host/posix/posix_process_host.h"
#include "host/posix/posix_standard_streams.h"
#include "host/posix/terminal.h"
#include "host/posix/terminal_keyboard.h"
#include "host/posix/terminal_screen_view.h"
#include "host/posix_files/posix_file_host.h"
#include "host/posix_files/posix_path_file_host.h"

class PosixHost {
 public:
  PosixHost()
      : screen_(terminal_),
        keyboard_(terminal_, [this] { screen_.Flush(); }),
        files_(".", {}, &keyboard_),
        process_(terminal_, screen_, streams_) {}
  Terminal& terminal() { return terminal_; }
  Host host() {
    return Host{files_, streams_, screen_, keyboard_, process_, paths_};
  }

 private:
  // First: it holds the numbers of standard streams closed at start.
  PosixStandardStreams streams_;
  Terminal terminal_;
  TerminalScreenView screen_;
  // Before the files, whose keyboard device reads its type-ahead.
  TerminalKeyboard keyboard_;
  PosixFileHost files_;
  PosixProcessHost process_;
  PosixPathFileHost paths_;
};
