// The smallest C++ program of the same make as the tool (the same compiler,
// standard library and build type): what a program costs in memory before it
// does anything. memory.sh weighs the tool against it.
#include <unistd.h>

#include <string>

int main() {
  std::string answer(64, ' ');
  return read(0, answer.data(), answer.size()) < 0;
}
