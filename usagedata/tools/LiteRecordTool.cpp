// qkud_lite_record: the usage-data records through the lite-runtime classes.
//   qkud_lite_record sample asm|linker        writes the sample record
//   qkud_lite_record copy asm|linker <file>   parses the file and writes it again
// The bytes go to standard output. Exit 1 on a usage error or a file that does not parse.
#include "SampleRecords.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

template <class Record> int run(bool copy, const char *path, void (*fill)(Record *)) {
  Record record;
  if (!copy) {
    fill(&record);
  } else {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "qkud_lite_record: cannot read %s\n", path);
      return 1;
    }
    if (!record.ParseFromString(data)) {
      std::fprintf(stderr, "qkud_lite_record: %s does not parse\n", path);
      return 1;
    }
  }
  std::string bytes;
  if (!record.SerializeToString(&bytes))
    return 1;
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return std::cout.flush() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  bool copy = argc == 4 && std::strcmp(argv[1], "copy") == 0;
  bool sample = argc == 3 && std::strcmp(argv[1], "sample") == 0;
  if (copy || sample) {
    const char *path = copy ? argv[3] : nullptr;
    if (std::strcmp(argv[2], "asm") == 0)
      return run(copy, path, qkud_sample::fillAssemblerRecord);
    if (std::strcmp(argv[2], "linker") == 0)
      return run(copy, path, qkud_sample::fillLinkerRecord);
  }
  std::fprintf(stderr, "usage: qkud_lite_record sample|copy asm|linker [file]\n");
  return 1;
}
