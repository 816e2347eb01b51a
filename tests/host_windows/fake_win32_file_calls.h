// A fake of the Win32 file calls: a tree of folders, files and reparse
// points (links to another path), as the system shows it to the host.
#pragma once

#include <windows.h>

#include <cwctype>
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

  // Every path opened, as passed, and the access asked for.
  std::vector<std::wstring> opened;
  std::vector<DWORD> accesses;
  // Every path deleted.
  std::vector<std::wstring> deleted;
  // Refusals to give for paths, as passed.
  std::map<std::wstring, DWORD> refuse;

  Win32Opened Open(const std::wstring& path, DWORD access, DWORD disposition,
                   DWORD flags) override {
    opened.push_back(path);
    accesses.push_back(access);
    if (auto it = refuse.find(path); it != refuse.end()) {
      return Win32Opened{INVALID_HANDLE_VALUE, it->second, false};
    }
    if (path == L"\\\\.\\NUL" || path == L"CONIN$" ||
        path.rfind(L"\\\\.\\COM", 0) == 0)
      return NewHandle(path, true);
    std::wstring real = Resolve(path);
    Node* node = Find(real);
    if (node) {
      if (node->kind == Node::Kind::Folder &&
          !(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
        return Win32Opened{INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, false};
      }
      return NewHandle(real, true);
    }
    Node* parent = Find(Parent(real));
    if (!parent || parent->kind != Node::Kind::Folder) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_PATH_NOT_FOUND, false};
    }
    if (disposition != OPEN_ALWAYS) {
      return Win32Opened{INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, false};
    }
    Put(real, Node::Kind::File);
    return NewHandle(real, linksSayExisted && real != Key(path));
  }
  std::optional<std::wstring> FinalPath(HANDLE handle) override {
    return handles_.at(Number(handle));
  }
  std::optional<Win32FileInformation> Information(HANDLE handle) override {
    Node* node = Find(handles_.at(Number(handle)));
    if (!node) return std::nullopt;
    return Win32FileInformation{
        0x1234, node->index, node->kind == Node::Kind::Folder, node->readOnly};
  }
  DWORD Type(HANDLE handle) override {
    const std::wstring& path = handles_.at(Number(handle));
    return path == L"\\\\.\\NUL" || path == L"CONIN$" ? FILE_TYPE_CHAR
                                                      : FILE_TYPE_DISK;
  }
  Win32Length Length(HANDLE handle) override {
    Node* node = Find(handles_.at(Number(handle)));
    if (!node) return Win32Length{0, ERROR_INVALID_HANDLE};
    if (lengthRefusal != ERROR_SUCCESS) return Win32Length{0, lengthRefusal};
    return Win32Length{static_cast<std::int64_t>(node->data.size()),
                       ERROR_SUCCESS};
  }
  Win32Transfer Read(HANDLE handle, char* data, std::size_t count,
                     std::int64_t offset) override {
    Node* node = Find(handles_.at(Number(handle)));
    if (!node || offset < 0) return Win32Transfer{0, ERROR_SUCCESS};
    std::string part = node->data.substr(
        std::min<std::size_t>(offset, node->data.size()), count);
    part.copy(data, part.size());
    return Win32Transfer{part.size(), ERROR_SUCCESS};
  }
  Win32Transfer Write(HANDLE handle, const char* data, std::size_t count,
                      std::int64_t offset) override {
    Node* node = Find(handles_.at(Number(handle)));
    if (!node) return Win32Transfer{0, ERROR_INVALID_HANDLE};
    if (diskFullAfter && *diskFullAfter < count) count = *diskFullAfter;
    if (node->data.size() < offset + count) node->data.resize(offset + count);
    node->data.replace(offset, count, data, count);
    return Win32Transfer{count, ERROR_SUCCESS};
  }
  DWORD Truncate(HANDLE handle) override {
    Find(handles_.at(Number(handle)))->data.clear();
    return ERROR_SUCCESS;
  }
  DWORD Delete(const std::wstring& path) override {
    deleted.push_back(path);
    return nodes_.erase(Key(path)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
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
    handles_.erase(Number(handle));
    return ERROR_SUCCESS;
  }

  std::size_t OpenHandles() const { return handles_.size(); }
  int serialsMadeRaw = 0;
  int serialsRestored = 0;
  std::optional<std::size_t> diskFullAfter;
  // What every length query answers, when not ERROR_SUCCESS.
  DWORD lengthRefusal = ERROR_SUCCESS;
  // As Wine: a create through a link to a file not there yet says the file
  // existed (it sees the link).
  bool linksSayExisted = false;

 private:
  static std::wstring Key(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    for (wchar_t& c : path) c = static_cast<wchar_t>(std::towupper(c));
    return path;
  }
  static std::wstring Parent(const std::wstring& path) {
    std::wstring key = Key(path);
    return key.substr(0, key.rfind(L'\\'));
  }
  static int Number(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  }
  Node& Put(const std::wstring& path, Node::Kind kind) {
    Node& node = nodes_[Key(path)];
    node.kind = kind;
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
  Win32Opened NewHandle(const std::wstring& path, bool existed) {
    int number = ++lastHandle_;
    handles_[number] = path;
    return Win32Opened{
        reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(number)),
        ERROR_SUCCESS, existed};
  }

  std::map<std::wstring, Node> nodes_;
  std::map<int, std::wstring> handles_;
  std::uint64_t lastIndex_ = 0;
  int lastHandle_ = 0x100;
};
