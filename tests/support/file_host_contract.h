// What every file host promises alike, and the file layer relies on: the
// opens and their refusals, creates that keep or make a file, transfers at
// positions, lengths, identities, the null and keyboard devices, and
// closes. Each implementation's test gives a rig (a host over an empty
// drive C:, and the means to put files there and look at them) and
// instantiates the suite with it:
//   INSTANTIATE_TEST_SUITE_P(Posix, FileHostContract,
//                            ::testing::Values(FileHostMaker{...}),
//                            NameOfFileHost);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "host/file_host.h"
#include "support/console_input_there.h"
#include "support/fake_typed_characters.h"

class FileHostRig {
 public:
  virtual ~FileHostRig() = default;
  // The host, its keyboard device reading `keyboard`.
  virtual FileHost& Host() = 0;
  // Paths below drive C:, components separated by '/', spelt as on the
  // host.
  virtual void PutFile(const std::string& path, const std::string& bytes) = 0;
  virtual void PutFolder(const std::string& path) = 0;
  virtual void MakeReadOnly(const std::string& path) = 0;
  // The bytes of the file at `path`; nullopt when there is none.
  virtual std::optional<std::string> FileAt(const std::string& path) = 0;
  // The names in drive C:'s root folder.
  virtual std::set<std::string> Entries() = 0;

  // What the keyboard device reads, when the host has console input at all
  // (the rig says; a Windows program under Wine without a terminal has
  // none).
  FakeTypedCharacters keyboard;
};

struct FileHostMaker {
  std::string name;
  // A rig with console input where the host can have it here, or one
  // without; nullptr when it cannot be without (a Windows console there).
  std::function<std::unique_ptr<FileHostRig>(ConsoleInputThere)> make;
};

inline void PrintTo(const FileHostMaker& maker, std::ostream* out) {
  *out << maker.name;
}

inline std::string NameOfFileHost(
    const ::testing::TestParamInfo<FileHostMaker>& info) {
  return info.param.name;
}

class FileHostContract : public ::testing::TestWithParam<FileHostMaker> {
 protected:
  void SetUp() override { Make(ConsoleInputThere::Yes); }
  // Made again, with or without console input.
  void Make(ConsoleInputThere console) {
    rig_.reset();
    rig_ = GetParam().make(console);
  }
  bool Made() const { return rig_ != nullptr; }
  FileHostRig& Rig() { return *rig_; }
  FileHost& Host() { return rig_->Host(); }

 private:
  std::unique_ptr<FileHostRig> rig_;
};
