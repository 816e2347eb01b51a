// Standard input and output of this process.
#pragma once

#include "host/standard_streams.h"

class PosixStandardStreams : public StandardStreams {
 public:
  // A standard stream closed at start stays closed: its number is held by a
  // descriptor of the null device that refuses what the stream would do,
  // so no terminal or file opened later takes the number and receives the
  // console's bytes. Built before anything else of the host opens.
  PosixStandardStreams();
  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  int ReadInputByte() override;
  bool WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  std::optional<HostFileIdentity> OutputIdentity() override;
};
