#include "extract/command_line.h"

#include <algorithm>
#include <string_view>

#include "console/line_editor.h"

#ifndef WADEXTRACT_VERSION
#define WADEXTRACT_VERSION "unknown"
#endif

namespace {

constexpr std::size_t MostNames = 3;

constexpr const char* Synopsis =
    "wadextract [--help | --version] [WAD-FILE [RESOURCE-DATA-FILE "
    "[EXTENSION]]]";

CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::UsageError;
  line.problem = std::move(problem);
  return line;
}

// Why `name` (the n-th name) cannot be an answer, or "" when it can.
std::string ProblemOf(const CommandArgument& argument, std::size_t n) {
  const std::string which = "name " + std::to_string(n + 1);
  switch (argument.fault) {
    case CommandArgument::Fault::NotText:
      return which + " is not UTF-8 text";
    case CommandArgument::Fault::NoPcCharacter:
      return which + " holds a character the PC character set lacks";
    case CommandArgument::Fault::None:
      break;
  }
  const ByteString& text = argument.text;
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 32; })) {
    return which + " holds a control character";
  }
  if (text.size() > MaxAnswerLength) {
    return which + " is longer than " + std::to_string(MaxAnswerLength) +
           " characters";
  }
  return "";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<CommandArgument>& arguments) {
  CommandLine line;
  bool options = true;
  for (const CommandArgument& argument : arguments) {
    const ByteString& text = argument.text;
    if (options && argument.fault == CommandArgument::Fault::None &&
        text.size() > 1 && text[0] == '-') {
      if (text == "--") {
        options = false;
        continue;
      }
      if (text == "--help")
        return CommandLine{CommandLine::Action::Help, {}, {}};
      if (text == "--version") {
        return CommandLine{CommandLine::Action::Version, {}, {}};
      }
      return UsageError("unknown option " + text);
    }
    options = false;
    if (line.answers.size() == MostNames) return UsageError("too many names");
    if (std::string problem = ProblemOf(argument, line.answers.size());
        !problem.empty()) {
      return UsageError(problem);
    }
    line.answers.push_back(text);
  }
  return line;
}

namespace {

// The help with LF line ends, up to the line about the manual.
std::string HelpLines() {
  return std::string("usage: ") + Synopsis +
         "\n"
         "\n"
         "Copies the resources of a WAD file into separate files. The tool "
         "asks\n"
         "three questions: the WAD file, the resource data file (the name, "
         "offset\n"
         "and size of every resource) and the extension of the output files; "
         "a\n"
         "name given on the command line answers its question. Each resource "
         "is\n"
         "written into a file named after it, a full stop and the extension.\n"
         "\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "Exit codes: 0 done (or ended by Ctrl-C at a question), 255 a "
         "run-time\n"
         "error, 2 a usage error.\n";
}

// `text` with each LF as `lineEnd`.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string ended;
  for (char c : text) {
    if (c == '\n') {
      ended += lineEnd;
    } else {
      ended += c;
    }
  }
  return ended;
}

}  // namespace

std::string HelpText(const SystemHelp& system) {
  return WithLineEnds(HelpLines() + std::string(system.manual) + "\n",
                      system.lineEnd);
}

std::string VersionText(const SystemHelp& system) {
  return std::string("wadextract ") + WADEXTRACT_VERSION +
         std::string(system.lineEnd);
}

std::string UsageErrorText(const std::string& problem) {
  return "wadextract: " + problem + "; usage: " + Synopsis + "\n";
}
