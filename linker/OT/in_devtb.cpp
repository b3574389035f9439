#include "OT/in_devtb.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {
constexpr uint16_t EM_QK500_ = 36, EM_VT_ = 173, EM_ZM16_ = 197;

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
  std::map<CMPosition, int> firstUnit;

  bool stackWanted() const { return settings.stack || settings.makeUd; }
};

[[noreturn]] void blockFormat(const char *text, const OTUnit &unit) {
  CM_INTERNAL_ERROR(8009, text, unit.name.c_str());
  __builtin_unreachable();
}

// A symbol of the module by name: class 1 static, 2 global then static, 4 any binding
// without following the definition.
OBSymbol *findSymbol(OBModule *module, const char *name, int searchClass) {
  if (!name || !*name)
    return nullptr;
  OBSymbol *local = nullptr, *global = nullptr;
  CMPosition p = module->md_firstSymbol;
  for (uint32_t i = 0; p && i < module->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    OBSymbol *s = CMList<OBSymbol>::getAt(p);
    const char *n = s->getName();
    if (!n || std::strcmp(n, name) != 0)
      continue;
    if (s->getBinding() == 0)
      local = local ? local : s;
    else
      global = global ? global : s;
  }
  OBSymbol *found = searchClass == 1 ? local : (global ? global : local);
  if (found && searchClass != 4 && found->sy_chain)
    found = CMList<OBSymbol>::getAt(found->sy_chain);
  return found;
}

// Address of a symbol's piece, 0 without one.
uint64_t pieceAddress(const OBSymbol *s) {
  if (!s->sy_piece || s->sy_sectionKind > 1)
    return 0;
  return OBSectionSubList::at(s->sy_piece)->sb_address;
}

void checkCpuKind(Reader &r, const OTUnit &unit, uint8_t kind, bool first) {
  auto in = [kind](std::initializer_list<uint8_t> kinds) {
    for (uint8_t k : kinds)
      if (k == kind)
        return true;
    return false;
  };
  if (first) {
    uint32_t bits = 0;
    if (r.settings.machine == EM_QK500_ && kind == 0x27)
      bits = OT_FAMILY_QK500;
    else if (r.settings.machine == EM_VT_ && in({0x1F, 0x23, 0x30, 0x33}))
      bits = OT_FAMILY_VT1;
    else if (r.settings.machine == EM_VT_ && in({0x20, 0x24, 0x31, 0x34}))
      bits = OT_FAMILY_VT2;
    else if (r.settings.machine == EM_VT_ && in({0x2E, 0x2F, 0x32, 0x35}))
      bits = OT_FAMILY_VT3;
    else if (r.settings.machine == EM_ZM16_ && in({0x28, 0x2A, 0x2C, 0x2D}))
      bits = OT_FAMILY_ZM16;
    if (!bits)
      CM_INTERNAL_ERROR(8004, "Illgal CPU kind in ELF_HEADER<->Object-File conflict!(IOP) : ",
                        unit.name.c_str());
    r.family = bits;
    return;
  }
  bool ok;
  if (in({0x1F, 0x20, 0x23, 0x24, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35}))
    ok = (r.family & OT_FAMILY_VT) != 0;
  else if (kind == 0x27)
    ok = r.family == OT_FAMILY_QK500;
  else if (in({0x28, 0x2A, 0x2C, 0x2D}))
    ok = r.family == OT_FAMILY_ZM16;
  else
    ok = false;
  if (!ok)
    CM_INTERNAL_ERROR(8004, "Illgal CPU kind in Object-File conflict!(IOP) : ", unit.name.c_str());
}

void readModuleBlock(Reader &r, OTUnitRecord &rec, const OTBlockTable &t, uint8_t version) {
  const OTUnit &unit = *rec.unit;
  if (!t.has(IOP_MODULE))
    return;
  uint32_t size = t.size[IOP_MODULE];
  if (size < 24 || (version >= 4 && size < 32))
    CM_INTERNAL_ERROR(8036, "Minimum size of the Module Addition inf,for less than24byte(format is unjust)",
                      unit.name.c_str());
  const uint8_t *p = unit.info.data() + t.offset[IOP_MODULE];
  std::memcpy(rec.tag, p, 14);
  rec.hasModuleBlock = true;
  rec.cpuKind = p[15];
  rec.moduleFlags = static_cast<uint8_t>(((p[14] & 7) << 4) | (p[16] & 0x0F));
  checkCpuKind(r, unit, rec.cpuKind, r.family == 0);
}

// Own stack size of a function: a definition entry wins, several differing sizes give
// message 103 once when -stack is given.
void setStackSize(Reader &r, OBSymbol *s, int64_t size, bool definition) {
  auto &entry = r.stack.emplace(s, std::make_pair(int64_t(-1), uint8_t(0))).first->second;
  bool report = false;
  if (definition) {
    report = (entry.second & 3) && entry.first != size;
    if (!(entry.second & 1) || entry.first != size)
      entry.first = size;
    entry.second |= 1;
  } else if (!(entry.second & 3)) {
    entry.first = size;
    entry.second |= 2;
  } else if (!(entry.second & 1)) {
    report = entry.first != size;
    entry.first = std::max(entry.first, size);
    entry.second |= 2;
  } else {
    report = entry.first != size;
  }
  if (report && !(entry.second & 4)) {
    if (r.settings.stack)
      CMMessage::putMessage(103, s->getName());
    entry.second |= 4;
  }
}

// A new stack record of a function, at the end of the chain.
size_t newOwnRecord(Reader &r, OBSymbol *s, int unitIndex) {
  r.info.functions.emplace_back();
  OTSniOwn &own = r.info.functions.back();
  own.symbol = s;
  own.unit = unitIndex;
  return r.info.functions.size() - 1;
}

void readStackSize(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_STACK_SIZE];
  uint32_t size = t.size[IOP_STACK_SIZE];
  for (uint32_t at = 0; at < size; at += 12) {
    checkInterrupt();
    if (size - at < 12)
      blockFormat("IOP: Illegal Stack-Size Addition Information :Format!", unit);
    const char *name = in_stringAt(unit, t, in_be4(p + at));
    int64_t stackSize = in_be4(p + at + 4);
    uint8_t k = p[at + 8] & 0xC0;
    OBSymbol *s = findSymbol(module, name, k == 0x40 ? 1 : k == 0x80 ? 4 : 2);
    if (!s)
      continue;
    bool undefined = s->sy_shndx == 0 && !s->sy_chain;
    // A reference resolved elsewhere gives its size to the definition.
    bool resolvedElsewhere = s->sy_shndx == 0 && s->sy_chain;
    if (resolvedElsewhere)
      s = CMList<OBSymbol>::getAt(s->sy_chain);
    if (undefined) {
      if (r.settings.stack) {
        char text[16];
        std::snprintf(text, sizeof text, "%#x", static_cast<unsigned>(stackSize));
        CMMessage::putMessage(102, text, name, module->getFileName() ? module->getFileName() : "");
      }
      continue;
    }
    bool definition = (k == 0x00 || k == 0x40) && !resolvedElsewhere;
    setStackSize(r, s, stackSize, definition);
    if (definition && r.stackWanted()) {
      OTSniOwn &own = r.info.functions[newOwnRecord(r, s, unitIndex)];
      own.attribute = k == 0x40 ? 0x10 : 0;
      own.attribute2 |= 0x80;
    }
  }
}

void readFunctionCalls(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_FUNCTION_CALL2];
  uint32_t size = t.size[IOP_FUNCTION_CALL2];
  const char *format = "IOP: Illegal Function-Call Addition Information 2 :Format!";
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    if (size - at < 20)
      blockFormat(format, unit);
    const uint8_t *h = p + at;
    uint32_t count = in_be4(h + 16);
    if (uint64_t(count) * 24 > size - at - 20)
      blockFormat(format, unit);
    at += 20 + count * 24;
    uint8_t flags = h[12];
    if (flags & 0x04)
      continue;
    uint8_t variable = (flags & 0x08) ? 1 : 0;
    flags &= static_cast<uint8_t>(~0x08);
    const char *callerName = in_stringAt(unit, t, in_be4(h));
    if (h[13] == 1)
      CM_INTERNAL_ERROR(8110,
                        (std::string("IOP: Function-Call Addition Information 2 :") +
                         (callerName ? callerName : "") + "):OSCall function")
                            .c_str(),
                        unit.name.c_str());
    OBSymbol *caller = findSymbol(module, callerName, (flags & 0x10) ? 1 : 2);
    if (!caller)
      return;
    int64_t own = in_be4(h + 8);
    auto &entry = r.stack.emplace(caller, std::make_pair(int64_t(-1), uint8_t(0))).first->second;
    if ((entry.second & 2) && !(entry.second & 4) && entry.first != own) {
      if (r.settings.stack)
        CMMessage::putMessage(103, caller->getName());
      entry.second |= 4;
    }
    entry.second |= 1;
    entry.first = own;
    if (!r.stackWanted())
      continue;
    size_t recordIndex = newOwnRecord(r, caller, unitIndex);
    OTSniOwn &record = r.info.functions[recordIndex];
    record.attribute = flags;
    record.rtos = h[13];
    record.variableParameters = variable;
    uint64_t base = pieceAddress(caller);
    uint64_t callerOffset = caller->value64() - base;
    for (uint32_t i = 0; i < count; ++i) {
      checkInterrupt();
      const uint8_t *c = h + 20 + 24 * i;
      uint16_t attribute = static_cast<uint16_t>(in_be2(c));
      uint32_t calleeName = in_be4(c + 20);
      uint32_t position = in_be4(c + 16);
      OTSniChild child;
      child.unit = unitIndex;
      child.stackSize = in_be4(c + 4);
      uint16_t a = static_cast<uint16_t>(attribute & ~0x0C00);
      if (attribute & 0x0800)
        a |= 0x0400;
      a &= static_cast<uint16_t>(~0x2000);
      if (calleeName && !(attribute & 0x8000)) {
        const char *name = in_stringAt(unit, t, calleeName);
        OBSymbol *callee = findSymbol(module, name, (attribute & 0x2000) ? 4 : (attribute & 0x1000) ? 1 : 2);
        if (!callee)
          return;
        if (attribute & 0x2000) {
          if (callee->sy_chain)
            callee = CMList<OBSymbol>::getAt(callee->sy_chain);
          if (callee->sy_shndx == 0)
            a |= 0x2000;
          auto definitionUnit = r.firstUnit.find(callee->sy_module);
          if (definitionUnit != r.firstUnit.end())
            child.unit = definitionUnit->second;
        }
        child.callee = callee;
      }
      if (position < callerOffset)
        CM_INTERNAL_ERROR(8022, "Illegal Call Offset",
                          child.callee && child.callee->getName() ? child.callee->getName() : "");
      child.attribute = a;
      child.callAddress = static_cast<uint32_t>(base + position);
      r.info.functions[recordIndex].calls.push_back(child);
    }
  }
}

void readVariables(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_VARIABLE_DEF_POS];
  uint32_t size = t.size[IOP_VARIABLE_DEF_POS];
  for (uint32_t at = 0; at < size; at += 30) {
    checkInterrupt();
    if (size - at < 30)
      blockFormat("IOP: Illegal Symbol-variable def-pos Addition Information : Format!", unit);
    uint32_t nameIndex = in_be4(p + at);
    if (nameIndex == 0)
      continue;
    bool isStatic = p[at + 17] & 1;
    OBSymbol *s = findSymbol(module, in_stringAt(unit, t, nameIndex), isStatic ? 1 : 2);
    if (!s)
      return;
    if (r.stackWanted())
      r.info.variables.push_back({s, unitIndex, static_cast<uint8_t>(isStatic ? 0x10 : 0)});
  }
}

void readUnit(Reader &r, OBModule *module, int unitIndex, const char *display) {
  OTUnitRecord &rec = r.info.units[unitIndex];
  const OTUnit &unit = *rec.unit;
  OTBlockTable t;
  uint8_t version = 3;
  in_readHeaderAndDirectory(unit, display, t, version, rec.language);
  if (!t.has(IOP_STRING) || t.size[IOP_STRING] < 2)
    return;
  readModuleBlock(r, rec, t, version);
  if (t.has(IOP_MAP_FILE))
    r.mapSeen = true;
  if (t.has(IOP_STACK_SIZE))
    readStackSize(r, module, unitIndex, t);
  if (t.has(IOP_FUNCTION_CALL2))
    readFunctionCalls(r, module, unitIndex, t);
  if (t.has(IOP_VARIABLE_DEF_POS))
    readVariables(r, module, unitIndex, t);
}
// The items of a comma-separated value.
std::vector<std::string> splitItems(const std::string &value) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = value.find(',', start);
    items.push_back(value.substr(start, comma - start));
    if (comma == std::string::npos)
      return items;
    start = comma + 1;
  }
}

// Every name of the symbol-forbid options must name a global symbol (E2133).
void in_Set_Forbid_Information(OBModel &model, const OTSettings &settings) {
  for (const OTSettings::Forbid &forbid : settings.symbolForbids)
    for (const std::string &value : forbid.values)
      for (const std::string &name : splitItems(value)) {
        checkInterrupt();
        if (!model.symbols.findSymbol(OB_HASH_GLOBAL, name.c_str()))
          CMMessage::putMessage(2133, name.c_str(), forbid.option);
      }
}

// Every entry of section_forbid ("<section>" or "<file>(<section>,...)") must name an
// input module (E2130) and a section with pieces of it (E2132).
void in_Section_Forbid(OBModel &model, const OTSettings &settings) {
  const char *option = "section_forbid";
  for (const std::string &value : settings.sectionForbids) {
    std::string file, list = value;
    size_t open = value.find('(');
    if (open != std::string::npos && value.back() == ')') {
      file = value.substr(0, open);
      list = value.substr(open + 1, value.size() - open - 2);
    }
    if (!file.empty()) {
      bool found = false;
      for (CMPosition p = model.modules.getHeadPosition(); p && !found; p = p->next) {
        const char *name = OBModuleList::at(p)->getName();
        found = name && file == name;
      }
      if (!found) {
        CMMessage::putMessage(2130, option, file.c_str());
        continue;
      }
    }
    for (const std::string &section : splitItems(list)) {
      checkInterrupt();
      OBSymbolHash::Entry *e = model.symbols.findSymbol(OB_HASH_SECTION, section.c_str());
      bool matched = false;
      for (; e && !matched; e = e->nextSame) {
        const OBSymbol *s = OBSymbolList::at(e->position);
        if (!s->sy_piece || s->sy_sectionKind > 1)
          continue;
        if (file.empty()) {
          matched = true;
          continue;
        }
        const char *module = OBModuleList::at(s->sy_module)->getName();
        matched = module && file == module;
      }
      if (!matched)
        CMMessage::putMessage(2132, section.c_str(), option);
    }
  }
}
} // namespace

int64_t OTStackInfo::stackSizeOf(const OBSymbol *symbol) const {
  auto found = stackSizes.find(symbol);
  return found == stackSizes.end() ? -1 : found->second;
}

void in_main(OBModel &model, const OTSettings &settings) {
  if (settings.form == 1)
    return;
  OTStackInfo info;
  std::vector<OBModule *> owners;
  std::vector<CMPosition> ownerPositions;
  std::vector<CMString> displays;
  for (CMPosition p = model.modules.getHeadPosition(); p; p = p->next) {
    OBModule *module = OBModuleList::at(p);
    for (const OTUnit &unit : module->md_iopUnits) {
      OTUnitRecord rec;
      rec.unit = &unit;
      info.units.push_back(rec);
      owners.push_back(module);
      ownerPositions.push_back(p);
      displays.emplace_back();
      module->getFullName(displays.back());
    }
  }
  if (info.units.empty()) {
    if (settings.stack)
      CMMessage::putMessage(1302);
    else if (settings.flags)
      CMMessage::putMessage(1301);
    return;
  }
  if (settings.flags)
    in_Set_Forbid_Information(model, settings);
  Reader r(model, settings, info);
  for (size_t i = owners.size(); i-- > 0;)
    r.firstUnit[ownerPositions[i]] = static_cast<int>(i);
  for (size_t i = 0; i < info.units.size(); ++i) {
    checkInterrupt();
    if (info.units[i].unit->info.empty())
      continue;
    readUnit(r, owners[i], static_cast<int>(i), displays[i].c_str());
  }
  if (settings.flags)
    in_Section_Forbid(model, settings);
  for (auto &entry : r.stack)
    info.stackSizes[entry.first] = entry.second.first;
  if (settings.stack)
    in_SNI_All_Outp_Control(model, settings, info);
}
