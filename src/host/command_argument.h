// An argument of the command line, as the host hands it over: in the PC
// character set, or the reason it has no such spelling.
#pragma once

#include "base/byte_string.h"

struct CommandArgument {
  enum class Fault {
    None,           // `text` is the argument
    NotText,        // its bytes are no text of the system's encoding
    NoPcCharacter,  // it holds a character the PC character set lacks
  };
  ByteString text;  // one byte per PC character
  Fault fault = Fault::None;
  bool operator==(const CommandArgument&) const = default;
};
