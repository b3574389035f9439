// qklink_fuzz_seeds FOLDER [objects|libraries|maps|images|debug|devices]: writes the seed inputs of a linker
// fuzz run into FOLDER: for the loader valid objects of the three families with every
// kind of section the loader reads, each behind the byte that tells the target to load it
// once or twice; libraries of those objects in both byte orders; binary maps and "$iop"
// sections naming a map; HEX and S-record files for the merge; device description files.
#include "fuzz/Seeds.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool writeSeed(const std::string &path, const std::string &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

} // namespace

using namespace qklinkseeds;

int main(int argc, char **argv) {
  std::string kind = argc == 3 ? argv[2] : "objects";
  if (argc < 2 || argc > 3 ||
      (kind != "objects" && kind != "libraries" && kind != "maps" && kind != "images" &&
       kind != "debug" && kind != "devices")) {
    std::fprintf(stderr,
                 "usage: qklink_fuzz_seeds FOLDER [objects|libraries|maps|images|debug|devices]\n");
    return 2;
  }
  std::vector<std::string> seeds;
  if (kind == "objects") {
    // The fuzz target reads a first byte: bit 0 set loads the object twice.
    for (const std::string &object : objectSeeds())
      for (char copies : {'\0', '\1'})
        seeds.push_back(copies + object);
  } else if (kind == "libraries") {
    seeds = librarySeeds();
  } else if (kind == "devices") {
    seeds = deviceSeeds();
  } else if (kind == "images") {
    seeds = imageSeeds();
  } else if (kind == "debug") {
    // The fuzz target reads a first byte that chooses its options and one or two copies.
    for (const std::string &object : debugSeeds())
      for (char options : {'\0', '\1', '\2', '\3', '\4', '\6', '\x0B', '\x0F'})
        seeds.push_back(options + object);
  } else {
    // The fuzz target reads a first byte: 0 a map, 1 and 2 a "$iop" section.
    seeds.push_back('\0' + binaryMap());
    seeds.push_back('\1' + iopNamingMap(false));
    seeds.push_back('\2' + iopNamingMap(true));
  }
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::string path = std::string(argv[1]) + "/seed" + std::to_string(i);
    if (!writeSeed(path, seeds[i])) {
      std::fprintf(stderr, "qklink_fuzz_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
