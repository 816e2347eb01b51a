// The Win32 file calls of one create, counted: N resources of 2 000 bytes
// written as the tool writes them (create, one write, close) into the
// current folder, with a WAD file and a list open as in a run; first into a
// fresh folder, then again over the outputs. Then the cost of one look at a
// folder's identity (open, information, close), what walking up the folders
// of a final path costs per folder.
//
//   create_calls N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "counting_file_calls.h"
#include "files/file_table.h"
#include "host/windows/windows_file_host.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                       since)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s N\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[1]);
  for (const char* name : {"GAME.WAD", "LIST.TXT"}) {
    std::FILE* f = std::fopen(name, "wb");
    std::fputs("data", f);
    std::fclose(f);
  }
  auto system = std::make_unique<CountingFileCalls>(
      std::make_unique<SystemFileCalls>());
  CountingFileCalls& counting = *system;
  WindowsFileHost host(std::wstring(), std::move(system));
  FileTable files(host);
  files.OpenForReading("GAME.WAD", 1);
  files.OpenForTextInput("LIST.TXT", 2);
  const ByteString data(2000, 'x');
  for (const char* round : {"new names", "existing names"}) {
    counting.Reset();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "R%06d.LMP", i);
      files.CreateForWriting(name, 3);
      files.WriteBytes(3, data);
      files.CloseFile(3);
    }
    double seconds = Seconds(start);
    std::printf("%d creates of %s: %.3f ms each; Win32 file calls per create:",
                count, round, seconds * 1000 / count);
    std::size_t total = 0;
    for (int kind = 0; kind < CountingFileCalls::KindCount; ++kind) {
      std::size_t n = counting.counts[kind];
      total += n;
      if (n) {
        std::printf(" %s %.2f,", CountingFileCalls::Names[kind],
                    static_cast<double>(n) / count);
      }
    }
    std::printf(" in all %.2f\n", static_cast<double>(total) / count);
  }
  // One folder looked at by identity, as a walk up a final path does.
  SystemFileCalls calls;
  const std::wstring folder = host.Root() + L"\\";
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    Win32Opened opened = calls.Open(
        folder, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    calls.Information(opened.handle);
    calls.Close(opened.handle);
  }
  std::printf("one folder's identity (open, information, close): %.3f ms\n",
              Seconds(start) * 1000 / count);
  files.CloseAllFiles();
  return 0;
}
