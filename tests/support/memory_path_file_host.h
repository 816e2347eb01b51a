// Files named by paths, held in memory, for the logic of the command-line
// modes: paths are relative, components joined by "/", the current
// directory "" always there. What a test needs beyond files and folders is
// set on the nodes (a read-only file, a link, a pipe) or on the host (the
// room left on the disk).
#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "host/path_file_host.h"

// Answers the PathFileHost calls from one flat map of path to node; folders are nodes too, and a
// path's parent is found by cutting its text. An open handle stands for a path, not a node, so a
// transfer looks the path up afresh and sees the node as it is then. Reading, writing or measuring
// through a closed handle makes open_.at throw std::out_of_range, while closing it again answers
// Other.
class MemoryPathFileHost : public PathFileHost {
 public:
  struct Node {
    PathKind kind = PathKind::File;
    std::string bytes;
    bool readOnly = false;
    // A test that puts nodes into the map by hand has to set this, or they share the identity made
    // from 0.
    std::uint64_t inode = 0;
  };

  // Everything there is, by path.
  std::map<std::string, Node> nodes;
  // Bytes the disk still takes; a write beyond them moves what fits, then
  // is refused with NoSpace.
  std::size_t spaceLeft = std::numeric_limits<std::size_t>::max();

  // Putting a path again replaces the node and gives a new inode, so identity tells the new file
  // from the old.
  void PutFile(const std::string& path, std::string bytes) {
    nodes[path] = Node{PathKind::File, std::move(bytes), false, ++lastInode_};
  }
  void PutFolder(const std::string& path) {
    nodes[path] = Node{PathKind::Folder, {}, false, ++lastInode_};
  }
  void Put(const std::string& path, PathKind kind) {
    nodes[path] = Node{kind, {}, false, ++lastInode_};
  }
  bool Has(const std::string& path) const { return nodes.count(path) != 0; }
  std::size_t OpenHandles() const { return open_.size(); }

  PathOpenResult OpenForReading(const ByteString& path) override {
    const Node* node = Find(path);
    if (node == nullptr) return {-1, PathRefusal::NotFound};
    if (node->kind == PathKind::Folder) return {-1, PathRefusal::IsAFolder};
    if (node->kind != PathKind::File) return {-1, PathRefusal::NotAFile};
    return {Open(path), PathRefusal::None};
  }
  PathOpenResult OpenFolder(const ByteString& path, bool make) override {
    const std::string at = Trimmed(path);
    if (const Node* node = Find(at)) {
      if (node->kind != PathKind::Folder) return {-1, PathRefusal::NotAFolder};
      return {Open(at), PathRefusal::None};
    }
    // Makes one level at most: with "a" alone there, "a/b" is made but "a/b/c" is refused, since
    // its parent "a/b" is no folder.
    if (!make || !IsFolder(Parent(at))) return {-1, PathRefusal::NotFound};
    PutFolder(at);
    return {Open(at), PathRefusal::None};
  }
  PathOpenResult OpenParentFolder(const ByteString& path,
                                  ByteString& leaf) override {
    const std::size_t slash = path.rfind('/');
    // "out/x.raw" gives the leaf "x.raw" and the parent "out"; "out/" gives an empty leaf, which
    // names a folder. `leaf` is set even when the open is refused.
    leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty()) return {-1, PathRefusal::IsAFolder};
    return OpenFolder(Parent(path), false);
  }
  PathEntry Inspect(int folder, const ByteString& leaf) override {
    const Node* node = Find(In(folder, leaf));
    if (node == nullptr) return {};
    PathEntry entry;
    entry.kind = node->kind;
    entry.readOnly = node->readOnly;
    // A link's own inode is not that of the file it leads to, so its identity is left unset.
    if (node->kind != PathKind::Link) entry.identity = IdentityOf(*node);
    return entry;
  }
  PathOpenResult CreateNew(int folder, const ByteString& leaf) override {
    const std::string path = In(folder, leaf);
    if (Find(path) != nullptr) return {-1, PathRefusal::Exists};
    PutFile(path, "");
    return {Open(path), PathRefusal::None};
  }
  PathOpenResult OpenExistingForWriting(int folder,
                                        const ByteString& leaf) override {
    const std::string path = In(folder, leaf);
    Node* node = Find(path);
    if (node == nullptr) return {-1, PathRefusal::NotFound};
    switch (node->kind) {
      case PathKind::File:
        // Tested before the clear, so a refused open leaves the bytes alone.
        if (node->readOnly) return {-1, PathRefusal::ReadOnly};
        node->bytes.clear();
        return {Open(path), PathRefusal::None};
      case PathKind::Link:
        return {-1, PathRefusal::LeadsOutside};
      case PathKind::Folder:
        return {-1, PathRefusal::IsAFolder};
      default:
        return {-1, PathRefusal::NotAFile};
    }
  }
  PathRefusal Rename(int folder, const ByteString& from,
                     const ByteString& to) override {
    Node* node = Find(In(folder, from));
    if (node == nullptr) return PathRefusal::NotFound;
    // Copied first because the erase destroys the node. The inode goes along, so the file keeps
    // its identity, and a node already at `to` is replaced.
    Node moved = *node;
    nodes.erase(In(folder, from));
    nodes[In(folder, to)] = moved;
    return PathRefusal::None;
  }
  PathRefusal Remove(int folder, const ByteString& leaf) override {
    return nodes.erase(In(folder, leaf)) == 1 ? PathRefusal::None
                                              : PathRefusal::NotFound;
  }
  PathRefusal Sync(int) override { return PathRefusal::None; }
  std::optional<HostFileIdentity> Identity(int handle) override {
    const Node* node = Find(open_.at(handle));
    if (node == nullptr) return std::nullopt;
    return IdentityOf(*node);
  }
  PathLengthResult Length(int handle) override {
    return {static_cast<std::int64_t>(Find(open_.at(handle))->bytes.size()),
            PathRefusal::None};
  }
  PathTransferResult ReadAt(int handle, char* data, std::size_t count,
                            std::int64_t offset) override {
    const std::string& bytes = Find(open_.at(handle))->bytes;
    const std::size_t at = static_cast<std::size_t>(offset);
    // Past this test bytes.size() - at cannot wrap. With 10 bytes, offset 7 and count 8, three are
    // moved.
    if (at >= bytes.size()) return {0, PathRefusal::None};
    const std::size_t n = std::min(count, bytes.size() - at);
    std::memcpy(data, bytes.data() + at, n);
    return {n, PathRefusal::None};
  }
  PathTransferResult Write(int handle, const char* data,
                           std::size_t count) override {
    // With 5 bytes of room a write of 8 moves 5 and reports no refusal; the next one gets NoSpace.
    // Callers must compare the count.
    if (spaceLeft == 0) return {0, PathRefusal::NoSpace};
    const std::size_t n = std::min(count, spaceLeft);
    spaceLeft -= n;
    // Appends, with no position kept: both opens for writing start from an empty file.
    Find(open_.at(handle))->bytes.append(data, n);
    return {n, PathRefusal::None};
  }
  PathRefusal Close(int handle) override {
    return open_.erase(handle) == 1 ? PathRefusal::None : PathRefusal::Other;
  }

 private:
  static std::string Trimmed(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
  }
  static std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
  }
  std::string In(int folder, const ByteString& leaf) const {
    const std::string& base = open_.at(folder);
    return base.empty() ? leaf : base + "/" + leaf;
  }
  // The pointer stays good while other paths are added, as std::map does not move its entries, and
  // ends with the entry's erase.
  Node* Find(const std::string& path) {
    auto at = nodes.find(path);
    return at == nodes.end() ? nullptr : &at->second;
  }
  bool IsFolder(const std::string& path) {
    const Node* node = Find(path);
    return path.empty() || (node != nullptr && node->kind == PathKind::Folder);
  }
  static HostFileIdentity IdentityOf(const Node& node) {
    return {1, node.inode};
  }
  int Open(const std::string& path) {
    // Counting up from 3 without reuse means a closed number is not taken over by a later open.
    open_[++lastHandle_] = path;
    return lastHandle_;
  }

  std::map<int, std::string> open_;  // what each open handle names
  int lastHandle_ = 2;
  std::uint64_t lastInode_ = 0;
};
