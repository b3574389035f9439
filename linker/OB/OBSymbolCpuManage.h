// Symbols the linker defines per family: the QK500 base symbols "__gp_data", "__ep_data"
// and "__pc_data", and for every section "__s"/"__e" + name (QK500 and ZM16) and
// "__S"/"__E" + name with '.' and '@' as '_' (QK500). The base manager (VT) does nothing.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <memory>
#include <vector>

class OBSection;

// The start and end names of one output section (and of its RAM copy under -rom).
struct SectionTopTailSymbolInfo {
  OBSection *section = nullptr;
  CMPosition topSymbol = nullptr, topDefinition = nullptr;
  CMString topName;
  CMPosition tailSymbol = nullptr, tailDefinition = nullptr;
  CMString tailName;
  uint16_t ramPart = 0;
  CMPosition ramTopSymbol = nullptr, ramTopDefinition = nullptr;
  CMString ramTopName;
  CMPosition ramTailSymbol = nullptr, ramTailDefinition = nullptr;
  CMString ramTailName;
};

class OBSymbolCpuManageBase {
public:
  virtual ~OBSymbolCpuManageBase() = default;
  // Each answers 0, or -1 after a failure. They act only in the address forms.
  virtual int createBaseSymbol(int form) { return 0; }
  virtual int solveBaseSymbol(int form) { return 0; }
  virtual int createSectionTopTailSymbol(int form) { return 0; }
  virtual int solveSectionTopTailSymbol(int form) { return 0; }
  virtual int createAreaSymbol(int form) { return 0; }
  virtual int solveAreaSymbol(int form) { return 0; }

  // The definition of a reserved name by the inputs goes into definition; else the linker
  // makes the symbol (global, no type, absolute, value 0) into symbol and links the
  // references to it. 0, or -1 after message 3203.
  int defineReservedSymbol(const char *name, CMPosition *symbol, CMPosition *definition);
  static bool isAddressForm(int form) { return form == 0 || (form >= 4 && form <= 7); }

protected:
  // The records of the naming convention: "__s"/"__e" (second: "__S"/"__E", '.' '@' as '_').
  int createTopTail(std::vector<std::unique_ptr<SectionTopTailSymbolInfo>> &records,
                    bool clang);
  // 1326 for names the inputs define; values of the created ones. With a limit, a section
  // beyond it is F0563100 (silent with -vfinfo) and stops.
  int solveTopTail(std::vector<std::unique_ptr<SectionTopTailSymbolInfo>> &records,
                   bool checkLimit);

  CMPosition sm_generatedModule = nullptr;
  CMPosition sm_lastGenerated = nullptr; // the last symbol made in that module
  std::vector<std::unique_ptr<SectionTopTailSymbolInfo>> sm_topTail;
};

class OBSymbolCpuManageQK500 : public OBSymbolCpuManageBase {
public:
  int createBaseSymbol(int form) override;
  int solveBaseSymbol(int form) override;
  int createSectionTopTailSymbol(int form) override;
  int solveSectionTopTailSymbol(int form) override;

  CMPosition sq_gp = nullptr, sq_ep = nullptr, sq_pc = nullptr;

private:
  std::vector<std::unique_ptr<SectionTopTailSymbolInfo>> sq_clangTopTail;
};

// ZM16 also names the usable internal RAM ("__RAM_ADDR_START", "__RAM_ADDR_END") and the
// stack, the largest free gap of the RAM ("__STACK_ADDR_START" its upper end,
// "__STACK_ADDR_END" its lower end), from the device file.
class OBSymbolCpuManageZM16 : public OBSymbolCpuManageBase {
public:
  int createSectionTopTailSymbol(int form) override;
  int solveSectionTopTailSymbol(int form) override;
  int createAreaSymbol(int form) override;
  int solveAreaSymbol(int form) override;

  // {low, high} of the RAM and {lower, upper} of the stack; false when not found.
  static bool getRamAddress(uint32_t &low, uint32_t &high);
  static bool getStackAddress(uint32_t &lower, uint32_t &upper);

private:
  CMPosition sz_areaSymbols[4] = {};
};

// Absolute update of a QK500 file: the original link's generated section top and tail
// symbols ("__s", "__e", "__S", "__E" names, global, no type, absolute) are left to the
// new link, which makes them again.
void obMarkFixedNameSymbolsQK500(CMPosition module);

// The manager of the link's family (36 QK500, 197 ZM16, else the base).
std::unique_ptr<OBSymbolCpuManageBase> obCreateSymbolCpuManage(uint16_t machine);
