// One library member as the librarian holds it: the image (an ELF relocatable object or a
// relocatable container of several), its name block with the external symbols, and on
// demand its sections and symbols for the library list. Every offset read from the image
// is checked against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class LBMonoModule {
public:
  // Results of setModuleData.
  enum { OK = 0, NO_SYMBOL_TABLE = 1, UNSUPPORTED_CPU = 2, BAD_SECTION_HEADER = 3, REPORTED = 4 };
  // The texts of results 1 to 3 (internal error 6042).
  static const char *resultText(int result);

  // Takes the image, finds its symbol tables (each module image's, for a container) and
  // makes the name block; GLOBAL definitions (not commons) turn WEAK in the image, as a
  // library stores them.
  int setModuleData(const uint8_t *data, size_t size);
  // Every WEAK symbol turns GLOBAL (before a member is written out as an object).
  void restoreGlobalBinding();
  bool hasSymbol(const std::string &name) const { return mm_symbolSet.count(name) != 0; }
  // True when the name was not yet in the duplicate-symbol list and now is.
  bool addDupsymbolList(const std::string &name) { return mm_dupSymbols.insert(name).second; }

  // The member's name block: the stored member name (with ".n" for a duplicate number),
  // a NUL, then every external symbol and a NUL.
  std::string nameBlock() const;
  std::string storedName() const;

  struct SectNode {
    std::string name;
    std::vector<std::string> symbols; // decoded for display
  };
  // Listed sections in section order, then the absolute and the common symbols' nodes.
  std::vector<SectNode> makeListing() const;

  // Names, CPU, string table, name block and its symbol hash on standard output.
  void dump() const;

  // The relocatable container form (else one ELF object).
  bool isContainer() const { return mm_container; }

  // Low-memory mode: the image lives in a file of its own while it is not used.
  // moveToFile writes it there and frees the memory (false when the file cannot be
  // written); restoreImage reads it back when it is not in memory (false after 3303).
  bool moveToFile(const std::string &path);
  bool restoreImage();
  // Frees an image that its file holds again.
  void releaseImage();
  // The image's size, in memory or not.
  uint64_t imageSize() const { return mm_image.empty() && !mm_backing.empty() ? mm_backingSize : mm_image.size(); }
  // setModuleData on an image handed over without a copy.
  int takeModuleData(std::vector<uint8_t> &&image);
  const std::string &backingFile() const { return mm_backing; }

  std::vector<uint8_t> mm_image;
  uint64_t mm_backingSize = 0;
  std::string mm_name;        // member name
  std::string mm_displayName; // file name, or library(member)
  std::string mm_sourceName;  // the file it came from (library or object), as given
  std::string mm_libraryPath, mm_objectPath; // that file as found: a library's or an object's
  std::vector<std::string> mm_symbols; // external symbols in symbol-table order
  uint8_t mm_cpuKind = 0, mm_byteOrder = 1, mm_language = 0;
  uint16_t mm_machine = 0;
  uint32_t mm_eflags = 0;
  uint32_t mm_updateTime = 0xFFFFFFFFu;
  uint32_t mm_duplicateNumber = 0;
  bool mm_duplicateReported = false;
  // Only looks (the link reading a library directory): no message, no internal error.
  bool mm_quiet = false;

private:
  struct Section {
    uint32_t name, type, offset, size, link; // offset: in the image
  };
  // One ELF object of the image: the whole image, or a module image of a container, whose
  // names are in the container's two string tables.
  struct Object {
    std::vector<Section> sections;
    uint32_t symtab = 0;                     // section index of the symbol table
    uint64_t names = 0, namesSize = 0;       // section names
    uint64_t strings = 0, stringsSize = 0;   // symbol names
  };
  bool readObject(uint64_t base, uint64_t end, bool container, Object &out) const;
  int readSymbols(Object &object);
  const char *sectionName(const Object &object, uint32_t index) const;
  uint32_t get2(size_t at) const;
  uint32_t get4(size_t at) const;

  std::string mm_backing;
  std::vector<Object> mm_objects;
  bool mm_container = false;
  std::set<std::string> mm_symbolSet, mm_dupSymbols;
};
