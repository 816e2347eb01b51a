// FieldToInt32 alone on typical offset and size texts, as a WAD's resource
// list holds them. Prints the median time per call over several rounds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "listinput/numeric_field.h"

namespace {

// Offsets and sizes of a few thousand resources: increasing offsets up to
// tens of megabytes, sizes from a few bytes to a few hundred kilobytes.
std::vector<std::string> TypicalTexts() {
  std::vector<std::string> texts;
  std::uint32_t state = 12345;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  std::int64_t offset = 12;
  for (int i = 0; i < 4096; ++i) {
    const std::int64_t size = 1 + next() % (1u << (4 + next() % 15));
    texts.push_back(std::to_string(offset));
    texts.push_back(std::to_string(size));
    offset += size;
  }
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  const std::vector<std::string> texts = TypicalTexts();
  const int passes = 200;
  std::vector<double> per_call;
  std::int64_t sink = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < passes; ++p) {
      for (const std::string& text : texts) sink += FieldToInt32(text);
    }
    const auto stop = std::chrono::steady_clock::now();
    per_call.push_back(
        std::chrono::duration<double, std::nano>(stop - start).count() /
        (static_cast<double>(passes) * texts.size()));
  }
  std::sort(per_call.begin(), per_call.end());
  std::printf(
      "FieldToInt32 on %zu offset and size texts: %.1f ns per call "
      "(median of %d rounds; checksum %lld)\n",
      texts.size(), per_call[per_call.size() / 2], rounds,
      static_cast<long long>(sink));
  return 0;
}
