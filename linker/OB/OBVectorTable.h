// The interrupt vector table of VT and ZM16 links: handlers from the objects' vector
// information ("$iop"), from the vectn option and from the on-chip debug code; vectors
// nobody defines get the vect option's handler, else __dummy_int, else dummy_int.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <string>
#include <vector>

class CDCommandTree;

struct OBVectorEntry {
  enum Kind : uint32_t { FREE = 0, GLOBAL = 1, LOCAL = 2, ADDRESS = 3, DEBUG_ADDRESS = 4 };
  uint32_t address = 0;          // kinds 3 and 4
  CMPosition symbol = nullptr;   // kinds 1 and 2
  CMPosition module = nullptr;   // the module whose vector information made the entry
  std::string name;              // a global handler not defined when read (kind 1)
  bool hasName = false;
  uint32_t kind = FREE;
  CMPosition section = nullptr;  // with split_vect, the piece of the vector's own section
};

class OBVectorMng {
public:
  static const int TABLE_SIZE = 256;

  // Settles the vect and vectn options, then (VT and ZM16, absolute and image forms) reads
  // every module's vector information; 1 when a table was collected.
  int collectVectors(const CDCommandTree &commands, uint16_t machine, int form);
  // The vector section(s) of a collected table; 0 after a message.
  int createVectorSection();
  // Writes the handler addresses once addresses are known; 1 when written.
  int fillVectorTable();
  // An address the on-chip debug code puts into a ZM16 vector.
  int editVectorTbl(int number, uint32_t address);
  // 0 for numbers outside the table, else 1 with a copy of the entry.
  int getVectorEntry(int number, OBVectorEntry &out) const;
  bool hasTable() const { return !vm_table.empty(); }
  uint16_t machine() const { return vm_machine; }
  // C$VECT / .vect, or with split_vect that name followed by a vector number.
  static bool isVectorSection(const char *name, uint16_t machine, bool split);
  void reset();

private:
  struct OptionEntry {
    uint32_t kind = 0; // 0 none, 1 symbol, 3 address
    std::string name;
    uint32_t address = 0;
  };

  int prepareOptions(const CDCommandTree &commands);
  bool parseHandler(const char *option, const std::string &text, OptionEntry &out);
  void createInternalVectorTbl(CMPosition module);
  void enter(int number, OBVectorEntry &&definition);
  CMPosition findVectorSymbol(uint32_t kind, const char *name, CMPosition module) const;
  CMPosition createOneSection(const std::string &name, uint32_t address, uint32_t size);
  void applyVectnOption();
  OBVectorEntry getDefaultEntry();
  void putVectorMessage(int id, int number) const;
  const char *tableName() const { return vm_machine == 197 ? ".vect" : "C$VECT"; }

  uint16_t vm_machine = 0;
  bool vm_split = false;
  CMPosition vm_piece = nullptr;
  std::vector<OBVectorEntry> vm_table;
  int vm_highest = -1;
  CMPosition vm_module = nullptr;
  OptionEntry vm_vect;
  std::vector<OptionEntry> vm_vectn;
  bool vm_vectGiven = false, vm_vectnGiven = false;
  const CDCommandTree *vm_commands = nullptr;
};
