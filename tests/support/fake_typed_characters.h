// The characters typed at the console, as a test gives them to a file
// host's keyboard device: without a console there are none to read.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "host/common/typed_characters.h"

class FakeTypedCharacters : public TypedCharacters {
 public:
  bool console = true;  // there is console input at all
  std::string typed;    // what waits, taken from the front

  std::optional<std::size_t> ReadCharacters(char* data,
                                            std::size_t count) override {
    if (!console) return std::nullopt;
    const std::size_t n = std::min(count, typed.size());
    typed.copy(data, n);
    typed.erase(0, n);
    return n;
  }
};
