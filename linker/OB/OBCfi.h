// The control-flow-integrity function table (-cfi): the addresses of every function an
// indirect call may reach, in a 16-bucket hash table of a generated piece that the
// symbol "___cfi_func_addr_list" names. The functions come from the compilers' lists in
// the objects' optimisation information, from -cfi_add_func, and, for modules without a
// list, from every function a relocation refers to.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <vector>

class CDCommandTree;

// A set of 32-bit values in 16 buckets; each bucket keeps insertion order.
class CFIHash {
public:
  static unsigned bucketOf(uint32_t v) { return (v ^ (v >> 4)) & 15; }
  void addHashTable(uint32_t value);
  bool isRegister(uint32_t value) const;
  uint32_t size() const;
  uint32_t size(unsigned bucket) const;
  std::vector<uint32_t> getHashElement(unsigned bucket) const;
  void clear();

private:
  std::vector<uint32_t> ch_buckets[16];
};

class OBCfi {
public:
  void clear();
  void addModule(CMPosition module);
  void addFunction(CMPosition symbol);
  void addAddress(uint32_t address);
  // Registration and the table's section (phase "check ED/ER symbol"); 0 after an error.
  int start(const CDCommandTree &commands, uint16_t machine);
  // The table, once the addresses are final (phase "check section").
  void createTable();

  // For the map: the addresses of the table, bucket by bucket.
  const CFIHash &addresses() const { return cf_addresses; }
  const std::vector<CMPosition> &registered() const { return cf_registered; }
  bool made() const { return cf_piece != nullptr; }

private:
  // The compilers' CFI function lists of every module.
  void readCompilerLists();
  bool checkReservedSymbols();
  bool setOutputSectionName(const CDCommandTree &commands);
  bool addOptionList(const CDCommandTree &commands);
  void addSymbolLists();
  void addRelocationSymbols();
  void addFunctionList(CMPosition symbol, bool listed);
  uint32_t getSectionSize() const;
  int createSection(uint32_t size);
  void chainTable(const std::vector<CMPosition> &symbols);
  bool ignored(CMPosition module) const;
  bool trusted(CMPosition module) const;

  uint16_t cf_machine = 0;
  std::vector<CMPosition> cf_trustedModules;
  std::vector<CMPosition> cf_listedFunctions; // newest first
  std::vector<uint32_t> cf_listedAddresses;
  std::vector<CMPosition> cf_ignoredModules;
  // The symbol sets: each symbol once, in registration order.
  std::vector<CMPosition> cf_registered, cf_optionSymbols, cf_listedSymbols, cf_referenced;
  CFIHash cf_addresses;
  CMPosition cf_piece = nullptr;
  CMString cf_sectionName;
  bool cf_active = false;
};

// The link's table manager.
OBCfi &obCfi();
