// The VT BSS initialisation table "C$BSEC": one 8-byte entry (start, end) per BSS section
// that the startup code clears, filled by relocations. A -cpu=STRIDE division makes parts
// of a BSS section that the table does not name; after optimisation each such part gets
// an entry in a new piece of the table, and the table's continue head is placed again.
#include "CD/CDCommandTree.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"

#include <cstdio>
#include <vector>

namespace {
const char *const bssTableName = "C$BSEC";
const uint32_t entrySize = 8;

// The byte order of a VT section: its own when the inputs gave one, else the output's.
uint8_t vtOrderOf(const OBSection &s) {
  if (s.sc_vtOrder == 1 || s.sc_vtOrder == 2)
    return s.sc_vtOrder;
  return obElfHeader().header().dataEncoding() == 2 ? 2 : 1;
}

OBSectionSub *makeLikeSection(OBSection &section, CMPosition module, uint32_t size,
                              const uint8_t *data, CMPosition *position) {
  OBModel &model = obModel();
  OBSectionParam param;
  param.type = size ? section.sb_type : 8;
  param.flags = section.sb_flags & 0x7FFFFFFFu;
  param.size = size;
  param.alignment = section.sb_alignment;
  CMPosition made = model.pieces.create(section.getName(), &param);
  if (!made) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  OBSectionSub *piece = OBSectionSubList::at(made);
  piece->sb_address = 0;
  if (param.type == 1) {
    if (!data)
      CM_INTERNAL_ERROR(7555, "Illegal parameter", "OBSection::createSameAtterSub()");
    uint8_t order = OB_ENDIAN_ELF_HEADER;
    if (obLinkMachine() == 173)
      order = vtOrderOf(section) == 1 ? OB_ENDIAN_LITTLE : OB_ENDIAN_BIG;
    piece->ss_contents.reset(new OBObject(size, data, order));
  }
  piece->ss_module = module;
  if (position)
    *position = made;
  return piece;
}
} // namespace

bool OBSection::createSameAtterSub(CMPosition module, uint32_t size, const uint8_t *data,
                                   CMPosition *piece, CMPosition *node) {
  if (!module)
    CM_INTERNAL_ERROR(7530, "module is null", "OBSection::createSameAtterSub()");
  OBSectionSub *made = makeLikeSection(*this, module, size, data, piece);
  if (!made)
    return false;
  if (!appendSectionSub(made)) {
    CMMessage::putMessage(3320);
    return false;
  }
  if (node)
    *node = getTailPosition();
  if (sb_romSection != OB_ROMRAM_ROM || !sb_ramPartner)
    return true;
  auto *ram = static_cast<OBSection *>(sb_ramPartner);
  OBSectionSub *twin = makeLikeSection(*ram, module, 0, nullptr, nullptr);
  if (!twin || !ram->appendSectionSub(twin))
    CM_INTERNAL_ERROR(7555, "RAM piece not created", "OBSection::createSameAtterSub()");
  // The RAM side is sized like its ROM side.
  twin->sb_size = size;
  ram->sb_size += size;
  made->sb_romSection = OB_ROMRAM_ROM;
  made->sb_ramPartner = twin;
  twin->sb_romSection = 1;
  twin->sb_romPartner = made;
  return true;
}

void OBSectionList::collectInitialBss() {
  CMPosition table = findListNoAster(bssTableName);
  if (!table)
    return;
  obModel().relocations.createInitialBss(sl_initialBss, at(table), obLinkMachine());
}

void OBSectionList::putL1192Message(const CMPtrList *list) {
  if (!list)
    CM_INTERNAL_ERROR(7540, "list is null", "OBSectionList::putL1192Message()");
  for (CMPosition p = list->getHeadPosition(); p; p = p->next)
    CMMessage::putMessage(1192, static_cast<const OBSection *>(p->data)->getName());
}

bool OBSectionList::followDivideBssInitial_Phase2(bool offsetForm) {
  CMPosition tablePos = findListNoAster(bssTableName);
  if (!tablePos)
    return true;
  OBSection &table = *at(tablePos);
  OBModel &model = obModel();
  uint16_t machine = obLinkMachine();
  // The covered sections and every part divided from one of them.
  CMPtrList remaining;
  for (CMPosition p = sl_initialBss.getHeadPosition(); p; p = p->next)
    remaining.addTail(p->data);
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *part = at(p);
    if (!part->sc_parentName)
      continue;
    CMPosition parent = findListNoAster(sl_names.getStringPtr(part->sc_parentName));
    if (!parent)
      CM_INTERNAL_ERROR(7544, "parent section not found",
                        "OBSectionList::followDivideBssInitial_Phase2()");
    if (sl_initialBss.find(at(parent)) && !remaining.find(part))
      remaining.addTail(part);
  }
  // What the table covers now drops out.
  model.relocations.createInitialBss(sl_initialBss, &table, machine);
  for (CMPosition p = sl_initialBss.getHeadPosition(); p; p = p->next)
    if (CMPosition at = remaining.find(p->data))
      remaining.removeAt(at);
  uint32_t count = remaining.getCount();
  if (count == 0)
    return true;
  OBStartList &start = model.startList;
  CMPosition module = nullptr;
  if (!start.addSizeCheckWithCpuAttr(entrySize * count, &table) ||
      !(module = model.modules.createGeneratedModule(model.symbols))) {
    putL1192Message(&remaining);
    return false;
  }
  std::vector<uint8_t> zeros(entrySize * count, 0);
  CMPosition piece = nullptr;
  if (!table.createSameAtterSub(module, entrySize * count, zeros.data(), &piece, nullptr))
    return false;
  bool sameOrder =
      vtOrderOf(table) == (obElfHeader().header().dataEncoding() == 2 ? 2 : 1);
  CMPosition placeholder = model.symbols.list().getHeadPosition();
  uint32_t offset = 0;
  while (CMPosition p = remaining.getHeadPosition()) {
    checkInterrupt();
    auto *part = static_cast<OBSection *>(p->data);
    OBSectionSub *first = part->firstPiece();
    CMPosition symbol =
        first ? model.symbols.findSymbolInModule(OB_HASH_SECTION, part->getName(), first->ss_module)
              : nullptr;
    if (!symbol)
      CM_INTERNAL_ERROR(7544, "section symbol not found",
                        "OBSectionList::followDivideBssInitial_Phase2()");
    if (!model.relocations.makeInitBssVod(piece, offset, symbol, 4, machine, sameOrder,
                                          placeholder)) {
      putL1192Message(&remaining);
      return false;
    }
    sl_initialBss.addTail(part);
    remaining.removeAt(p);
    offset += entrySize;
  }
  // The table grew: its head, and the head of its RAM copy, are placed again.
  std::vector<const OBSection *> grown = {&table};
  if (table.sb_romSection == OB_ROMRAM_ROM && table.sb_ramPartner)
    grown.push_back(static_cast<const OBSection *>(table.sb_ramPartner));
  for (const OBSection *s : grown) {
    OBStartManage *group = nullptr;
    if (!start.findSection(s, &group, nullptr))
      return false;
    if (!start.placeHeadAgain(start.getGrpupPos(group), offsetForm))
      return false;
  }
  CMMainFrame *frame = CMMainFrame::current();
  if (frame && frame->commands().investigate().checkRegistrationItem("CPU_STRIDE", 1)) {
    std::printf("-- After follow C$BSEC  -----\n");
    model.modules.dump();
    dump();
  }
  return true;
}
