// Runs a command and prints its peak resident set size in KiB. The child's
// peak counts what it held before its exec too, so this launcher stays
// small: system calls only, no C++ library.
//
//   peak_rss DIRECTORY INPUT-FILE COMMAND [ARGUMENT...]
//
// The command runs in DIRECTORY with standard input from INPUT-FILE and
// standard output to /dev/null, in a session of its own (no terminal). A
// command that does not end with exit code 0 is an error.
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: peak_rss DIRECTORY INPUT-FILE COMMAND...\n");
    return 2;
  }
  pid_t child = fork();
  if (child == 0) {
    int in = open(argv[2], O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || chdir(argv[1]) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    setsid();
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return 2;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s did not end with 0\n", argv[3]);
    return 1;
  }
  printf("%ld\n", usage.ru_maxrss);
  return 0;
}
