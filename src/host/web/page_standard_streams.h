// Standard input, output and error of a run in the page. The page says
// where each is: the console (the screen; output shown beside it), a file
// it gave or keeps, or closed. On the console the bell is the page's short
// beep.
#pragma once

#include <optional>

#include "host/standard_streams.h"

class PageStandardStreams : public StandardStreams {
 public:
  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  int ReadInputByte() override;
  bool WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  // A file of standard output is kept by the page, apart from drive C:: it
  // has an identity of its own, which no file of the drive has, so no
  // input is ever refused as being it.
  std::optional<HostFileIdentity> OutputIdentity() override;
};
