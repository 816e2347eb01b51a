// Standard input and output as the console sees them.
#pragma once

#include <string_view>

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  // Whether handle 0 / handle 1 is the console (a terminal).
  virtual bool InputIsConsole() = 0;
  virtual bool OutputIsConsole() = 0;
  // One byte of standard input, 0..255, or -1 at its end.
  virtual int ReadInputByte() = 0;
  // Writes the bytes to standard output in one system write, unbuffered; a
  // refused write is ignored.
  virtual void WriteOutput(std::string_view bytes) = 0;
  // The same to standard error (only a usage error and the list mode's
  // lines go there).
  virtual void WriteError(std::string_view bytes) = 0;
  // Writes the bytes to standard output whole, in as many system writes as
  // it takes; false when the system refuses one (a full disk, a closed
  // pipe), after which some of the bytes may have gone out.
  virtual bool WriteOutputWhole(std::string_view bytes) = 0;
};
