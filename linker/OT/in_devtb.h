// The link-time optimiser's control: the "optimize" phase reads every unit's optimisation
// information, checks it, runs the passes (deletion, branch, same code, short format) and
// builds the stack records and writes the stack information file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class OBModel;
class OBSymbol;
struct OTUnit;
struct OTTables;

struct OTSettings {
  int form = 0;              // option form
  uint16_t flags = 0;        // the optimize flag word
  bool stack = false;        // -stack
  bool makeUd = false;       // a usage record asks for stack data
  std::vector<uint32_t> *stackUse = nullptr; // receives the functions' stack use for it
  bool mapGiven = false;     // -map
  uint16_t show = 0;         // the show selection bits
  bool smapMessage = false;  // unused until the binary map reads units
  uint16_t machine = 0;      // output ELF machine
  uint8_t dataEncoding = 1;  // output ELF data encoding
  bool entryKnown = false;   // the entry option resolved the entry address
  uint64_t entryAddress = 0;
  bool keepRecords = false;  // a writer after the phase reads the symbols' records
  bool setupDumps = false;   // "OPT_SETUP" given with any number: the dumps print the records
  std::string sniName;       // the stack information file
  // Names of the forbid options (symbol, samecode, variable, function; then section),
  // each value as given.
  struct Forbid {
    const char *option;
    std::vector<std::string> values;
  };
  std::vector<Forbid> symbolForbids;
  std::vector<std::string> sectionForbids;
  std::vector<std::string> fsymbolSections, jumpEntrySections; // fsymbol, jump_entries_for_pic
  bool splitVect = false;
  std::vector<uint64_t> defineAddresses; // the addresses of the define option's symbols
  std::vector<std::pair<uint64_t, uint64_t>> absoluteForbids; // absolute_forbid {start, size}
  uint32_t sameSize = 0; // samesize as given (0 when not given)
  // Numbers of the "OPT_SETUP" investigate key that print tables.
  bool dumpSymbolRecords = false; // 837
  bool dumpAbsoluteSections = false, dumpAbsolutePieces = false; // 870, 900
  bool dumpFixedRegisters[3] = {};                                // "FIXED_REGISTER" 1, 2, 3
  bool dumpSniFunctions = false, dumpSniCalls = false, dumpSniVariables = false; // 838/500, 540, 839/580
};

// One call of a function, as the stack information file lists it.
struct OTSniChild {
  OBSymbol *callee = nullptr;
  int unit = -1;             // unit of the callee's definition, else the caller's
  uint32_t callAddress = 0;
  uint16_t attribute = 0;
  uint32_t stackSize = 0;
};

// A function with its own stack size and its calls.
struct OTSniOwn {
  OBSymbol *symbol = nullptr;
  int unit = -1;
  uint8_t attribute = 0, attribute2 = 0, rtos = 0, variableParameters = 0;
  std::vector<OTSniChild> calls;
};

// A variable.
struct OTSniVar {
  OBSymbol *symbol = nullptr;
  int unit = -1;
  uint8_t attribute = 0;
};

// A unit as the optimiser reads it.
struct OTUnitRecord {
  const OTUnit *unit = nullptr;
  const char *module = "";   // the module's display name
  bool hasModuleBlock = false;
  uint8_t tag[14] = {};
  uint8_t cpuKind = 0, moduleFlags = 0, language = 0;
  bool listed = false;
};

// What the reader leaves for the stack information file.
struct OTStackInfo {
  std::vector<OTUnitRecord> units;
  std::vector<OTSniOwn> functions;
  std::vector<OTSniVar> variables;
  // Functions that only references describe (code without a portion record), each once,
  // with the unit of their symbol record (-1 none).
  std::vector<std::pair<const OBSymbol *, int>> referencedOnly;
  // Own stack sizes by function (-1 unknown).
  std::map<const OBSymbol *, int64_t> stackSizes;
  int64_t stackSizeOf(const OBSymbol *symbol) const;
};

void in_main(OBModel &model, const OTSettings &settings);

// Whether anything after the set-up reads the symbols' records: a pass that may run, a
// writer that keeps them, the stack information, the tables' dumps, or a unit whose
// information names symbols (a block beyond the unit-level ones, or a directory that cannot
// be read). Without any of these the set-up makes no record.
bool in_Symbol_Records_Read(const OTSettings &settings, const std::vector<OTUnitRecord> &units);

// Completes the stack records once the addresses are absolute again: records for the
// undefined variables and the kinds of the callees (in_sniou).
void in_SNI_All_Edit_Control(OBModel &model, OTTables &tables, OTStackInfo &info);
// Writes the ".sni" file (in_sniou).
// With the tables, the dumps the settings ask for print the symbols with their records.
void in_SNI_All_Outp_Control(OBModel &model, const OTSettings &settings, OTStackInfo &info,
                             OTTables *tables = nullptr);
