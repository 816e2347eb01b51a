// Files named by the system's own paths, for the command-line modes
// (--list, --unpack). The dialogue names its files as the PC did, through
// FileHost and the file table; these modes take paths as any other
// command-line tool does: relative or absolute, of any length, with spaces,
// "..", links. A path is the argument's UTF-8 text as the host gave it
// (CommandArgument::given); a host whose system spells paths otherwise
// (UTF-16 on Windows) converts it, and takes names as they are: no case
// folding, no PC name rules.
//
// Outputs are made one name at a time inside a folder that was opened
// first, relative to that folder's handle, never through a link and never
// outside it, so a folder renamed or swapped for a link meanwhile cannot
// send a file elsewhere. Nothing here raises: every call reports a refusal
// as a PathRefusal, read right at the system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/byte_string.h"
#include "host/file_host.h"

enum class PathRefusal {
  None,                // done
  NotFound,            // the file, or a folder of its path, does not exist
  NotAFolder,          // a component of the path that must be a folder is not
  IsAFolder,           // a folder where a file is needed
  PermissionDenied,    // the system does not allow it
  ReadOnly,            // a file no one may write: the tool never replaces one
  NotAFile,            // a FIFO, a socket or another thing that is not a
                       // regular file (nor a character device where one
                       // serves), refused without waiting for a peer
  Exists,              // the name is taken already (CreateNew; Rename onto
                       // a folder)
  LeadsOutside,        // a link or ".." that would leave the folder
  NoSpace,             // the disk is full
  TooLarge,            // the file may grow no further
  NameTooLong,         // a name or the path is longer than the system takes
  TooManyLinks,        // too many links to follow
  TooManyFiles,        // no handle left
  ReadOnlyFileSystem,  // the disk is mounted or made read-only
  IoError,             // the disk or device failed
  Other,               // anything else
};

// What stands at a name in a folder, a link at the name not followed.
enum class PathKind { Missing, File, Folder, Link, Pipe, Device, Other };

struct PathEntry {
  PathKind kind = PathKind::Missing;
  bool readOnly = false;  // File: none of its write permissions is set
  std::optional<HostFileIdentity> identity;  // File, Folder, Device
  PathRefusal refusal = PathRefusal::None;   // the look-up itself failed
};

struct PathOpenResult {
  int handle = -1;  // valid when refusal == None
  PathRefusal refusal = PathRefusal::None;
};

struct PathTransferResult {
  std::size_t count = 0;  // bytes moved; valid when refusal == None
  PathRefusal refusal = PathRefusal::None;
};

struct PathLengthResult {
  std::int64_t length = 0;  // valid when refusal == None
  PathRefusal refusal = PathRefusal::None;
};

class PathFileHost {
 public:
  virtual ~PathFileHost() = default;

  // An existing regular file, for reading only, links followed. A folder is
  // IsAFolder; a FIFO, socket or device is NotAFile, refused without
  // waiting for anyone at its other end.
  virtual PathOpenResult OpenForReading(const ByteString& path) = 0;

  // A folder to make files in, links along the path followed (the user
  // named it). With `make`, a missing last component is made first (its
  // parent must exist; NotFound otherwise). A file there is NotAFolder.
  virtual PathOpenResult OpenFolder(const ByteString& path, bool make) = 0;

  // The folder that holds the last component of `path`, and that
  // component in `leaf` (for LIST-FILE). A path with no last component
  // (empty, or ending in a separator) is IsAFolder.
  virtual PathOpenResult OpenParentFolder(const ByteString& path,
                                          ByteString& leaf) = 0;

  // What stands at `leaf` (one name, no separator) in `folder`.
  virtual PathEntry Inspect(int folder, const ByteString& leaf) = 0;

  // A new, empty regular file `leaf` in `folder`, open for writing, made
  // only when the name is free (Exists when anything stands there, a link
  // included), with the permissions a new output gets.
  virtual PathOpenResult CreateNew(int folder, const ByteString& leaf) = 0;

  // An existing regular file `leaf` in `folder`, open for writing and
  // emptied, or a character device there, open for writing as it is.
  // Never through a link (LeadsOutside); a read-only file is ReadOnly and
  // stays as it was.
  virtual PathOpenResult OpenExistingForWriting(int folder,
                                                const ByteString& leaf) = 0;

  // Puts `from` in the place of `to`, both in `folder`, in one step:
  // whatever stood at `to`, a link included, is replaced, never followed.
  virtual PathRefusal Rename(int folder, const ByteString& from,
                             const ByteString& to) = 0;
  // Removes the file or link `leaf` from `folder`.
  virtual PathRefusal Remove(int folder, const ByteString& leaf) = 0;

  // The file's bytes on the disk, so that a rename after it cannot leave
  // an empty or partial file after a power cut.
  virtual PathRefusal Sync(int handle) = 0;

  virtual std::optional<HostFileIdentity> Identity(int handle) = 0;
  virtual PathLengthResult Length(int handle) = 0;
  // One system read at a byte offset (counted from 0).
  virtual PathTransferResult ReadAt(int handle, char* data, std::size_t count,
                                    std::int64_t offset) = 0;
  // One system write at the file's current end; it may move fewer bytes.
  virtual PathTransferResult Write(int handle, const char* data,
                                   std::size_t count) = 0;
  // Releases the handle whatever the answer (a folder's too).
  virtual PathRefusal Close(int handle) = 0;
};
