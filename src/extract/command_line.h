// The command line: `wadextract [--help | --version] [WAD-FILE
// [RESOURCE-DATA-FILE [EXTENSION]]]`. With no argument the tool asks all
// three questions; each name given answers its own question.
#pragma once

#include <string>
#include <vector>

#include "base/byte_string.h"
#include "host/command_argument.h"
#include "host/process_host.h"

struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  // Run: the answers given, in the order of the questions (0 to 3).
  std::vector<ByteString> answers;
  // UsageError: what is wrong, for the one line on standard error.
  std::string problem;
};

// Options count only before the first name; "--" ends them and a lone "-"
// is a name. A name may hold no byte below 32 and at most 255 characters.
CommandLine ParseCommandLine(const std::vector<CommandArgument>& arguments);

// What --help and --version write, each line ended as the system ends
// them; the help's last line says where the system's manual is.
std::string HelpText(const SystemHelp& system);
std::string VersionText(const SystemHelp& system);
// What a usage error writes, LF-ended.
std::string UsageErrorText(const std::string& problem);
