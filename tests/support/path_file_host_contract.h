// What every host promises alike for the files named by system paths, and
// the command-line modes rely on: reading a file whatever its path, folders
// opened and made, what stands at a name, new files made only where the
// name is free, existing ones emptied but never through a link or when
// read-only, renames that replace a link rather than follow it, removal,
// sync, and the refusals each gives. Each implementation's test gives a rig
// (the host over a fresh folder, and the means to put things there and
// look at them) and instantiates the suite with it:
//   INSTANTIATE_TEST_SUITE_P(Posix, PathFileHostContract,
//                            ::testing::Values(PathFileHostMaker{...}),
//                            NameOfPathFileHost);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/path_file_host.h"

// `relative` below is a path inside the rig's fresh folder, its components
// separated by '/', in UTF-8.
class PathFileHostRig {
 public:
  virtual ~PathFileHostRig() = default;
  virtual PathFileHost& Host() = 0;
  // The path the host is given for `relative`: absolute, in the host's own
  // spelling ("/tmp/x/A/B" or "C:\...\x\A\B").
  virtual ByteString PathOf(const std::string& relative) = 0;
  virtual void PutFile(const std::string& relative,
                       const std::string& bytes) = 0;
  virtual void PutFolder(const std::string& relative) = 0;
  virtual void MakeReadOnly(const std::string& relative) = 0;
  // A symbolic link at `relative` to `target` (a path relative to the
  // link's folder, '/' between components). False where the rig cannot
  // make one; the cases that need it are skipped then.
  virtual bool PutLink(const std::string& relative,
                       const std::string& target) = 0;
  // A FIFO (named pipe) at `relative`; false where the system has none.
  virtual bool PutPipe(const std::string& relative) = 0;
  // The bytes of the file at `relative`; nullopt when no file is there.
  virtual std::optional<std::string> FileAt(const std::string& relative) = 0;
  virtual bool FolderAt(const std::string& relative) = 0;
};

struct PathFileHostMaker {
  std::string name;
  std::function<std::unique_ptr<PathFileHostRig>()> make;
};

inline void PrintTo(const PathFileHostMaker& maker, std::ostream* out) {
  *out << maker.name;
}

inline std::string NameOfPathFileHost(
    const ::testing::TestParamInfo<PathFileHostMaker>& info) {
  return info.param.name;
}

class PathFileHostContract
    : public ::testing::TestWithParam<PathFileHostMaker> {
 protected:
  void SetUp() override { rig_ = GetParam().make(); }
  PathFileHostRig& Rig() { return *rig_; }
  PathFileHost& Host() { return rig_->Host(); }

 private:
  std::unique_ptr<PathFileHostRig> rig_;
};
