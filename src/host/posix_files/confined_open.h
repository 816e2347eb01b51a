// Opening a path below a directory so that its resolution never leaves that
// directory: no ".." above it and no symbolic link out of it, absolute links
// refused whatever they point at. Creates use it, so that no list entry can
// make or empty a file outside drive C:.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>

// How a directory is opened for looking up names in it only, where the
// system can say so, so that one that may be searched but not listed serves.
#if defined(O_SEARCH)
constexpr int OpenForSearch = O_SEARCH;
#elif defined(O_PATH)
constexpr int OpenForSearch = O_PATH;
#else
constexpr int OpenForSearch = O_RDONLY;
#endif

// `path` is relative to the directory `root` (an open descriptor, or
// AT_FDCWD for the working directory), its components separated by '/'.
// Each returns an open descriptor, or -1 with errno set: EXDEV for a way out
// of `root`, ELOOP for too many links, the system's own answer otherwise.

// The system's own confined open where it has one (openat2 with
// RESOLVE_BENEATH); -1 with ENOSYS where it has none or the program was
// built with the portable paths only.
int OpenBeneathBySystem(int root, const std::string& path, int flags,
                        mode_t mode);

// The same done by hand in portable calls: one component at a time from
// `root`, each opened without following a link, each link read
// (readlinkat) and walked in its place.
int WalkBeneath(int root, const std::string& path, int flags, mode_t mode);

// Picks between the two for a whole run: the system's call until it answers
// that it is missing (ENOSYS) or filtered out (EPERM where the walk then
// succeeds), the walk from then on.
class ConfinedOpener {
 public:
  int Open(int root, const std::string& path, int flags, mode_t mode);

 private:
  bool walkOnly_ = false;
};
