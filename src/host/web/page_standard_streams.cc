#include "host/web/page_standard_streams.h"

#include <cstdint>

#include "host/web/page_calls.h"

namespace {

// Where a stream is, as page_calls.h numbers it.
enum StreamKind { Console = 0, File = 1, Closed = 2, ClosedPipe = 3 };
enum StreamNumber { Input = 0, Output = 1, Error = 2 };

bool WriteTo(int stream, std::string_view bytes) {
  if (bytes.empty()) return wad_page_stream_kind(stream) <= File;
  return wad_page_write(stream, bytes.data(), static_cast<int>(bytes.size())) ==
         1;
}

}  // namespace

std::optional<HostFileIdentity> PageStandardStreams::OutputIdentity() {
  // The memory file system numbers its devices from 1 up.
  constexpr HostFileIdentity PagesOutputFile{~std::uint64_t{0}, 1};
  if (wad_page_stream_kind(Output) != File) return std::nullopt;
  return PagesOutputFile;
}

bool PageStandardStreams::InputIsConsole() {
  return wad_page_stream_kind(Input) == Console;
}

bool PageStandardStreams::OutputIsConsole() {
  return wad_page_stream_kind(Output) == Console;
}

int PageStandardStreams::ReadInputByte() {
  if (wad_page_stream_kind(Input) != File) return -1;
  return wad_page_read_input();
}

bool PageStandardStreams::WriteOutput(std::string_view bytes) {
  if (!OutputIsConsole()) return WriteTo(Output, bytes);
  // The console's own output is drawn on the screen; what comes here is its
  // bell, or a text for a person (the help) that the page shows beside.
  std::size_t bell;
  while ((bell = bytes.find('\a')) != std::string_view::npos) {
    if (bell > 0 && !WriteTo(Output, bytes.substr(0, bell))) return false;
    wad_page_beep();
    bytes.remove_prefix(bell + 1);
  }
  return bytes.empty() || WriteTo(Output, bytes);
}

void PageStandardStreams::WriteError(std::string_view bytes) {
  WriteTo(Error, bytes);
}
