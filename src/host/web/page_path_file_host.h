// Not yet built: the page's paths refuse every call until their
// implementation lands.
#pragma once

#include "host/path_file_host.h"

// Answers the path interface with fixed values and keeps no state, so no call depends on an
// earlier one. Opening calls give -1 beside PathRefusal::Other, transfers and lengths give 0
// beside it, and Identity, which has no refusal to return, gives nullopt.
class PagePathFileHost : public PathFileHost {
 public:
  PathOpenResult OpenForReading(const ByteString&) override {
    return {-1, PathRefusal::Other};
  }
  PathOpenResult OpenFolder(const ByteString&, bool) override {
    return {-1, PathRefusal::Other};
  }
  // The second string is left as the caller passed it.
  PathOpenResult OpenParentFolder(const ByteString&, ByteString&) override {
    return {-1, PathRefusal::Other};
  }
  // The kind Missing comes beside a refusal here, so a caller has to read the refusal before
  // taking the path as absent.
  PathEntry Inspect(int, const ByteString&) override {
    return {PathKind::Missing, false, std::nullopt, PathRefusal::Other};
  }
  PathOpenResult CreateNew(int, const ByteString&) override {
    return {-1, PathRefusal::Other};
  }
  PathOpenResult OpenExistingForWriting(int, const ByteString&) override {
    return {-1, PathRefusal::Other};
  }
  PathRefusal Rename(int, const ByteString&, const ByteString&) override {
    return PathRefusal::Other;
  }
  PathRefusal Remove(int, const ByteString&) override {
    return PathRefusal::Other;
  }
  PathRefusal Sync(int) override { return PathRefusal::Other; }
  std::optional<HostFileIdentity> Identity(int) override {
    return std::nullopt;
  }
  PathLengthResult Length(int) override { return {0, PathRefusal::Other}; }
  PathTransferResult ReadAt(int, char*, std::size_t, std::int64_t) override {
    return {0, PathRefusal::Other};
  }
  PathTransferResult Write(int, const char*, std::size_t) override {
    return {0, PathRefusal::Other};
  }
  PathRefusal Close(int) override { return PathRefusal::Other; }
};
