// Any name either is refused (64, 68) or becomes a full name that keeps the
// rules: at most 129 characters, a drive or the network form, no "." or ".."
// components, components of at most 8 + 3 characters with one full stop,
// no a-z; and normalising a full name again gives it back (less blanks at
// its end, which an extension may keep when what followed them was dropped).
// A name IsNormalFileName calls normal normalises as itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/run_time_error.h"
#include "files/file_name.h"

namespace {

const std::optional<ByteString> CurrentDirectory = ByteString("GAMES");

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckComponent(const std::string& c) {
  Check(c != "." && c != "..");
  std::size_t dot = c.find('.');
  if (dot == std::string::npos) {
    Check(c.size() <= 8);
    return;
  }
  Check(dot >= 1 && dot <= 8);
  Check(c.find('.', dot + 1) == std::string::npos);
  Check(c.size() - dot - 1 <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  ByteString name(reinterpret_cast<const char*>(data), size);
  const bool normal = IsNormalFileName(name);
  ByteString full;
  try {
    full = NormaliseFileName(name, CurrentDirectory);
  } catch (const RunTimeError& error) {
    Check(!normal);
    Check(error.number == 64 || error.number == 68);
    return 0;
  }
  if (normal) Check(full == "C:\\GAMES\\" + name);
  Check(full.size() <= MaxFullNameLength);
  bool network = full.size() >= 2 && IsSeparator(full[0]) && full[0] == full[1];
  Check(network || (full.size() >= 3 && full[0] == 'C' && full[1] == ':' &&
                    IsSeparator(full[2])));
  for (char c : full) Check(!(c >= 'a' && c <= 'z'));
  std::string component;
  for (std::size_t i = network ? 2 : 3; i <= full.size(); ++i) {
    if (i == full.size() || IsSeparator(full[i])) {
      CheckComponent(component);
      component.clear();
    } else {
      component.push_back(full[i]);
    }
  }
  if (!network) {
    ByteString again;
    try {
      again = NormaliseFileName(full, CurrentDirectory);
    } catch (const RunTimeError&) {
      std::abort();
    }
    while (!full.empty() && full.back() == ' ') full.pop_back();
    Check(again == full);
  }
  return 0;
}
