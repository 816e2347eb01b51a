// Names opened one at a time below a folder held open (the top), never
// outside it, whatever links stand on the way or are swapped in meanwhile.
//
// Each name is opened relative to its folder's handle, so no other folder
// is looked up on the way, and the file opened is then proven to be that
// folder's own entry: the folder, listed afresh, shows a plain entry (no
// reparse point) at the name with the same file index, on the same volume.
// A folder has one parent, so an entry found so is inside; a link swapped
// in before the open or after it shows as the link, or as another file
// index. Only where a file's link cannot be told from its target (Wine
// lists a Unix link to a file as the file it leads to) the handle's final
// path must also be its folder's followed by the name. A link is followed
// only where the caller allows it, and only when what it reached is proven
// inside: its final path is walked again from the top, name by name under
// the same proof, to a file of the same identity.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/windows/win32_file_calls.h"

// A folder held open below the top (or the top itself), with its volume and
// its final path as proven by the walk that reached it.
struct ConfinedFolder {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::uint32_t volumeSerial = 0;
  std::uint64_t fileIndex = 0;
  std::wstring finalPath;  // in the \\?\ form
};

enum class LinkRule { Refuse, FollowInside };

struct ConfinedOpen {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;  // the system's refusal
  bool leadsOutside = false;    // a link not followed, or one leading out
  std::wstring finalPath;       // as proven, for a folder walked on from
  std::optional<Win32FileInformation> info;  // of the file opened
};

// "Z:\DIR" -> "\\?\Z:\DIR", "\\SERVER\SHARE" -> "\\?\UNC\SERVER\SHARE";
// without a backslash at the end.
std::wstring LongForm(std::wstring path);

// `path` made absolute as the system does it (the current drive and folder,
// "..", either slash), at any length; nothing when the system refuses it.
std::optional<std::wstring> FullPathName(const std::wstring& path);

class ConfinedNames {
 public:
  // `top` stays open and owned by the caller while this object is used.
  // With `shareDelete` what it opens may be renamed or deleted by others
  // while open (folders walked through never are, on Windows).
  ConfinedNames(Win32FileCalls& calls, const ConfinedFolder& top,
                bool shareDelete = false)
      : calls_(calls), top_(top), shareDelete_(shareDelete) {}

  // The existing entry `name` of `folder` (the top or a folder this object
  // opened), with `access` and NtCreateFile's `options`. `name` is one
  // component: no separator, not "." or "..".
  ConfinedOpen OpenChild(const ConfinedFolder& folder, const std::wstring& name,
                         DWORD access, DWORD options, LinkRule links);
  // The same for a folder to walk on from.
  ConfinedOpen OpenChildFolder(const ConfinedFolder& folder,
                               const std::wstring& name, LinkRule links,
                               ConfinedFolder& opened);

  // Whether the file of `handle` is the top or lies below it, proven by a
  // walk from the top; its proven final path goes into `finalPath`.
  bool Inside(HANDLE handle, std::wstring* finalPath = nullptr);

 private:
  bool IsTop(const std::wstring& path);
  bool FinalPathIs(HANDLE handle, const std::wstring& path);
  bool NameLeadsTo(const ConfinedFolder& folder, const std::wstring& name,
                   DWORD access, const Win32FileInformation& file,
                   const std::wstring& path);

  Win32FileCalls& calls_;
  const ConfinedFolder& top_;
  bool shareDelete_;
};

// Access that lets a folder be walked on from and listed.
constexpr DWORD FolderWalkAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

// Whether a folder's entry is a link: a reparse point that names another
// file (a symbolic link, a junction, a mounted folder; Wine's Unix link to
// a folder). Other reparse points are the file itself, served by a filter.
bool IsLinkEntry(const Win32Entry& entry);

// Whether `name` may be opened as one component.
bool IsOneComponent(const std::wstring& name);
