// The command line: `wadextract [--help | --version] [WAD-FILE
// [RESOURCE-DATA-FILE [EXTENSION]]]`. With no argument the tool asks all
// three questions; each name given answers its own question. Or
// `wadextract --list WAD-FILE [LIST-FILE]`: the resource data file of every
// lump, made from the WAD's own directory, without a question.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "host/command_argument.h"
#include "host/process_host.h"

struct CommandLine {
  enum class Action { Run, Help, Version, List, UsageError };
  Action action = Action::Run;
  // Run: the answers given, in the order of the questions (0 to 3).
  std::vector<ByteString> answers;
  // UsageError: what is wrong, for the one line on standard error.
  std::string problem;
  // List: the WAD file's path and, when given, the list file's (1 or 2),
  // the system's own paths as the arguments gave them (UTF-8).
  std::vector<ByteString> paths;
};

// Options count only before the first name; "--" ends them and a lone "-"
// is a name. A name may hold no byte below 32 and at most 255 characters.
// --list takes no other option; its names are paths, taken as they are.
CommandLine ParseCommandLine(const std::vector<CommandArgument>& arguments);

// Whether the arguments ask for a command-line mode (--list), found without
// taking any memory, so that a set-up failure before the command line can
// be read is still reported as that mode reports its failures.
bool AsksForCommandMode(int argc, const char* const* argv);

// What --help and --version write, each line ended as the system ends
// them; the help's last line says where the system's manual is.
std::string HelpText(const SystemHelp& host);
std::string VersionText(const SystemHelp& host);
// What a usage error writes, LF-ended.
std::string UsageErrorText(const std::string& problem);
// What goes to standard error when `what` (the help, the version) could not
// be written to standard output.
std::string UnwrittenOutputText(std::string_view what);
