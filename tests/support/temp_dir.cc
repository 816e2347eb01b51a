/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction.
 * File names given to the methods are taken relative to that folder, and bytes pass unchanged in
 * both directions.
 */
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <random>

// The Windows program's tests: a folder under the user's temporary folder.
TempDir::TempDir() {
  std::random_device random;
  for (;;) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("wadtest." + std::to_string(random()));
    // False means the name is already taken, so another number is tried.
    if (std::filesystem::create_directory(path)) {
      path_ = path.generic_string();
      return;
    }
  }
}
#else
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/wadtest.XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  // A file that cannot be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::Exists(const std::string& name) const {
#ifdef _WIN32
  std::error_code ignored;
  return std::filesystem::exists(
      std::filesystem::symlink_status(Path(name), ignored));
#else
  // lstat does not follow links, so a dangling link counts as existing.
  struct stat st;
  return lstat(Path(name).c_str(), &st) == 0;
#endif
}

std::string PatternBytes(std::size_t count, std::size_t seed) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t x = i + seed;
    // The product alone repeats every 256 bytes; the shifts break that: x = 0 gives 0, x = 512
    // gives 1.
    bytes[i] = static_cast<char>((x * 131) ^ (x >> 9) ^ (x >> 17));
  }
  return bytes;
}
