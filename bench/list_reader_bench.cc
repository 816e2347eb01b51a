// The resource list reader alone on a real file: the list is opened for text
// input and read as the driver reads it (AtEnd, then three fields), several
// times. For scale, the same file is also read by bare 512-byte system reads
// and nothing else, the floor that reading in blocks of 512 sets.
//
//   list_reader_bench DIRECTORY NAME RUNS
//
// Prints: entries, value bytes, best and median seconds of the reader, best
// and median seconds of the bare reads.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "host/posix_files/posix_file_host.h"
#include "listinput/list_reader.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DIRECTORY NAME RUNS\n", argv[0]);
    return 2;
  }
  PosixFileHost host(argv[1]);
  FileTable files(host);
  const int runs = std::atoi(argv[3]);
  std::vector<double> seconds;
  std::size_t entries = 0, bytes = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    files.OpenForTextInput(argv[2], 2);
    entries = bytes = 0;
    while (!AtEnd(files, 2)) {
      for (int i = 0; i < 3; ++i) bytes += ReadField(files, 2).size();
      ++entries;
    }
    files.CloseFile(2);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::vector<double> bare;
  const std::string path = std::string(argv[1]) + "/" + argv[2];
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    char block[512];
    while (read(fd, block, sizeof block) > 0) {
    }
    close(fd);
    bare.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(bare.begin(), bare.end());
  std::printf("%zu %zu %.6f %.6f %.6f %.6f\n", entries, bytes, seconds.front(),
              seconds[seconds.size() / 2], bare.front(), bare[bare.size() / 2]);
}
