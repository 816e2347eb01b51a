// The files of the command-line modes on POSIX: a path is the argument's
// bytes, handed to the system as they are. Outputs are made inside a folder
// opened first, through confined_open, so that neither a link nor ".." in
// a name can lead out of it.
#pragma once

#include "host/path_file_host.h"
#include "host/posix_files/confined_open.h"

class PosixPathFileHost : public PathFileHost {
 public:
  PathOpenResult OpenForReading(const ByteString& path) override;
  PathOpenResult OpenFolder(const ByteString& path, bool make) override;
  PathOpenResult OpenParentFolder(const ByteString& path,
                                  ByteString& leaf) override;
  PathEntry Inspect(int folder, const ByteString& leaf) override;
  PathOpenResult CreateNew(int folder, const ByteString& leaf) override;
  PathOpenResult OpenExistingForWriting(int folder,
                                        const ByteString& leaf) override;
  PathRefusal Rename(int folder, const ByteString& from,
                     const ByteString& to) override;
  PathRefusal Remove(int folder, const ByteString& leaf) override;
  PathRefusal Sync(int handle) override;
  std::optional<HostFileIdentity> Identity(int handle) override;
  PathLengthResult Length(int handle) override;
  PathTransferResult ReadAt(int handle, char* data, std::size_t count,
                            std::int64_t offset) override;
  PathTransferResult Write(int handle, const char* data,
                           std::size_t count) override;
  PathRefusal Close(int handle) override;

 private:
  ConfinedOpener opener_;
};
