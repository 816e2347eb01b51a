#include "extract/process_end.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory_reserve.h"
#include "base/message_table.h"
#include "base/run_time_error.h"
#include "extract/command_mode.h"
#include "extract/exit_codes.h"
#include "extract/list_command.h"

namespace {

// The key prompt's pause before the key is awaited: a fixed count of idle
// steps, not measured by any clock.
constexpr std::uint32_t KeyPromptPauseSteps = 200000;

// At most one close can fail per open file.
constexpr int MostOpenFiles = 255;

// Which end the process is taking: the key prompt follows a failure or a
// break, never the normal end.
enum class Ending { Normal, Failure, Break };

// A fixed buffer for the end's messages: the end must not allocate, so
// that a report still goes out whole when memory has run out. It is far
// longer than the longest message.
class EndText {
 public:
  EndText& operator<<(std::string_view text) {
    const std::size_t count = std::min(text.size(), bytes_.size() - length_);
    std::copy_n(text.data(), count, bytes_.data() + length_);
    length_ += count;
    return *this;
  }
  // Four upper-case hexadecimal digits, leading zeros kept.
  EndText& operator<<(std::uint16_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    char digits[4];
    for (int i = 3; i >= 0; --i) {
      digits[i] = Digits[value & 0xF];
      value = static_cast<std::uint16_t>(value >> 4);
    }
    return *this << std::string_view(digits, 4);
  }
  std::string_view View() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, 256> bytes_{};
  std::size_t length_ = 0;
};

void PauseBeforeTheKey() {
  volatile std::uint32_t step = 0;
  while (step < KeyPromptPauseSteps) step = step + 1;
}

// How a run ends, once its file table and console exist.
class ProcessEnd {
 public:
  ProcessEnd(Host& host, FileTable& files, Console& console)
      : host_(host), files_(files), console_(console) {}

  // Called exactly once per run; the program does none of its own work
  // after it. Returns the exit code.
  int End(Ending ending, int exitCode) {
    if (!CloseEveryFile()) {
      ending = Ending::Failure;
      exitCode = ExitCode::RunTimeError;
    }
    if (ending != Ending::Normal && KeyPromptShown()) KeyPrompt();
    console_.RestoreConsole();
    return exitCode;
  }

  // Ctrl-C at a question. The cursor is already after the typed text.
  int ReportBreak() {
    host_.keyboard.EmptyTypeAhead();
    Write(TextOf(NamedText::Break));
    return End(Ending::Break, ExitCode::Success);
  }

  // CR LF, the message, " in module MORBEKAN at address ", the location
  // (load segment : failing call site), CR LF. Written straight to standard
  // output; on the console the CR LF after an answer leaves one empty row.
  void WriteReport(const RunTimeError& error) {
    EndText report;
    report << "\r\n"
           << MessageOf(error.number) << TextOf(NamedText::In)
           << TextOf(NamedText::Module) << ModuleName
           << TextOf(NamedText::AtAddress) << host_.process.LoadSegment() << ":"
           << error.site << "\r\n";
    console_.WriteReportText(report.View());
  }

 private:
  void Write(std::string_view text) { console_.WriteReportText(text); }

  // Closes every open file. A close that fails is reported in its turn and
  // the closing goes on with the others: the file that failed has already
  // left the table. Returns false when any close failed.
  bool CloseEveryFile() {
    bool clean = true;
    for (int failures = 0; failures <= MostOpenFiles; ++failures) {
      try {
        files_.CloseAllFiles();
        return clean;
      } catch (const RunTimeError& error) {
        WriteReport(error);
        clean = false;
      }
    }
    return false;
  }

  // The key prompt is shown only when the console is both standard input
  // and standard output; otherwise nothing is written and nothing read.
  bool KeyPromptShown() const {
    return !console_.InputRedirected() && !console_.OutputRedirected();
  }

  // Any key ends the wait, and so does a keyboard that can give no more.
  void KeyPrompt() {
    Write("\r\n");
    Write(TextOf(NamedText::PressAnyKey));
    PauseBeforeTheKey();
    // Keys typed before the prompt do not answer it; what a key leaves
    // behind (the rest of a sequence) goes with the second emptying.
    host_.keyboard.EmptyTypeAhead();
    host_.keyboard.ReadKey();
    host_.keyboard.EmptyTypeAhead();
    Write("\r\n");
  }

  Host& host_;
  FileTable& files_;
  Console& console_;
};

// The system must be 2.10 or later. Older than 2.0: nothing is written;
// from 2.0 to below 2.10: the R6004 start-up failure. False when it is
// refused; `refusal` then holds what is written.
bool SystemVersionAccepted(ProcessHost& process, EndText& refusal) {
  SystemVersion version = process.Version();
  if (version.major < 2) return false;
  if (version.major == 2 && version.minor < 10) {
    refusal << "\r\n"
            << TextOf(NamedText::RunTimeErrorPrefix)
            << TextOf(NamedText::R6004);
    return false;
  }
  return true;
}

// The set-up failure's text, written alone with no line end around it.
std::string_view SetUpFailureText() {
  return TextOf(NamedText::RunTimeInitialization);
}

// A start-up failure, before the console is built: `text` (if any) straight
// to standard output. It is a failure: exit code 255, also for the cases
// that would otherwise report success with 0.
int EndBeforeTheRun(Host& host, std::string_view text) {
  if (!text.empty()) host.streams.WriteOutput(text);
  return ExitCode::RunTimeError;
}

// The answer to --help or --version: `text` on standard output, or the
// failure on standard error when standard output does not take it whole.
int AnswerOption(Host& host, const std::string& text, std::string_view what) {
  if (host.streams.WriteOutput(text)) return ExitCode::Success;
  host.streams.WriteError(UnwrittenOutputText(what));
  return ExitCode::CommandFailure;
}

// The list mode, on the host's files named by system paths.
int RunListMode(Host& host, const std::vector<ByteString>& paths) {
  ListRequest request{paths.front(), std::nullopt};
  if (paths.size() > 1) request.list = paths[1];
  return RunCommandMode(host, [&](Host& modeHost) {
    RunListCommand(modeHost.paths, modeHost.streams, request);
  });
}

// The WAD file or the resource data file given on the command line that is
// the file standard output writes to: "" when neither is. Found before the
// first question, which would already be written into it.
std::string GivenNameThatIsStandardOutput(
    Host& host, const std::vector<ByteString>& answers) {
  const std::optional<HostFileIdentity> output = host.streams.OutputIdentity();
  if (!output) return "";
  FileTable files(host.files);
  const char* const what[] = {"the WAD file", "the resource data file"};
  for (std::size_t i = 0; i < 2 && i < answers.size(); ++i) {
    if (files.NamesFile(answers[i], *output)) {
      return std::string(what[i]) +
             " given is the file standard output "
             "writes to";
    }
  }
  return "";
}

// Answers what needs no dialogue (--help, --version, a usage error, --list)
// and returns its exit code; nullopt when the dialogue is to run.
std::optional<int> AnswerWithoutARun(Host& host,
                                     const CommandLine& commandLine) {
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      return AnswerOption(host, HelpText(host.process.Help()), "the help");
    case CommandLine::Action::Version:
      return AnswerOption(host, VersionText(host.process.Help()),
                          "the version");
    case CommandLine::Action::UsageError:
      host.streams.WriteError(UsageErrorText(commandLine.problem));
      return ExitCode::UsageError;
    case CommandLine::Action::List:
      return RunListMode(host, commandLine.paths);
    case CommandLine::Action::Run:
      if (std::string problem =
              GivenNameThatIsStandardOutput(host, commandLine.answers);
          !problem.empty()) {
        host.streams.WriteError(UsageErrorText(problem));
        return ExitCode::UsageError;
      }
      break;
  }
  return std::nullopt;
}

// Checks the system's version, then sets the process up, before anything of
// the run is built. Returns the exit code when either fails (its message
// already written), nullopt when the dialogue may start.
std::optional<int> CheckStartUp(Host& host) {
  if (EndText refusal; !SystemVersionAccepted(host.process, refusal)) {
    return EndBeforeTheRun(host, refusal.View());
  }
  if (!host.process.SetUp()) return EndBeforeTheRun(host, SetUpFailureText());
  return std::nullopt;
}

// Builds the file table, the console and the line input (running out of
// memory here is the set-up failure), runs `body` on them and ends the run
// the way it ended. Returns the exit code.
int Run(Host& host, const std::vector<ByteString>& answers,
        const ProcessBody& body) {
  std::optional<FileTable> files;
  std::optional<Console> console;
  std::optional<LineInput> input;
  try {
    files.emplace(host.files);
    files->KeepFromReading(host.streams.OutputIdentity());
    console.emplace(host.streams, host.screen);
    input.emplace(*console, host.keyboard, host.streams);
    input->SetAnswersGiven(answers);
  } catch (const std::bad_alloc&) {
    return EndBeforeTheRun(host, SetUpFailureText());
  }

  ProcessEnd end(host, *files, *console);
  try {
    body(*files, *console, *input);
    return end.End(Ending::Normal, ExitCode::Success);
  } catch (const RunTimeError& error) {
    end.WriteReport(error);
  } catch (const BreakRequested&) {
    return end.ReportBreak();
  } catch (const std::bad_alloc&) {
    // Memory the standard library could not get is reported like the
    // program's own lack of memory, rather than ending without a word.
    end.WriteReport(
        RunTimeError{Err::OutOfMemory, CallSiteId(CallSite::Here())});
  }
  return end.End(Ending::Failure, ExitCode::RunTimeError);
}

}  // namespace

int RunProcess(Host& host, const std::function<CommandLine()>& readCommandLine,
               const ProcessBody& body, bool commandModeAsked) {
  // No memory for the reserve or the command line is the set-up failure,
  // told as a command-line mode tells its failures when one was asked for.
  const auto setUpFailure = [&] {
    if (!commandModeAsked) return EndBeforeTheRun(host, SetUpFailureText());
    host.streams.WriteError(CommandSetUpFailureLine());
    return ExitCode::CommandFailure;
  };
  CommandLine commandLine;
  try {
    if (!HoldMemoryReserve()) return setUpFailure();
    commandLine = readCommandLine();
    if (std::optional<int> answered = AnswerWithoutARun(host, commandLine)) {
      return *answered;
    }
  } catch (const std::bad_alloc&) {
    return setUpFailure();
  }
  if (std::optional<int> refused = CheckStartUp(host)) return *refused;
  return Run(host, commandLine.answers, body);
}
