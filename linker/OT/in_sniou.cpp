// The stack information file (".sni"): little-endian tables of the linked program's units,
// functions with their calls, callees and variables, for a stack-analysis tool.
#include "OT/in_devtb.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/ex_dump.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

namespace {
// Appends the low bytes of value, lowest first, so 0x1234 in 2 bytes becomes 34 12. The file
// layout does not depend on the host's byte order. At most 4 bytes make sense, as a shift by 32 is
// undefined for a 32-bit value.
void putLe(std::vector<uint8_t> &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The string table: the empty string first, every name once.
struct Strings {
  // The single zero byte at offset 0 makes a name field of 0 read as the empty string.
  std::vector<uint8_t> bytes{0};
  std::map<std::string, uint32_t> index;
  // Returns the byte offset of the name in the table. If "main" comes first it gets 1 and the next
  // new name gets 6; a repeated name gets its earlier offset, and null or empty gets 0.
  uint32_t enter(const char *name) {
    if (!name || !*name)
      return 0;
    auto found = index.find(name);
    if (found != index.end())
      return found->second;
    uint32_t at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
    index.emplace(name, at);
    return at;
  }
};

// "YYYYMMDDhhmmss" of the local time.
void timeStamp(char out[15]) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // The remainder keeps the year at four digits, so the text is the 14 characters copied below.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", (local.tm_year + 1900) % 10000,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::memcpy(out, text, 14);
  out[14] = 0;
}

// The unit's file name without its folders.
std::string baseName(const std::string &path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A chained symbol takes its value from the symbol it is chained to; one step of the chain is
// followed.
uint32_t symbolValue(const OBSymbol *s) {
  return s->sy_chain ? OBSymbol::ofNode(s->sy_chain)->getValue() : s->getValue();
}

// One record of block 0x55, keyed by name and file. Each pair in calls is a call address and the
// stack size noted for that call.
struct Callee {
  // The address stays 0 for a callee that gets no function record of its own.
  uint32_t name, file, address = 0;
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};
} // namespace

// Undefined variables get records of their own (attribute 0x20), one per name.
void in_SNI_Undef_Edit_Control(OBModel &model, OTTables &tables, OTStackInfo &info) {
  OBSymbolHash *hash = model.symbols.hash(OB_HASH_GLOBAL);
  if (!hash)
    return;
  // Holds the symbols that already have a variable record, so a second record for one of them is
  // caught below.
  std::set<const OBSymbol *> recorded;
  for (const OTSniVar &var : info.variables)
    recorded.insert(var.symbol);
  bool trace = ex_investigate("OPT_SETUP", 830);
  bool opened = false;
  // Each group chains the symbols of one name. The loop over it stops at the first symbol that
  // gets a record, which gives one record per name.
  for (OBSymbolHash::GroupWalk walk(*hash); OBSymbolHash::Entry *group = walk.next();) {
    for (OBSymbolHash::Entry *e = group; e; e = e->nextSame) {
      checkInterrupt();
      OBSymbol *s = OBSymbolList::at(e->position);
      // A null symbol is given the section type, so the range test skips it before anything is
      // read through it.
      uint8_t type = s ? s->getType() : uint8_t(STT_SECTION);
      if (type >= STT_SECTION && type <= STT_ENTRY_POINT)
        continue;
      if (s->sy_shndx != SHN_UNDEF || s->sy_linkStatus || s->sy_chain)
        continue;
      OTSymOpt *o = tables.findSymOpt(s);
      // A symbol without a record, or one used as a function, does not end the search: the next
      // symbol of the same name is tried.
      if (!o || (o->attr & OT_SYM_FUNCTION))
        continue;
      if (trace) {
        if (!opened)
          std::printf("vvv=== Undefined Symbol Dump ===vvv\n");
        opened = true;
        ex_OBSymbol_Dump(s, tables);
      }
      o->attr |= OT_SYM_VARIABLE;
      o->hasPersonal = 1;
      if (!recorded.insert(s).second)
        CM_INTERNAL_ERROR(8037, "Undefine variable symbol(SNI_VAR) exist",
                          "in_SNI_Undef_Edit_Control");
      // Unit -1 makes the writer put 0 as the file name, and 0x20 survives its 0xF0 mask.
      info.variables.push_back({s, -1, 0x20});
      break;
    }
  }
  if (opened) {
    std::printf("^^^=== Undefined Symbol Dump===^^^\n");
    std::fflush(stdout);
  }
}

// The kinds of the callees: functions the optimiser made (0x0800), and callees that no
// compiler information describes (0x0C00).
void in_SNI_Fun_Edit_SNI_OWN_CHILD(OTTables &tables, OTStackInfo &info) {
  for (OTSniOwn &own : info.functions) {
    checkInterrupt();
    const OBSymbol *s = own.symbol;
    uint8_t type = s ? s->getType() : uint8_t(STT_SECTION);
    // Only functions with a definition that is still in the program have their calls marked.
    if (!s || (type >= STT_SECTION && type <= STT_SECTION_SIZE) || s->sy_shndx == SHN_UNDEF ||
        s->sy_shndx == SHN_COMMON ||
        (s->sy_status & (OB_SYM_DELETE | OB_SYM_RENAME | OB_SYM_DEFINE | OB_SYM_OPT_DELETE)))
      continue;
    const OTSymOpt *o = tables.findSymOpt(s);
    if (!o || !(o->attr & OT_SYM_FUNCTION))
      continue;
    for (OTSniChild &child : own.calls) {
      if (!child.callee)
        continue;
      const OTSymOpt *callee = tables.findSymOpt(child.callee);
      if (callee && (callee->showinf & OT_SHOW_CREATED))
        child.attribute |= 0x0800;
      // 0x0C00 includes the 0x0800 bit, so a created function without a unit ends with 0x0C00,
      // while one with a unit keeps 0x0800 alone.
      if (!callee || callee->unit < 0)
        child.attribute |= 0x0C00;
    }
  }
}

// Completes info for in_SNI_All_Outp_Control, which writes the variables and call attributes that
// these two steps leave there.
void in_SNI_All_Edit_Control(OBModel &model, OTTables &tables, OTStackInfo &info) {
  in_SNI_Undef_Edit_Control(model, tables, info);
  in_SNI_Fun_Edit_SNI_OWN_CHILD(tables, info);
}

// Works in two passes. The first enters the names and marks the listed units; the second writes
// the blocks using those offsets. The directory follows the blocks, and its offset is then patched
// into the header.
void in_SNI_All_Outp_Control(OBModel &model, const OTSettings &settings, OTStackInfo &info,
                             OTTables *tables) {
  // A program that reaches past 4 GiB gets no file.
  for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
    const OBSection *section = OBSectionList::at(p);
    // A section that ends exactly at 4 GiB still passes: 0xFFFFF000 plus 0x1000 is not above the
    // limit.
    if (section->sb_address + section->sb_size > 0x100000000ull)
      return;
  }
  // Names in the order the tables need them; a unit holding a written function or
  // variable is listed.
  Strings strings;
  // Both lists run parallel to info.functions. Skipped functions keep their places, so index i
  // means the same function in both passes.
  std::vector<uint32_t> ownNames(info.functions.size());
  std::vector<std::vector<uint32_t>> childNames(info.functions.size());
  // A deleted function is left out, but an operating-system function is written while
  // calls reach it: its record counts them.
  auto isWritten = [tables](const OTSniOwn &own) {
    // Both passes ask this question and must get the same answer: names are entered just for the
    // functions written, so a change of reference counts in between would give a record without
    // names.
    if (!own.symbol->isDeleted())
      return true;
    if (own.rtos != 1)
      return false;
    const OTSymOpt *o = tables ? tables->findSymOpt(own.symbol) : nullptr;
    if (!o)
      CM_INTERNAL_ERROR(8038, "Target Function is not found sym_opt inf.(SNI_OWN)", "in_sniou");
    return o->refCount != 0;
  };
  for (size_t i = 0; i < info.functions.size(); ++i) {
    checkInterrupt();
    OTSniOwn &own = info.functions[i];
    if (!isWritten(own))
      continue;
    ownNames[i] = strings.enter(own.symbol->getName());
    if (own.unit >= 0)
      info.units[own.unit].listed = true;
    // One entry per call, 0 for a call without a callee symbol, so that index k matches own.calls.
    for (const OTSniChild &child : own.calls)
      childNames[i].push_back(child.callee ? strings.enter(child.callee->getName()) : 0);
  }
  std::vector<std::pair<uint32_t, uint32_t>> onlyNames; // name and module name
  for (const auto &only : info.referencedOnly) {
    const OBSymbol *s = only.first;
    const OBModule *module = OBModuleList::at(s->sy_module);
    // Entered in its own statement so that the function name always goes into the table before the
    // module name.
    uint32_t name = strings.enter(s->getName());
    onlyNames.emplace_back(name, strings.enter(module ? module->getName() : nullptr));
  }
  std::vector<uint32_t> varNames(info.variables.size());
  for (size_t i = 0; i < info.variables.size(); ++i) {
    const OTSniVar &var = info.variables[i];
    if (var.symbol->isDeleted())
      continue;
    varNames[i] = strings.enter(var.symbol->getName());
    // A variable without a piece still gets its record, but does not by itself cause its unit to
    // be listed.
    if (var.unit >= 0 && var.symbol->sy_piece)
      info.units[var.unit].listed = true;
  }
  // An unlisted unit keeps 0 here, so records that refer to it show an empty file name.
  std::vector<uint32_t> fileIndex(info.units.size());
  for (size_t i = 0; i < info.units.size(); ++i)
    if (info.units[i].listed)
      fileIndex[i] = strings.enter(baseName(info.units[i].unit->name).c_str());
  auto fileOf = [&](int unit) { return unit >= 0 ? fileIndex[unit] : 0u; };

  std::vector<uint8_t> out;
  // The header takes 16 bytes: 6 here, 2 for the value 12, 4 for the directory offset at byte 8
  // and 4 for the value 6. These values equal the length of a directory record and the number of
  // blocks, so a new block or field affects them.
  out.insert(out.end(), {0x7F, 'S', 'N', 'I', 2, settings.dataEncoding});
  putLe(out, 12, 2);
  putLe(out, 0, 4); // directory offset, patched below
  putLe(out, 6, 4);
  char stamp[15];
  timeStamp(stamp);
  out.insert(out.end(), stamp, stamp + 14);
  out.insert(out.end(), 6, 0);
  struct Block {
    uint8_t id;
    uint32_t start, end;
  };
  // Block 0 is the 14-byte time stamp and its 6 zero bytes, from 16 to 36.
  std::vector<Block> blocks{{0, 16, 36}};
  auto open = [&](uint8_t id) { blocks.push_back({id, uint32_t(out.size()), 0}); };
  // Ends the block opened last, so blocks must not be nested.
  auto close = [&] { blocks.back().end = static_cast<uint32_t>(out.size()); };

  open(2);
  for (size_t i = 0; i < info.units.size(); ++i) {
    const OTUnitRecord &unit = info.units[i];
    if (!unit.listed)
      continue;
    // A unit record is 24 bytes: 14 of tag, 2 zero, 4 of file name, 2 single bytes and 2 zero.
    out.insert(out.end(), unit.tag, unit.tag + 14);
    putLe(out, 0, 2);
    putLe(out, fileIndex[i], 4);
    out.push_back(unit.cpuKind);
    out.push_back(unit.moduleFlags);
    putLe(out, 0, 2);
  }
  close();

  std::vector<Callee> callees;
  std::map<std::pair<uint32_t, uint32_t>, size_t> calleeIndex;
  // Finds or creates the record for a name and file. The reference points into a vector and holds
  // only until the next new callee, so callers use it at once.
  auto callee = [&](uint32_t name, uint32_t file) -> Callee & {
    auto key = std::make_pair(name, file);
    auto found = calleeIndex.find(key);
    if (found != calleeIndex.end())
      return callees[found->second];
    calleeIndex[key] = callees.size();
    callees.push_back({name, file, 0, {}});
    return callees.back();
  };
  auto ownOf = [&](const OBSymbol *s) -> const OTSniOwn * {
    // Searches from the end, so the last record of a symbol counts if there are several.
    for (size_t i = info.functions.size(); i-- > 0;)
      if (info.functions[i].symbol == s)
        return &info.functions[i];
    return nullptr;
  };
  open(0x50);
  for (size_t i = 0; i < info.functions.size(); ++i) {
    checkInterrupt();
    OTSniOwn &own = info.functions[i];
    if (!isWritten(own))
      continue;
    if (own.unit >= 0) {
      uint8_t language = info.units[own.unit].language;
      if (language == 3 || language == 6)
        own.attribute2 |= 0x80;
    } else if (own.rtos == 1) {
      own.attribute2 &= 0x7F;
    } else {
      own.attribute2 |= 0x80;
    }
    uint32_t address = symbolValue(own.symbol);
    int64_t stack = info.stackSizeOf(own.symbol);
    putLe(out, ownNames[i], 4);
    putLe(out, 0, 4);
    putLe(out, fileOf(own.unit), 4);
    putLe(out, address, 4);
    putLe(out, stack < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(stack), 4);
    putLe(out, own.symbol->sy_size, 4);
    // For rtos 1 the low four bits are kept and the top bit set: 0x35 becomes 0x85.
    out.push_back(own.rtos == 1 ? static_cast<uint8_t>((own.attribute & 0x0F) | 0x80) : own.attribute);
    out.push_back(own.attribute2);
    putLe(out, own.variableParameters * 0x0800u + own.rtos * 0x1000u, 2);
    putLe(out, static_cast<uint32_t>(own.calls.size()), 4);
    // A function may have been called by an earlier one, in which case its callee record already
    // exists and only the address is filled in.
    callee(ownNames[i], fileOf(own.unit)).address = address;
    if (settings.dumpSniFunctions && tables) {
      ex_OBSymbol_Dump(own.symbol, *tables);
      ex_SNI_OWN_Dump(own, ownNames[i]);
    }
    for (size_t k = 0; k < own.calls.size(); ++k) {
      const OTSniChild &child = own.calls[k];
      uint16_t attribute = child.attribute;
      uint16_t second = 0;
      const OTSniOwn *target = child.callee ? ownOf(child.callee) : nullptr;
      if (target) {
        uint8_t language = target->unit >= 0 ? info.units[target->unit].language : 0;
        // Kinds set by in_SNI_Fun_Edit_SNI_OWN_CHILD are kept; only calls still without one are
        // marked from the target's unit.
        if ((attribute & 0x0C00) == 0 &&
            ((target->unit >= 0 && (language == 3 || language == 6)) ||
             (target->unit < 0 && target->rtos != 1)))
          attribute |= 0x0C00;
        // Runs after the marking above and overrides it: 0x0C01 becomes 0x8001.
        if (target->rtos == 1)
          attribute = static_cast<uint16_t>((attribute & 0x03FF) | 0x8000);
        if (target->variableParameters == 1)
          second = 0x8000;
      }
      // A call record is 28 bytes and follows its function's 32-byte record directly; the count
      // written there tells a reader how many to expect.
      putLe(out, attribute, 2);
      putLe(out, second, 2);
      putLe(out, child.callAddress, 4);
      putLe(out, 0, 4);
      putLe(out, child.callee ? symbolValue(child.callee) : 0, 4);
      putLe(out, childNames[i][k], 4);
      putLe(out, 0, 4);
      putLe(out, fileOf(child.unit), 4);
      callee(childNames[i][k], fileOf(child.unit)).calls.push_back({child.callAddress, child.stackSize});
      if (settings.dumpSniCalls)
        ex_SNI_CHILD_Dump(child, childNames[i][k]);
    }
  }
  // Functions known only through references: no unit of theirs, stack size from the
  // references, no calls.
  for (size_t i = 0; i < info.referencedOnly.size(); ++i) {
    const OBSymbol *s = info.referencedOnly[i].first;
    uint32_t address = symbolValue(s);
    int64_t stack = info.stackSizeOf(s);
    // Same 32-byte layout as the function records above, with a call count of 0.
    putLe(out, onlyNames[i].first, 4);
    putLe(out, 0, 4);
    putLe(out, onlyNames[i].second, 4);
    putLe(out, address, 4);
    putLe(out, stack < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(stack), 4);
    putLe(out, s->sy_size, 4);
    out.push_back(0x00);
    out.push_back(0x80);
    putLe(out, 0, 2);
    putLe(out, 0, 4);
    // The record shows the module name, but the callee is keyed by the unit's file name, as the
    // calls above are.
    callee(onlyNames[i].first, fileOf(info.referencedOnly[i].second)).address = address;
  }
  close();

  open(0x55);
  // Must come after block 0x50, whose loops fill this list. The order is that of first mention.
  for (const Callee &c : callees) {
    putLe(out, c.name, 4);
    putLe(out, c.file, 4);
    putLe(out, c.address, 4);
    putLe(out, static_cast<uint32_t>(c.calls.size()), 4);
    for (const auto &call : c.calls) {
      putLe(out, call.first, 4);
      putLe(out, call.second, 4);
    }
  }
  close();

  open(0x42);
  for (size_t i = 0; i < info.variables.size(); ++i) {
    const OTSniVar &var = info.variables[i];
    if (var.symbol->isDeleted())
      continue;
    if (settings.dumpSniVariables && tables) {
      ex_OBSymbol_Dump(var.symbol, *tables);
      ex_SNI_VAR_Dump(var, varNames[i]);
    }
    putLe(out, varNames[i], 4);
    putLe(out, fileOf(var.unit), 4);
    putLe(out, symbolValue(var.symbol), 4);
    putLe(out, 0, 4);
    putLe(out, var.symbol->sy_size, 4);
    out.push_back(var.attribute & 0xF0);
    out.insert(out.end(), 3, 0);
  }
  close();

  open(1);
  // Pads the table to a multiple of 4, so 13 bytes become 16. Offsets already handed out stay
  // valid because bytes are added only at the end.
  while (strings.bytes.size() % 4)
    strings.bytes.push_back(0);
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  close();

  uint32_t directory = static_cast<uint32_t>(out.size());
  for (const Block &b : blocks) {
    out.push_back(0xFF);
    out.push_back(b.id);
    putLe(out, 0, 2);
    putLe(out, b.start, 4);
    // The directory holds a length, not an end: block 0 is written as 16 and 20.
    putLe(out, b.end - b.start, 4);
  }
  for (int i = 0; i < 4; ++i)
    out[8 + i] = static_cast<uint8_t>(directory >> (8 * i));

  const char *name = settings.sniName.c_str();
  std::FILE *f = std::fopen(name, "wb");
  if (!f) {
    CMMessage::putMessage(3300, name);
    return;
  }
  bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The file is closed whether or not the write succeeded. A failed write is reported below as
  // 3302 alone, even if closing fails too.
  if (std::fclose(f) != 0 && written) {
    CMMessage::putMessage(3301, name);
    return;
  }
  if (!written)
    CMMessage::putMessage(3302, name);
}
