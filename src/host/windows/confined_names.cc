#include "host/windows/confined_names.h"

namespace {

// How often a file's entry is listed before its open is kept. Under Wine a
// link to a file lists as that file, and the handle's final path is read
// from the name just after the open; a link swapped in at the open and out
// again before the final path is read is seen only as the file's entry
// changing, when one of these looks meets the link.
constexpr int FileLooks = 8;

// Whether `path` is spelt, case included, as `folder` or under it.
bool SpeltUnder(const std::wstring& path, const std::wstring& folder) {
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == L'\\');
}

std::vector<std::wstring> Components(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::size_t from = 0;
  while (from < path.size()) {
    std::size_t cut = path.find(L'\\', from);
    if (cut == std::wstring::npos) cut = path.size();
    if (cut > from) parts.push_back(path.substr(from, cut - from));
    from = cut + 1;
  }
  return parts;
}

struct Closer {
  Win32FileCalls& calls;
  HANDLE handle;
  ~Closer() {
    if (handle != INVALID_HANDLE_VALUE) calls.Close(handle);
  }
};

}  // namespace

std::wstring LongForm(std::wstring path) {
  if (path.rfind(L"\\\\?\\", 0) != 0) {
    if (path.rfind(L"\\\\", 0) == 0) {
      path = L"\\\\?\\UNC\\" + path.substr(2);
    } else {
      path = L"\\\\?\\" + path;
    }
  }
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) {
    path.pop_back();
  }
  return path;
}

std::optional<std::wstring> FullPathName(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()),
                               buffer.data(), nullptr);
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

// Wine lists a Unix link to a folder as a reparse point with no tag.
bool IsLinkEntry(const Win32Entry& entry) {
  if (!(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  return entry.reparseTag == 0 || IsReparseTagNameSurrogate(entry.reparseTag);
}

bool IsOneComponent(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"\\/") == std::wstring::npos;
}

ConfinedOpen ConfinedNames::OpenChild(const ConfinedFolder& folder,
                                      const std::wstring& name, DWORD access,
                                      DWORD options, LinkRule links) {
  ConfinedOpen result;
  if (!IsOneComponent(name)) {
    result.error = ERROR_INVALID_NAME;
    return result;
  }
  // The entry itself where the system can open one; Wine follows a Unix
  // link all the same, which the proof below finds.
  Win32Opened opened =
      calls_.OpenIn(folder.handle, name, access, FILE_OPEN,
                    options | FILE_OPEN_REPARSE_POINT, shareDelete_);
  if (opened.handle == INVALID_HANDLE_VALUE) {
    result.error = opened.error;
    return result;
  }
  Closer held{calls_, opened.handle};
  const std::optional<Win32FileInformation> info =
      calls_.QuickInformation(opened.handle);
  const bool directory = info && info->directory;
  const Win32Entry entry =
      calls_.EntryIn(folder.handle, name, directory ? 1 : FileLooks);
  if (entry.error != ERROR_SUCCESS) {
    result.error = entry.error;  // gone meanwhile
    return result;
  }
  if (entry.changing) {  // a swap under way
    result.leadsOutside = true;
    return result;
  }
  const std::wstring childPath = folder.finalPath + L'\\' + entry.name;
  // The same file index and the same moment of its last change: the same
  // file, on the folder's volume, without asking the volume.
  if (!IsLinkEntry(entry) && info && info->fileIndex == entry.fileId &&
      info->changeTime == entry.changeTime) {
    bool proven = info->directory || (FinalPathIs(opened.handle, childPath) &&
                                      NameLeadsTo(folder, name, access, *info,
                                                  childPath));
    if (proven && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      result.handle = opened.handle;
      result.info = info;
      result.info->volumeSerial = folder.volumeSerial;
      result.finalPath = childPath;
      held.handle = INVALID_HANDLE_VALUE;
      return result;
    }
  }
  // A reparse point at the name, a link to a file that Wine does not show,
  // or another file swapped in between the open and the listing.
  const bool reparse = entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT;
  if (!reparse && links == LinkRule::Refuse) {
    result.leadsOutside = true;
    return result;
  }
  calls_.Close(opened.handle);
  held.handle = INVALID_HANDLE_VALUE;
  Win32Opened through = calls_.OpenIn(folder.handle, name, access, FILE_OPEN,
                                      options, shareDelete_);
  if (through.handle == INVALID_HANDLE_VALUE) {
    // A link to nothing leads wherever its target would be made.
    result.leadsOutside = through.error == ERROR_FILE_NOT_FOUND ||
                          through.error == ERROR_PATH_NOT_FOUND;
    if (!result.leadsOutside) result.error = through.error;
    return result;
  }
  held.handle = through.handle;
  std::optional<Win32FileInformation> reached =
      calls_.QuickInformation(through.handle);
  // A reparse point that is the file itself, opened through its filter.
  if (reparse && !IsLinkEntry(entry) && reached &&
      reached->fileIndex == entry.fileId &&
      reached->changeTime == entry.changeTime) {
    result.handle = through.handle;
    result.finalPath = childPath;
    result.info = reached;
    result.info->volumeSerial = folder.volumeSerial;
    held.handle = INVALID_HANDLE_VALUE;
    return result;
  }
  if (links == LinkRule::FollowInside && reached &&
      Inside(through.handle, &result.finalPath)) {
    result.handle = through.handle;
    result.info = reached;
    result.info->volumeSerial = top_.volumeSerial;  // found below the top
    held.handle = INVALID_HANDLE_VALUE;
    return result;
  }
  result.leadsOutside = true;
  return result;
}

bool ConfinedNames::FinalPathIs(HANDLE handle, const std::wstring& path) {
  std::optional<std::wstring> final = calls_.FinalPath(handle);
  return final && LongForm(*final) == path;
}

// The name opened once more, for a file: under Wine only the final path
// tells a link to a file from the file, and it is read from the name just
// after the open, so a link swapped in for the open and out again before
// that read must also escape this second open and read.
// With the first open's access: Wine opens a Unix FIFO for reading only by
// waiting for a writer.
bool ConfinedNames::NameLeadsTo(const ConfinedFolder& folder,
                                const std::wstring& name, DWORD access,
                                const Win32FileInformation& file,
                                const std::wstring& path) {
  Win32Opened again =
      calls_.OpenIn(folder.handle, name, access, FILE_OPEN,
                    FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, true);
  if (again.handle == INVALID_HANDLE_VALUE) return false;
  Closer held{calls_, again.handle};
  std::optional<Win32FileInformation> info =
      calls_.QuickInformation(again.handle);
  return info && info->fileIndex == file.fileIndex &&
         info->changeTime == file.changeTime && FinalPathIs(again.handle, path);
}

ConfinedOpen ConfinedNames::OpenChildFolder(const ConfinedFolder& folder,
                                            const std::wstring& name,
                                            LinkRule links,
                                            ConfinedFolder& opened) {
  ConfinedOpen child =
      OpenChild(folder, name, FolderWalkAccess, FILE_DIRECTORY_FILE, links);
  if (child.handle == INVALID_HANDLE_VALUE) return child;
  const std::optional<Win32FileInformation>& info = child.info;
  if (!info) {
    calls_.Close(child.handle);
    child.handle = INVALID_HANDLE_VALUE;
    child.error = ERROR_ACCESS_DENIED;
    return child;
  }
  opened.handle = child.handle;
  opened.volumeSerial = info->volumeSerial;  // the folder's own, as proven
  opened.fileIndex = info->fileIndex;
  opened.finalPath = child.finalPath;
  return child;
}

// The final path tells where to look; only the walk from the top, each name
// proven its folder's own entry, and the identity at its end decide.
bool ConfinedNames::Inside(HANDLE handle, std::wstring* finalPath) {
  std::optional<Win32FileInformation> info = calls_.Information(handle);
  if (!info) return false;
  if (info->volumeSerial == top_.volumeSerial &&
      info->fileIndex == top_.fileIndex) {
    if (finalPath) *finalPath = top_.finalPath;
    return true;
  }
  std::optional<std::wstring> final = calls_.FinalPath(handle);
  if (!final) return false;
  const std::wstring path = LongForm(*final);
  // Where the top lies on the path: spelt as its final path, else the
  // ancestor that is the top by identity (another spelling of the volume,
  // another case in a case-sensitive folder).
  std::size_t cut = std::wstring::npos;
  if (SpeltUnder(path, top_.finalPath)) {
    cut = top_.finalPath.size();
  } else {
    // Past "\\?\" lie the volume's name and the folders.
    for (std::size_t at = path.rfind(L'\\'); at != std::wstring::npos && at > 4;
         at = path.rfind(L'\\', at - 1)) {
      if (IsTop(path.substr(0, at) + L'\\')) {
        cut = at;
        break;
      }
    }
  }
  if (cut == std::wstring::npos) return false;
  const std::vector<std::wstring> names = Components(path.substr(cut));
  if (names.empty()) return false;
  ConfinedFolder folder = top_;
  folder.handle = top_.handle;
  std::vector<HANDLE> walked;
  bool inside = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i + 1 < names.size()) {
      ConfinedFolder next;
      ConfinedOpen step =
          OpenChildFolder(folder, names[i], LinkRule::Refuse, next);
      if (step.handle == INVALID_HANDLE_VALUE) break;
      walked.push_back(step.handle);
      folder = next;
      continue;
    }
    ConfinedOpen last = OpenChild(folder, names[i], FILE_READ_ATTRIBUTES, 0,
                                  LinkRule::Refuse);
    if (last.handle == INVALID_HANDLE_VALUE) break;
    const std::optional<Win32FileInformation>& end = last.info;
    inside = end && end->volumeSerial == info->volumeSerial &&
             end->fileIndex == info->fileIndex &&
             end->changeTime == info->changeTime;
    if (inside && finalPath) *finalPath = last.finalPath;
    calls_.Close(last.handle);
  }
  for (HANDLE h : walked) calls_.Close(h);
  return inside;
}

// The folder at `path` itself, not where a link there leads.
bool ConfinedNames::IsTop(const std::wstring& path) {
  Win32Opened folder =
      calls_.Open(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (folder.handle == INVALID_HANDLE_VALUE) return false;
  std::optional<Win32FileInformation> info = calls_.Information(folder.handle);
  calls_.Close(folder.handle);
  return info && info->directory && info->volumeSerial == top_.volumeSerial &&
         info->fileIndex == top_.fileIndex;
}
