// The VT top symbols "__ROM_TOP", "__RAM_TOP" and "__PID_TOP": the lowest address of the
// read-only and of the writable sections, for the start-up code.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBSymbolList.h"

namespace {

// The index of a name is also its index in the flags, in the slots and in byName. A change of
// order here has to be made in all of them.
const char *const topNames[3] = {"__ROM_TOP", "__RAM_TOP", "__PID_TOP"};

// In these same forms solveSymbolValue adds full piece addresses to the symbols, instead of
// offsets within a section.
bool isAddressForm(int form) {
  return form == 0 || (form >= 4 && form <= 7);
}

// 1 ROM, 2 RAM, 0 neither. A section copied from ROM to RAM counts by its RAM copy.
int topKind(const OBSection *s) {
  // An empty section occupies no byte at its address, so it must not decide the lowest one.
  if ((s->sb_flags & 2) == 0 || s->sb_size == 0)
    return 0;
  if (s->checkRomRam(0) && s->sb_ramPartner)
    return 0;
  return (s->sb_flags & 1) ? 2 : 1;
}

} // namespace

// Binds the open references of a name to the given definition. Symbols that are defined, deleted
// or already linked are passed over, and so is the definition itself, which may sit in the same
// group.
void OBSymbolList::linkReferencesTo(const char *name, CMPosition definition) {
  OBSymbolHash *global = hash(OB_HASH_GLOBAL);
  for (OBSymbolHash::Entry *e = global ? global->findSymbol(name) : nullptr; e; e = e->nextSame) {
    OBSymbol *ref = at(e->position);
    if (e->position == definition || ref->isDeleted() || ref->sy_shndx != SHN_UNDEF ||
        ref->sy_linkStatus)
      continue;
    ref->sy_chain = definition;
    ref->sy_linkStatus = 1;
    // The undefined list normally holds just the first reference of a name, so most others are not
    // on it. Taking the symbol off keeps a later checkUndefSymbol from reporting the name.
    if (syl_undefined.findData(ref))
      removeUndefSym(ref);
  }
}

// A flag ends as 1 only if the name has a symbol that is not deleted and none of those is defined.
// A definition in the input wins: it gives message 1326 and clears the flag, so no second
// definition is generated.
void OBSymbolList::findTopSymbolReferences(uint16_t flags[3]) {
  OBSymbolHash *global = hash(OB_HASH_GLOBAL);
  for (int i = 0; i < 3; ++i) {
    flags[i] = 0;
    for (OBSymbolHash::Entry *e = global ? global->findSymbol(topNames[i]) : nullptr; e;
         e = e->nextSame) {
      checkInterrupt();
      const OBSymbol *s = at(e->position);
      if (s->isDeleted())
        continue;
      flags[i] = 1;
      if (s->sy_shndx != SHN_UNDEF) {
        CMString module;
        if (const OBModule *m = OBModuleList::at(s->sy_module))
          m->getFullName(module);
        CMMessage::putMessage(1326, topNames[i], module.c_str());
        flags[i] = 0;
        break;
      }
    }
  }
}

// A reference counts only if a section of the matching kind exists; the PID name depends on ROM
// sections as well. With all three names referenced and only RAM sections present, the flags
// become 0, 1, 0.
void OBSymbolList::collectTopSymbolReferences(uint16_t flags[3]) {
  uint16_t referenced[3];
  findTopSymbolReferences(referenced);
  flags[0] = flags[1] = flags[2] = 0;
  OBSectionList &sections = obModel().sections;
  // The data kinds the base margins of the binary map are computed from.
  sections.classifyDataSections(nullptr, nullptr, nullptr);
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    int kind = topKind(OBSectionList::at(p));
    if (kind == 1) {
      flags[0] |= referenced[0];
      flags[2] |= referenced[2];
    } else if (kind == 2) {
      flags[1] |= referenced[1];
    }
  }
}

// Creates the flagged symbols as absolute 0, so that references can be bound before addresses are
// known. solveTopSymbolValues puts in the real values later through the saved positions.
int OBSymbolList::createRomRamTopSymbol(const uint16_t flags[3]) {
  CMPosition module = nullptr;
  CMPosition *slots[3] = {&syl_romTop, &syl_ramTop, &syl_pidTop};
  for (int i = 0; i < 3; ++i) {
    if (!flags[i])
      continue;
    // The generated module is made for the first flag that is set and shared by the others. With
    // no flag set, none is created.
    if (!module && !(module = obModel().modules.createGeneratedModule(*this))) {
      CMMessage::putMessage(3203);
      return 0;
    }
    CMPosition made = addSymbolInModule(0x10, topNames[i], module, nullptr, nullptr);
    OBSymbol *s = at(made);
    if (!s)
      CM_INTERNAL_ERROR(7143, "Failed create symbol", "createRomRamTopSymbol()");
    s->sy_shndx = SHN_ABS;
    s->sy_valueLow = 0;
    s->setValueHigh(0);
    s->sy_size = 0;
    s->sy_sectionKind = 0;
    *slots[i] = made;
    linkReferencesTo(topNames[i], made);
  }
  return 1;
}

// Another machine or form is not a failure: the result is 1 and nothing is created. A 0 comes only
// from a generated module that could not be made.
int OBSymbolList::createTopSymbols(uint16_t machine, int form) {
  if (machine != EM_VT || !isAddressForm(form))
    return 1;
  uint16_t flags[3];
  collectTopSymbolReferences(flags);
  return createRomRamTopSymbol(flags);
}

// Kinds run from 1 to 3, one above the index in topNames. Any other kind, or a symbol that was not
// created, gives null.
OBSymbol *OBSymbolList::topSymbol(int kind) const {
  CMPosition p = kind == 1 ? syl_romTop : kind == 2 ? syl_ramTop : kind == 3 ? syl_pidTop : nullptr;
  return p ? at(p) : nullptr;
}

void OBSymbolList::solveTopSymbolValues(uint16_t machine, int form) {
  // Cleared before the early return, so sections found by a previous call do not survive.
  syl_topSections[0] = syl_topSections[1] = syl_topSections[2] = nullptr;
  if (machine != EM_VT || !isAddressForm(form))
    return;
  uint64_t lowest[3] = {UINT64_MAX, UINT64_MAX, UINT64_MAX};
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = OBSectionList::at(p);
    int kind = topKind(s);
    if (kind == 0)
      continue;
    uint64_t &low = lowest[kind - 1];
    // The strict comparison keeps the first section in list order when two start at the same
    // address.
    if (s->sb_address < low) {
      low = s->sb_address;
      syl_topSections[kind - 1] = s;
    }
  }
  syl_topSections[2] = syl_topSections[0];
  const uint64_t byName[3] = {lowest[0], lowest[1], lowest[0]};
  CMPosition slots[3] = {syl_romTop, syl_ramTop, syl_pidTop};
  for (int i = 0; i < 3; ++i) {
    OBSymbol *s = at(slots[i]);
    if (!s)
      continue;
    // Rounds down to a multiple of 4, so 0x1006 becomes 0x1004. Without a section of the kind the
    // value is 0xFFFFFFFC, the highest 32-bit multiple of 4.
    s->sy_valueLow = byName[i] == UINT64_MAX ? 0xFFFFFFFC : static_cast<uint32_t>(byName[i]) & ~3u;
    s->setValueHigh(0);
  }
}
