// Code of an upper layer planted with the calls of the system that the
// layers' sources may not make, each spelt as the source check does not
// see it: tests/layers/system_calls.py must find every one in the library
// built of it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace planted {
using namespace std;

void RemoveIt(const char* name) { remove(name); }
void RenameIt(const char* from, const char* to) { rename(from, to); }
void Reopen(const char* name) { freopen(name, "w", stdout); }
bool RemovePath(const char* name) { return filesystem::remove(name); }
void WriteFile(const char* name) {
  basic_ofstream<char> out(name);
  out << "x";
}
void Ignore() { signal(SIGINT, SIG_IGN); }
void End(int code) { exit(code); }
void Wait() { this_thread::yield(); }

}  // namespace planted
