// Writes the objects of the deletion benchmark: COUNT QK500 objects with the compiler's
// optimisation information, four functions each. Function 0 of each object calls its
// function 2 and function 0 of the next object (object 0's function 0 is "_main");
// functions 1 (static) and 3 (global) are referenced by nobody, so an optimised link
// deletes half the code. Usage: qklink_bench_objects FOLDER COUNT
#include "../OT/tests/IopFixture.h"
#include "../tests/ElfBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
constexpr uint32_t wordRelocation = 51;
constexpr uint32_t functionSize = 16;

std::string functionName(int object, int function) {
  return object == 0 && function == 0 ? "_main"
                                      : "_f" + std::to_string(object) + "_" + std::to_string(function);
}

std::string benchObject(int i, int count) {
  ElfBuilder b;
  uint32_t text = b.add(".text", 1, 6, std::string(4 * functionSize, '\x11'), 4);
  b.sym("d" + std::to_string(i) + ".c", 0, 4, 0xFFF1);
  uint32_t f1 = b.sym(functionName(i, 1), 0, 2, uint16_t(text), functionSize, functionSize);
  uint32_t f0 = b.sym(functionName(i, 0), 1, 2, uint16_t(text), 0, functionSize);
  uint32_t f2 = b.sym(functionName(i, 2), 1, 2, uint16_t(text), 2 * functionSize, functionSize);
  b.sym(functionName(i, 3), 1, 2, uint16_t(text), 3 * functionSize, functionSize);
  (void)f0;
  (void)f1;
  std::vector<ElfBuilder::Reloc> relocations{{4, wordRelocation, f2}};
  IopInfo info;
  info.module();
  std::vector<IopInfo::Call> calls{{functionName(i, 2), 4, 0}};
  if (i + 1 < count) {
    uint32_t next = b.sym(functionName(i + 1, 0), 1, 0, 0);
    relocations.push_back({8, wordRelocation, next});
    calls.push_back({functionName(i + 1, 0), 8, 0});
  }
  b.rela(text, relocations);
  for (int f = 0; f < 4; ++f) {
    info.functionCalls(functionName(i, f), 8, f == 0 ? calls : std::vector<IopInfo::Call>{});
    info.symbolFunction(functionName(i, f), f == 1 ? 1 : 0);
  }
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "d" + std::to_string(i) + ".c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 4 * functionSize}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}
} // namespace

int main(int argc, char **argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: qklink_bench_objects FOLDER COUNT\n");
    return 2;
  }
  int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    std::string path = std::string(argv[1]) + "/d" + std::to_string(i) + ".o";
    std::ofstream out(path, std::ios::binary);
    out << benchObject(i, count);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
