// Standard input and output of this process.
#pragma once

#include "host/standard_streams.h"

// Reads and writes descriptors 0 to 2 unbuffered, retrying calls a signal interrupts.
class LinuxStandardStreams : public StandardStreams {
 public:
  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  int ReadInputByte() override;
  void WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  // False can still leave the first bytes written.
  bool WriteOutputWhole(std::string_view bytes) override;
};
