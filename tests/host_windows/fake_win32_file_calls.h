// A fake of the Win32 file calls: a tree of folders, files and reparse
// points (links to another path), as the system shows it to the host. A
// handle holds its file, not a path: a file renamed or exchanged with
// another name keeps its open handles, as on the system. With `wineLinks`
// links behave as Wine's Unix links: every open follows them, and a listing
// shows a link to a file as that file.
#pragma once

#include <windows.h>

#include <cwctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/windows/win32_file_calls.h"

// Keeps the tree as a flat map from a normalised path to a Node, and each open handle as a number
// that stands for a Node's index. Open and OpenIn note the call, let beforeOpen change the tree,
// give a refusal if one is set, and then look for the file and hand out a handle. Calls on a
// handle search the map for the node with its index, so they see a file wherever a rename or
// Exchange has put it, and find nothing once it is deleted or replaced. Tests build the tree
// first, steer failures through the public fields and read the recorded lists afterwards.
class FakeWin32FileCalls : public Win32FileCalls {
 public:
  // One entry of the tree. A folder does not list its children: they are the nodes whose keys
  // extend the folder's key.
  struct Node {
    enum class Kind { Folder, File, Link } kind = Kind::File;
    std::wstring target;  // a link's path
    DWORD reparseTag = 0;  // a file served by a filter (not a link)
    std::string data;
    // What handles and listings know the file by. Put gives out fresh ones from 1 up, and the
    // index stays with the node through a rename or Exchange.
    std::uint64_t index = 0;
    // Shown in listings and information, and keeps RenameInto from replacing the file. Open,
    // OpenIn and Write do not look at it.
    bool readOnly = false;
    std::wstring spelling;  // the path as it was made
  };

  // The root's name is already in upper case, so its key stays right when caseSensitive is set
  // after construction.
  FakeWin32FileCalls() { AddFolder(L"\\\\?\\Z:"); }

  void AddFolder(const std::wstring& path) { Put(path, Node::Kind::Folder); }
  void AddFile(const std::wstring& path, const std::string& data = {}) {
    Put(path, Node::Kind::File).data = data;
  }
  void MakeReadOnly(const std::wstring& path) { Find(path)->readOnly = true; }
  // The target is a full path with the \\?\Z: prefix, since Resolve puts it in place of the link's
  // own path. It need not exist: that makes a dangling link.
  void AddLink(const std::wstring& path, const std::wstring& target) {
    Put(path, Node::Kind::Link).target = target;
  }
  // What renameat2 with RENAME_EXCHANGE does: the two names, with all
  // below them, trade places.
  void Exchange(const std::wstring& a, const std::wstring& b) {
    const std::wstring ka = Key(a), kb = Key(b);
    // Moved nodes wait here until the loop is done. Put back at once, one could overwrite a node
    // not yet visited, or be met again and moved back.
    std::map<std::wstring, Node> moved;
    for (auto it = nodes_.begin(); it != nodes_.end();) {
      std::wstring key = it->first;
      Node node = it->second;
      if (Below(key, ka)) {
        // With a = \\?\Z:\A and b = \\?\Z:\B, the key \\?\Z:\A\X becomes \\?\Z:\B\X. The spelling
        // is cut by the length of a as passed, so a and b must come without a backslash at the
        // end.
        key = kb + key.substr(ka.size());
        node.spelling = b + node.spelling.substr(a.size());
      } else if (Below(key, kb)) {
        key = ka + key.substr(kb.size());
        node.spelling = a + node.spelling.substr(b.size());
      } else {
        ++it;
        continue;
      }
      moved[key] = node;
      it = nodes_.erase(it);
    }
    for (auto& [key, node] : moved) nodes_[key] = node;
  }
  // Links are not followed: a link's path gives the link's own node. The pointer is good until
  // that node is renamed, exchanged or deleted.
  const Node* At(const std::wstring& path) const {
    auto it = nodes_.find(Key(path));
    return it == nodes_.end() ? nullptr : &it->second;
  }
  // The names in `folder`, spelt as they were made.
  std::vector<std::wstring> NamesIn(const std::wstring& folder) const {
    std::vector<std::wstring> names;
    for (const auto& [key, node] : nodes_) {
      // Only direct children match, since Parent cuts off just the last component.
      if (Parent(key) == Key(folder)) {
        names.push_back(node.spelling.substr(node.spelling.rfind(L'\\') + 1));
      }
    }
    return names;
  }

  // One open as asked.
  struct OpenCall {
    std::wstring path;  // as passed
    DWORD access = 0;
    DWORD disposition = 0;
    DWORD flags = 0;
  };
  std::vector<OpenCall> opens;
  // Every path a file was made at, at any moment, and every path whose file
  // went through its handle.
  std::vector<std::wstring> created;
  std::vector<std::wstring> deleted;
  // Refusals to give for paths, as passed.
  std::map<std::wstring, DWORD> refuse;
  // Called at each open before it looks at the tree: another program at
  // work meanwhile.
  std::function<void(const OpenCall&)> beforeOpen;
  // The final paths the system gives, spelt otherwise: a prefix and its
  // spelling.
  std::map<std::wstring, std::wstring> spellFinal;
  // Every call made, by name, in order.
  std::vector<std::string> calls;
  // Called before each listing of a name: another program at work between
  // an open and the look that proves it.
  std::function<void(const std::wstring& name)> beforeEntry;
  bool wineLinks = false;
  std::vector<int> entryLooks;  // the looks each listing was asked for
  std::vector<std::wstring> renamed;  // the names files were given

  Win32Opened Open(const std::wstring& path, DWORD access, DWORD disposition,
                   DWORD flags) override {
    calls.push_back("Open");
    // Noted before the hook and the refusals, so refused opens are in the list as well.
    opens.push_back(OpenCall{path, access, disposition, flags});
    if (beforeOpen) beforeOpen(opens.back());
    // Looked up by the exact spelling passed, not by Key, so a refusal set for the same path in
    // another case does not apply.
    if (auto it = refuse.find(path); it != refuse.end()) {
      return Win32Opened{INVALID_HANDLE_VALUE, it->second, false};
    }
    // Devices are told by name before the tree is looked at, so they need no node.
    if (path == L"\\\\.\\NUL" || path == L"CONIN$" ||
        path.rfind(L"\\\\.\\COM", 0) == 0)
      return NewDeviceHandle(path, access);
    // A reparse point at the last component is itself what is opened.
    std::wstring real =
        flags & FILE_FLAG_OPEN_REPARSE_POINT && !wineLinks
            ? Join(Resolve(Parent(path)), Last(path))
            : Resolve(path);
    Node* node = Find(real);
    if (node) {
      if (disposition == CREATE_NEW) {
        return Win32Opened{INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS, false};
      }
      // As in Win32, a folder opens only with FILE_FLAG_BACKUP_SEMANTICS.
      if (node->kind == Node::Kind::Folder &&
          !(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
        return Win32Opened{INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, false};
      }
      return NewHandle(*node, access, true);
    }
    Node* parent = Find(Parent(real));
    if (!parent || parent->kind != Node::Kind::Folder) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_PATH_NOT_FOUND, false};
    }
    // Only CREATE_NEW makes a file here. If the path ends in a dangling link that Resolve
    // followed, the file is made at the link's target.
    if (disposition != CREATE_NEW) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, false};
    }
    created.push_back(real);
    // real is built from keys, so a file made here is spelt in upper case unless caseSensitive is
    // set. OpenIn keeps the name as it was given.
    return NewHandle(Put(real, Node::Kind::File), access, false);
  }
  Win32Opened OpenIn(HANDLE folder, const std::wstring& name, DWORD access,
                     DWORD disposition, DWORD options, bool) override {
    calls.push_back("OpenIn");
    opens.push_back(OpenCall{Join(PathOfHandle(folder), name), access,
                             disposition, options});
    if (beforeOpen) beforeOpen(opens.back());
    // Where the folder is once the other program is done.
    const std::wstring folderPath = PathOfHandle(folder);
    // The path to refuse is the folder's spelling before the hook ran, a backslash, and the name
    // as passed.
    if (auto it = refuse.find(opens.back().path); it != refuse.end()) {
      return Win32Opened{INVALID_HANDLE_VALUE, it->second, false};
    }
    const Node* at = Find(folderPath);
    if (!at || at->kind != Node::Kind::Folder) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE, false};
    }
    // The name must be one component directly in the folder; a path, a dot name or a wildcard is
    // refused.
    if (name.empty() || name == L"." || name == L".." ||
        name.find_first_of(L"\\/*?") != std::wstring::npos) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_INVALID_NAME, false};
    }
    std::wstring key = Join(Key(folderPath), Key(name));
    Node* node = Find(key);
    if (disposition == FILE_CREATE) {
      // A link counts as taken even when its target is missing. The error differs from Open's
      // ERROR_FILE_EXISTS.
      if (node) {
        return Win32Opened{INVALID_HANDLE_VALUE, ERROR_ALREADY_EXISTS, false};
      }
      created.push_back(key);
      Node& made = Put(Join(folderPath, name), Node::Kind::File);
      if (options & FILE_DIRECTORY_FILE) made.kind = Node::Kind::Folder;
      return NewHandle(made, access, false);
    }
    // A dangling link leaves node null here and so ends as ERROR_FILE_NOT_FOUND below.
    if (node && node->kind == Node::Kind::Link &&
        (wineLinks || !(options & FILE_OPEN_REPARSE_POINT))) {
      node = Find(Resolve(key));
    }
    if (!node) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, false};
    }
    // A link opened as itself is neither File nor Folder, so it passes this check and the next.
    if (node->kind == Node::Kind::File && (options & FILE_DIRECTORY_FILE)) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_DIRECTORY, false};
    }
    if (node->kind == Node::Kind::Folder &&
        (options & FILE_NON_DIRECTORY_FILE)) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, false};
    }
    return NewHandle(*node, access, true);
  }
  Win32Entry EntryIn(HANDLE folder, const std::wstring& name,
                     int looks) override {
    calls.push_back("EntryIn");
    entryLooks.push_back(looks);
    if (beforeEntry) beforeEntry(name);
    Win32Entry entry;
    // Looked up after beforeEntry, so the listing shows what the hook left. The name itself is not
    // followed, which is how a link can be seen as one.
    const Node* node = Find(Join(PathOfHandle(folder), name));
    if (!node) {
      entry.error = ERROR_FILE_NOT_FOUND;
      return entry;
    }
    entry.name = node->spelling.substr(node->spelling.rfind(L'\\') + 1);
    entry.fileId = node->index;
    entry.changeTime = ChangeTime(*node);
    if (node->kind == Node::Kind::Link) {
      const Node* target = Find(Resolve(node->spelling));
      const bool folderLink =
          target && target->kind == Node::Kind::Folder;
      if (wineLinks && !target) {
        entry.error = ERROR_FILE_NOT_FOUND;  // Wine lists no dangling link
        return entry;
      }
      // Only the name remains the link's own; the id and change time are the target's, and nothing
      // marks the entry as a reparse point.
      if (wineLinks && !folderLink) {
        entry.attributes = FILE_ATTRIBUTE_ARCHIVE;
        entry.fileId = target->index;
        entry.changeTime = ChangeTime(*target);
        return entry;
      }
      entry.attributes = FILE_ATTRIBUTE_REPARSE_POINT |
                         (folderLink ? FILE_ATTRIBUTE_DIRECTORY : 0);
      // A folder link keeps the reparse attribute under Wine but has the target's id and no tag
      // set here. Otherwise the id is the link's own and the tag tells a folder link from a file
      // link; a dangling link counts as a file link.
      if (wineLinks) {
        entry.fileId = target->index;
        entry.changeTime = ChangeTime(*target);
      } else {
        entry.reparseTag =
            folderLink ? IO_REPARSE_TAG_MOUNT_POINT : IO_REPARSE_TAG_SYMLINK;
      }
      return entry;
    }
    entry.attributes = node->kind == Node::Kind::Folder
                           ? FILE_ATTRIBUTE_DIRECTORY
                           : FILE_ATTRIBUTE_ARCHIVE;
    if (node->readOnly) entry.attributes |= FILE_ATTRIBUTE_READONLY;
    if (node->reparseTag != 0) {
      entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
      entry.reparseTag = node->reparseTag;
    }
    return entry;
  }
  std::optional<std::wstring> FinalPath(HANDLE handle) override {
    calls.push_back("FinalPath");
    std::wstring path = PathOfHandle(handle);
    // Empty for a device and for a file that has left the tree.
    if (path.empty()) return std::nullopt;
    // The first prefix in map order that fits wins, so of two nested prefixes the shorter is used.
    // The comparison minds case.
    for (const auto& [prefix, spelling] : spellFinal) {
      if (path.rfind(prefix, 0) == 0) {
        return spelling + path.substr(prefix.size());
      }
    }
    return path;
  }
  std::optional<Win32FileInformation> Information(HANDLE handle) override {
    calls.push_back("Information");
    Node* node = NodeOfHandle(handle);
    if (!node) return std::nullopt;
    // QuickInformation answers the same but for the first value, which is 0 there.
    return Win32FileInformation{0x1234, node->index,
                                node->kind == Node::Kind::Folder,
                                node->readOnly, ChangeTime(*node)};
  }
  std::optional<Win32FileInformation> QuickInformation(
      HANDLE handle) override {
    calls.push_back("QuickInformation");
    Node* node = NodeOfHandle(handle);
    if (!node) return std::nullopt;
    return Win32FileInformation{0, node->index,
                                node->kind == Node::Kind::Folder,
                                node->readOnly, ChangeTime(*node)};
  }
  DWORD Type(HANDLE handle) override {
    calls.push_back("Type");
    const std::wstring& device = handles_.at(Number(handle)).device;
    return device == L"\\\\.\\NUL" || device == L"CONIN$" ? FILE_TYPE_CHAR
                                                          : FILE_TYPE_DISK;
  }
  Win32Length Length(HANDLE handle) override {
    Node* node = NodeOfHandle(handle);
    if (!node) return Win32Length{0, ERROR_INVALID_HANDLE};
    // Comes after the node check, so a device handle gets ERROR_INVALID_HANDLE whatever
    // lengthRefusal says.
    if (lengthRefusal != ERROR_SUCCESS) return Win32Length{0, lengthRefusal};
    return Win32Length{static_cast<std::int64_t>(node->data.size()),
                       ERROR_SUCCESS};
  }
  Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                     std::int64_t offset) override {
    calls.push_back("Read");
    Node* node = NodeOfHandle(handle);
    if (!node || offset < 0) return Win32Transfer{0, ERROR_SUCCESS};
    // The start is held to the data's size because substr throws beyond it. With 5 bytes, offset 3
    // and count 10 give 2 bytes; offset 9 gives 0 bytes and success, as at the end of a file.
    std::string part = node->data.substr(
        std::min<std::size_t>(offset, node->data.size()), count);
    part.copy(data, part.size());
    return Win32Transfer{part.size(), ERROR_SUCCESS};
  }
  Win32Transfer Write(HANDLE handle, const char* data, std::size_t count,
                      std::int64_t offset) override {
    calls.push_back("Write");
    Node* node = NodeOfHandle(handle);
    if (!node && handles_.at(Number(handle)).device == L"\\\\.\\NUL")
      return Win32Transfer{count, ERROR_SUCCESS};
    if (!node) return Win32Transfer{0, ERROR_INVALID_HANDLE};
    // A full disk shows as a short count with ERROR_SUCCESS: with a limit of 3, a write of 5
    // stores and reports 3. The cut comes before the resize so that the file does not grow for
    // bytes not written.
    if (diskFullAfter && *diskFullAfter < count) count = *diskFullAfter;
    // A negative offset appends.
    if (offset < 0) offset = static_cast<std::int64_t>(node->data.size());
    // A gap is filled with zero bytes: 2 bytes of data written at offset 5 with count 3 become 8,
    // of which bytes 2 to 4 are zero.
    if (node->data.size() < offset + count) node->data.resize(offset + count);
    node->data.replace(offset, count, data, count);
    return Win32Transfer{count, ERROR_SUCCESS};
  }
  DWORD Truncate(HANDLE handle) override {
    calls.push_back("Truncate");
    NodeOfHandle(handle)->data.clear();
    return ERROR_SUCCESS;
  }
  DWORD DeleteOnClose(HANDLE handle) override {
    calls.push_back("DeleteOnClose");
    OpenHandle& open = handles_.at(Number(handle));
    // The DELETE bit itself must have been asked for at the open. The file stays in the tree until
    // Close.
    if (!(open.access & DELETE)) return ERROR_ACCESS_DENIED;
    open.deleteOnClose = true;
    return ERROR_SUCCESS;
  }
  DWORD RenameInto(HANDLE handle, HANDLE folder, const std::wstring& name,
                   bool replace) override {
    calls.push_back("RenameInto");
    OpenHandle& open = handles_.at(Number(handle));
    if (!(open.access & DELETE)) return ERROR_ACCESS_DENIED;
    const std::wstring from = PathOfHandle(handle);
    const std::wstring to = Join(Key(PathOfHandle(folder)), Key(name));
    if (from.empty()) return ERROR_FILE_NOT_FOUND;
    // The file's own name counts as taken too, so a change of case alone needs replace.
    if (const Node* there = Find(to)) {
      if (!replace) return ERROR_ALREADY_EXISTS;
      if (there->kind == Node::Kind::Folder || there->readOnly)
        return ERROR_ACCESS_DENIED;
    }
    // Copied first, as erase destroys the node, and erased before the insert, so that a rename to
    // the same key does not lose the file. The index goes along, so open handles follow it;
    // handles of a replaced file find nothing from now on.
    Node node = nodes_.at(Key(from));
    nodes_.erase(Key(from));
    node.spelling = Join(PathOfHandle(folder), name);
    nodes_[to] = node;
    renamed.push_back(to);
    return ERROR_SUCCESS;
  }
  DWORD Flush(HANDLE) override {
    calls.push_back("Flush");
    return ERROR_SUCCESS;
  }
  DWORD MakeSerialRaw(HANDLE, SerialSettings& saved) override {
    ++serialsMadeRaw;
    saved = SerialSettings{};
    return ERROR_SUCCESS;
  }
  void RestoreSerial(HANDLE, const SerialSettings&) override {
    ++serialsRestored;
  }
  DWORD Close(HANDLE handle) override {
    calls.push_back("Close");
    auto it = handles_.find(Number(handle));
    if (it == handles_.end()) return ERROR_INVALID_HANDLE;
    if (it->second.deleteOnClose) {
      // The file goes from where it is now, not from where it was opened, and must be looked up
      // while the handle is still in the map.
      const std::wstring path = PathOfHandle(handle);
      deleted.push_back(path);
      nodes_.erase(Key(path));
    }
    handles_.erase(it);
    return ERROR_SUCCESS;
  }

  std::size_t OpenHandles() const { return handles_.size(); }
  int serialsMadeRaw = 0;
  int serialsRestored = 0;
  // The most bytes each single Write takes; it is not used up from one call to the next.
  std::optional<std::size_t> diskFullAfter;
  // What every length query answers, when not ERROR_SUCCESS.
  DWORD lengthRefusal = ERROR_SUCCESS;
  // A system whose names differ in case (a case-sensitive folder); set
  // before anything is added.
  bool caseSensitive = false;

 private:
  struct OpenHandle {
    std::uint64_t index = 0;  // the file held; 0 for a device
    std::wstring device;
    // Only the DELETE bit is ever tested; Read and Write work with whatever access was asked.
    DWORD access = 0;
    bool deleteOnClose = false;
  };
  // Each file's own: made from its index, as no two files changed at the
  // same 100 ns.
  static std::int64_t ChangeTime(const Node& node) {
    // Index 1 gives 1010 and index 2 gives 1020. A write or a rename leaves the time as it was.
    return 1000 + static_cast<std::int64_t>(node.index) * 10;
  }
  // Takes keys, not spellings. The backslash test keeps \\?\Z:\AB from counting as below \\?\Z:\A;
  // top itself does count.
  static bool Below(const std::wstring& key, const std::wstring& top) {
    return key == top || (key.size() > top.size() &&
                          key.compare(0, top.size(), top) == 0 &&
                          key[top.size()] == L'\\');
  }
  // Where the file a handle holds is now ("" when it is gone).
  std::wstring PathOfHandle(HANDLE handle) const {
    const OpenHandle& open = handles_.at(Number(handle));
    if (open.index == 0) return {};
    for (const auto& [key, node] : nodes_) {
      if (node.index == open.index) return node.spelling;
    }
    return {};
  }
  Node* NodeOfHandle(HANDLE handle) {
    std::wstring path = PathOfHandle(handle);
    return path.empty() ? nullptr : Find(path);
  }
  // The form in which paths are compared and stored. Keys already stored are not made again, which
  // is why caseSensitive has to be set first.
  std::wstring Key(std::wstring path) const {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    if (caseSensitive) return path;
    for (wchar_t& c : path) c = static_cast<wchar_t>(std::towupper(c));
    return path;
  }
  std::wstring Parent(const std::wstring& path) const {
    std::wstring key = Key(path);
    return key.substr(0, key.rfind(L'\\'));
  }
  // Gives a key, not the spelling. Without a backslash rfind gives npos, and npos + 1 is 0, so the
  // whole name comes back.
  std::wstring Last(const std::wstring& path) const {
    std::wstring key = Key(path);
    return key.substr(key.rfind(L'\\') + 1);
  }
  static std::wstring Join(const std::wstring& folder,
                           const std::wstring& name) {
    return folder + L'\\' + name;
  }
  // INVALID_HANDLE_VALUE becomes -1, which is never in the map: Close answers it with an error,
  // while the calls that use at() throw.
  static int Number(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  }
  // Putting a path again gives it a new index, so handles to the earlier file lose it, but the
  // data and flags already there stay unless the caller sets them.
  Node& Put(const std::wstring& path, Node::Kind kind) {
    Node& node = nodes_[Key(path)];
    node.kind = kind;
    node.spelling = path;
    node.index = ++lastIndex_;
    return node;
  }
  Node* Find(const std::wstring& path) {
    auto it = nodes_.find(Key(path));
    return it == nodes_.end() ? nullptr : &it->second;
  }
  // The path with every link along it followed (the \\?\Z: prefix is the
  // first component).
  std::wstring Resolve(const std::wstring& path) {
    std::wstring key = Key(path);
    // The bound ends links that lead in a circle; the path reached by then is returned as it
    // stands.
    for (int hops = 0; hops < 16; ++hops) {
      bool followed = false;
      // The prefix takes characters 0 to 5 and its backslash is at 6, so a search from 7 makes
      // \\?\Z:\A the first part tested.
      for (std::size_t cut = key.find(L'\\', 7);;
           cut = key.find(L'\\', cut + 1)) {
        std::wstring prefix = key.substr(0, cut);
        Node* node = Find(prefix);
        if (node && node->kind == Node::Kind::Link) {
          // With a link \\?\Z:\L to \\?\Z:\REAL, \\?\Z:\L\F becomes \\?\Z:\REAL\F. The walk then
          // starts again from the front, since the target may itself lead through links.
          key = Key(node->target) +
                (cut == std::wstring::npos ? L"" : key.substr(cut));
          followed = true;
          break;
        }
        // Tested after the link check, so that a link in the last component is followed too.
        if (cut == std::wstring::npos) break;
      }
      if (!followed) break;
    }
    return key;
  }
  Win32Opened NewDeviceHandle(const std::wstring& device, DWORD access) {
    int number = ++lastHandle_;
    // Index 0 is no file's, so PathOfHandle gives an empty path for a device.
    handles_[number] = OpenHandle{0, device, access};
    return Win32Opened{
        reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(number)),
        ERROR_SUCCESS, true};
  }
  Win32Opened NewHandle(const Node& node, DWORD access, bool existed) {
    int number = ++lastHandle_;
    handles_[number] = OpenHandle{node.index, {}, access};
    return Win32Opened{
        reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(number)),
        ERROR_SUCCESS, existed};
  }

  std::map<std::wstring, Node> nodes_;
  std::map<int, OpenHandle> handles_;
  std::uint64_t lastIndex_ = 0;
  // Counted up before use and never reused, so a closed handle's number cannot come to mean
  // another file.
  int lastHandle_ = 0x100;
};
