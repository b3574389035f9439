// A small writer of ELF32 relocatable objects for the linker's tests and fuzz corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ElfBuilder {
  struct Section {
    std::string name;
    uint32_t type = 1, flags = 0, align = 1, link = 0, info = 0, entsize = 0;
    std::string data;
    uint32_t nobitsSize = 0; // size of a NOBITS section
    uint32_t addr = 0;       // sh_addr (absolute files)
  };
  struct Symbol {
    std::string name;
    uint8_t bind = 1, type = 0;
    uint16_t shndx = 0; // section index (1-based as in the file), or 0xFFF1 / 0xFFF2
    uint32_t value = 0, size = 0;
  };
  struct Reloc {
    uint32_t offset, type, symbol; // symbol: index in the symbol table (0 = null symbol)
    int32_t addend = 0;
  };

  uint16_t machine = 36;
  uint32_t flags = 0xF0100000;
  uint16_t type = 1;
  uint32_t entry = 0;
  bool bigEndian = false;
  std::vector<Section> sections; // file index = position + 1
  std::vector<Symbol> symbols;   // after the null symbol; locals first
  bool withSymtab = true;

  // Adds a section, returning its file index.
  uint32_t add(const std::string &name, uint32_t type, uint32_t flags, const std::string &data,
               uint32_t align = 4);
  uint32_t text(const std::string &name = ".text", uint32_t size = 8);
  // A section symbol of the section, returning its symbol index (1-based).
  uint32_t sym(const std::string &name, uint8_t bind, uint8_t type, uint16_t shndx,
               uint32_t value = 0, uint32_t size = 0);
  // A local section symbol for every section so far, in front of the other symbols (call
  // before symbol indexes are used in relocations).
  void addSectionSymbols();
  // A RELA section for the target section.
  void rela(uint32_t target, const std::vector<Reloc> &relocs);
  // A COMDAT group of the members, named by the signature symbol (symbol index).
  void group(uint32_t signatureSymbol, const std::vector<uint32_t> &members);
  // ".note.corvane" records (id, value).
  void notes(const std::vector<std::pair<uint32_t, uint32_t>> &records);

  std::string bytes() const;

  void put2(std::string &s, uint32_t v) const;
  void put4(std::string &s, uint32_t v) const;
};

// The smallest object of the family that the loader accepts (a ".text" and a symbol table).
std::string minimalObject(uint16_t machine = 36, uint32_t flags = 0xF0100000);
