// The characters typed at the console, as the keyboard device reads them:
// from the same type-ahead as the keys of the prompts, so that keys typed
// before the device is read are not lost.
#pragma once

#include <cstddef>
#include <optional>

class TypedCharacters {
 public:
  virtual ~TypedCharacters() = default;
  // Waits for a character typed and gives up to `count` of those waiting as
  // code page 437 bytes (special keys give none); the rest stay for the
  // next read or key. nullopt when there is no console input.
  virtual std::optional<std::size_t> ReadCharacters(char* data,
                                                    std::size_t count) = 0;
};
