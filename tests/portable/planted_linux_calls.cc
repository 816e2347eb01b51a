// A program that imports Linux-only calls, for the check of the portable
// program's imports to find: it is never run, only linked.
#include <dirent.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Taken by address, so that the linker keeps each import; poll, which
// every POSIX system has, is not to be reported.
void* const Calls[] = {
    reinterpret_cast<void*>(&ppoll),
    reinterpret_cast<void*>(&syscall),
    reinterpret_cast<void*>(&getdents64),
    reinterpret_cast<void*>(&epoll_create1),
    reinterpret_cast<void*>(&inotify_init1),
    reinterpret_cast<void*>(&signalfd),
    reinterpret_cast<void*>(&eventfd),
    reinterpret_cast<void*>(&poll),
};

}  // namespace

int main(int argc, char**) {
  return Calls[static_cast<unsigned>(argc) % (sizeof Calls / sizeof *Calls)] ==
         nullptr;
}
