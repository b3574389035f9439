// Reads an ELF file back with llvm-readobj-14 (an independent reader) for the tests: the
// blocks it prints ("Section", "ProgramHeader", "Symbol", "ElfHeader") as key/value maps.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ReadobjBlock {
  std::string kind;
  std::map<std::string, std::string> fields;
  // The first word of a field ("Name: .text (1)" gives ".text"); "" when absent.
  std::string word(const std::string &key) const;
  // A numeric field (decimal or 0x hex); -1 when absent.
  long long number(const std::string &key) const;
};

struct Readobj {
  std::vector<ReadobjBlock> blocks;
  std::string warnings; // what llvm-readobj-14 wrote on standard error
  bool available = false;
  std::vector<const ReadobjBlock *> all(const std::string &kind) const;
  // The block of that kind whose Name is the name.
  const ReadobjBlock *named(const std::string &kind, const std::string &name) const;
};

bool haveReadobj();
Readobj readobj(const std::string &path);

// What "llvm-readelf-14 -a -W" writes on standard error for the file ("" when clean).
std::string readelfWarnings(const std::string &path);
