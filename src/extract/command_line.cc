/*
 * Turns the program's arguments into a CommandLine that names an action and carries either answers
 * for the questions or paths for --list, and builds the texts for help, version and errors.
 * ParseCommandLine goes through the arguments once, from left to right, and returns at the first
 * problem, so a later mistake is not reported. Options count only before the first name or "--".
 * AsksForCommandMode and ListAmongOptions look for --list under that same rule, so the three loops
 * have to change together. The texts are only returned as strings, and writing them out is left to
 * the caller.
 */
#include "extract/command_line.h"

#include <algorithm>
#include <string_view>

#include "base/shown_text.h"
#include "console/line_editor.h"
#include "console/line_input.h"

#ifndef WADEXTRACT_VERSION
#define WADEXTRACT_VERSION "unknown"
#endif

namespace {

constexpr std::size_t MostNames = 3;
constexpr std::size_t MostListNames = 2;

constexpr const char* Synopsis =
    "wadextract [--help | --version] [WAD-FILE [RESOURCE-DATA-FILE "
    "[EXTENSION]]]";
constexpr const char* ListSynopsis = "wadextract --list WAD-FILE [LIST-FILE]";

// Starts from a fresh CommandLine, so names gathered before the problem do not travel with the
// error.
CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::UsageError;
  line.problem = std::move(problem);
  return line;
}

// The argument as it was given, safe inside the one line of the message.
std::string Shown(const CommandArgument& argument) {
  return ShowOutsideText(argument.given, ShownForm::Utf8Text);
}

// Why `name` (the n-th name) cannot be an answer, or "" when it can.
std::string ProblemOf(const CommandArgument& argument, std::size_t n) {
  // n counts from 0 and the message from 1: the first name, n = 0, is reported as "name 1".
  const std::string which =
      "name " + std::to_string(n + 1) + " \"" + Shown(argument) + "\"";
  switch (argument.fault) {
    case CommandArgument::Fault::NotText:
      return which + " is not UTF-8 text";
    case CommandArgument::Fault::NoPcCharacter:
      return which + " holds a character the PC character set lacks";
    case CommandArgument::Fault::None:
      break;
  }
  const ByteString& text = argument.text;
  // The cast matters where char is signed: a byte such as 130 would otherwise be negative and pass
  // for a control character. An answer is typed into the line editor byte by byte, so a 13 inside
  // it would act as Enter and cut it short.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 32; })) {
    return which + " holds a control character";
  }
  // A name of 255 bytes still fits the answer line; one of 256 is refused here, before the editor
  // has to turn characters away.
  if (text.size() > MaxAnswerLength) {
    return which + " is longer than " + std::to_string(MaxAnswerLength) +
           " characters";
  }
  return "";
}

// Whether "--list" stands among the options after `from`: --help and
// --version answer at once, but not beside --list.
bool ListAmongOptions(const std::vector<CommandArgument>& arguments,
                      const CommandArgument* from) {
  // Walks by pointer, so `from` must be an element of `arguments` itself and not a copy.
  for (const CommandArgument* a = from + 1;
       a != arguments.data() + arguments.size(); ++a) {
    if (a->given == "--" || a->given.size() < 2 || a->given[0] != '-') break;
    if (a->given == "--list") return true;
  }
  return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<CommandArgument>& arguments) {
  CommandLine line;
  bool options = true;
  bool list = false;
  for (const CommandArgument& argument : arguments) {
    const ByteString& given = argument.given;
    // A lone "-" or an empty argument is too short to be an option and counts as a name.
    if (options && given.size() > 1 && given[0] == '-') {
      if (given == "--") {
        options = false;
        continue;
      }
      // Tested after "--", so "--list -- -x" still takes "-x" as a path, while a second --list is
      // refused.
      if (list) return UsageError("--list takes no other option");
      if (given == "--list") {
        list = true;
        continue;
      }
      if (given == "--help" || given == "--version") {
        // Only later arguments need searching, as a --list before this one was already refused
        // above.
        if (ListAmongOptions(arguments, &argument)) {
          return UsageError("--list takes no other option");
        }
        CommandLine answered;
        answered.action = given == "--help" ? CommandLine::Action::Help
                                            : CommandLine::Action::Version;
        return answered;
      }
      return UsageError("unknown option " + Shown(argument));
    }
    // From the first name on, an argument such as "-x" is a name too.
    options = false;
    if (list) {
      if (line.paths.size() == MostListNames) {
        return UsageError("--list takes at most two names (\"" +
                          Shown(argument) + "\" is a third)");
      }
      // Paths for --list keep the bytes as given and skip ProblemOf, because the limits on typed
      // answers do not apply to them.
      line.paths.push_back(given);
      continue;
    }
    if (line.answers.size() == MostNames) {
      return UsageError("too many names (\"" + Shown(argument) +
                        "\" is a fourth)");
    }
    if (std::string problem = ProblemOf(argument, line.answers.size());
        !problem.empty()) {
      return UsageError(problem);
    }
    line.answers.push_back(argument.text);
  }
  // Only --list needs a name. Without it, no names at all is a valid command line, and line.action
  // keeps its default.
  if (list) {
    if (line.paths.empty()) {
      return UsageError("--list needs the name of a WAD file");
    }
    line.action = CommandLine::Action::List;
  }
  return line;
}

// Works on the raw argv, skipping the program name at index 0. It reports only that --list is
// present, not that the line is valid: "--bogus --list" gives true here and a usage error from
// ParseCommandLine.
bool AsksForCommandMode(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--" || argument.size() < 2 || argument[0] != '-') break;
    if (argument == "--list") return true;
  }
  return false;
}

namespace {

// The help with LF line ends, up to the line about the manual.
std::string HelpLines() {
  return std::string("usage: ") + Synopsis + "\n       " + ListSynopsis +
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
         "The questions take PC file names: at most 8 characters, a full stop\n"
         "and 3.\n"
         "\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "  --list     write the resource data file of every lump of "
         "WAD-FILE, made\n"
         "             from the WAD's own directory, into LIST-FILE (or to "
         "standard\n"
         "             output); both are the system's own paths, and "
         "LIST-FILE is\n"
         "             replaced whole. Then extract with it:\n"
         "               wadextract --list GAME.WAD GAME.LST\n"
         "               wadextract GAME.WAD GAME.LST LMP\n"
         "\n"
         "Exit codes: 0 done (or ended by Ctrl-C at a question), 255 a "
         "run-time\n"
         "error, 2 a usage error, 1 a failure of --list.\n";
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

// The manual line gets its LF before the conversion, so every line of the help, the last included,
// ends in host.lineEnd.
std::string HelpText(const SystemHelp& host) {
  return WithLineEnds(HelpLines() + std::string(host.manual) + "\n",
                      host.lineEnd);
}

std::string VersionText(const SystemHelp& host) {
  return std::string("wadextract ") + WADEXTRACT_VERSION +
         std::string(host.lineEnd);
}

std::string UsageErrorText(const std::string& problem) {
  return "wadextract: " + problem + "; usage: " + Synopsis + ", or " +
         ListSynopsis + "\n";
}

std::string UnwrittenOutputText(std::string_view what) {
  return "wadextract: " + std::string(what) +
         " could not be written to standard output\n";
}
