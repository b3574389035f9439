// qklink_fuzz_seeds FOLDER: writes the seed inputs of the loader's fuzz run into FOLDER:
// valid objects of the three families with every kind of section the loader reads, each
// behind the byte that tells the target to load it once or twice.
#include "tests/ElfBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Program, data, BSS, debug, group, relocation and note sections with local, global,
// weak, common and undefined symbols.
ElfBuilder richObject(uint16_t machine, uint32_t flags, bool bigEndian) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = flags;
  b.bigEndian = bigEndian;
  uint32_t text = b.text(".text", 16);
  uint32_t data = b.add(".data", 1, 3, std::string(12, '\x22'));
  uint32_t bss = b.add(".bss", 8, 3, "");
  b.sections[bss - 1].nobitsSize = 16;
  uint32_t comdat = b.text(".text.inl", 8);
  b.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
  b.add(".debug_info", 1, 0, std::string(11, '\0'), 1);
  b.add(".comment", 1, 0, "made by hand", 1);
  b.add(".version", 1, 0, std::string("V1.00\0", 6), 1);
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("local_data", 0, 1, static_cast<uint16_t>(data), 0, 4);
  uint32_t inl = b.sym("inl", 1, 2, static_cast<uint16_t>(comdat), 0, 8);
  b.sym("main", 1, 2, static_cast<uint16_t>(text), 0, 16);
  uint32_t counter = b.sym("counter", 1, 1, static_cast<uint16_t>(data), 4, 4);
  uint32_t ext = b.sym("ext", 1, 0, 0);
  b.sym("shared", 1, 1, 0xFFF2, 4, 8);
  b.sym("maybe", 2, 2, static_cast<uint16_t>(text), 8, 8);
  b.sym("fixed", 1, 0, 0xFFF1, 0x1000, 0);
  b.rela(text, {{0, 51, ext, 0}, {4, 51, inl, 0}, {8, 1, counter, 4}});
  b.rela(comdat, {{0, 51, ext, 0}});
  b.group(inl, {comdat});
  if (machine != 197)
    b.notes({{1, 2}, {3, 2}, {6, 1}, {10, 4}});
  return b;
}

// A "$iop" section: a 12-byte unit header naming one section record, then the start of
// the optimiser's block with its language byte.
std::string iopSection() {
  std::string d;
  auto put4 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      d += char(v >> (8 * i));
  };
  put4(36);
  put4(0);
  d += char(0);
  d += char(0);
  d += char(1);
  d += char(0);
  put4(1);
  put4(0);
  put4(8);
  d += "\x7fOPT";
  d += std::string(8, '\0');
  d[29] = 1;
  return d;
}

bool writeSeed(const std::string &path, const std::string &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qklink_fuzz_seeds FOLDER\n");
    return 2;
  }
  std::vector<std::string> seeds;
  seeds.push_back(minimalObject(36, 0xF0100000));
  seeds.push_back(richObject(36, 0xF0300000 | 0x40 | 0x100, false).bytes());
  seeds.push_back(richObject(173, 0x21, true).bytes());
  seeds.push_back(richObject(197, 0x300, false).bytes());
  ElfBuilder withIop = richObject(36, 0xF0000000, false);
  withIop.add("$iop", 0x80000000u, 0, iopSection(), 4);
  seeds.push_back(withIop.bytes());
  ElfBuilder zmIop = richObject(197, 0x100, false);
  zmIop.add("$iop", 0x80000000u, 0, "", 4);
  seeds.push_back(zmIop.bytes());
  // The fuzz target reads a first byte: bit 0 set loads the object twice.
  for (size_t i = 0; i < seeds.size(); ++i)
    for (char copies : {'\0', '\1'}) {
      std::string path =
          std::string(argv[1]) + "/seed" + std::to_string(i) + (copies ? "-twice" : "") + ".o";
      if (!writeSeed(path, copies + seeds[i])) {
        std::fprintf(stderr, "qklink_fuzz_seeds: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  return 0;
}
