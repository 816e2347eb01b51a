/*
 * Takes a full name apart in two passes: HostNameOf first cuts it at the separators, then spells
 * each component with HostSpelling, since a component is a directory only if another follows it.
 * Drive and form are checked before either pass. A refusal returns at once, so directories may
 * then hold earlier components and counts only when refusal is None.
 */
#include "host/common/host_name.h"

#include "base/ascii_text.h"

namespace {

std::string_view TrimmedBlanks(std::string_view part) {
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  return part;
}

}  // namespace

std::string HostSpelling(std::string_view component) {
  // The first dot divides the parts: "A .B.C " becomes "A.B.C", and ".. " stays ".." because its
  // extension is a dot.
  std::size_t dot = component.find('.');
  std::string spelling(TrimmedBlanks(component.substr(0, dot)));
  std::string_view extension = dot == std::string_view::npos
                                   ? ""
                                   : TrimmedBlanks(component.substr(dot + 1));
  if (!extension.empty()) {
    spelling += '.';
    spelling += extension;
  }
  return spelling;
}

bool IsNullDevice(std::string_view component) {
  return TrimmedBlanks(component.substr(0, component.find('.'))) == "NUL";
}

HostName HostNameOf(const ByteString& fullName) {
  HostName name;
  if (fullName.size() < 2 || fullName[1] != ':') {
    name.refusal = HostRefusal::PathNotFound;
    return name;
  }
  if (fullName[0] != 'C') {
    name.refusal = HostRefusal::UnknownUnit;
    return name;
  }
  std::vector<std::string_view> components;
  std::string_view rest = std::string_view(fullName).substr(2);
  std::size_t start = 0;
  // The end of the name acts as a separator, and its component is kept even when empty, so
  // "C:\SUB\" gives directory SUB and an empty last.
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || IsPathSeparator(rest[i])) {
      std::string_view component = rest.substr(start, i - start);
      if (!component.empty() || i == rest.size())
        components.push_back(component);
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::string_view component = components[i];
    // Never a way out of drive C:, whatever the caller passes: what is
    // refused is the host's spelling, so blanks cut off (".. ") count too.
    std::string spelling = HostSpelling(component);
    const bool directory = i + 1 < components.size();
    if (spelling == "." || spelling == ".." ||
        (directory && spelling.empty())) {
      name.refusal = HostRefusal::FileNotFound;
      return name;
    }
    if (directory) {
      name.directories.push_back(std::move(spelling));
    } else {
      name.last = std::move(spelling);
      // Uses component because spelling has just been moved from.
      name.nullDevice = IsNullDevice(component);
    }
  }
  return name;
}
