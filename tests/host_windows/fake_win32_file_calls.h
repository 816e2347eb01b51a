// A fake of the Win32 file calls: a tree of folders, files and reparse
// points (links to another path), as the system shows it to the host.
#pragma once

#include <windows.h>

#include <cwctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/windows/win32_file_calls.h"

class FakeWin32FileCalls : public Win32FileCalls {
 public:
  struct Node {
    enum class Kind { Folder, File, Link } kind = Kind::File;
    std::wstring target;  // a link's path
    std::string data;
    std::uint64_t index = 0;
    bool readOnly = false;
    std::wstring spelling;  // the path as it was made
  };

  FakeWin32FileCalls() { AddFolder(L"\\\\?\\Z:"); }

  void AddFolder(const std::wstring& path) { Put(path, Node::Kind::Folder); }
  void AddFile(const std::wstring& path, const std::string& data = {}) {
    Put(path, Node::Kind::File).data = data;
  }
  void MakeReadOnly(const std::wstring& path) { Find(path)->readOnly = true; }
  void AddLink(const std::wstring& path, const std::wstring& target) {
    Put(path, Node::Kind::Link).target = target;
  }
  const Node* At(const std::wstring& path) const {
    auto it = nodes_.find(Key(path));
    return it == nodes_.end() ? nullptr : &it->second;
  }
  // The names in `folder`, spelt as they were made.
  std::vector<std::wstring> NamesIn(const std::wstring& folder) const {
    std::vector<std::wstring> names;
    for (const auto& [key, node] : nodes_) {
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

  Win32Opened Open(const std::wstring& path, DWORD access, DWORD disposition,
                   DWORD flags) override {
    calls.push_back("Open");
    opens.push_back(OpenCall{path, access, disposition, flags});
    if (beforeOpen) beforeOpen(opens.back());
    if (auto it = refuse.find(path); it != refuse.end()) {
      return Win32Opened{INVALID_HANDLE_VALUE, it->second, false};
    }
    if (path == L"\\\\.\\NUL" || path == L"CONIN$" ||
        path.rfind(L"\\\\.\\COM", 0) == 0)
      return NewHandle(path, access, true);
    // A reparse point at the last component is itself what is opened.
    std::wstring real = flags & FILE_FLAG_OPEN_REPARSE_POINT
                            ? Join(Resolve(Parent(path)), Last(path))
                            : Resolve(path);
    Node* node = Find(real);
    if (node) {
      if (disposition == CREATE_NEW) {
        return Win32Opened{INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS, false};
      }
      if (node->kind == Node::Kind::Folder &&
          !(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
        return Win32Opened{INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, false};
      }
      return NewHandle(real, access, true);
    }
    Node* parent = Find(Parent(real));
    if (!parent || parent->kind != Node::Kind::Folder) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_PATH_NOT_FOUND, false};
    }
    if (disposition != CREATE_NEW) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, false};
    }
    Put(real, Node::Kind::File);
    created.push_back(real);
    return NewHandle(real, access, false);
  }
  std::optional<std::wstring> FinalPath(HANDLE handle) override {
    calls.push_back("FinalPath");
    std::wstring path = handles_.at(Number(handle)).path;
    for (const auto& [prefix, spelling] : spellFinal) {
      if (path.rfind(prefix, 0) == 0) {
        return spelling + path.substr(prefix.size());
      }
    }
    return path;
  }
  std::optional<Win32FileInformation> Information(HANDLE handle) override {
    calls.push_back("Information");
    Node* node = Find(handles_.at(Number(handle)).path);
    if (!node) return std::nullopt;
    return Win32FileInformation{
        0x1234, node->index, node->kind == Node::Kind::Folder, node->readOnly};
  }
  DWORD Type(HANDLE handle) override {
    calls.push_back("Type");
    const std::wstring& path = handles_.at(Number(handle)).path;
    return path == L"\\\\.\\NUL" || path == L"CONIN$" ? FILE_TYPE_CHAR
                                                      : FILE_TYPE_DISK;
  }
  Win32Length Length(HANDLE handle) override {
    Node* node = Find(handles_.at(Number(handle)).path);
    if (!node) return Win32Length{0, ERROR_INVALID_HANDLE};
    if (lengthRefusal != ERROR_SUCCESS) return Win32Length{0, lengthRefusal};
    return Win32Length{static_cast<std::int64_t>(node->data.size()),
                       ERROR_SUCCESS};
  }
  Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                     std::int64_t offset) override {
    calls.push_back("Read");
    Node* node = Find(handles_.at(Number(handle)).path);
    if (!node || offset < 0) return Win32Transfer{0, ERROR_SUCCESS};
    std::string part = node->data.substr(
        std::min<std::size_t>(offset, node->data.size()), count);
    part.copy(data, part.size());
    return Win32Transfer{part.size(), ERROR_SUCCESS};
  }
  Win32Transfer Write(HANDLE handle, const char* data, std::size_t count,
                      std::int64_t offset) override {
    calls.push_back("Write");
    const std::wstring& path = handles_.at(Number(handle)).path;
    Node* node = Find(path);
    if (!node && path == L"\\\\.\\NUL")
      return Win32Transfer{count, ERROR_SUCCESS};
    if (!node) return Win32Transfer{0, ERROR_INVALID_HANDLE};
    if (diskFullAfter && *diskFullAfter < count) count = *diskFullAfter;
    if (node->data.size() < offset + count) node->data.resize(offset + count);
    node->data.replace(offset, count, data, count);
    return Win32Transfer{count, ERROR_SUCCESS};
  }
  DWORD Truncate(HANDLE handle) override {
    calls.push_back("Truncate");
    Find(handles_.at(Number(handle)).path)->data.clear();
    return ERROR_SUCCESS;
  }
  DWORD DeleteOnClose(HANDLE handle) override {
    calls.push_back("DeleteOnClose");
    OpenHandle& open = handles_.at(Number(handle));
    if (!(open.access & DELETE)) return ERROR_ACCESS_DENIED;
    open.deleteOnClose = true;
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
      deleted.push_back(it->second.path);
      nodes_.erase(it->second.path);
    }
    handles_.erase(it);
    return ERROR_SUCCESS;
  }

  std::size_t OpenHandles() const { return handles_.size(); }
  int serialsMadeRaw = 0;
  int serialsRestored = 0;
  std::optional<std::size_t> diskFullAfter;
  // What every length query answers, when not ERROR_SUCCESS.
  DWORD lengthRefusal = ERROR_SUCCESS;
  // A system whose names differ in case (a case-sensitive folder); set
  // before anything is added.
  bool caseSensitive = false;

 private:
  struct OpenHandle {
    std::wstring path;
    DWORD access = 0;
    bool deleteOnClose = false;
  };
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
  std::wstring Last(const std::wstring& path) const {
    std::wstring key = Key(path);
    return key.substr(key.rfind(L'\\') + 1);
  }
  static std::wstring Join(const std::wstring& folder,
                           const std::wstring& name) {
    return folder + L'\\' + name;
  }
  static int Number(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  }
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
    for (int hops = 0; hops < 16; ++hops) {
      bool followed = false;
      for (std::size_t cut = key.find(L'\\', 7);;
           cut = key.find(L'\\', cut + 1)) {
        std::wstring prefix = key.substr(0, cut);
        Node* node = Find(prefix);
        if (node && node->kind == Node::Kind::Link) {
          key = Key(node->target) +
                (cut == std::wstring::npos ? L"" : key.substr(cut));
          followed = true;
          break;
        }
        if (cut == std::wstring::npos) break;
      }
      if (!followed) break;
    }
    return key;
  }
  Win32Opened NewHandle(const std::wstring& path, DWORD access, bool existed) {
    int number = ++lastHandle_;
    handles_[number] = OpenHandle{path, access};
    return Win32Opened{
        reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(number)),
        ERROR_SUCCESS, existed};
  }

  std::map<std::wstring, Node> nodes_;
  std::map<int, OpenHandle> handles_;
  std::uint64_t lastIndex_ = 0;
  int lastHandle_ = 0x100;
};
