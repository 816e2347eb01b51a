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
constexpr const char* UnpackSynopsis = "wadextract --unpack WAD-FILE [FOLDER]";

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

// The command-line modes, which ask nothing and take paths for names.
enum class Mode { Dialogue, List, Unpack };

Mode ModeOfOption(std::string_view given) {
  if (given == "--list") return Mode::List;
  if (given == "--unpack") return Mode::Unpack;
  return Mode::Dialogue;
}

std::string OptionOf(Mode mode) {
  return mode == Mode::List ? "--list" : "--unpack";
}

// The mode whose option stands among the options after `from`: --help and
// --version answer at once, but not beside a mode.
Mode ModeAmongOptions(const std::vector<CommandArgument>& arguments,
                      const CommandArgument* from) {
  for (const CommandArgument* a = from + 1;
       a != arguments.data() + arguments.size(); ++a) {
    if (a->given == "--" || a->given.size() < 2 || a->given[0] != '-') break;
    if (Mode mode = ModeOfOption(a->given); mode != Mode::Dialogue) return mode;
  }
  return Mode::Dialogue;
}

// --unpack's names: WAD-FILE, and FOLDER given or made from WAD-FILE's name.
CommandLine UnpackCommand(CommandLine line, std::string_view separators) {
  if (line.paths.empty()) {
    return UsageError("--unpack needs the name of a WAD file");
  }
  for (const ByteString& path : line.paths) {
    if (path.find_first_not_of(' ') == ByteString::npos) {
      return UsageError("--unpack takes no empty name");
    }
  }
  if (line.paths.size() == 1) {
    ByteString folder = DefaultUnpackFolder(line.paths[0], separators);
    if (folder.empty()) {
      return UsageError(
          "--unpack needs FOLDER: \"" +
          ShowOutsideText(line.paths[0], ShownForm::Utf8Text) +
          "\" has no extension to drop for the folder's name");
    }
    line.paths.push_back(std::move(folder));
  }
  line.action = CommandLine::Action::Unpack;
  return line;
}

}  // namespace

ByteString DefaultUnpackFolder(std::string_view wadPath,
                               std::string_view separators) {
  const std::size_t lastSeparator = wadPath.find_last_of(separators);
  const std::string_view leaf = lastSeparator == std::string_view::npos
                                    ? wadPath
                                    : wadPath.substr(lastSeparator + 1);
  const std::size_t dot = leaf.rfind('.');
  // A full stop at the start marks a hidden file on POSIX, not an
  // extension; "." and ".." are folders.
  if (dot == std::string_view::npos || leaf.find_first_not_of('.') >= dot) {
    return "";
  }
  return ByteString(leaf.substr(0, dot));
}

CommandLine ParseCommandLine(const std::vector<CommandArgument>& arguments,
                             std::string_view separators) {
  CommandLine line;
  bool options = true;
  Mode mode = Mode::Dialogue;
  for (const CommandArgument& argument : arguments) {
    const ByteString& given = argument.given;
    if (options && given.size() > 1 && given[0] == '-') {
      if (given == "--") {
        options = false;
        continue;
      }
      if (mode != Mode::Dialogue) {
        return UsageError(OptionOf(mode) + " takes no other option");
      }
      if (Mode option = ModeOfOption(given); option != Mode::Dialogue) {
        mode = option;
        continue;
      }
      if (given == "--help" || given == "--version") {
        if (Mode beside = ModeAmongOptions(arguments, &argument);
            beside != Mode::Dialogue) {
          return UsageError(OptionOf(beside) + " takes no other option");
        }
        CommandLine answered;
        answered.action = given == "--help" ? CommandLine::Action::Help
                                            : CommandLine::Action::Version;
        return answered;
      }
      return UsageError("unknown option " + Shown(argument));
    }
    options = false;
    if (mode != Mode::Dialogue) {
      if (line.paths.size() == MostListNames) {
        return UsageError(OptionOf(mode) + " takes at most two names (\"" +
                          Shown(argument) + "\" is a third)");
      }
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
  if (mode == Mode::Unpack) return UnpackCommand(std::move(line), separators);
  if (mode == Mode::List) {
    if (line.paths.empty()) {
      return UsageError("--list needs the name of a WAD file");
    }
    line.action = CommandLine::Action::List;
  }
  return line;
}

bool AsksForCommandMode(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--" || argument.size() < 2 || argument[0] != '-') break;
    if (ModeOfOption(argument) != Mode::Dialogue) return true;
  }
  return false;
}

namespace {

// The help with LF line ends, up to the line about the manual. --unpack
// comes first: it is what someone with a WAD wants.
std::string HelpLines() {
  return std::string("usage: ") + UnpackSynopsis + "\n       " +
         ListSynopsis + "\n       " + Synopsis +
         "\n"
         "\n"
         "  --unpack   write every lump of WAD-FILE, raw, into FOLDER/NAME.LMP, "
         "the\n"
         "             list of them into FOLDER/LUMPS.LST and the names "
         "changed into\n"
         "             FOLDER/NOTES.TXT; FOLDER is made, and by default it is "
         "the\n"
         "             WAD's file name without its extension:\n"
         "               wadextract --unpack freedoom2.wad\n"
         "  --list     write the resource data file of every lump of "
         "WAD-FILE, made\n"
         "             from the WAD's own directory, into LIST-FILE (or to "
         "standard\n"
         "             output); both are the system's own paths, and "
         "LIST-FILE is\n"
         "             replaced whole. Edit it to choose lumps, then extract "
         "with it:\n"
         "               wadextract --list GAME.WAD GAME.LST\n"
         "               wadextract GAME.WAD GAME.LST LMP\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "Without --unpack or --list the tool asks three questions: the WAD "
         "file,\n"
         "the resource data file (the name, offset and size of every "
         "resource)\n"
         "and the extension of the output files; a name given on the command\n"
         "line answers its question. Each resource is written into a file "
         "named\n"
         "after it, a full stop and the extension. The questions take PC file\n"
         "names: at most 8 characters, a full stop and 3; --unpack and --list\n"
         "take the system's own paths.\n"
         "\n"
         "Exit codes: 0 done (or ended by Ctrl-C at a question), 255 a "
         "run-time\n"
         "error, 2 a usage error, 1 a failure of --unpack or --list.\n";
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
         ListSynopsis + ", or " + UnpackSynopsis + "\n";
}

std::string UnwrittenOutputText(std::string_view what) {
  return "wadextract: " + std::string(what) +
         " could not be written to standard output\n";
}
