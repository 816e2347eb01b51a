#include "files/process_end.h"

#include <cstdio>
#include <cstdlib>

#include "console/console_output.h"
#include "console/line_input.h"
#include "files/file_table.h"
#include "files/message_table.h"
#include "files/run_time_error.h"

namespace {

Host* host = nullptr;

ByteString Location(std::uint16_t segment, std::uint16_t offset) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
  return text;
}

void WriteReport(const RunTimeError& error) {
  ByteString report = "\r\n";
  report += MessageOf(error.number);
  report += " in module MORBEKAN at address ";
  report += Location(host->process.LoadSegment(), error.site);
  report += "\r\n";
  WriteReportText(report);
}

[[noreturn]] void Exit(int code) {
  RestoreConsole();
  host->process.Exit(code);
  std::abort();  // Exit does not come back
}

}  // namespace

void RunProcess(Host& h, void (*body)()) {
  host = &h;
  StartConsole(h.streams, h.screen);
  StartLineInput(h.keyboard, h.streams);
  StartFiles(h.files);
  try {
    body();
    EndProcess(0);
  } catch (const RunTimeError& error) {
    WriteReport(error);
  }
  for (;;) {
    try {
      CloseAllFiles();
      break;
    } catch (const RunTimeError& error) {
      WriteReport(error);
    }
  }
  Exit(255);
}

void EndProcess(int exitCode) {
  CloseAllFiles();
  Exit(exitCode);
}

void ReportBreak() {
  WriteReportText("*Break*");
  CloseAllFiles();
  Exit(0);
}
