// The command-line modes (--list, --unpack): they ask nothing, draw no
// screen and leave the terminal as it is. Each ends in one of two ways: it
// returns after doing all it was asked (exit code 0), or a failure is
// raised as a CommandFailure, which only RunCommandMode catches: its one
// line goes to standard error and the exit code is 1. Files a mode opens
// or makes are closed or removed by their owners as the failure unwinds
// past them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "host/path_file_host.h"

// A failure of a command-line mode: the one line it ends with, LF-ended.
struct CommandFailure {
  std::string line;
};

// "wadextract: NAME: ", how every line about NAME begins.
std::string CommandLineStart(std::string_view name);
// "wadextract: NAME: what\n", NAME shown as the user gave it (only control
// characters and bytes of no UTF-8 character escaped).
std::string CommandLineAbout(std::string_view name, std::string_view what);

[[noreturn]] void RaiseCommandFailure(std::string_view name,
                                      std::string_view what);
// The refusal's fixed text (path_refusal_text.h) under `name`.
[[noreturn]] void RaisePathRefusal(std::string_view name, PathRefusal refusal);

// What a set-up failure writes on standard error in a command-line mode.
std::string_view CommandSetUpFailureLine();

// Runs `mode` with the process set up for a run without a terminal; a
// set-up that fails is its one line and exit code 1, as is a lack of
// memory anywhere in the mode. Returns the exit code.
int RunCommandMode(Host& host, const std::function<void(Host&)>& mode);
