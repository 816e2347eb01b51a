#include "extract/process_end.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "console/console_output.h"
#include "console/line_input.h"
#include "base/message_table.h"
#include "base/run_time_error.h"
#include "files/file_table.h"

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
// after it has begun. Returns the exit code.
int EndProcess(Ending ending, int exitCode) {
  if (!CloseEveryFile()) {
    ending = Ending::Failure;
    exitCode = 255;
  }
  if (ending != Ending::Normal && KeyPromptShown()) KeyPrompt();
  RestoreConsole();
  return exitCode;
}

// The break end: the cursor already stands after the typed text.
int ReportBreak() {
  host->keyboard.EmptyTypeAhead();
  Write(TextOf(NamedText::Break));
  return EndProcess(Ending::Break, 0);
}

// A start-up failure, before the console is started: `text` (if any)
// straight to standard output. It is a failure: exit code 255, also for
// the cases that would otherwise report success with 0.
int EndBeforeTheRun(std::string_view text) {
  if (!text.empty()) host->streams.WriteOutput(text);
  return 255;
}

// The system must be 2.10 or later. Older than 2.0: nothing is written;
// from 2.0 to below 2.10: the R6004 start-up failure.
std::optional<ByteString> SystemVersionRefusal() {
  SystemVersion version = host->process.Version();
  if (version.major < 2) return ByteString();
  if (version.major == 2 && version.minor < 10) {
    ByteString report = "\r\n";
    report += TextOf(NamedText::RunTimeErrorPrefix);
    report += TextOf(NamedText::R6004);
    return report;
  }
  return std::nullopt;
}

}  // namespace

int RunProcess(Host& h, const std::function<void()>& body) {
  host = &h;
  if (std::optional<ByteString> refusal = SystemVersionRefusal()) {
    return EndBeforeTheRun(*refusal);
  }
  // The set-up failure is written alone, with no line end around it.
  if (!h.process.SetUp()) {
    return EndBeforeTheRun(TextOf(NamedText::RunTimeInitialization));
  }
  StartConsole(h.streams, h.screen);
  StartLineInput(h.keyboard, h.streams);
  StartFiles(h.files);
  try {
    body();
    return EndProcess(Ending::Normal, 0);
  } catch (const RunTimeError& error) {
    WriteReport(error);
  } catch (const BreakRequested&) {
    return ReportBreak();
  } catch (const std::bad_alloc&) {
    // Memory the standard library could not get is reported like the
    // program's own lack of memory, rather than ending without a word.
    WriteReport(RunTimeError{Err::OutOfMemory, CallSiteId(CallSite::Here())});
  }
  return EndProcess(Ending::Failure, 255);
}
