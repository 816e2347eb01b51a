// Everything the host provides, handed to the program once at start.
#pragma once

#include "host/file_host.h"
#include "host/keyboard.h"
#include "host/path_file_host.h"
#include "host/process_host.h"
#include "host/screen_view.h"
#include "host/standard_streams.h"

struct Host {
  FileHost& files;
  StandardStreams& streams;
  ScreenView& screen;
  Keyboard& keyboard;
  ProcessHost& process;
  PathFileHost& paths;  // the command-line modes' files, by system path
};
