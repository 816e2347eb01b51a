// Standard input and output: a stream is the console when GetConsoleMode
// takes its handle; redirected bytes go through ReadFile and WriteFile.
#pragma once

#include "host/standard_streams.h"

class WindowsStandardStreams : public StandardStreams {
 public:
  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  int ReadInputByte() override;
  // On the console, processed output sounds byte 7.
  bool WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  std::optional<HostFileIdentity> OutputIdentity() override;
};
