#include "host/posix/manual_location.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#ifndef WADEXTRACT_MANUAL_SOURCE
#define WADEXTRACT_MANUAL_SOURCE ""
#endif

namespace {

// The prefixes whose pages man finds by name on every usual setup.
constexpr std::array<std::string_view, 2> SearchedPrefixes = {"/usr",
                                                              "/usr/local"};

std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::string ManualLine(std::string_view program, std::string_view sourcePage,
                       const std::function<bool(const std::string&)>& exists) {
  const std::string_view bin = FolderOf(program);
  if (!bin.empty() && bin.size() >= 4 && bin.substr(bin.size() - 4) == "/bin") {
    const std::string prefix(bin.substr(0, bin.size() - 4));
    const std::string page = prefix + "/share/man/man1/wadextract.1";
    for (const std::string& installed : {page + ".gz", page}) {
      if (!exists(installed)) continue;
      for (std::string_view searched : SearchedPrefixes) {
        if (prefix == searched) return "The manual: man wadextract.";
      }
      return "The manual: man -l " + installed;
    }
  }
  if (!sourcePage.empty() && exists(std::string(sourcePage))) {
    return "The manual: man -l " + std::string(sourcePage);
  }
  return "The manual: README.md, beside the sources.";
}

std::string_view ThisProgramsManualLine() {
  // Made once: the help's texts are views that outlive the host, as the
  // literals of the other hosts do.
  static const std::string line = [] {
    std::array<char, PATH_MAX> path{};
    // Linux names the running program here; elsewhere nothing is found,
    // and the line names the source's page or the README.
    const ssize_t length =
        readlink("/proc/self/exe", path.data(), path.size() - 1);
    const std::string program =
        length > 0 ? std::string(path.data(), static_cast<std::size_t>(length))
                   : "";
    return ManualLine(
        program, WADEXTRACT_MANUAL_SOURCE, [](const std::string& file) {
          struct stat status;
          return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
        });
  }();
  return line;
}
