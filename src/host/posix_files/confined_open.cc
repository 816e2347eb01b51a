#include "host/posix_files/confined_open.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <vector>

#if !defined(WADEXTRACT_PORTABLE) && defined(__linux__) && \
    __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#if defined(SYS_openat2)
#define WAD_HAVE_OPENAT2 1
#endif
#endif

namespace {

// As many links as Linux follows in one resolution.
constexpr int MaxLinks = 40;

// What an open with O_NOFOLLOW answers for a symbolic link: ELOOP, EMLINK
// on some BSDs, EFTYPE on NetBSD; ENOTDIR where O_DIRECTORY is checked first
// (a link opened O_PATH).
bool MayBeALink(int error) {
  return error == ELOOP || error == EMLINK || error == ENOTDIR
#if defined(EFTYPE)
         || error == EFTYPE
#endif
      ;
}

std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (i > start) components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

// The directories opened on the way down; the one at the back is where the
// walk stands. Closed as the walk goes up and when it ends.
class WalkedDirectories {
 public:
  explicit WalkedDirectories(int root) : root_(root) {}
  ~WalkedDirectories() {
    const int saved = errno;
    for (int fd : opened_) close(fd);
    errno = saved;
  }
  WalkedDirectories(const WalkedDirectories&) = delete;
  WalkedDirectories& operator=(const WalkedDirectories&) = delete;

  int Current() const { return opened_.empty() ? root_ : opened_.back(); }
  void Enter(int fd) { opened_.push_back(fd); }
  // False at the root: ".." there would lead out.
  bool Leave() {
    if (opened_.empty()) return false;
    close(opened_.back());
    opened_.pop_back();
    return true;
  }

 private:
  int root_;
  std::vector<int> opened_;
};

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

int OpenBeneathBySystem(int root, const std::string& path, int flags,
                        mode_t mode) {
#if defined(WAD_HAVE_OPENAT2)
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  // openat2 refuses a mode with an open that creates nothing.
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(
      SYS_openat2, root, path.empty() ? "." : path.c_str(), &how, sizeof how));
#else
  (void)root, (void)path, (void)flags, (void)mode;
  return Fail(ENOSYS);
#endif
}

int WalkBeneath(int root, const std::string& path, int flags, mode_t mode) {
  WalkedDirectories walked(root);
  std::deque<std::string> rest = Components(path);
  int links = 0;
  while (!rest.empty()) {
    std::string component = std::move(rest.front());
    rest.pop_front();
    if (component == ".") continue;
    if (component == "..") {
      if (!walked.Leave()) return Fail(EXDEV);
      continue;
    }
    const bool last = rest.empty();
    int fd = last
                 ? openat(walked.Current(), component.c_str(),
                          flags | O_NOFOLLOW, mode)
                 : openat(walked.Current(), component.c_str(),
                          OpenForSearch | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      if (last) return fd;
      walked.Enter(fd);
      continue;
    }
    const int error = errno;
    if (!MayBeALink(error)) return Fail(error);
    std::string target(PATH_MAX, '\0');
    ssize_t length = readlinkat(walked.Current(), component.c_str(),
                                target.data(), target.size());
    if (length < 0) return Fail(error);  // no link: the open's own answer
    if (static_cast<std::size_t>(length) >= target.size()) {
      return Fail(ENAMETOOLONG);
    }
    target.resize(static_cast<std::size_t>(length));
    if (++links > MaxLinks) return Fail(ELOOP);
    if (target.empty()) return Fail(ENOENT);
    if (target.front() == '/') return Fail(EXDEV);
    // The link's own components take its place, walked from where it is.
    std::deque<std::string> through = Components(target);
    rest.insert(rest.begin(), through.begin(), through.end());
  }
  // The path ends on a directory of the walk.
  return openat(walked.Current(), ".", flags, mode);
}

int ConfinedOpener::Open(int root, const std::string& path, int flags,
                         mode_t mode) {
  if (!walkOnly_) {
    int fd = OpenBeneathBySystem(root, path, flags, mode);
    // EAGAIN: the path has a ".." and something was renamed somewhere on the
    // machine while it was resolved, so the kernel could not be sure of
    // staying beneath. The walk is safe whatever is renamed: it takes over
    // for this one open rather than refusing a harmless name.
    if (fd < 0 && errno == EAGAIN) return WalkBeneath(root, path, flags, mode);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
    if (errno == ENOSYS) {
      walkOnly_ = true;
    } else {
      // EPERM: a filter that refuses the call, or a refusal of the file
      // itself, which the walk meets again.
      fd = WalkBeneath(root, path, flags, mode);
      if (fd >= 0) walkOnly_ = true;
      return fd;
    }
  }
  return WalkBeneath(root, path, flags, mode);
}
