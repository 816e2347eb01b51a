#include "files/process_end.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <source_location>
#include <string_view>

#include "console/console_output.h"
#include "console/line_input.h"
#include "files/file_table.h"
#include "files/message_table.h"
#include "files/run_time_error.h"

namespace {

Host* host = nullptr;

// Which end the process is taking: the key prompt follows a failure or a
// break, never the normal end.
enum class Ending { Normal, Failure, Break };

// The key prompt's pause before the key is awaited: a fixed count of idle
// steps, not measured by any clock.
constexpr std::uint32_t KeyPromptPauseSteps = 200000;

// At most one close can fail per open file.
constexpr int MostOpenFiles = 255;

void Write(std::string_view text) { WriteReportText(ByteString(text)); }

// Four upper-case hexadecimal digits, leading zeros kept.
ByteString Hex4(std::uint16_t value) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  ByteString text(4, '0');
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = Digits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

// CR LF, the message, " in module MORBEKAN at address ", the location
// (load segment : failing call site), CR LF. Written straight to standard
// output; on the console the CR LF after an answer leaves one empty row.
void WriteReport(const RunTimeError& error) {
  ByteString report = "\r\n";
  report += MessageOf(error.number);
  report += TextOf(NamedText::In);
  report += TextOf(NamedText::Module);
  report += ModuleName;
  report += TextOf(NamedText::AtAddress);
  report += Hex4(host->process.LoadSegment());
  report += ':';
  report += Hex4(error.site);
  report += "\r\n";
  WriteReportText(report);
}

// Closes every open file. A close that fails is reported in its turn and
// the closing goes on with the others: the file that failed has already
// left the table. Returns false when any close failed.
bool CloseEveryFile() {
  bool clean = true;
  for (int failures = 0; failures <= MostOpenFiles; ++failures) {
    try {
      CloseAllFiles();
      return clean;
    } catch (const RunTimeError& error) {
      WriteReport(error);
      clean = false;
    }
  }
  return false;
}

// The key prompt is shown only when the console is both standard input and
// standard output; otherwise nothing is written and nothing read.
bool KeyPromptShown() { return !InputRedirected() && !OutputRedirected(); }

void PauseBeforeTheKey() {
  volatile std::uint32_t step = 0;
  while (step < KeyPromptPauseSteps) step = step + 1;
}

void KeyPrompt() {
  Write("\r\n");
  Write(TextOf(NamedText::PressAnyKey));
  PauseBeforeTheKey();
  // Keys typed before the prompt do not answer it; what a key leaves behind
  // (the rest of a sequence) goes with the second emptying.
  host->keyboard.EmptyTypeAhead();
  host->keyboard.ReadKey();
  host->keyboard.EmptyTypeAhead();
  Write("\r\n");
}

// The end every run takes, once; nothing of the program's own work runs
// after it has begun.
[[noreturn]] void Finish(Ending ending, int exitCode) {
  if (!CloseEveryFile()) {
    ending = Ending::Failure;
    exitCode = 255;
  }
  if (ending != Ending::Normal && KeyPromptShown()) KeyPrompt();
  RestoreConsole();
  host->process.Exit(exitCode);
  std::abort();  // Exit does not come back
}

// Ends before the console is started, having written `text` (if any)
// straight to standard output. A start-up failure is a failure: exit code
// 255, also for the cases that would otherwise report success with 0.
[[noreturn]] void EndBeforeTheRun(std::string_view text) {
  if (!text.empty()) host->streams.WriteOutput(text);
  host->process.Exit(255);
  std::abort();  // Exit does not come back
}

// The system must be 2.10 or later. Older than 2.0: nothing is written;
// from 2.0 to below 2.10: the R6004 start-up failure.
void CheckSystemVersion() {
  SystemVersion version = host->process.Version();
  if (version.major < 2) EndBeforeTheRun({});
  if (version.major == 2 && version.minor < 10) {
    ByteString report = "\r\n";
    report += TextOf(NamedText::RunTimeErrorPrefix);
    report += TextOf(NamedText::R6004);
    EndBeforeTheRun(report);
  }
}

}  // namespace

void RunProcess(Host& h, void (*body)()) {
  host = &h;
  CheckSystemVersion();
  // The set-up failure is written alone, with no line end around it.
  if (!h.process.SetUp()) EndBeforeTheRun(TextOf(NamedText::RunTimeInitialization));
  StartConsole(h.streams, h.screen);
  StartLineInput(h.keyboard, h.streams);
  StartFiles(h.files);
  try {
    body();
    EndProcess(0);
  } catch (const RunTimeError& error) {
    WriteReport(error);
  } catch (const std::bad_alloc&) {
    // Memory the standard library could not get is reported like the
    // program's own lack of memory, rather than ending without a word.
    WriteReport(RunTimeError{Err::OutOfMemory,
                             CallSiteId(std::source_location::current())});
  }
  Finish(Ending::Failure, 255);
}

void EndProcess(int exitCode) { Finish(Ending::Normal, exitCode); }

void ReportBreak() {
  host->keyboard.EmptyTypeAhead();
  Write(TextOf(NamedText::Break));
  Finish(Ending::Break, 0);
}
