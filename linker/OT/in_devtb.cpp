/*
 * Drives the optimisation phase of the link: in_main gathers the units of the input modules,
 * builds the working tables, lets readUnit fill the unit, portion and symbol records from each
 * unit's blocks, and then runs the checks, forbids and passes. A Reader carries what the block
 * readers share, such as the tables, CPU family, register settings and mismatch flag. One unit
 * index runs in step through r.modules, r.pieces, info.units and tables.units. Addresses become
 * offsets before the units are read and absolute again after the passes. A missing symbol forbids
 * one unit, while a function/variable mix-up withdraws the whole module.
 */
#include "OT/in_devtb.h"
#include "OB/ob_b_map.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBObject.h"
#include "OB/OBObjectFile.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/cf_main.h"
#include "OT/sf_main.h"
#include "OT/cc_main.h"
#include "OT/in_delete.h"
#include "OT/in_rdctl.h"
#include "OT/in_refan.h"
#include "OT/ex_dump.h"
#include "OT/in_tbl.h"
#include "OT/oc_frtbl.h"
#include "OT/ot_udtree.h"
#include "OT/ot_util.h"
#include "proto/MUMakeUdFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

namespace otr {
// Callers go on as if their size check had passed, so this must never come back. CM_INTERNAL_ERROR
// has to end the link here: running on into __builtin_unreachable would be undefined behaviour.
[[noreturn]] void blockFormat(const char *text, const OTUnit &unit) {
  CM_INTERNAL_ERROR(8009, text, unit.name.c_str());
  __builtin_unreachable();
}

namespace {
// Set when a look-up finds a symbol that the link deleted: the unit being read is
// withdrawn from optimisation once it is read.
bool deletedSymbolFound = false;
} // namespace

// A symbol of the module by name: class 1 static, 2 global then static, 4 any binding
// without following the definition.
OBSymbol *findSymbol(OBModule *module, const char *name, int searchClass) {
  // Names arrive directly from in_stringAt, so a null or empty one is answered like a symbol that
  // is not there, and the readers shown here then forbid the unit.
  if (!name || !*name)
    return nullptr;
  // The first match of each binding is kept. The walk cannot stop at the first hit, because a
  // global of the same name may follow a local one and classes 2 and 4 prefer the global.
  OBSymbol *local = nullptr, *global = nullptr;
  CMPosition p = module->md_firstSymbol;
  // The count ends the walk at the module's last symbol even when the chain goes on into the
  // symbols of another module.
  for (uint32_t i = 0; p && i < module->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    const char *n = s->getName();
    if (!n || std::strcmp(n, name) != 0)
      continue;
    if (s->getBinding() == 0)
      local = local ? local : s;
    else
      global = global ? global : s;
  }
  // With a local and a global "tmp" in the module, class 1 gives the local and classes 2 and 4 the
  // global. With only the local, all three give it; with only the global, class 1 gives null.
  OBSymbol *found = searchClass == 1 ? local : (global ? global : local);
  // Tested before sy_chain is followed, so it is the module's own symbol that counts here and not
  // its definition. The symbol is still returned; in_main looks at the flag after the unit is read
  // and then forbids the unit.
  if (found && (found->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE)))
    deletedSymbolFound = true;
  // Classes 1 and 2 hand back the symbol that sy_chain leads to, so records go to the definition.
  // Class 4 stops at the module's own symbol, which lets a caller mark the reference itself.
  if (found && searchClass != 4 && found->sy_chain)
    found = OBSymbolList::at(found->sy_chain);
  return found;
}

// The name is that of the module which holds the unit, so two units of one module display alike.
std::string Reader::display(size_t unit) const {
  CMString name;
  OBModuleList::at(modules[unit])->getFullName(name);
  return name.c_str();
}

// The module's name for the register checks: a library member's full name, else the unit's.
std::string unitDisplay(Reader &r, int unitIndex) {
  OBModule *module = OBModuleList::at(r.modules[unitIndex]);
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  // A unit without a name of its own also falls back to the module's full name, so the register
  // messages do not go out with an empty name.
  if ((module && !module->libraryName().isEmpty()) || unit.name.empty())
    return r.display(unitIndex);
  return unit.name;
}

// The unit's contribution to the section of that name, or -1.
int contributionOf(Reader &r, int unitIndex, const char *section) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  if (!section)
    return -1;
  // Contributions without a piece are passed over, so -1 means either that the unit does not list
  // the section or that what it lists was dropped. The result indexes both unit.sections and
  // r.pieces[unitIndex]; when a section is listed twice, the first one with a piece wins.
  for (size_t k = 0; k < unit.sections.size(); ++k)
    if (r.pieces[unitIndex][k] && unit.sections[k].section == section)
      return static_cast<int>(k);
  return -1;
}

// A symbol used as a function and as a variable: the first mismatch of a unit is reported
// (W1325) and every later check of the unit fails.
bool checkSymbolAttribute(Reader &r, OBSymbol *s, bool function) {
  // The flag stays set until in_main has rolled the module back, so the remaining blocks of the
  // unit add no second message.
  if (r.attributeMismatch)
    return false;
  uint16_t a = r.tables.symOpt(s).attr;
  // A symbol with no attribute yet accepts either use. Otherwise the function bit alone decides:
  // for a symbol marked only OT_SYM_VARIABLE and checked with function true, the test compares
  // false with true and the mismatch is reported.
  if (a == 0 || ((a & OT_SYM_FUNCTION) != 0) == function)
    return true;
  r.attributeMismatch = true;
  OBModule *module = OBModuleList::at(s->sy_module);
  const char *file = module && module->getFileName() ? module->getFileName() : "";
  CMString name = decodeSymbolName(s->getName() ? s->getName() : "",
                                   module ? module->md_manglingKind : 0);
  CMMessage::putMessage(1325, name.c_str(), file);
  return false;
}

// A symbol the unit names is missing: the unit is withdrawn from optimisation.
int forbidCurrentUnit(Reader &r, int unitIndex) {
  // The fixed -1 lets a reader forbid the unit and leave its block in one statement. Entries of
  // the block read before that point keep their effect on the records.
  r.tables.forbidUnit(unitIndex);
  return -1;
}

// True only when the module has the name and each symbol of that name was dropped with its group.
// One symbol that is still in the link answers false at once, and so does a name the module does
// not know.
bool isExcludedName(OBModule *module, const char *name) {
  if (!module || !name || !*name)
    return false;
  bool dropped = false;
  CMPosition p = module->md_firstSymbol;
  for (uint32_t i = 0; p && i < module->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    const char *n = s->getName();
    if (!n || std::strcmp(n, name) != 0)
      continue;
    if (!s->sy_comdatDropped)
      return false;
    dropped = true;
  }
  return dropped;
}

// Finds the record of the unit's first contribution to the section that has a piece. Null covers a
// null name, a section the unit does not list and one whose contributions were all dropped. A
// piece without a portion record is an internal error, so a caller that gets null may simply skip
// its entry.
OTSubOpt *sectionPortion(Reader &r, int unitIndex, const char *section) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  if (!section)
    return nullptr;
  for (size_t k = 0; k < unit.sections.size(); ++k) {
    if (unit.sections[k].section != section)
      continue;
    // A contribution of a dropped group member has no piece.
    OBSectionSub *piece = r.pieces[unitIndex][k];
    if (!piece)
      continue;
    OTSubOpt *portion = r.tables.portion(piece, unitIndex, k);
    if (!portion)
      CM_INTERNAL_ERROR(8043, (std::string("IOP Section Arrangement sct_sub_opt table Not Found:") + section).c_str(),
                        unit.name.c_str());
    return portion;
  }
  return nullptr;
}
} // namespace otr

using namespace otr;

namespace {
constexpr uint16_t EM_QK500_ = 36, EM_VT_ = 173, EM_ZM16_ = 197;
// The first unit fixes the family from the machine and its CPU kind, and later units are only
// compared with it. VT kinds may be mixed: with machine 173, a first kind 0x23 sets OT_FAMILY_VT1,
// and a later 0x24 passes because the test asks for OT_FAMILY_VT as a whole. QK500 and ZM16 need
// their own family exactly.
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
    // Family 0 stands for "no unit read yet" in readModuleBlock, so a first kind that does not fit
    // the machine has to end the link instead of leaving the family at 0.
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

// Must run before readUnitFlags, which reads the same bytes without a size test of its own, and
// before readSupportKind, which asks for the family that is set here.
void readModuleBlock(Reader &r, OTUnitRecord &rec, const OTBlockTable &t, uint8_t version) {
  const OTUnit &unit = *rec.unit;
  if (!t.has(IOP_MODULE))
    return;
  uint32_t size = t.size[IOP_MODULE];
  // From version 4 on, readUnitFlags takes a string index from bytes 28 to 31, hence the 32 bytes.
  // A version 4 block of 28 bytes is refused, while the same block in version 3 is accepted, since
  // nothing beyond byte 16 is read from it.
  if (size < 24 || (version >= 4 && size < 32))
    CM_INTERNAL_ERROR(8036, "Minimum size of the Module Addition inf,for less than24byte(format is unjust)",
                      unit.name.c_str());
  const uint8_t *p = unit.info.data() + t.offset[IOP_MODULE];
  std::memcpy(rec.tag, p, 14);
  rec.hasModuleBlock = true;
  rec.cpuKind = p[15];
  // Packs the low three bits of byte 14 above the low four of byte 16: 0x05 and 0x0A give 0x5A.
  // readUnitFlags collects the same bits in the same places in u.summary.
  rec.moduleFlags = static_cast<uint8_t>(((p[14] & 7) << 4) | (p[16] & 0x0F));
  // Has to be taken before checkCpuKind, which sets the family; asked afterwards, the first unit
  // would look like a later one and be traced under number 191.
  bool first = r.family == 0;
  checkCpuKind(r, unit, rec.cpuKind, first);
  if (ex_investigate("OPT_SETUP", first ? 190 : 191)) {
    std::printf("CPU:%s%s%s0x%08x\n", (r.family & OT_FAMILY_VT1) ? "ISAV1 " : "",
                (r.family & OT_FAMILY_VT2) ? "ISAV2 " : "",
                (r.family & OT_FAMILY_ZM16) ? "ZM16 " : "", r.family);
    std::fflush(stdout);
  }
}

// The low twelve bits are added as they are, and bit 0x1000 moves to 0x4000, so 0x1004 becomes
// 0x4004. Bit 0x1000 of sizeinf has to stay free because readVariables sets it by a rule of its
// own. Values are merged with OR, so several entries for one symbol add up.
void addSizeInformation(OTSymOpt &o, uint32_t value) {
  o.sizeinf |= static_cast<uint16_t>(value & 0x0FFF);
  if (value & 0x1000)
    o.sizeinf |= 0x4000;
}

void readUnitFlags(Reader &r, int unitIndex, const OTBlockTable &t, uint8_t version) {
  OTUnitRecord &rec = r.info.units[unitIndex];
  const OTUnit &unit = *rec.unit;
  OTUnitOpt &u = r.tables.units[unitIndex];
  const uint8_t *p = unit.info.data() + t.offset[IOP_MODULE];
  // Tells later steps that the Module block was taken. in_Cmplinf_Inf_Check and in_SNI_Asm_Edit
  // pass over units without this mark, because their flags carry no meaning.
  u.made = true;
  uint8_t a = p[14], b = p[16];
  // Message 1510 comes at most once per link, however many units carry the bit, and only when a
  // map was asked for.
  if ((a & 0x08) && r.settings.mapGiven && !r.smapMessageGiven) {
    CMMessage::putMessage(1510);
    r.smapMessageGiven = true;
  }
  if (a & 0x04) {
    u.flags |= 0x20;
    u.summary |= 0x40;
  }
  if (a & 0x02) {
    u.attribute2 |= 1;
    u.summary |= 0x20;
  }
  if (a & 0x01) {
    u.flags |= 0x04;
    u.summary |= 0x10;
  }
  if (b & 0x08)
    u.summary |= 0x08;
  if (b & 0x04)
    u.summary |= 0x04;
  u.attribute = b & 3;
  u.summary |= b & 3;
  if (version >= 4)
    u.secondName = in_stringAt(unit, t, in_be4(p + 28));
  // Flag 0x02 marks the unit as written by the compiler. readUnit turns it into compilerOutput,
  // and in_SNI_Asm_Edit and in_RefInfo_Function_Records leave such units alone, so a language
  // missing from this list would be handled as assembler code.
  if (rec.language == 1 || rec.language == 2 || rec.language == 4 || rec.language == 5)
    u.flags |= 0x02;
  if (unit.optimizeKind == IOP_DELETE)
    r.tables.forbidUnit(unitIndex);
}

void readSupportKind(Reader &r, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  OTUnitOpt &u = r.tables.units[unitIndex];
  // Set before the early return, so a unit without the block has the mark at 1 and its forbid mask
  // is left untouched. Only a ZM16 unit whose block lacks bit 0x40 gets 0.
  u.zm16Mark = 1;
  if (!t.has(IOP_SUPPORT_KIND))
    return;
  if (t.size[IOP_SUPPORT_KIND] < 2)
    blockFormat("IOP: Illegal Support Optimize Kind Addition Information :Format!", unit);
  uint32_t w = in_be2(unit.info.data() + t.offset[IOP_SUPPORT_KIND]);
  static const uint16_t clears[] = {0x0010, 0x0008, 0x0200, 0x0002, 0x0080,
                                    0x0004, 0x0001, 0x0060, 0x0100};
  // Starts with everything forbidden and clears the bits of each kind that the unit supports. A
  // value of 0x0081 clears 0x0010 for bit 0 and 0x0060 for bit 7, which leaves 0xFF8F. Bits above
  // the ninth are ignored.
  u.forbid = 0xFFFF;
  for (int bit = 0; bit < 9; ++bit)
    if (w & (1u << bit))
      u.forbid = static_cast<uint16_t>(u.forbid & ~clears[bit]);
  if (!(w & 0x40) && r.family == OT_FAMILY_ZM16)
    u.zm16Mark = 0;
}

// Section and Sub-Opt Forbid blocks: the kinds of the unit's contributions.
void readSections(Reader &r, int unitIndex, const OTBlockTable &t, uint8_t id,
                  bool compilerOutput) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  bool forbid = id == IOP_SUB_OPT_FORBID;
  // The two blocks differ only in the length of an entry. Both have the name index in bytes 0 to 3
  // and the attribute in byte 4, which is all that is read here.
  uint32_t entry = forbid ? 8 : 6;
  const uint8_t *p = unit.info.data() + t.offset[id];
  uint32_t size = t.size[id];
  // With the reader's trace, a line per entry: the piece the section links to, or 0.
  bool trace = ex_investigate("OPT_SETUP", forbid ? 2128 : 2103);
  for (uint32_t at = 0; at < size; at += entry) {
    checkInterrupt();
    // Since at is below size, the subtraction cannot wrap. A remainder shorter than an entry is an
    // error: 14 bytes of 6-byte entries leave 2 at offset 12 and end the link. The other entry
    // loops test their tail in the same way before touching an entry.
    if (size - at < entry)
      blockFormat(forbid ? "IOP: Illegal Sub-Opt Forbid Addition Information :Format!"
                         : "IOP: Illegal Section Addition Information :Format!",
                  unit);
    const char *name = in_stringAt(unit, t, in_be4(p + at));
    int k = contributionOf(r, unitIndex, name);
    if (trace)
      std::printf("section %s obj file %s POSITION %#x\n", name ? name : "", unit.name.c_str(),
                  static_cast<unsigned>(
                      reinterpret_cast<uintptr_t>(k < 0 ? nullptr : r.pieces[unitIndex][k])));
    // The section is not listed or its contribution was dropped with its group, so there is no
    // portion to describe and reading goes on with the next entry.
    if (k < 0)
      continue;
    OBSectionSub *piece = r.pieces[unitIndex][k];
    OTSubOpt *portion = r.tables.portion(piece, unitIndex, k);
    if (!portion)
      CM_INTERNAL_ERROR(8016, "Parameter:Illegal Pointer to sct_sub_opt", "in_Get_SCT_SUB_OPT_p");
    uint8_t attribute = p[at + 4];
    // Exactly one bit of the upper half must be set. 0x80 gives 0x8000, whereas 0x00 and a pair
    // such as 0x30 match no case and end the link.
    switch (attribute & 0xF0) {
    case 0x10: portion->sctinf |= 0x1000; break;
    case 0x20: portion->sctinf |= 0x2000; break;
    case 0x40: portion->sctinf |= 0x4000; break;
    case 0x80: portion->sctinf |= 0x8000; break;
    default:
      CM_INTERNAL_ERROR(8008, (std::string("IOP Section Attribute Bit duplicate or Not Set:") + name).c_str(),
                        unit.name.c_str());
    }
    if (!(portion->sctinf & 0x8000))
      portion->sctinf |= 0x0800;
    uint8_t code = attribute & 0x0F;
    // The next step raises codes by one, so 14 would become 15 and could no longer be told from a
    // real code 15.
    if (code == 14)
      CM_INTERNAL_ERROR(8008, (std::string("IOP Section Attribute Illegagl Bit Number Inf.") + name).c_str(),
                        unit.name.c_str());
    // Codes 0 and 15 stay as they are and the others move up by one: attribute 0x86 leaves 0x8007
    // in a fresh record, which the kind 7 test below then finds. Comparisons with the low half of
    // sctinf must use the raised value.
    portion->sctinf |= code == 0 || code == 15 ? code : code + 1;
    if (compilerOutput)
      portion->inf |= OT_SUB_OBJECT_COMPILER;
    if (forbid)
      portion->inf |= OT_SUB_FORBID;
    OBSection *section = piece->getSection();
    // The section's record is optional. Without one, the portion keeps what was set above and only
    // the section-wide part is left out.
    auto found = section ? r.tables.sections.find(section) : r.tables.sections.end();
    if (found == r.tables.sections.end())
      continue;
    OTSectOpt &so = found->second;
    // The section takes its kind from the entry read last, so with mixed contributions the later
    // one decides. Kind 7 below overrides both values, which is why it is tested afterwards.
    if (portion->sctinf & 0xF000)
      so.kind = (portion->sctinf & 0x8000) ? 0x80 : 0x08;
    uint16_t kind = portion->sctinf & 0x0F;
    if (kind == 7)
      so.kind = 0x04;
    // An empty section gets neither mark, even when its portion is of kind 3 or 4.
    if ((kind == 3 || kind == 4) && section->sb_size != 0)
      so.inf |= kind == 3 ? 0x10 : 0x08;
  }
}

// Entries are 8 bytes: name index, flags and size information. The look-up uses class 4, so the
// record stays with the module's own symbol; in_RefInfo_Function_Records later asks for a record
// on the reference before it looks at the definition.
int readSymbolReferences(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_SYMBOL_REFERENCE];
  uint32_t size = t.size[IOP_SYMBOL_REFERENCE];
  for (uint32_t at = 0; at < size; at += 8) {
    checkInterrupt();
    if (size - at < 8)
      blockFormat("IOP: Illegal Symbol Reference Addition Information :Format!", unit);
    OBSymbol *s = findSymbol(module, in_stringAt(unit, t, in_be4(p + at)), 4);
    if (!s)
      return forbidCurrentUnit(r, unitIndex);
    uint32_t flags = in_be2(p + at + 4);
    bool function = flags & 1;
    if (!checkSymbolAttribute(r, s, function))
      return -1;
    OTSymOpt &o = r.tables.symOpt(s);
    uint8_t type = s->getType();
    // The first unit that mentions an undefined symbol becomes its unit. A second one naming it
    // finds o.unit already set and leaves it alone.
    if (s->sy_shndx == SHN_UNDEF && !(type >= 3 && type <= 14) && o.unit < 0)
      o.unit = unitIndex;
    if (flags & 2)
      o.attr |= OT_SYM_ADR_REF;
    // A symbol described before keeps its kind bits, which the check above has found to agree with
    // this entry. Address use and size information are still added for it.
    if (!o.hasPersonal) {
      o.attr |= function ? OT_SYM_FUNCTION : OT_SYM_VARIABLE;
      o.hasPersonal = true;
    }
    addSizeInformation(o, in_be2(p + at + 6));
  }
  return 0;
}

// Reads 21-byte entries: symbol index at 0, section index at 4, flags at 16 and 18, option bits at
// 19 and alignment at 20. It gives -1 when the unit was forbidden or a mismatch was found, and 0
// otherwise.
int readSymbolFunctions(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t,
                        bool compilerOutput) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_SYMBOL_FUNCTION];
  uint32_t size = t.size[IOP_SYMBOL_FUNCTION];
  for (uint32_t at = 0; at < size; at += 21) {
    checkInterrupt();
    if (size - at < 21)
      blockFormat("IOP: Illegal Symbol Function Addition Information :Format!", unit);
    const uint8_t *e = p + at;
    // Tested before the symbol is looked up, so a function whose contribution was dropped neither
    // forbids the unit nor gets a record.
    if (contributionOf(r, unitIndex, in_stringAt(unit, t, in_be4(e + 4))) < 0)
      continue;
    uint32_t a = in_be2(e + 16);
    OBSymbol *s = findSymbol(module, in_stringAt(unit, t, in_be4(e)), (a & 1) ? 1 : 2);
    if (!s)
      return forbidCurrentUnit(r, unitIndex);
    if (!checkSymbolAttribute(r, s, true))
      return -1;
    OTSymOpt &o = r.tables.symOpt(s);
    // One row per flag bit, with what it adds to attr and attr2. A value of 0x0120 has bits 8 and
    // 5 and adds OT_SYM_INL_INC and OT_SYM_PRG_SAVE; bit 8 also forbids the same-code treatment
    // through OT_SAM_FORBID just below.
    static const struct {
      uint32_t bit;
      uint16_t attr, attr2;
    } bits[] = {{1u << 11, 0, 0x0004},          {1u << 9, 0, 0x4000},
                {1u << 8, OT_SYM_INL_INC, 0},   {1u << 7, 0, 0x8000},
                {1u << 6, OT_SYM_PRG_NONSAVE, 0}, {1u << 5, OT_SYM_PRG_SAVE, 0},
                {1u << 4, OT_SYM_REGSAVE, 0},   {1u << 3, OT_SYM_INTRUPT, 0},
                {1u << 1, OT_SYM_ADR_REF, 0}};
    for (const auto &b : bits)
      if (a & b.bit) {
        o.attr |= b.attr;
        o.attr2 |= b.attr2;
      }
    if (a & (1u << 8))
      o.forbid |= OT_SAM_FORBID;
    o.attr |= OT_SYM_FUNCTION | ((a & 1) ? OT_SYM_STATIC : 0);
    uint8_t a2 = e[18];
    if (a2 & 0x40)
      o.attr2 |= 0x0800;
    if (a2 & 0x20)
      o.attr2 |= 0x0010;
    if (a2 & 0x10)
      o.inf |= 0x08;
    if (a2 & 0x08)
      o.attr2 |= 0x2000;
    if (a2 & 0x04)
      o.attr |= OT_SYM_TAIL_REC;
    if (a2 & 0x02)
      o.attr |= OT_SYM_INFINITY_LOOP;
    if (a2 & 0x01)
      o.attr |= OT_SYM_RGMEMCALL;
    if (compilerOutput)
      o.inf |= 0x02;
    o.cmplOption |= e[19];
    // Written only when one of the two bits is there, so an entry without alignment does not wipe
    // out a value stored earlier.
    if (e[20] & 0x06)
      o.aligndata = e[20];
    // readUnit takes the reference block first. A function already described there keeps the size
    // bits it was given, and one met here for the first time gets 0x0400. The plain assignment
    // replaces whatever sizeinf held.
    if (!o.hasPersonal) {
      o.hasPersonal = true;
      o.attr |= OT_SYM_FUNCTION;
      o.sizeinf = 0x0400;
    }
  }
  return 0;
}

int readOptimizeForbids(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_SYMBOL_FORBID];
  uint32_t size = t.size[IOP_SYMBOL_FORBID];
  for (uint32_t at = 0; at < size; at += 13) {
    checkInterrupt();
    if (size - at < 13)
      blockFormat("IOP: Illegal Symbol Optimize Forbid Addition Information :: Buffer Pointer Overflow!",
                  unit);
    const uint8_t *e = p + at;
    // The top three bits choose the look-up: 0x20 gives selector 1 and class 2, 0x40 gives
    // selector 2 and class 4, and any other value the static look-up of class 1.
    uint8_t selector = e[12] >> 5;
    int searchClass = selector == 1 ? 2 : selector == 2 ? 4 : 1;
    OBSymbol *s = findSymbol(module, in_stringAt(unit, t, in_be4(e + 8)), searchClass);
    if (!s)
      return forbidCurrentUnit(r, unitIndex);
    // A class 4 entry names a reference, which has no contribution of this unit to be checked
    // against. For the other classes a section that cannot be found is an internal error, apart
    // from the dropped group member below.
    if (searchClass != 4) {
      const char *section = in_stringAt(unit, t, in_be4(e));
      if (contributionOf(r, unitIndex, section) < 0) {
        // A symbol of a dropped group member ends the block.
        if (s->sy_comdatDropped)
          return 0;
        CM_INTERNAL_ERROR(8010, (std::string("IOP: Section Not Found:") + (section ? section : "")).c_str(),
                          unit.name.c_str());
      }
    }
    // A symbol named here must already have its record. Going on without one would lose the forbid
    // and let a pass change code that the unit wants left alone, so the link ends.
    OTSymOpt *o = r.tables.findSymOpt(s);
    if (!o)
      CM_INTERNAL_ERROR(8043, (std::string("IOP Forbid Symbol sym_opt table Not Found:") +
                               (s->getName() ? s->getName() : "")).c_str(),
                        unit.name.c_str());
    o->forbid |= OT_FORBID_ALL;
    uint8_t type = s->getType();
    // The mark is repeated on the symbol at the end of sy_chain, because on the reference alone it
    // would not reach the definition. This matters for class 4 above all, whose look-up does not
    // follow the chain.
    if (((type >= 3 && type <= 13) || s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_COMMON) &&
        s->sy_chain)
      r.tables.symOpt(OBSymbolList::at(s->sy_chain)).forbid |= OT_FORBID_ALL;
  }
  return 0;
}

void readBaseRegisters(Reader &r, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_BASE_REGISTER];
  uint32_t size = t.size[IOP_BASE_REGISTER];
  auto &g = r.registers;
  for (uint32_t at = 0; at < size; at += 4) {
    checkInterrupt();
    if (size - at < 4)
      blockFormat("IOP: Illegal Base-Register Addition Information :Format!", unit);
    const uint8_t *e = p + at;
    // The first entry of the whole link supplies the registers that the dumps show, whether or not
    // it takes part in the comparison.
    if (!g.baseSet) {
      std::memcpy(g.base, e, 3);
      g.baseSet = true;
    }
    if (!(e[3] & 1))
      continue;
    // The first entry with bit 0 set in byte 3 becomes the measure for later ones and has nothing
    // to be compared with itself. If it holds 13, 14, 0 and a later one 13, 12, 0, message 2404
    // comes once, for RAM.
    if (!g.baseCompareSet) {
      std::memcpy(g.baseCompare, e, 3);
      g.baseCompareSet = true;
      continue;
    }
    static const char *const names[] = {"ROM", "RAM", "SFR"};
    for (int k = 0; k < 3; ++k)
      if (e[k] != g.baseCompare[k])
        CMMessage::putMessage(2404, names[k], unitDisplay(r, unitIndex).c_str());
  }
}

void readFastInterruptRegisters(Reader &r, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_FAST_INTERRUPT];
  uint32_t size = t.size[IOP_FAST_INTERRUPT];
  auto &g = r.registers;
  for (uint32_t at = 0; at < size; at += 2) {
    checkInterrupt();
    if (size - at < 2)
      blockFormat("IOP: Illegal Fixed-Register Addition Information :Format!", unit);
    uint32_t v = in_be2(p + at);
    // The mask gathers the registers of every entry, while only entries with bit 0 set are
    // compared. 0x8001 followed by 0x4001 leaves the mask at 0xC000 and gives message 2403.
    g.fastMask |= v & 0xFFFE;
    if (!(v & 1))
      continue;
    if (!g.fastSet) {
      g.fastCompare = v & 0xFFFE;
      g.fastSet = true;
    } else if (g.fastCompare != (v & 0xFFFE)) {
      CMMessage::putMessage(2403, unitDisplay(r, unitIndex).c_str());
    }
  }
}

// Every unit is compared, with or without the block; a conflict ends the link.
void readPicPid(Reader &r, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  uint8_t flags = 0, reg = 0;
  // A unit without the block counts as a valid "off" for both settings. After a unit with flags
  // 0xC0, which sets pic, it therefore conflicts and gives 2405. A unit that has the block but not
  // bit 0x40 takes no part in the pic comparison.
  bool picValid = true, pidValid = true;
  if (t.has(IOP_PIC_PID)) {
    if (t.size[IOP_PIC_PID] != 2)
      blockFormat("IOP: Illegal PIC-PID Additive Information :Format!", unit);
    flags = unit.info[t.offset[IOP_PIC_PID]];
    reg = unit.info[t.offset[IOP_PIC_PID] + 1];
    picValid = flags & 0x40;
    pidValid = flags & 0x10;
  }
  auto &g = r.registers;
  bool pic = flags & 0x80, pid = flags & 0x20;
  CMMessage &messages = CMMessage::instance();
  // Stopping is switched off and the old setting put back afterwards, so a unit that conflicts in
  // both pic and pid gets both messages.
  bool stop = messages.isStopOnError();
  messages.setStopOnError(false);
  if (g.picSet && picValid && pic != g.pic)
    CMMessage::putMessage(2405, "pic", unitDisplay(r, unitIndex).c_str());
  // The register is compared only when the unit has pid switched on; with pid off on both sides
  // the two agree whatever register byte they carry.
  if (g.pidSet && pidValid && (pid != g.pid || (pid && reg != g.pidRegister)))
    CMMessage::putMessage(2404, "pid", unitDisplay(r, unitIndex).c_str());
  messages.setStopOnError(true);
  messages.setStopOnError(stop);
  // Only a block with the valid bit set supplies the value to compare with, and the first such
  // block keeps that role. Units read before it are not compared.
  if (!g.picSet && (flags & 0x40)) {
    g.pic = pic;
    g.picSet = true;
  }
  if (!g.pidSet && (flags & 0x10)) {
    g.pid = pid;
    g.pidAttribute = flags & 0x08;
    g.pidRegister = reg;
    g.pidSet = true;
  }
}

// Reads 30-byte entries that describe defined variables. A missing symbol forbids the unit and a
// mismatch just returns; in both cases the entries already read stay in the records, and in_main
// undoes them after a mismatch.
void readVariables(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t,
                   bool compilerOutput) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_VARIABLE_DEF_POS];
  uint32_t size = t.size[IOP_VARIABLE_DEF_POS];
  OTUnitOpt &u = r.tables.units[unitIndex];
  for (uint32_t at = 0; at < size; at += 30) {
    checkInterrupt();
    if (size - at < 30)
      blockFormat("IOP: Illegal Symbol-variable def-pos Addition Information : Format!", unit);
    const uint8_t *e = p + at;
    uint32_t nameIndex = in_be4(e);
    if (nameIndex == 0)
      continue;
    const char *fileName = in_stringAt(unit, t, in_be4(e + 22));
    // Runs before the section is checked, so even an entry of a dropped contribution can supply
    // the unit's second name. A name that readUnitFlags found in a version 4 block takes
    // precedence.
    if (!u.secondName)
      u.secondName = fileName;
    int k = contributionOf(r, unitIndex, in_stringAt(unit, t, in_be4(e + 4)));
    if (k < 0)
      continue;
    uint32_t flags = in_be2(e + 16);
    bool isStatic = flags & 1;
    OBSymbol *s = findSymbol(module, in_stringAt(unit, t, nameIndex), isStatic ? 1 : 2);
    if (!s) {
      forbidCurrentUnit(r, unitIndex);
      return;
    }
    if (!checkSymbolAttribute(r, s, false))
      return;
    OTSymOpt &o = r.tables.symOpt(s);
    o.hasPersonal = true;
    if (flags & 2)
      o.attr |= OT_SYM_ADR_REF;
    o.attr |= OT_SYM_VARIABLE | (isStatic ? OT_SYM_STATIC : 0);
    addSizeInformation(o, in_be2(e + 18));
    if (compilerOutput)
      o.inf |= 0x02;
    o.cmplOption |= e[20];
    o.access = e[21] & 3;
    // These names lie in the unit's own information and are not copies made here. The units must
    // therefore outlive the symbol records, which is why in_main keeps them when a map is wanted.
    o.setNames().typeName = fileName;
    if (o.access == 2)
      o.setNames().baseName = in_stringAt(unit, t, in_be4(e + 26));
    OTSubOpt *portion = r.tables.portion(r.pieces[unitIndex][k], unitIndex, k);
    // Bit 0x1000 is added only for a portion of attribute 0x40 and only while none of the bits in
    // 0x4FE0 is set. A sizeinf of 0x0004 becomes 0x1004, and 0x0020 stays as it is. It relies on
    // readSections having filled sctinf.
    if (portion && (portion->sctinf & 0x4000) && !(o.sizeinf & 0x4FE0))
      o.sizeinf |= 0x1000;
    if (r.stackWanted())
      r.info.variables.push_back({s, unitIndex, static_cast<uint8_t>(isStatic ? 0x10 : 0)});
  }
}

// The reader's trace of a block ("OPT_SETUP" number per reader): its name, where the block
// lies in the information, and its bytes.
void traceBlock(const OTUnit &unit, const OTBlockTable &t, uint8_t id) {
  struct Trace {
    uint8_t id;
    int number;
    const char *reader;
  };
  static const Trace traces[] = {
      {IOP_STRING, 2101, "in_Cmplinfv3_StringDev"},
      {IOP_MODULE, 2102, "in_Cmplinfv3_ModuleDev"},
      {IOP_SECTION, 2103, "in_Cmplinfv3_SectionDev"},
      {IOP_SYMBOL_FUNCTION, 2106, "in_Cmplinfv3_SymFunDev"},
      {IOP_RECURSIVE_CALL, 2108, "in_Cmplinfv3_RecurcibCall"},
      {IOP_CALL_DELETE, 2109, "in_Cmplinfv3_CallDeleteDev"},
      {IOP_SYMBOL_FORBID, 2117, "in_Cmplinfv3_OptForbidDev"},
      {IOP_VARIABLE_DEF_POS, 2125, "in_Cmplinfv3_SymVarDefDev"},
      {IOP_MAP_FILE, 2126, "in_Cmplinfv3_MapInfDev"},
      {IOP_SUB_OPT_FORBID, 2128, "in_Cmplinfv3_SubOptForbidDev"},
      {IOP_STACK_SIZE, 2129, "in_Cmplinfv3_StackSizeDev"},
      {IOP_STACK_ACCESS, 2135, "in_Cmplinfv3_StackAccessDev"},
      {IOP_FUNCTION_CALL2, 2136, "in_Cmplinfv5_FunctionCall2Dev"},
      {IOP_FORBID_RANGE, 2137, "in_Cmplinfv5_ForbidRangeDev_0x48"},
      {IOP_ENDIAN, 2138, "in_Cmplinv5_DataEndianDev_0x32"},
      {IOP_BLOCK_VT, 2139, "in_Cmplinfv5_BlockVTDev_0xC3"},
      {IOP_JUMP_TABLE, 2140, "in_Cmplinfv5_JumpTableDev_0x33"},
      {IOP_BLOCK_ZM, 2142, "in_Cmplinfv5_BlockZMDev_0xC5"},
      {IOP_COMMON_CODE, 2144, "in_Cmplinfv5_CommonCodeRangeDev_0xE2"},
      {IOP_BLOCK_QK, 2145, "in_Cmplinfv5_BlockQKDev_0xC6"},
      {IOP_REGISTER_PAIR, 2146, "in_Cmplinfv5_RegisterPairDev_0x49"},
      {IOP_FIXED_REGISTER, 2147, "in_Cmplinfv5_FixedRegisterDev_0x4A"},
      {IOP_ASM_LABEL, 2148, "in_Cmplinfv5_InlineAsmLabelDev_0x4E"},
  };
  // A block without a row here is read without a trace. The id is compared first, so
  // ex_investigate is asked only about the number that belongs to the block at hand.
  for (const Trace &trace : traces) {
    if (trace.id != id || !ex_investigate("OPT_SETUP", trace.number))
      continue;
    std::printf("%s():IOP Dump\n", trace.reader);
    std::printf("IOP:Information_Offset = %#x Information_Size = %#x\n", t.offset[id], t.size[id]);
    ex_Hex_Dump(unit.info.data() + t.offset[id], t.size[id]);
  }
}

// Reads one unit's blocks in a fixed order, because later readers use what earlier ones stored.
// The module must be the one that holds the unit, since the symbols named in the blocks are looked
// up in it.
void readUnit(Reader &r, OBModule *module, int unitIndex, const char *display) {
  OTUnitRecord &rec = r.info.units[unitIndex];
  const OTUnit &unit = *rec.unit;
  uint8_t version = 3;
  const OTBlockTable t = in_readHeaderAndDirectory(unit, display, version, rec.language);
  r.tables.units[unitIndex].language = rec.language;
  // Whether the unit has the block; a present block is traced as its reader takes it.
  auto present = [&unit, &t](uint8_t id) {
    if (!t.has(id))
      return false;
    traceBlock(unit, t, id);
    return true;
  };
  // The other blocks name sections and symbols by index into the strings, so without a string
  // block nothing can be resolved. The unit is left without its made mark and is not compared for
  // pic and pid either.
  if (!present(IOP_STRING) || t.size[IOP_STRING] < 2)
    return;
  OTUnitOpt &u = r.tables.units[unitIndex];
  // Comes before the other blocks: it sets the CPU family that readSupportKind needs and the
  // language flag from which compilerOutput is taken.
  if (present(IOP_MODULE)) {
    readModuleBlock(r, rec, t, version);
    readUnitFlags(r, unitIndex, t, version);
  }
  // Flag 0x08 says that a unit to be optimised had its Module block read; in_Cmplinf_Inf_Check
  // asks for it before it accepts such a unit.
  if (u.made && unit.optimizeKind == IOP_GOPTIMIZE)
    u.flags |= 0x08;
  // A unit without a Module block has no language flag to go by and is treated as compiler output.
  bool compilerOutput = u.made ? (u.flags & 0x02) != 0 : true;
  if (present(IOP_MAP_FILE))
    r.mapSeen = true;
  if (present(IOP_FAST_INTERRUPT))
    readFastInterruptRegisters(r, unitIndex, t);
  if (present(IOP_BASE_REGISTER))
    readBaseRegisters(r, unitIndex, t);
  readPicPid(r, unitIndex, t);
  // A unit that is not to be optimised gives only its calls, variables and stack sizes, which
  // serve the stack information and the map. Its portions, forbids and code layout are left unread
  // because no pass works from them.
  if (unit.optimizeKind == IOP_NO_GOPTIMIZE) {
    if (present(IOP_CALL_DELETE))
      readCallDeletes(r, module, unitIndex, t);
    if (present(IOP_FUNCTION_CALL2))
      readFunctionCalls(r, module, unitIndex, t);
    if (present(IOP_VARIABLE_DEF_POS))
      readVariables(r, module, unitIndex, t, compilerOutput);
    if (present(IOP_STACK_SIZE))
      readStackSize(r, module, unitIndex, t);
    return;
  }
  readSupportKind(r, unitIndex, t);
  // Sections come ahead of the variables because readVariables tests the portion's sctinf, and
  // references ahead of the functions because readSymbolFunctions gives its default size only to
  // symbols not yet described.
  if (present(IOP_SECTION))
    readSections(r, unitIndex, t, IOP_SECTION, compilerOutput);
  // The readers' results are not looked at. A missing symbol has already forbidden the unit, and a
  // mismatch stays in r.attributeMismatch, which makes later attribute checks fail until in_main
  // handles it.
  if (present(IOP_SYMBOL_REFERENCE))
    readSymbolReferences(r, module, unitIndex, t);
  if (present(IOP_SYMBOL_FUNCTION))
    readSymbolFunctions(r, module, unitIndex, t, compilerOutput);
  if (present(IOP_RECURSIVE_CALL))
    readRecursiveCalls(r, module, unitIndex, t);
  if (present(IOP_CALL_DELETE))
    readCallDeletes(r, module, unitIndex, t);
  for (uint8_t id : {IOP_BLOCK_VT, IOP_BLOCK_ZM, IOP_BLOCK_QK})
    if (present(id))
      readCodeLayout(r, module, unitIndex, t, id);
  if (present(IOP_STACK_ACCESS))
    readStackAccesses(r, module, unitIndex, t);
  if (present(IOP_STACK_SIZE))
    readStackSize(r, module, unitIndex, t);
  if (present(IOP_FUNCTION_CALL2))
    readFunctionCalls(r, module, unitIndex, t);
  if (present(IOP_JUMP_TABLE))
    readJumpTables(r, module, unitIndex, t);
  if (present(IOP_ENDIAN))
    readEndianRegions(r, unitIndex, t);
  if (present(IOP_SYMBOL_FORBID))
    readOptimizeForbids(r, module, unitIndex, t);
  if (present(IOP_VARIABLE_DEF_POS))
    readVariables(r, module, unitIndex, t, compilerOutput);
  if (present(IOP_SUB_OPT_FORBID))
    readSections(r, unitIndex, t, IOP_SUB_OPT_FORBID, compilerOutput);
  for (uint8_t id : {IOP_REGISTER_PAIR, IOP_FIXED_REGISTER})
    if (present(id))
      readRegisterSettings(r, module, unitIndex, t, id);
  if (present(IOP_FORBID_RANGE))
    readForbidRanges(r, module, unitIndex, t);
  if (present(IOP_COMMON_CODE))
    readCommonCode(r, unitIndex, t);
  if (present(IOP_ASM_LABEL))
    readAsmLabels(r, module, unitIndex, t);
}

// A unit of the module mixed up a function and a variable: the module's stack records
// and symbol records are dropped and its units withdrawn from optimisation.
void rollbackModule(Reader &r, CMPosition modulePosition, size_t functions, size_t variables) {
  // Records are only ever appended while units are read, so cutting back to the marks taken at the
  // module's first unit removes just its share. With a mark of 5 and 8 functions, records 5 to 7
  // go.
  r.info.functions.resize(functions);
  r.info.variables.resize(variables);
  // The index entries that point at removed functions must go too; otherwise a later look-up would
  // reach past the end of the list or a record that has since taken the same place.
  for (auto own = r.ownRecord.begin(); own != r.ownRecord.end();)
    own = own->second >= functions ? r.ownRecord.erase(own) : std::next(own);
  // The first number of a pair is an index into info.functions. in_main uses it without a range
  // check once all units are read, so pairs of removed functions may not stay.
  r.kind7Calls.erase(std::remove_if(r.kind7Calls.begin(), r.kind7Calls.end(),
                                    [functions](const std::pair<size_t, size_t> &c) {
                                      return c.first >= functions;
                                    }),
                     r.kind7Calls.end());
  OBModule *module = OBModuleList::at(modulePosition);
  CMPosition p = module ? module->md_firstSymbol : nullptr;
  for (uint32_t i = 0; p && i < module->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    // The record goes back to its initial state, with state 0x2 as the only trace.
    // in_RefInfo_Function_Records skips definitions with that bit, so they are not turned into
    // functions again.
    if (OTSymOpt *o = r.tables.findSymOpt(s)) {
      *o = OTSymOpt();
      o->state = 0x2;
    }
    r.stack.erase(s);
  }
  // Covers the whole module, including its units that have not been read yet and that in_main will
  // now skip.
  for (size_t i = 0; i < r.modules.size(); ++i)
    if (r.modules[i] == modulePosition) {
      r.tables.units[i].withdrawn = true;
      r.tables.forbidUnit(static_cast<int>(i));
    }
}

// A module without the information its units should carry: message 101 with -stack (no
// stack information), else 100 when optimising.
void in_Cmplinf_Inf_Check(Reader &r) {
  bool stack = r.settings.stack;
  if (!stack && !r.settings.flags)
    return;
  for (CMPosition m = r.model.modules.getHeadPosition(); m; m = m->next) {
    checkInterrupt();
    // Without -stack the units decide alone: the module's record (anywhere in memory in a
    // large link) is read only for one that does not pass.
    const char *name = nullptr;
    // Besides answering, the lambda stores the module's name for the message below. Sixteen
    // characters are compared, so any name that starts with "qklink_generates" counts as
    // generated.
    auto generated = [&name, m] {
      name = OBModuleList::at(m)->getName();
      return name && std::strncmp(name, "qklink_generates", 16) == 0;
    };
    if (stack && generated())
      continue;
    bool passes = false, decided = false;
    // A module's units lie together, from its first one on.
    int first = r.firstUnit.of(m);
    // A module without units gives a negative number. The start then lies at the end of the list,
    // the loop does not run, and the module gets the message unless it is a generated one.
    size_t from = first < 0 ? r.modules.size() : size_t(first);
    for (size_t i = from; i < r.modules.size() && r.modules[i] == m && !passes && !decided;
         ++i) {
      // With -stack one suitable unit is enough for the module, so the loop goes on until it finds
      // one. Otherwise the first unit whose Module block was read decides alone, through the
      // decided flag.
      const OTUnitOpt &u = r.tables.units[i];
      if (!u.made)
        continue;
      const OTUnit &unit = *r.info.units[i].unit;
      if (stack) {
        uint8_t version, language;
        const OTBlockTable t =
            in_readHeaderAndDirectory(unit, r.display(i).c_str(), version, language);
        passes = (u.flags & 0x02) || t.has(IOP_STACK_SIZE) || t.has(IOP_FUNCTION_CALL2);
      } else {
        decided = true;
        // A withdrawn unit is measured like one that was never to be optimised: it passes if the
        // compiler wrote it.
        bool full = unit.optimizeKind == IOP_GOPTIMIZE && !u.withdrawn;
        passes = full ? (u.flags & 0x08) != 0 : (u.flags & 0x02) != 0;
      }
    }
    // Order matters: when the units do not pass, generated() runs here and fills name, which the
    // message needs. With -stack it has already run at the top of the loop.
    if (passes || (!stack && generated()))
      continue;
    CMMessage::putMessage(stack ? 101 : 100, name ? name : "");
  }
}

// The items of a comma-separated value.
std::vector<std::string> splitItems(const std::string &value) {
  // "a,,b" gives "a", an empty item and "b", and an empty value gives one empty item, so the
  // result is never empty. At the last item the length comes from npos, which substr cuts to the
  // rest of the text.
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

// The symbol-forbid options mark the global symbols they name (deletion, same code,
// variable, function); a name without one is E2133.
void in_Set_Forbid_Information(OBModel &model, OTTables &tables, const OTSettings &settings) {
  for (const OTSettings::Forbid &forbid : settings.symbolForbids) {
    std::string option = forbid.option;
    uint16_t bit = option == "symbol_forbid"     ? 0x0001
                   : option == "samecode_forbid" ? 0x0002
                   : option == "variable_forbid" ? 0x0004
                                                 : 0x0008;
    for (const std::string &value : forbid.values)
      for (const std::string &name : splitItems(value)) {
        checkInterrupt();
        // Several symbols can share the name, and each one that has a record is marked. An unknown
        // name gives the message, after which the loop has nothing to visit. The records must
        // exist by now, so in_main calls this after it has set them up.
        OBSymbolHash::Entry *e = model.symbols.findSymbol(OB_HASH_GLOBAL, name.c_str());
        if (!e)
          CMMessage::putMessage(2133, name.c_str(), forbid.option);
        for (; e; e = e->nextSame)
          if (OTSymOpt *o = tables.findSymOpt(OBSymbolList::at(e->position)))
            o->forbid |= bit;
      }
  }
}

// The portions of compiled units (optimise kind 1) in the section's pieces, or in those of
// the module `file` when it is not empty, are forbidden; false when no piece matched.
bool in_Section_Forbid_Pieces(OTTables &tables, const OBSection *section, const std::string &file) {
  bool matched = false;
  for (CMPosition q = section->getHeadPosition(); q; q = q->next) {
    checkInterrupt();
    const OBSectionSub *piece = static_cast<const OBSectionSub *>(q->data);
    if (!file.empty()) {
      const OBModule *module = piece->ss_module ? OBModuleList::at(piece->ss_module) : nullptr;
      const char *name = module ? module->getName() : nullptr;
      if (!name || file != name)
        continue;
    }
    // Counts the piece before its portion records are looked up, so a piece without any still
    // means that the section was found and does not lead to E2132.
    matched = true;
    auto chain = tables.portions.find(piece);
    if (chain == tables.portions.end())
      continue;
    // Portions with no unit and portions of units that are not of optimise kind 1 stay unmarked,
    // although their piece counts as matched.
    for (OTSubOpt &r : chain->second)
      if (r.unit >= 0 && tables.units[size_t(r.unit)].optimizeKind == IOP_GOPTIMIZE)
        r.inf |= OT_SUB_FORBID;
  }
  return matched;
}

// Every entry of section_forbid ("<section>" or "<file>(<section>,...)") must name an
// input module (E2130) and a section with pieces of it (E2132); the portions of compiled
// units in those pieces are forbidden to every pass.
void in_Section_Forbid(OBModel &model, OTTables &tables, const OTSettings &settings) {
  const char *option = "section_forbid";
  for (const std::string &value : settings.sectionForbids) {
    std::string file, list = value;
    // For "a.obj(P,C)" the bracket is at 5, so file becomes "a.obj" and list takes 3 characters
    // from 6, "P,C". Without a closing bracket at the end the whole value is taken as a section
    // list.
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
      // An unknown module ends the whole entry, so its sections do not bring further messages.
      if (!found) {
        CMMessage::putMessage(2130, option, file.c_str());
        continue;
      }
    }
    for (const std::string &name : splitItems(list)) {
      checkInterrupt();
      const OBSection *section = nullptr;
      // Several section symbols can share a name. The first with a piece and a kind of 0 or 1
      // leads to the section, and the others are skipped.
      for (OBSymbolHash::Entry *e = model.symbols.findSymbol(OB_HASH_SECTION, name.c_str());
           e && !section; e = e->nextSame) {
        const OBSymbol *s = OBSymbolList::at(e->position);
        if (s->sy_piece && s->sy_sectionKind <= 1)
          section = OBSectionSubList::at(s->sy_piece)->getSection();
      }
      if (!section) {
        CMMessage::putMessage(2132, name.c_str(), option);
        continue;
      }
      // The RAM side of a ROM/RAM pair holds no code of its own: its ROM image does.
      if (section->checkRomRam(1) && section->sb_romPartner)
        section = static_cast<const OBSection *>(section->sb_romPartner);
      if (!in_Section_Forbid_Pieces(tables, section, file))
        CMMessage::putMessage(2132, section->getName(), option);
    }
  }
}
// Units of optimise kind 1 that the compiler did not write (assembler code): their symbols
// become functions (in program portions) or variables, with stack records when stack
// information is wanted.
void in_SNI_Asm_Edit(Reader &r) {
  // Filled with what the readers already recorded, so a symbol described by its unit does not get
  // a second stack record from the walk below.
  std::set<const OBSymbol *> owned, listed;
  for (const OTSniOwn &own : r.info.functions)
    owned.insert(own.symbol);
  for (const OTSniVar &var : r.info.variables)
    listed.insert(var.symbol);
  otGlobalsThenStatics(r.model.symbols.list(), [&](OBSymbol *s) {
    // A symbol with a chain is represented by the one it leads to, which the walk meets by itself.
    if (s->sy_chain)
      return;
    uint8_t type = s->getType();
    if ((type > 2 && type != STT_ENTRY_POINT && type != STT_BIT_SYMBOL) ||
        s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_COMMON || s->sy_sectionKind != 0 ||
        !s->sy_piece)
      return;
    OTSymOpt *o = r.tables.findSymOpt(s);
    if (!o || o->unit < 0 || r.info.units[o->unit].unit->optimizeKind != IOP_GOPTIMIZE)
      return;
    // A unit whose information the reader did not take (no Module block read) has nothing
    // to classify.
    const OTUnitOpt &unit = r.tables.units[o->unit];
    if (!unit.made || (unit.flags & 0x02))
      return;
    const OTSubOpt *portion = otPortionAt(r.tables, OBSectionSubList::at(s->sy_piece),
                                          static_cast<uint32_t>(s->sy_valueLow));
    if (!portion)
      return;
    // Only symbols without a kind are classified, so a kind found by a reader stands. A portion
    // whose upper bits are exactly 0x8000 makes a function, and any other makes a variable.
    if (!(o->attr & (OT_SYM_FUNCTION | OT_SYM_VARIABLE))) {
      if ((portion->sctinf & 0xF000) == 0x8000) {
        o->hasPersonal = true;
        o->forgetStackSize();
        o->attr |= OT_SYM_FUNCTION;
      } else {
        o->attr |= OT_SYM_VARIABLE;
      }
    }
    // The kind is set in any case because the passes need it too; only the stack records below
    // depend on the options.
    if (!r.stackWanted())
      return;
    bool isStatic = s->getBinding() == STB_LOCAL && type <= 2;
    if ((o->attr & OT_SYM_FUNCTION) && !owned.count(s)) {
      owned.insert(s);
      r.info.functions.emplace_back();
      // The reference is good only until the list grows again. ownRecord therefore keeps the
      // index, which is one less than the size right after the append.
      OTSniOwn &own = r.info.functions.back();
      own.symbol = s;
      own.unit = o->unit;
      own.attribute = isStatic ? 0x10 : 0;
      r.ownRecord[s] = r.info.functions.size() - 1;
    } else if ((o->attr & OT_SYM_VARIABLE) && !(o->attr & OT_SYM_FUNCTION) && !listed.count(s)) {
      listed.insert(s);
      OTSniVar var;
      var.symbol = s;
      var.unit = o->unit;
      var.attribute = isStatic ? 0x10 : 0;
      r.info.variables.push_back(var);
    }
  });
}

// The definition that a global reference of compiled code (no type, object, function or
// bit symbol) resolves to; null for any other symbol.
OBSymbol *referencedDefinition(const OBSymbol *reference) {
  // A null reference and one that was not resolved both give null, so callers need to test only
  // the result.
  if (!reference || reference->getHashKind() != OB_HASH_GLOBAL ||
      reference->sy_shndx != SHN_UNDEF || !reference->sy_linkStatus || !reference->sy_chain)
    return nullptr;
  uint8_t type = reference->getType();
  if (type > 2 && type != STT_BIT_SYMBOL)
    return nullptr;
  return OBSymbolList::at(reference->sy_chain);
}

// Definitions that compiled code calls but that no compiler described: a function in code
// of its own unit's portion that the unit does not describe (a unit the compiler did not
// write) becomes a function with an unknown stack size, listed in the stack information
// as not coming from the compiler.
void in_RefInfo_Function_Records(Reader &r) {
  // Many references can lead to one definition. The first sets hasPersonal, and the later ones
  // stop at that test, so each definition is handled once.
  for (CMPosition p = r.model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *reference = OBSymbolList::at(p);
    OBSymbol *definition = referencedDefinition(reference);
    if (!definition || !r.tables.hasSymOpt(reference))
      continue;
    OTSymOpt *d = r.tables.findSymOpt(definition);
    if (!d || (d->state & 0x2) || (d->attr & OT_SYM_VARIABLE) || d->hasPersonal)
      continue;
    bool compilerOutput =
        d->unit >= 0 && r.tables.units[d->unit].made && (r.tables.units[d->unit].flags & 0x02);
    const OBSectionSub *piece = definition->sy_piece && definition->sy_sectionKind == 0
                                    ? OBSectionSubList::at(definition->sy_piece)
                                    : nullptr;
    if (compilerOutput || !piece || in_isTreatedAsAbsolute(definition) || !(piece->sb_flags & 4))
      continue;
    auto chain = r.tables.portions.find(piece);
    // The definition's own unit must have a portion in the piece. Code without such a portion is
    // left to in_Stack_Size_Check.
    if (d->unit < 0 || chain == r.tables.portions.end() ||
        std::none_of(chain->second.begin(), chain->second.end(),
                     [d](const OTSubOpt &portion) { return portion.unit == d->unit; }))
      continue;
    d->hasPersonal = true;
    d->forgetStackSize();
    d->attr |= OT_SYM_FUNCTION;
    if (!r.stackWanted() || r.ownRecord.count(definition))
      continue;
    r.info.functions.emplace_back();
    OTSniOwn &own = r.info.functions.back();
    own.symbol = definition;
    own.unit = d->unit;
    own.attribute = definition->getBinding() == STB_LOCAL && definition->getType() <= 2 ? 0x10 : 0;
    own.attribute2 = 0x80;
    r.ownRecord[definition] = r.info.functions.size() - 1;
  }
}

// Functions known only through references: the definition lies in code that no portion
// record describes (assembler code without optimisation information), and references gave
// it a stack size. The stack information lists each once, in order of first mention.
void in_Stack_Size_Check(Reader &r) {
  // Starts with the functions that have a record and grows with each one found, so a definition is
  // listed once however often it is referenced.
  std::set<const OBSymbol *> seen;
  for (const OTSniOwn &own : r.info.functions)
    seen.insert(own.symbol);
  for (CMPosition p = r.model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *definition = referencedDefinition(OBSymbolList::at(p));
    // r.stack holds the sizes given while the units were read. A definition that no reference gave
    // a size has nothing to list here.
    if (!definition || seen.count(definition) || !r.stack.count(definition))
      continue;
    const OTSymOpt *o = r.tables.findSymOpt(definition);
    if ((o && o->hasPersonal) || (o && o->unit >= 0 && (r.tables.units[o->unit].flags & 0x02)))
      continue;
    const OBSectionSub *piece =
        definition->sy_piece && definition->sy_sectionKind == 0 ? OBSectionSubList::at(definition->sy_piece)
                                                                : nullptr;
    if (!piece || in_isTreatedAsAbsolute(definition) || !(piece->sb_flags & 4) ||
        otPortionAt(r.tables, piece, static_cast<uint32_t>(definition->sy_valueLow)))
      continue;
    seen.insert(definition);
    // A definition without a record is listed with unit -1, so readers of the list must expect a
    // negative unit.
    r.info.referencedOnly.emplace_back(definition, o ? o->unit : -1);
  }
}

// The tables at a phase point, each for its "OPT_SETUP" number: object files, sections,
// pieces with their portion records, the symbol hashes, the symbol list, the symbols'
// records and the relocations.
void in_Dump_Opt_Tables(OBModel &model, OTTables &tables, const int (&numbers)[7]) {
  if (ex_investigate("OPT_SETUP", numbers[0]))
    model.objectFiles.dump(model.symbols.names());
  if (ex_investigate("OPT_SETUP", numbers[1]))
    for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      ex_OBSection_1_Dump(OBSectionList::at(p), tables);
    }
  if (ex_investigate("OPT_SETUP", numbers[2]))
    for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      const OBSectionSub *piece = OBSectionSubList::at(p);
      if (!piece)
        continue;
      ex_OBSectionSub_1_Dump(piece, tables);
      if (!piece->ss_contents)
        std::printf("*** Object_Size = 0x00000000 ***\n");
      else if (piece->sb_size < piece->ss_contents->getSize())
        std::printf("Illegal Object_Size <=> OBSectionSub_Size\n");
      else
        std::printf("*** Object_Size = %#lx ***\n",
                    static_cast<unsigned long>(piece->ss_contents->getSize()));
    }
  if (ex_investigate("OPT_SETUP", numbers[3])) {
    static const char *const titles[][2] = {
        {"=== Global Symbol Hash Dump Start! ===\n", "=== Global Symbol Hash Dump END! ===\n"},
        {"=== Static Symbol Hash Dump Start! ===\n", "=== Static Symbol Hash Dump END! ===\n"},
        {"=== Section Symbol Hash Dump START! ===\n", "=== Section Symbol Hash Dump END! ===\n"}};
    // The three hash kinds have to be consecutive numbers starting at OB_HASH_GLOBAL, because the
    // difference picks the titles. A kind without a hash prints just its start and end lines.
    for (int kind = OB_HASH_GLOBAL; kind <= OB_HASH_GLOBAL + 2; ++kind) {
      std::printf("%s", titles[kind - OB_HASH_GLOBAL][0]);
      if (const OBSymbolHash *hash = model.symbols.hash(kind))
        hash->dump();
      std::printf("%s", titles[kind - OB_HASH_GLOBAL][1]);
    }
  }
  if (ex_investigate("OPT_SETUP", numbers[4]))
    model.symbols.dump(false, false);
  if (ex_investigate("OPT_SETUP", numbers[5]))
    ex_Symbol_Records_Dump(model, tables);
  if (ex_investigate("OPT_SETUP", numbers[6]))
    for (CMPosition p = model.relocations.getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      pVod(OBRelocationList::at(p), &tables);
    }
  std::fflush(stdout);
}

// The traces of the control ("OPT_SETUP" 1002; the passes' also with "CM" 2): the routine,
// the step just ended and the time.
struct StepTrace {
  const char *routine;
  bool on;
  void operator()(const char *label) const {
    if (!on)
      return;
    std::printf("\t\t%s:[%s] ", routine, label);
    printTimeStamp();
    std::fflush(stdout);
  }
};

// The allocation figures ("OPT_SETUP" 120): the bytes the tables grew by in set-up (IN) and
// in each pass. Counted only when asked for.
struct Figures {
  bool on = false;
  uint64_t counted = 0; // the tables' bytes when last counted
  uint32_t in = 0, ur = 0, cc = 0, cf = 0, sf = 0;
  // Adds the growth since the last count to the given total and moves the mark. From 1000 to 1600
  // adds 600; a drop to 1200 adds nothing, and 1500 afterwards adds 300. Before each pass the
  // growth so far is charged to set-up, so that a pass is charged only with its own.
  void move(uint32_t &total, const OTTables &tables) {
    if (!on)
      return;
    uint64_t now = in_Table_Bytes(tables);
    if (now > counted)
      total += static_cast<uint32_t>(now - counted);
    counted = now;
  }
  void print() const {
    if (!on)
      return;
    std::printf("    IN = Total Used Size = %#x\n", in);
    std::printf("    UR = Total Used Size = %#x\n", ur);
    std::printf("    CC = Total Used Size = %#x\n", cc);
    std::printf("    CF = Total Used Size = %#x\n", cf);
    std::printf("    SF = Total Used Size = %#x\n", sf);
    std::printf("Optimize Total Used Size = %#x\n", in + ur + cc + cf + sf);
    std::fflush(stdout);
  }
};

// The passes: for QK500 only unreferenced-symbol deletion, which needs a known entry;
// VT short branches are widened where needed, repeated VT code becomes common functions,
// VT instructions take their short forms, then VT and ZM16 branches are pressed.
void in_Opt_Control(OBModel &model, Reader &r, const OTSettings &settings, Figures &figures) {
  StepTrace trace{"in_Opt_Control",
                  ex_investigate("OPT_SETUP", 1002) || ex_investigate("CM", 2)};
  trace("START");
  // The passes share this one context, so it must hold the entry before the first of them starts.
  // It refers to the reader's tables, and what one pass changes is what the next one sees.
  OTOptContext context{model, r.tables, r.family, &r.info, {}};
  context.entryKnown = settings.entryKnown;
  context.entryAddress = settings.entryAddress;
  in_Dump_Opt_Tables(model, r.tables, {950, 880, 910, 810, 710, 840, 410});
  if (ex_investigate("OPT_SETUP", 3000))
    return;
  // Without a known entry there is no start from which to tell what is needed, so the deletion is
  // left out even when it was asked for.
  if ((settings.flags & 0x04) && settings.entryKnown) {
    trace("UR_START");
    figures.move(figures.in, r.tables);
    in_Compact_Chains(r.tables, r.family);
    ur_main(context);
    figures.move(figures.ur, r.tables);
    trace("UR_END  ");
    in_Dump_Opt_Tables(model, r.tables, {951, 881, 911, 811, 711, 841, 411});
  }
  bool vt = (r.family & OT_FAMILY_VT) != 0;
  bool branch = (settings.flags & 0xFF) != 0;
  // The two numbers switch widening and pressing. VT runs twice, with 1 and 0 before the other
  // passes and 0 and 1 after them, while ZM16 does both in one run at the end. For QK500 neither
  // call is reached.
  auto branchRun = [&](int expand, int press) {
    trace("CF_START");
    figures.move(figures.in, r.tables);
    in_Compact_Chains(r.tables, r.family);
    cf_main(context, expand, press);
    figures.move(figures.cf, r.tables);
    trace("CF_END  ");
    in_Dump_Opt_Tables(model, r.tables, {958, 888, 918, 818, 718, 848, 418});
  };
  if (vt && branch)
    branchRun(1, 0);
  if (vt && (settings.flags & 0x40)) {
    trace("CC_START");
    figures.move(figures.in, r.tables);
    in_Compact_Chains(r.tables, r.family);
    cc_main(context, settings.sameSize);
    figures.move(figures.cc, r.tables);
    trace("CC_END  ");
    in_Dump_Opt_Tables(model, r.tables, {953, 883, 913, 813, 713, 843, 413});
  }
  // The basic blocks serve only the same-code pass.
  for (auto &chain : r.tables.portions)
    for (OTSubOpt &portion : chain.second)
      if (portion.hasCode())
        std::vector<OTBasicBlock>().swap(portion.blocks());
  // Runs after the common functions are made, so it works on the code that is left, and before the
  // last branch run, which can then use the distances that the short forms have reduced.
  if (vt && (settings.flags & 0x80)) {
    trace("SF_START");
    figures.move(figures.in, r.tables);
    in_Compact_Chains(r.tables, r.family);
    sf_main(context);
    figures.move(figures.sf, r.tables);
    trace("SF_END  ");
    in_Dump_Opt_Tables(model, r.tables, {960, 890, 920, 820, 720, 850, 420});
  }
  if (ex_investigate("OPT_SETUP", 3010))
    return;
  if ((vt || r.family == OT_FAMILY_ZM16) && branch)
    branchRun(vt ? 0 : 1, 1);
  if (ex_investigate("OPT_SETUP", 5000))
    ex_OR_AL_GAP_INF_SizeChk(model, r.tables, r.family, 1, 1);
  trace("END");
}
} // namespace

// -1 stands for an unknown size, which is different from a known size of 0. The map is filled by
// in_main only after the passes.
int64_t OTStackInfo::stackSizeOf(const OBSymbol *symbol) const {
  auto found = stackSizes.find(symbol);
  return found == stackSizes.end() ? -1 : found->second;
}

// Decides whether in_main sets up full symbol records or only the offset form. Any option that
// reads the records answers true, and so does a unit with a block that describes symbols. When in
// doubt the answer must be true, since a false one leaves the later readers without records.
bool in_Symbol_Records_Read(const OTSettings &settings, const std::vector<OTUnitRecord> &units) {
  // QK500 has one pass, the deletion of unreferenced symbols, which needs the entry.
  bool passes = settings.flags &&
                (settings.machine != EM_QK500_ || ((settings.flags & 0x04) && settings.entryKnown));
  if (passes || settings.keepRecords || settings.mapGiven || settings.stack || settings.makeUd ||
      settings.setupDumps)
    return true;
  static const uint8_t unitLevel[] = {IOP_MODULE,        IOP_STRING,         IOP_SUPPORT_KIND,
                                      IOP_SECTION,       IOP_SUB_OPT_FORBID, IOP_FAST_INTERRUPT,
                                      IOP_BASE_REGISTER, IOP_PIC_PID};
  for (const OTUnitRecord &rec : units) {
    if (rec.unit->info.empty())
      continue;
    std::optional<OTBlockTable> t = in_readDirectoryQuietly(*rec.unit);
    // A directory that cannot be read says nothing about its blocks, so the records are set up as
    // if they were needed.
    if (!t)
      return true;
    // The sizes of blocks that concern the unit as a whole are set to 0 in this local table, so
    // any size left belongs to another block. A unit with only strings and sections passes on to
    // the next; one that also has a 21-byte function block gives true.
    for (uint8_t id : unitLevel)
      t->size[id] = 0;
    if (std::any_of(std::begin(t->size), std::end(t->size),
                    [](uint32_t size) { return size != 0; }))
      return true;
  }
  return false;
}

// The call graph of the stack records for the usage record: the functions that are not
// deleted, then those known only through references.
namespace {
// Works in two rounds because a function may call one that is listed later. The first round gives
// each function its number, and the second turns calls into those numbers: if A is 0 and B is 1, a
// call from A to B puts 1 into the callees of A.
std::vector<MUMakeUdFile::StackFunction> in_Stack_Use_Functions(const OTStackInfo &info) {
  std::vector<MUMakeUdFile::StackFunction> functions;
  std::map<const OBSymbol *, size_t> index;
  std::vector<const OTSniOwn *> owners;
  for (const OTSniOwn &own : info.functions)
    if (own.symbol && !own.symbol->isDeleted()) {
      index[own.symbol] = functions.size();
      functions.push_back({info.stackSizeOf(own.symbol), {}});
      owners.push_back(&own);
    }
  // These go behind the functions with records, so owners[i] and functions[i] stay in step for the
  // second round. A symbol already numbered is not added again, and the new ones get no callees.
  for (const auto &only : info.referencedOnly)
    if (index.emplace(only.first, functions.size()).second)
      functions.push_back({info.stackSizeOf(only.first), {}});
  for (size_t i = 0; i < owners.size(); ++i)
    for (const OTSniChild &child : owners[i]->calls) {
      // A callee may be a reference; its definition is taken when it is not listed itself. Calls
      // to functions without a number, such as deleted ones, are left out.
      const OBSymbol *callee = child.callee;
      if (callee && callee->sy_chain && !index.count(callee))
        callee = OBSymbolList::at(callee->sy_chain);
      auto found = callee ? index.find(callee) : index.end();
      if (found != index.end())
        functions[i].callees.push_back(found->second);
    }
  return functions;
}

// The header and directory of every unit, up to the first unit that names a map: 0 when
// one does, else -1.
int in_Cmplinf_Map_Exist_Control(Reader &r) {
  // in_main calls this for the checks that reading a header brings and takes no notice of the
  // result.
  for (size_t i = 0; i < r.info.units.size(); ++i) {
    checkInterrupt();
    const OTUnit &unit = *r.info.units[i].unit;
    if (unit.info.empty())
      continue;
    uint8_t version = 3, language = 0;
    if (in_readHeaderAndDirectory(unit, r.display(i).c_str(), version, language).has(IOP_MAP_FILE))
      return 0;
  }
  return -1;
}
} // namespace

// Runs the phase from start to end. Between the two address conversions there is no early return,
// so whatever is added there must also reach the second one, or the later phases would find
// offsets where they expect addresses.
void in_main(OBModel &model, const OTSettings &settings) {
  StepTrace trace{"in_main", ex_investigate("OPT_SETUP", 1002)};
  trace("START");
  if (ex_investigate("OPT_SETUP", 700)) {
    std::printf("===== Symbol List Dump Start! =====\n");
    model.symbols.dump(false, false);
    std::printf("===== Symbol List Dump End! =====\n");
    std::fflush(stdout);
  }
  // Leaves before an address is changed, as does the exit for a link without units further down,
  // so neither has anything to turn back.
  if (settings.form == 1) {
    trace("END:4");
    return;
  }
  Figures figures;
  figures.on = ex_investigate("OPT_SETUP", 120);
  OTStackInfo info;
  Reader r(model, settings, info);
  std::vector<OTUnitPlace> places;
  size_t unitCount = 0;
  for (CMPosition p = model.modules.getHeadPosition(); p; p = p->next)
    unitCount += OBModuleList::at(p)->md_iopUnits.size();
  info.units.reserve(unitCount);
  places.reserve(unitCount);
  r.modules.reserve(unitCount);
  for (CMPosition p = model.modules.getHeadPosition(); p; p = p->next) {
    OBModule *module = OBModuleList::at(p);
    for (const OTUnit &unit : module->md_iopUnits) {
      OTUnitRecord rec;
      // Points into the module's own list. md_iopUnits may not change while info.units is in use,
      // because growing or clearing it would leave these pointers dangling.
      rec.unit = &unit;
      info.units.push_back(rec);
      // The three lists get one item each per unit. Their common position is the unit index that
      // the readers and the tables use, so they have to be filled together.
      places.push_back({&unit, p});
      r.modules.push_back(p);
    }
  }
  if (info.units.empty()) {
    if (settings.stack)
      CMMessage::putMessage(1302);
    else if (settings.flags)
      CMMessage::putMessage(1301);
    trace("END:3");
    return;
  }
  // Nothing asks for the information: its headers and directories are still checked.
  if (!settings.flags && !(settings.show & 0x02) && !settings.stack && !settings.mapGiven)
    in_Cmplinf_Map_Exist_Control(r);
  trace("Cmnd Check & Init");
  // The working tables, then the offset form: symbols against their pieces' absolute
  // addresses first, then the pieces against their sections.
  in_OBJFile_OBSec_OBSecSub_Process(model, places, r.tables, r.pieces);
  trace("Maked sct_sub_opt");
  // The symbols' steps share one walk (in_Setup_Symbol_Records): the original addresses,
  // the offset form, the fixed symbols' forbid marks and the first units. When nothing
  // reads the records, the walk gives only the offset form.
  r.firstUnit.assign(r.modules);
  if (in_Symbol_Records_Read(settings, info.units))
    in_Setup_Symbol_Records(model, r.tables, r.firstUnit, settings.flags != 0);
  else
    in_Change_Sym_Offset_Address(model, 0, nullptr);
  trace("Copy_Original_Sym_Address");
  // Has to come before the pieces are changed to offsets, since the original addresses could not
  // be copied afterwards.
  in_Copy_Sec_Original_Address(model, r.tables);
  trace("Copy_Original_Sec_Address");
  trace("Changed Symbol Address1");
  in_Change_Sub_Offset_Address(model, 0);
  trace("Changed Sub Offset Address1");
  // Tells users of the symbol list that its values are now offsets. It goes back to 1 only after
  // both conversions have been undone.
  model.symbols.syl_absoluteValues = 0;
  if (settings.flags) {
    trace("Check Forbid Symbol");
    in_Set_Forbid_Information(model, r.tables, settings);
    trace("Set Forbid Information");
  }
  trace("Setup OBF_Pos sym_opt");
  // The units in load order; a unit that mixes up a function and a variable withdraws
  // its whole module, and reading goes on with the next module.
  CMPosition currentModule = nullptr;
  size_t functionsMark = 0, variablesMark = 0;
  for (size_t i = 0; i < info.units.size(); ++i) {
    checkInterrupt();
    // The marks are taken when a module's first unit comes up. That works because the units of a
    // module follow one another in the list.
    if (r.modules[i] != currentModule) {
      currentModule = r.modules[i];
      functionsMark = info.functions.size();
      variablesMark = info.variables.size();
    }
    // A unit without information is skipped but keeps its index, so the parallel lists stay in
    // step.
    if (!info.units[i].unit->info.empty()) {
      // Cleared on both sides of the reading, so the flag speaks of this unit alone and look-ups
      // made elsewhere do not forbid it.
      deletedSymbolFound = false;
      readUnit(r, OBModuleList::at(r.modules[i]), static_cast<int>(i), r.display(i).c_str());
      if (deletedSymbolFound)
        r.tables.forbidUnit(static_cast<int>(i));
      deletedSymbolFound = false;
    }
    if (r.attributeMismatch) {
      rollbackModule(r, currentModule, functionsMark, variablesMark);
      // Must be cleared here, or each attribute check in the following modules would fail at once.
      r.attributeMismatch = false;
      // Moves to the module's last unit, and the loop's own step then reaches the next module.
      // With units 3 to 5 in the module and the mismatch in 3, i becomes 5 and the next unit read
      // is 6.
      while (i + 1 < info.units.size() && r.modules[i + 1] == currentModule)
        ++i;
    }
  }
  trace("Setup IOP");
  if (settings.dumpFixedRegisters[0])
    ex_FastIntReg_Dump(r.registers.fastMask);
  if (settings.dumpFixedRegisters[1])
    ex_BaseReg_Dump(r.registers.base);
  if (settings.dumpFixedRegisters[2])
    ex_FixedReg_Dump(r.registers.fastMask, r.registers.base);
  if (settings.flags) {
    in_Define_Forbid(model, r.tables, settings.defineAddresses);
    trace("DEFINE_FORBID");
  }
  // Functions called with kind 7 are tasks of the operating system.
  for (const auto &call : r.kind7Calls) {
    // Done after the last unit is read, because the called function may be recorded in a later
    // unit than its caller. A callee without a record of its own is passed over.
    const OBSymbol *callee = info.functions[call.first].calls[call.second].callee;
    auto own = callee ? r.ownRecord.find(callee) : r.ownRecord.end();
    if (own != r.ownRecord.end())
      info.functions[own->second].rtos = 7;
  }
  trace("Max_Space Entry");
  in_Cmplinf_Inf_Check(r);
  trace("Cmplinf_Inf Check");
  in_SNI_Asm_Edit(r);
  trace("SNI_Asm_Edit");
  if (settings.flags) {
    in_Relocation_L_S(model, r.tables, r.family);
    trace("Relocation_L_S:1");
    in_Relocation_L_S_Constants(model, r.tables, r.family);
    trace("Relocation_L_S:2");
    in_Absolute_Forbid(model, r.tables, settings.absoluteForbids, settings.dumpAbsoluteSections,
                       settings.dumpAbsolutePieces);
    trace("ABSOLUTE_FORBID");
    in_Fsymbol_Sec_Check(model, r.tables, settings.fsymbolSections);
    trace("FSYMBOL_Sec_Check");
    in_Jump_Entries_For_Pic_Sec_Check(model, r.tables, settings.jumpEntrySections);
    trace("JUMP_ENTRIES_FOR_PIC_Sec_Check");
    in_Symopt_Overlay(model, r.tables);
    trace("SYMOPT_Overlay");
    in_Ctor_Dtor_Forbid(r.tables);
    trace("ctor_dtor_forbid");
  }
  if (settings.entryKnown)
    in_Check_Entry_Point(model, r.tables, settings.entryAddress);
  trace("Check_Entry_Point");
  in_Setup_Sym_Reference_Counts(model, r.tables);
  trace("Setup_Sym_Ref_Count");
  if (settings.flags) {
    in_Make_Basictbl_Control(model, r.tables, r.family, settings.sameSize);
    trace("Make_Basictbl_Control");
  }
  in_RefInfo_to_DefInfo(model, r.tables);
  in_RefInfo_Function_Records(r);
  if (settings.flags)
    in_Merge_Label_Pair_Counts(r.tables);
  trace("RefInfo_to_DefInfo");
  // Must follow in_RefInfo_Function_Records: the functions added there are in info.functions by
  // now and are not listed a second time as known only through references.
  if (r.stackWanted())
    in_Stack_Size_Check(r);
  if (settings.dumpSymbolRecords)
    ex_Symbol_Records_Dump(model, r.tables);
  // The forbids are complete before in_Opt_Control starts; one set later would come after the
  // passes have already changed the code.
  if (settings.flags) {
    in_Section_Forbid(model, r.tables, settings);
    in_Check_Portion_Contiguity(r.tables);
    in_Entry_Reference_Forbid(model, r.tables, settings.entryKnown);
    in_Vector_Section_Forbid(model, r.tables, settings.machine, settings.splitVect);
    in_Branch_Range_Forbid(model, r.tables, settings.machine);
    in_Continue_Group_Forbid(model, r.tables, settings.machine);
    in_Opt_Control(model, r, settings, figures);
    trace("Optimize_Control");
  }
  // Undoes the offset form in the opposite order. For a section at 0x1000, a piece at offset 0x20
  // and a symbol at offset 4, the piece becomes 0x1020 and the symbol then 0x1024. With the
  // symbols first, this one would end at 0x24.
  in_Change_Sub_Offset_Address(model, 1);
  trace("Changed Sub Offset Address2");
  in_Change_Sym_Offset_Address(model, 1, &info);
  trace("Changed Symbol Address2");
  model.symbols.syl_absoluteValues = 1;
  trace("Reset Abs flg2");
  // Must come before the stack output below, because stackSizeOf answers from this map. Only the
  // size, the first part of each entry, is taken over.
  for (auto &entry : r.stack)
    info.stackSizes[entry.first] = entry.second.first;
  // Only the binary map reads them: the map option, or units that name a map.
  bool mapRecords = settings.mapGiven || r.mapSeen;
  if (mapRecords)
    obKeepMapRecords(r.tables, r.modules);
  if (r.stackWanted()) {
    in_SNI_All_Edit_Control(model, r.tables, info);
    trace("SNI_All_Edit_Control");
    if (settings.stack)
      in_SNI_All_Outp_Control(model, settings, info, &r.tables);
    // Needs both the option and a place to store the result.
    if (settings.makeUd && settings.stackUse)
      *settings.stackUse = MUMakeUdFile::collectStackSizes(in_Stack_Use_Functions(info));
    trace("SNI_All_Output_Control");
  }
  in_Delete_Generated_Module(r);
  // The last growth is counted before oc_frtbl gets the tables, so the figures printed after it do
  // not depend on what it leaves of them.
  figures.move(figures.in, r.tables);
  oc_frtbl(model, r.tables, r.family, settings.keepRecords || r.mapSeen);
  figures.print();
  // Nothing after the phase reads the units' information but the binary map's records,
  // whose names point into it: without them it goes before the later phases allocate, with
  // the section image that holds it (the image itself serves only a relocatable output,
  // which has no optimise phase).
  for (CMPosition p = model.modules.getHeadPosition(); p && !mapRecords; p = p->next) {
    OBModule *module = OBModuleList::at(p);
    // Swapping with an empty list gives the memory back at once, which clear() need not do. From
    // here on the unit pointers in info.units may no longer be followed.
    std::vector<OTUnit>().swap(module->md_iopUnits);
    std::vector<uint8_t>().swap(module->md_iopImage);
  }
  trace("END:1");
}
