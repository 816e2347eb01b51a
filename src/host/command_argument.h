// An argument of the command line, as the host hands it over: in the PC
// character set, or the reason it has no such spelling; and as it was given,
// for a message that shows it.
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
  // The argument as the system gave it, in UTF-8 where it is text (on a
  // host whose arguments are UTF-16, a lone surrogate is written in the
  // three-byte form of its code, which no UTF-8 text holds, so that a
  // message shows it escaped).
  ByteString given;
  bool operator==(const CommandArgument&) const = default;
};
