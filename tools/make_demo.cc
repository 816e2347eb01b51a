// Writes the demo folder: DEMO.WAD with a few resources and DEMO.LST, the
// resource data file that lists them.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::string mkdir = "mkdir -p '" + dir + "'";
  // With -p, a folder that already exists is no error.
  if (std::system(mkdir.c_str()) != 0) return 1;

  struct Resource {
    const char* name;
    std::string bytes;
  };
  std::vector<Resource> resources;
  resources.push_back({"TITLE", std::string(70000, '\0')});
  for (std::size_t i = 0; i < resources[0].bytes.size(); ++i) {
    // The shifted term keeps blocks of 256 from being equal: byte 0 is 0, byte 256 is 1.
    resources[0].bytes[i] = static_cast<char>(i * 7 + (i >> 8));
  }
  resources.push_back({"HELLO", "Hello from the demo WAD file.\r\n"});
  resources.push_back({"PALETTE", std::string(768, '\x3f')});
  resources.push_back({"MAP01", std::string(4096, 'M')});

  std::string wad = "DEMOWAD!";
  std::string list;
  for (const Resource& r : resources) {
    // The size before appending is the resource's offset, so this must precede the append. The
    // 8-byte header puts TITLE at 8 ("TITLE,8,70000") and HELLO at 70008.
    list += std::string(r.name) + "," + std::to_string(wad.size()) + "," +
            std::to_string(r.bytes.size()) + "\r\n";
    wad += r.bytes;
  }
  // Each temporary stream is flushed and closed at the end of its statement.
  std::ofstream(dir + "/DEMO.WAD", std::ios::binary) << wad;
  std::ofstream(dir + "/DEMO.LST", std::ios::binary) << list;
  return 0;
}
