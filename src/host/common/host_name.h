// How a full name becomes the names a host looks up, the same on every host:
// in PC bytes, which each host then spells in its own encoding (code page
// 437 as UTF-8 or UTF-16).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "host/host_refusal.h"

// A full-name component as the host spells it. As in the system's own
// directory entries, where both parts are padded with blanks, blanks at the
// end of the name part or of the extension are not part of the name, and
// an empty extension means none ("TITLE." is the file TITLE).
std::string HostSpelling(std::string_view component);

// NUL, with any extension, is the null device in every directory.
bool IsNullDevice(std::string_view component);

// A full name taken apart into the host spellings of its components.
struct HostName {
  // PathNotFound for the network form, which names no drive; UnknownUnit for
  // a drive other than C:; FileNotFound for a component that would lead out
  // of drive C: or name nothing.
  HostRefusal refusal = HostRefusal::None;
  std::vector<std::string> directories;  // in order
  std::string last;                      // "" names the directory itself
  bool nullDevice = false;               // the last component is NUL
};

// "C:\SUB\TITLE.RAW" -> directories {"SUB"}, last "TITLE.RAW". Either slash
// separates components; empty ones between separators are skipped.
HostName HostNameOf(const ByteString& fullName);
