// Standard input, output and error of a run in the page. The page says
// where each is: the console (the screen; output shown beside it), a file
// it gave or keeps, or closed. On the console the bell is the page's short
// beep.
#pragma once

#include "host/standard_streams.h"

class PageStandardStreams : public StandardStreams {
 public:
  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  int ReadInputByte() override;
  bool WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
};
