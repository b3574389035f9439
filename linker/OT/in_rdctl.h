// One reading run of the units' optimisation information: its state, the lookups every
// block reader uses and the readers of the function, call, stack and code-layout blocks.
#pragma once

#include "CM/CMList.h"
#include "OT/in_cainf.h"
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class OBModel;
class OBModule;
class OBSymbol;

namespace otr {

// State of one reading run.
struct Reader {
  Reader(OBModel &m, const OTSettings &s, OTStackInfo &i) : model(m), settings(s), info(i) {}
  OBModel &model;
  const OTSettings &settings;
  OTStackInfo &info;
  uint32_t family = 0;
  bool mapSeen = false;
  // Stack flags per function: bit 0 size from a definition entry, bit 1 size known, bit 2
  // message 103 given.
  std::map<const OBSymbol *, std::pair<int64_t, uint8_t>> stack;
  // First unit of each module.
  OTFirstUnits firstUnit;
  OTTables tables;
  // The piece of each unit's contributions (null when the module has none).
  std::vector<std::vector<OBSectionSub *>> pieces;
  std::vector<CMPosition> modules;
  bool attributeMismatch = false;
  bool smapMessageGiven = false;
  // Link-wide register settings of the units.
  struct {
    uint32_t fastMask = 0, fastCompare = 0;
    bool fastSet = false;
    uint8_t base[3] = {}, baseCompare[3] = {};
    bool baseSet = false, baseCompareSet = false;
    bool pic = false, picSet = false;
    bool pid = false, pidAttribute = false, pidSet = false;
    uint8_t pidRegister = 0;
  } registers;

  // Each function's stack record (index in info.functions).
  std::map<const OBSymbol *, size_t> ownRecord;
  // Calls that may be deleted, waiting for their caller's stack record.
  struct PendingCallDelete {
    OTSniChild child;
    const OBSymbol *caller;
  };
  std::list<PendingCallDelete> pendingCallDeletes;
  // Calls of kind 7 (function record, call): their callees get RTOS information 7.
  std::vector<std::pair<size_t, size_t>> kind7Calls;
  // The generated module of the operating-system functions that calls of kind 1 name
  // (null until the first such call).
  CMPosition osCallModule = nullptr;
  // The last relocation found by piece and offset.
  struct {
    const OBSectionSub *piece = nullptr;
    uint32_t offset = 0;
    CMPosition position = nullptr;
  } relocationCache;

  bool stackWanted() const { return settings.stack || settings.makeUd; }
  // The full name of a unit's module (a library member with its library), made when a
  // message or a check needs it: a link has a unit or more per module.
  std::string display(size_t unit) const;
};

[[noreturn]] void blockFormat(const char *text, const OTUnit &unit);
// A message text followed by a name (nothing for a missing name).
inline std::string withName(const char *text, const char *name) {
  return std::string(text) + (name ? name : "");
}
// A symbol of the module by name: class 1 static, 2 global then static, 4 any binding
// without following the definition.
OBSymbol *findSymbol(OBModule *module, const char *name, int searchClass);
// The module's name for the register checks: a library member's full name, else the unit's.
std::string unitDisplay(Reader &r, int unitIndex);
// The unit's contribution to the section of that name, or -1.
int contributionOf(Reader &r, int unitIndex, const char *section);
// A symbol used as a function and as a variable: W1325 once, and the unit's later checks fail.
bool checkSymbolAttribute(Reader &r, OBSymbol *s, bool function);
// A symbol the unit names is missing: the unit is withdrawn from optimisation.
int forbidCurrentUnit(Reader &r, int unitIndex);

// True when the loader excluded every symbol of that name from the module (a member of a
// dropped group): the readers skip the entries that name it.
bool isExcludedName(OBModule *module, const char *name);
// The unit's portion record of the section of that name: null when the unit has no such
// section (or a dropped one); internal error 8043 when the section has no record.
OTSubOpt *sectionPortion(Reader &r, int unitIndex, const char *section);

// Function, call and stack blocks (in_fcinf).
void readStackSize(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
void readFunctionCalls(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
int readRecursiveCalls(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
int readCallDeletes(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
int readStackAccesses(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
int readRegisterSettings(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t,
                         uint8_t id);
int readForbidRanges(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
void readAsmLabels(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
void readJumpTables(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t);
void readCommonCode(Reader &r, int unitIndex, const OTBlockTable &t);
// The absolute symbol of an operating-system function, made on first use in the generated
// module; null when no generated module can be made (after F3203).
OBSymbol *in_Make_Os_Call_Symbol(Reader &r, const char *name);
// The generated module of the operating-system functions leaves the link with its symbols
// and their records.
void in_Delete_Generated_Module(Reader &r);

// Code-layout blocks (in_offinf).
void readCodeLayout(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t, uint8_t id);
void readEndianRegions(Reader &r, int unitIndex, const OTBlockTable &t);
// A region of kind `kind` over [start, start + size - 1] merged into the portion's items
// (VT only; nothing for size 0).
void in_Add_Offinf_Region(uint32_t family, OTSubOpt &portion, uint32_t start, uint16_t kind,
                          uint32_t size);
// The size code (1 .S, 2 .B, 3 .W, 4 .A, 5 .L) of a VT branch of kind k and operand size z
// at a place of type t; an invalid combination is internal error 8001.
uint8_t in_Make_Jsrtbl_VT(uint8_t t, uint8_t k, uint8_t z);
} // namespace otr
