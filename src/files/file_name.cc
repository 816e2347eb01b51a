#include "files/file_name.h"

#include <algorithm>
#include <string_view>

#include "base/ascii_text.h"
#include "base/run_time_error.h"

namespace {

// Bytes below the blank and these eleven never appear in a file name; a colon
// only as the second character, where the drive has taken it away already.
bool IsRefused(char c) {
  constexpr std::string_view Refused = "\"+,:;<=>[]|";
  return static_cast<unsigned char>(c) < 0x20 ||
         Refused.find(c) != std::string_view::npos;
}

// Wildcards stand only in directories, which the system searches with them.
bool IsWildcard(char c) { return c == '*' || c == '?'; }

// Whether `part` is 1 to `longest` characters that stand in a name part as
// they are: what the normalisation keeps unchanged.
bool IsNormalNamePart(std::string_view part, std::size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (char c : part) {
    if (IsRefused(c) || IsWildcard(c) || IsPathSeparator(c) || c == '.' ||
        UpperCaseAscii(c) != c) {
      return false;
    }
  }
  return true;
}

// The full name as it grows, one character of the name at a time, with the
// state of the component being built.
class FullName {
 public:
  // `start` is what comes before the components ("C:", "C:\GAMES\", or
  // nothing in the network form); the first `root` characters are the part
  // no ".." removes.
  FullName(ByteString start, std::size_t root)
      : text_(std::move(start)), root_(root), componentStart_(text_.size()) {}

  void Take(char c) {
    if (refused_) return;
    if (IsPathSeparator(c)) {
      if (EndComponent()) Append(c);  // a separator stays as written
      componentStart_ = text_.size();
    } else if (c == '.') {
      TakeFullStop();
    } else {
      TakeCharacter(UpperCaseAscii(c));
    }
  }

  // The full name, or nullopt for a name that breaks a rule.
  std::optional<ByteString> Finish() {
    if (refused_) return std::nullopt;
    EndComponent();
    // Wildcards are passed on to the system in directories only.
    std::size_t last = text_.find_last_of("\\/");
    last = last == ByteString::npos ? 0 : last + 1;
    if (std::any_of(text_.begin() + static_cast<std::ptrdiff_t>(last),
                    text_.end(), IsWildcard)) {
      Refuse();
    }
    if (refused_) return std::nullopt;
    return text_;
  }

 private:
  std::string_view Component() const {
    return std::string_view(text_).substr(componentStart_);
  }

  // Every rule broken ends the name: the first refusal is the answer.
  void Refuse() { refused_ = true; }

  void Append(char c) {
    if (text_.size() >= MaxFullNameLength) return Refuse();
    text_.push_back(c);
  }

  void TakeFullStop() {
    std::string_view component = Component();
    // "." and ".." are built up as they come.
    if (component.empty() || component == ".") {
      Append('.');
      return;
    }
    // "...", or a second full stop, also one after the full stop put in
    // before a ninth name-part character.
    if (component == ".." || inExtension_) return Refuse();
    inExtension_ = true;
    Append('.');
  }

  void TakeCharacter(char c) {
    if (IsRefused(c)) return Refuse();
    std::string_view component = Component();
    // A component that begins with a full stop is "." or "..", nothing else.
    if (!component.empty() && component.front() == '.') return Refuse();
    if (c == ' ' && component.empty()) return Refuse();
    if (!inExtension_) {
      if (nameLength_ < 8) {
        ++nameLength_;
        Append(c);
        return;
      }
      // The ninth character of a name part starts the extension.
      inExtension_ = true;
      Append('.');
    }
    // A fourth extension character and any after it are dropped.
    if (extensionLength_ < 3) {
      ++extensionLength_;
      Append(c);
    }
  }

  // Ends the component being built; false when it went away. "." goes with
  // the separator that ends it; ".." goes with that separator and the
  // component before it (one of the inserted directory too), never the root.
  bool EndComponent() {
    std::string_view component = Component();
    bool kept = component != "." && component != "..";
    if (!kept) {
      bool up = component == "..";
      text_.resize(componentStart_);
      if (up) DropComponentBefore();
    }
    nameLength_ = extensionLength_ = 0;
    inExtension_ = false;
    return kept;
  }

  // Removes the component that ends just before componentStart_, with the
  // separator after it.
  void DropComponentBefore() {
    if (componentStart_ <= root_) return Refuse();  // above the root
    std::size_t start = componentStart_ - 1;
    while (start > root_ && !IsPathSeparator(text_[start - 1])) --start;
    text_.resize(start);
    componentStart_ = start;
  }

  ByteString text_;
  std::size_t root_;
  std::size_t componentStart_;
  int nameLength_ = 0;
  int extensionLength_ = 0;
  bool inExtension_ = false;
  bool refused_ = false;
};

bool IsNetworkForm(std::string_view name) {
  return name.size() >= 2 && name[0] == name[1] && IsPathSeparator(name[0]);
}

}  // namespace

NormalisedName TryNormaliseFileName(
    const ByteString& name, const std::optional<ByteString>& currentDirectory) {
  std::string_view rest = name;
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\0')) {
    rest.remove_suffix(1);
  }

  ByteString start;
  std::size_t root = 2;  // the two separators of the network form
  if (!IsNetworkForm(rest)) {
    if (rest.size() >= 2 && rest[1] == ':') {
      if (UpperCaseAscii(rest[0]) != OnlyDrive) {
        return {{}, Err::DeviceUnavailable};
      }
      rest.remove_prefix(2);
    }
    start = {OnlyDrive, ':'};
    if (rest.empty() || !IsPathSeparator(rest.front())) {
      if (!currentDirectory) return {{}, Err::DeviceUnavailable};
      start += '\\';
      if (!currentDirectory->empty()) start += *currentDirectory + '\\';
    }
    root = 3;  // "C:\"
  }

  FullName full(std::move(start), root);
  for (char c : rest) full.Take(c);
  std::optional<ByteString> finished = full.Finish();
  if (!finished) return {{}, Err::BadFileName};
  return {std::move(*finished), 0};
}

ByteString NormaliseFileName(
    const ByteString& name, const std::optional<ByteString>& currentDirectory) {
  NormalisedName normalised = TryNormaliseFileName(name, currentDirectory);
  if (normalised.refusal != 0) RaiseRunTimeError(normalised.refusal);
  return std::move(normalised.fullName);
}

bool IsNormalFileName(std::string_view component) {
  // A blank at the end goes with the blanks that end every name.
  if (component.empty() || component.front() == ' ' ||
      component.back() == ' ') {
    return false;
  }
  const std::size_t dot = component.find('.');
  if (dot == std::string_view::npos) return IsNormalNamePart(component, 8);
  return IsNormalNamePart(component.substr(0, dot), 8) &&
         IsNormalNamePart(component.substr(dot + 1), 3);
}
