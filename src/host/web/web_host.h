// The host of the program in a web page: the page's screen, keys and
// streams, and files in the module's memory file system (drive C: and the
// command-line modes' paths alike, its working directory the drive).
#pragma once

#include "host/host.h"
#include "host/posix_files/posix_file_host.h"
#include "host/posix_files/posix_path_file_host.h"
#include "host/web/page_keyboard.h"
#include "host/web/page_process_host.h"
#include "host/web/page_screen_view.h"
#include "host/web/page_standard_streams.h"

class WebHost {
 public:
  WebHost() : files_(".", {}, &keyboard_), process_(screen_) {}
  Host host() {
    return Host{files_, streams_, screen_, keyboard_, process_, paths_};
  }

 private:
  PageStandardStreams streams_;
  PageScreenView screen_;
  // Before the files, whose keyboard device reads its type-ahead.
  PageKeyboard keyboard_;
  PosixFileHost files_;
  PageProcessHost process_;
  PosixPathFileHost paths_;
};
