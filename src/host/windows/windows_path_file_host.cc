/*
 * Turns UTF-8 paths into the system's form, opens files and folders through a replaceable set of
 * Win32 calls, and keeps what it opens in a table under small integers. Work inside a folder takes
 * two steps: OpenFolder or OpenParentFolder gives a folder number, then Inspect, CreateNew,
 * OpenExistingForWriting, Rename and Remove act on one leaf name relative to that folder. Numbers
 * stay good until Close or the end of the host, and system errors reach the caller as PathRefusal
 * values.
 */
#include "host/windows/windows_path_file_host.h"

#include "host/windows/win32_refusals.h"
#include "host/windows/windows_text.h"

namespace {

const std::wstring LongPrefix = L"\\\\?\\";
constexpr std::size_t MaxNameLength = 255;  // UTF-16 units in one name
const std::wstring DevicePrefix = L"\\\\.\\";

// A text shorter than the prefix compares unequal, so callers need no length check.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A refusal carries -1, which cannot clash with a number from Add, since those start at 3.
PathOpenResult Refused(PathRefusal refusal) { return {-1, refusal}; }

PathOpenResult Refused(DWORD error) {
  return {-1, PathRefusalOfWin32Error(error)};
}

// A name given to a folder's handle: one component, in UTF-16.
std::optional<std::wstring> LeafOf(const ByteString& leaf) {
  // Both failures give nullopt, which the methods that take a leaf answer with PathRefusal::Other
  // before any system call.
  std::optional<std::wstring> wide = WideOfUtf8(leaf);
  if (!wide || !IsOneComponent(*wide)) return std::nullopt;
  return wide;
}

}  // namespace

WindowsPathFileHost::WindowsPathFileHost()
    : WindowsPathFileHost(std::make_unique<SystemFileCalls>()) {}

WindowsPathFileHost::WindowsPathFileHost(std::unique_ptr<Win32FileCalls> calls)
    : calls_(std::move(calls)) {}

WindowsPathFileHost::~WindowsPathFileHost() {
  // Closes whatever the caller left open. The entry for the devices' folder has no system handle,
  // hence the test.
  for (auto& [number, open] : opens_) {
    if (open.handle != INVALID_HANDLE_VALUE) calls_->Close(open.handle);
  }
}

std::optional<std::wstring> WindowsPathFileHost::SystemPath(
    const ByteString& path) {
  std::optional<std::wstring> wide = WideOfUtf8(path);
  if (!wide || wide->empty()) return std::nullopt;
  // Already the system's own forms: taken as they are.
  if (StartsWith(*wide, LongPrefix) || StartsWith(*wide, DevicePrefix)) {
    return wide;
  }
  std::optional<std::wstring> full = FullPathName(*wide);
  if (!full) return std::nullopt;
  // NUL, CON, COM1: (on older systems also with a folder or an extension).
  if (StartsWith(*full, DevicePrefix)) return full;
  if (StartsWith(*full, L"\\\\"))
    return LongPrefix + L"UNC\\" + full->substr(2);
  return LongPrefix + *full;
}

PathOpenResult WindowsPathFileHost::Add(Open open) {
  // The counter only goes up, so a number kept after Close does not come to mean another file.
  int number = next_++;
  opens_[number] = std::move(open);
  return {number, PathRefusal::None};
}

// The pointer leads into the map: adding other entries leaves it good, closing this one does not.
const WindowsPathFileHost::Open* WindowsPathFileHost::Find(int handle) {
  auto it = opens_.find(handle);
  return it == opens_.end() ? nullptr : &it->second;
}

// Why a path is not there: the system says "not found" for a file named as
// a folder too ("FILE\GAME.WAD"), so the nearest ancestor that exists says
// which it is.
PathRefusal WindowsPathFileHost::WhyNotThere(const std::wstring& path,
                                             DWORD error) {
  // Any other error already says why, so the ancestors are not looked at.
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
    return PathRefusalOfWin32Error(error);
  }
  // For \\?\C:\FILE\GAME.WAD the first ancestor tried is \\?\C:\FILE; if that is a file, the
  // answer is NotAFolder. The lower bound on cut keeps the walk out of the prefix's own
  // backslashes and keeps cut - 1 from wrapping.
  for (std::size_t cut = path.find_last_of(L'\\');
       cut != std::wstring::npos && cut > LongPrefix.size();
       cut = path.find_last_of(L'\\', cut - 1)) {
    Win32Opened up = calls_->Open(path.substr(0, cut), FILE_READ_ATTRIBUTES,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    // An ancestor that cannot be opened, for whatever reason, settles nothing, so the walk goes
    // one level up.
    if (up.handle == INVALID_HANDLE_VALUE) continue;
    std::optional<Win32FileInformation> info =
        calls_->QuickInformation(up.handle);
    calls_->Close(up.handle);
    return info && !info->directory ? PathRefusal::NotAFolder
                                    : PathRefusal::NotFound;
  }
  return PathRefusal::NotFound;
}

ConfinedOpen WindowsPathFileHost::OpenOwnFile(const ConfinedFolder& folder,
                                              const std::wstring& name,
                                              DWORD access) {
  ConfinedNames names(*calls_, folder, true);
  return names.OpenChild(folder, name, access, FILE_NON_DIRECTORY_FILE,
                         LinkRule::Refuse);
}

PathOpenResult WindowsPathFileHost::OpenForReading(const ByteString& path) {
  std::optional<std::wstring> where = SystemPath(path);
  if (!where) return Refused(PathRefusal::NotFound);
  // A device is never opened: a pipe's server or a port would be met.
  if (StartsWith(*where, DevicePrefix)) return Refused(PathRefusal::NotAFile);
  // Backup semantics let a folder open too, so that it is told apart from a
  // file that may not be read.
  Win32Opened opened = calls_->Open(*where, GENERIC_READ, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS);
  if (opened.handle == INVALID_HANDLE_VALUE) {
    return Refused(WhyNotThere(*where, opened.error));
  }
  std::optional<Win32FileInformation> info =
      calls_->QuickInformation(opened.handle);
  PathRefusal refusal = PathRefusal::None;
  // The folder test cannot be left to the type, because a folder's handle is of type
  // FILE_TYPE_DISK too. Without information the type alone decides.
  if (info && info->directory) {
    refusal = PathRefusal::IsAFolder;
  } else if (calls_->Type(opened.handle) != FILE_TYPE_DISK) {
    refusal = PathRefusal::NotAFile;
  }
  if (refusal != PathRefusal::None) {
    calls_->Close(opened.handle);
    return Refused(refusal);
  }
  Open open;
  open.handle = opened.handle;
  return Add(open);
}

PathOpenResult WindowsPathFileHost::OpenFolderAt(const std::wstring& path) {
  // With a backslash after it, a volume's root is its root folder, not the
  // volume itself.
  Win32Opened opened = calls_->Open(path + L'\\', FolderWalkAccess,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  // WhyNotThere begins by cutting off the last component, so a "\." is added for it to cut:
  // \\?\C:\A.WAD\. leads it to \\?\C:\A.WAD itself.
  if (opened.handle == INVALID_HANDLE_VALUE) {
    // The folder's own name is the first that WhyNotThere looks at.
    PathRefusal refusal = WhyNotThere(path + L"\\.", opened.error);
    // WhyNotThere translates these two errors directly, without a look at the ancestors, so the
    // more exact answer is set here.
    if (opened.error == ERROR_DIRECTORY || opened.error == ERROR_INVALID_NAME) {
      refusal = PathRefusal::NotAFolder;  // a file, named as a folder
    }
    return Refused(refusal);
  }
  std::optional<Win32FileInformation> info = calls_->Information(opened.handle);
  // Information is required, not just wished for: the volume serial and file index stored below
  // identify the folder, so a folder without them is refused.
  if (!info || !info->directory) {
    calls_->Close(opened.handle);
    return Refused(PathRefusal::NotAFolder);
  }
  std::optional<std::wstring> final = calls_->FinalPath(opened.handle);
  Open open;
  open.handle = opened.handle;
  open.isFolder = true;
  // This is the same handle as open.handle, not a duplicate. It is closed once, through the table
  // entry, and the ConfinedFolder is of no use after that.
  open.folder.handle = opened.handle;
  open.folder.volumeSerial = info->volumeSerial;
  open.folder.fileIndex = info->fileIndex;
  // If the system gives no final path, the path that was asked for takes its place.
  open.folder.finalPath = LongForm(final ? *final : path);
  return Add(std::move(open));
}

PathOpenResult WindowsPathFileHost::OpenFolder(const ByteString& path,
                                               bool make) {
  std::optional<std::wstring> where = SystemPath(path);
  if (!where) return Refused(PathRefusal::NotFound);
  if (StartsWith(*where, DevicePrefix)) return Refused(PathRefusal::NotAFolder);
  std::wstring folder = *where;
  while (folder.size() > LongPrefix.size() && IsSeparator(folder.back())) {
    folder.pop_back();
  }
  const std::size_t cut = folder.find_last_of(L'\\');
  if (make && cut != std::wstring::npos && cut > LongPrefix.size()) {
    // Made in its parent's handle: only the last component is made.
    Win32Opened parent =
        calls_->Open(folder.substr(0, cut) + L'\\', FolderWalkAccess,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (parent.handle == INVALID_HANDLE_VALUE) {
      return Refused(WhyNotThere(folder.substr(0, cut), parent.error));
    }
    Win32Opened made =
        calls_->OpenIn(parent.handle, folder.substr(cut + 1), FolderWalkAccess,
                       FILE_CREATE, FILE_DIRECTORY_FILE, false);
    calls_->Close(parent.handle);
    // The new handle is not kept, because OpenFolderAt opens the folder again and collects its
    // identity. A name that already exists is no failure here; if it belongs to a file,
    // OpenFolderAt refuses it.
    if (made.handle != INVALID_HANDLE_VALUE) {
      calls_->Close(made.handle);
    } else if (made.error != ERROR_ALREADY_EXISTS &&
               made.error != ERROR_FILE_EXISTS) {
      return Refused(made.error);
    }
  }
  return OpenFolderAt(folder);
}

PathOpenResult WindowsPathFileHost::OpenParentFolder(const ByteString& path,
                                                     ByteString& leaf) {
  // Cleared first, so that a refusal before the path is split leaves no old name with the caller.
  // A refusal from OpenFolderAt comes later and leaves the leaf filled in.
  leaf.clear();
  std::optional<std::wstring> given = WideOfUtf8(path);
  // Such a path has no file name at its end, as in "OUT\" or "C:".
  if (!given || given->empty() || IsSeparator(given->back()) ||
      given->back() == L':') {
    return Refused(PathRefusal::IsAFolder);
  }
  // The name is taken from the path as given, because SystemPath resolves "." and "..": "A\.."
  // would come back as an ordinary folder name. The colon counts as a cut so that "C:.." is caught
  // too.
  const std::size_t last = given->find_last_of(L"\\/:");
  const std::wstring name =
      last == std::wstring::npos ? *given : given->substr(last + 1);
  if (name == L"." || name == L"..") return Refused(PathRefusal::IsAFolder);
  std::optional<std::wstring> where = SystemPath(path);
  if (!where) return Refused(PathRefusal::NotFound);
  const std::size_t cut = where->find_last_of(L'\\');
  // The leaf comes from the system's form, so it matches the folder opened below: \\?\C:\GAME.WAD
  // splits into \\?\C: and GAME.WAD.
  leaf = Utf8OfWide(std::wstring_view(*where).substr(cut + 1));
  // In \\.\NUL the last backslash is at 3, so cut + 1 equals the prefix's 4 characters and the
  // leaf is NUL. The entry added stands for the devices' folder and keeps INVALID_HANDLE_VALUE.
  if (StartsWith(*where, DevicePrefix) && cut + 1 == DevicePrefix.size()) {
    Open devices;
    devices.isFolder = true;
    devices.devices = true;
    return Add(devices);
  }
  return OpenFolderAt(where->substr(0, cut));
}

PathEntry WindowsPathFileHost::Inspect(int folder, const ByteString& leaf) {
  const Open* open = Find(folder);
  std::optional<std::wstring> name = LeafOf(leaf);
  // The kind is Missing here as well as for some system errors below, so a caller has to look at
  // the refusal before it takes the name to be free.
  if (!open || !open->isFolder || !name) {
    return {PathKind::Missing, false, std::nullopt, PathRefusal::Other};
  }
  if (open->devices) return {PathKind::Device, false, std::nullopt};
  const Win32Entry entry = calls_->EntryIn(open->handle, *name, 1);
  if (entry.error == ERROR_FILE_NOT_FOUND) return {};
  if (entry.error != ERROR_SUCCESS) {
    return {PathKind::Missing, false, std::nullopt,
            PathRefusalOfWin32Error(entry.error)};
  }
  PathEntry result;
  // Links are sorted out before the attributes are read, since a link to a folder can carry the
  // directory attribute and would pass for a real folder.
  if (IsLinkEntry(entry)) {
    result.kind = PathKind::Link;
    return result;
  }
  result.kind = entry.attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Folder
                                                            : PathKind::File;
  // Windows does not treat this attribute on a folder as a bar to writing, so it is reported for
  // files only.
  result.readOnly = result.kind == PathKind::File &&
                    (entry.attributes & FILE_ATTRIBUTE_READONLY);
  // The directory entry supplies just the file's id; the volume is the folder's. Identity returns
  // the same pair for an open handle.
  result.identity = HostFileIdentity{open->folder.volumeSerial, entry.fileId};
  return result;
}

PathOpenResult WindowsPathFileHost::CreateNew(int folder,
                                              const ByteString& leaf) {
  const Open* open = Find(folder);
  std::optional<std::wstring> name = LeafOf(leaf);
  if (!open || !open->isFolder || !name) return Refused(PathRefusal::Other);
  if (open->devices) return Refused(PathRefusal::NotAFile);
  // Longer than a name may be on any file system Windows writes (Wine's
  // answer would be "not found").
  if (name->size() > MaxNameLength) return Refused(PathRefusal::NameTooLong);
  // Whatever stands at the name, a link included, makes it fail. DELETE
  // access and others' leave to rename let the file be put in place later.
  Win32Opened made = calls_->OpenIn(
      open->handle, *name, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_CREATE,
      FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, true);
  if (made.handle == INVALID_HANDLE_VALUE) return Refused(made.error);
  Open file;
  file.handle = made.handle;
  return Add(file);
}

PathOpenResult WindowsPathFileHost::OpenExistingForWriting(
    int folder, const ByteString& leaf) {
  const Open* open = Find(folder);
  std::optional<std::wstring> name = LeafOf(leaf);
  if (!open || !open->isFolder || !name) return Refused(PathRefusal::Other);
  // The devices' folder has no handle to open relative to, so the device is opened by its full
  // name, \\.\NUL for the leaf NUL.
  if (open->devices) {
    Win32Opened device =
        calls_->Open(DevicePrefix + *name, GENERIC_WRITE, OPEN_EXISTING, 0);
    if (device.handle == INVALID_HANDLE_VALUE) return Refused(device.error);
    // Only character devices are written to. Anything else that opens under the prefix, such as a
    // pipe, is closed and refused.
    if (calls_->Type(device.handle) != FILE_TYPE_CHAR) {
      calls_->Close(device.handle);
      return Refused(PathRefusal::NotAFile);
    }
    Open file;
    file.handle = device.handle;
    return Add(file);
  }
  // This look supplies the exact reason for a refusal; the open below does its own check for
  // links, because the name can change in between.
  const PathEntry before = Inspect(folder, leaf);
  if (before.refusal != PathRefusal::None) return Refused(before.refusal);
  switch (before.kind) {
    case PathKind::Missing:
      return Refused(PathRefusal::NotFound);
    case PathKind::Link:
      return Refused(PathRefusal::LeadsOutside);
    case PathKind::Folder:
      return Refused(PathRefusal::IsAFolder);
    default:
      break;
  }
  if (before.readOnly) return Refused(PathRefusal::ReadOnly);
  // A link put at the name after that look is still never followed.
  ConfinedOpen opened =
      OpenOwnFile(open->folder, *name, GENERIC_READ | GENERIC_WRITE);
  if (opened.leadsOutside) return Refused(PathRefusal::LeadsOutside);
  if (opened.handle == INVALID_HANDLE_VALUE) return Refused(opened.error);
  // Wine run as root opens a read-only file for writing all the same.
  PathRefusal refusal = PathRefusal::None;
  // Missing information counts as read-only, so a file whose state is unknown is left as it is.
  if (!opened.info || opened.info->readOnly) {
    refusal = PathRefusal::ReadOnly;
  } else if (calls_->Type(opened.handle) == FILE_TYPE_DISK) {
    // The old content is cut off only now, after every check, so a file refused above keeps its
    // bytes. ERROR_SUCCESS has to translate to PathRefusal::None for the file to be kept open.
    refusal = PathRefusalOfWin32Error(calls_->Truncate(opened.handle));
  }
  if (refusal != PathRefusal::None) {
    calls_->Close(opened.handle);
    return Refused(refusal);
  }
  Open file;
  file.handle = opened.handle;
  return Add(file);
}

PathRefusal WindowsPathFileHost::Rename(int folder, const ByteString& from,
                                        const ByteString& to) {
  const Open* open = Find(folder);
  std::optional<std::wstring> source = LeafOf(from);
  std::optional<std::wstring> target = LeafOf(to);
  if (!open || !open->isFolder || !source || !target) return PathRefusal::Other;
  if (open->devices) return PathRefusal::NotAFile;
  // The file renamed is the folder's own entry at `from`, never where a
  // link there leads; what stands at `to` is replaced in the same step.
  ConfinedOpen moved = OpenOwnFile(open->folder, *source, DELETE);
  if (moved.leadsOutside) return PathRefusal::LeadsOutside;
  if (moved.handle == INVALID_HANDLE_VALUE) {
    return PathRefusalOfWin32Error(moved.error);
  }
  // The new name is given relative to the folder's handle, so the file stays in that folder even
  // if the folder's path has changed meanwhile.
  DWORD error = calls_->RenameInto(moved.handle, open->handle, *target, true);
  calls_->Close(moved.handle);
  return PathRefusalOfWin32Error(error);
}

PathRefusal WindowsPathFileHost::Remove(int folder, const ByteString& leaf) {
  const Open* open = Find(folder);
  std::optional<std::wstring> name = LeafOf(leaf);
  if (!open || !open->isFolder || !name) return PathRefusal::Other;
  if (open->devices) return PathRefusal::NotAFile;
  // Only the folder's own file: Wine would delete where a link leads.
  ConfinedOpen gone = OpenOwnFile(open->folder, *name, DELETE);
  if (gone.leadsOutside) return PathRefusal::LeadsOutside;
  if (gone.handle == INVALID_HANDLE_VALUE) {
    return PathRefusalOfWin32Error(gone.error);
  }
  // The file is only marked here and goes away when its handle closes, so the close can fail the
  // removal too. The first error is the one reported.
  DWORD error = calls_->DeleteOnClose(gone.handle);
  DWORD closed = calls_->Close(gone.handle);
  return PathRefusalOfWin32Error(error != ERROR_SUCCESS ? error : closed);
}

PathRefusal WindowsPathFileHost::Sync(int handle) {
  const Open* open = Find(handle);
  if (!open || open->isFolder) return PathRefusal::Other;
  return PathRefusalOfWin32Error(calls_->Flush(open->handle));
}

std::optional<HostFileIdentity> WindowsPathFileHost::Identity(int handle) {
  const Open* open = Find(handle);
  if (!open || open->handle == INVALID_HANDLE_VALUE) return std::nullopt;
  // A folder skips the type test. Devices and pipes have no volume and index to compare, so they
  // give nullopt, as the devices' folder did above.
  if (!open->isFolder && calls_->Type(open->handle) != FILE_TYPE_DISK) {
    return std::nullopt;
  }
  std::optional<Win32FileInformation> info = calls_->Information(open->handle);
  if (!info) return std::nullopt;
  return HostFileIdentity{info->volumeSerial, info->fileIndex};
}

PathLengthResult WindowsPathFileHost::Length(int handle) {
  const Open* open = Find(handle);
  if (!open || open->isFolder) return {0, PathRefusal::Other};
  // A device or pipe has no length to ask for; it counts as 0 without being a refusal.
  if (calls_->Type(open->handle) != FILE_TYPE_DISK)
    return {0, PathRefusal::None};
  Win32Length length = calls_->Length(open->handle);
  return {length.length, PathRefusalOfWin32Error(length.error)};
}

PathTransferResult WindowsPathFileHost::ReadAt(int handle, char* data,
                                               std::size_t count,
                                               std::int64_t offset) {
  const Open* open = Find(handle);
  // Negative offsets are turned away here because Write hands the same layer -1 in place of a
  // position.
  if (!open || open->isFolder || offset < 0) return {0, PathRefusal::Other};
  Win32Transfer read = calls_->Read(open->handle, data, count, offset);
  return {read.count, PathRefusalOfWin32Error(read.error)};
}

PathTransferResult WindowsPathFileHost::Write(int handle, const char* data,
                                              std::size_t count) {
  const Open* open = Find(handle);
  if (!open || open->isFolder) return {0, PathRefusal::Other};
  Win32Transfer written = calls_->Write(open->handle, data, count, -1);
  return {written.count, PathRefusalOfWin32Error(written.error)};
}

PathRefusal WindowsPathFileHost::Close(int handle) {
  auto it = opens_.find(handle);
  if (it == opens_.end()) return PathRefusal::None;
  // Copied out before the erase destroys the entry. The entry goes even if the system's close
  // fails, so the destructor cannot close the handle a second time.
  HANDLE system = it->second.handle;
  opens_.erase(it);
  if (system == INVALID_HANDLE_VALUE) return PathRefusal::None;
  return PathRefusalOfWin32Error(calls_->Close(system));
}
