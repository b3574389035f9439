#include "OB/OBSectionCpuManage.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <cstring>
#include <string>
#include <vector>

void OBSectionCpuManageBase::reset() {
  cm_generatedModule = nullptr;
  std::memset(cm_fillPattern, 0, sizeof cm_fillPattern);
  cm_fillUnit = 0;
  cm_fetchAlignment = 0;
  cm_overrunMade = cm_prefetchMade = 0;
  cm_fetchCounter = 0;
}

void OBSectionCpuManageQK500::reset() {
  OBSectionCpuManageBase::reset();
  cm_fillUnit = 2;
  cm_fetchAlignment = 2;
}

bool OBSectionCpuManageBase::nextFetchName(const char *base, CMString *name) {
  *name = CMString();
  while (cm_fetchCounter < 99) {
    checkInterrupt();
    ++cm_fetchCounter;
    CMString candidate = formatString("$%s_fetch%02u", base, unsigned(cm_fetchCounter));
    if (!obModel().symbols.findSymbol(OB_HASH_SECTION, candidate.c_str())) {
      *name = candidate;
      return true;
    }
  }
  return false;
}

int OBSectionCpuManageBase::createFetchSection(uint64_t start, uint64_t endA, uint64_t endB,
                                               const char *base, OBSection **section,
                                               CMString *name, uint32_t *size) {
  *section = nullptr;
  *name = CMString();
  *size = 0;
  uint64_t end = endA < endB ? endA : endB;
  if (end + 1 < start || !cm_fillUnit)
    return 0;
  uint64_t units = (end - start + 1) / cm_fillUnit;
  if (!units)
    return 0;
  uint64_t bytes = units * cm_fillUnit;
  if (start + bytes - 1 > 0xFFFFFFFFull)
    return 0;
  *size = static_cast<uint32_t>(bytes);
  OBModel &model = obModel();
  if (!cm_generatedModule &&
      !(cm_generatedModule = model.modules.createGeneratedModule(model.symbols))) {
    CMMessage::putMessage(3203);
    return -1;
  }
  // A base that is itself a fetch name is reduced to its stem.
  std::string stem = base;
  if (isFetchSctName(base) && stem.size() > 9)
    stem = stem.substr(1, stem.size() - 9);
  if (!nextFetchName(stem.c_str(), name)) {
    CMMessage::putMessage(3204, formatString("$%s_fetch", stem.c_str()).c_str());
    return -1;
  }
  std::vector<uint8_t> bytesOut(*size);
  for (uint32_t i = 0; i < *size; ++i) {
    if (i % cm_fillUnit == 0)
      checkInterrupt();
    bytesOut[i] = cm_fillPattern[i % cm_fillUnit];
  }
  OBSectionParam param;
  param.type = 1;
  param.flags = 6;
  param.address = static_cast<uint32_t>(start);
  param.size = *size;
  param.alignment = cm_fetchAlignment;
  CMPosition piecePos = model.pieces.create(name->c_str(), &param);
  OBSectionParam sectionParam = param;
  sectionParam.size = 0;
  CMPosition sectionPos = piecePos ? model.sections.create(name->c_str(), &sectionParam, nullptr)
                                   : nullptr;
  if (!sectionPos) {
    CMMessage::putMessage(3320);
    return -1;
  }
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  piece->ss_contents.reset(new OBObject(*size, bytesOut.data(), OB_ENDIAN_ELF_HEADER));
  piece->ss_module = cm_generatedModule;
  piece->sb_address = start;
  OBSection *made = OBSectionList::at(sectionPos);
  if (!made->appendSectionSub(piece)) {
    CMMessage::putMessage(3320);
    return -1;
  }
  made->sb_address = start;
  made->sc_startGroup = 1;
  CMPosition symbolPos =
      model.symbols.addSymbolInModule(STT_SECTION, name->c_str(), cm_generatedModule, piecePos,
                                      nullptr);
  OBSymbol *symbol = OBSymbolList::at(symbolPos);
  symbol->sy_valueLow = static_cast<uint32_t>(start);
  symbol->setValueHigh(static_cast<uint32_t>(start >> 32));
  symbol->sy_size = 0;
  symbol->sy_shndx = 1;
  symbol->sy_other = 0;
  symbol->sy_sectionKind = 0;
  *section = made;
  return 0;
}

int OBSectionCpuManageBase::createOverrunFetchSection(uint64_t start, uint64_t endA,
                                                      uint64_t endB, const char *base,
                                                      OBSection **section, CMString *name,
                                                      uint32_t *size) {
  if (createFetchSection(start, endA, endB, base, section, name, size) < 0)
    return -1;
  if (*section) {
    CMMessage::putMessage(512, name->c_str(), "overrun_fetch");
    cm_overrunMade = 1;
  }
  return 0;
}

int OBSectionCpuManageBase::createPrefetchAreaSection(uint64_t start, uint64_t endA,
                                                      uint64_t endB, const char *base,
                                                      OBSection **section, CMString *name,
                                                      uint32_t *size) {
  if (createFetchSection(start, endA, endB, base, section, name, size) < 0)
    return -1;
  if (*section) {
    CMMessage::putMessage(512, name->c_str(), "reserve_prefetch_area");
    cm_prefetchMade = 1;
  }
  return 0;
}

void OBSectionCpuManageQK500::checkLayout() {
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *section = dynamic_cast<OBSectionQK500 *>(OBSectionList::at(p));
    if (!section)
      continue;
    bool first = true;
    for (CMPosition q = section->getHeadPosition(); q; q = q->next) {
      auto *piece = dynamic_cast<OBSectionSubQK500 *>(static_cast<OBSectionSub *>(q->data));
      if (!piece)
        continue;
      if (first) {
        section->sq_baseKind = piece->sq_arrangementKind;
        section->sq_baseSubKind = piece->sq_subKind;
        first = false;
      } else if (piece->sq_arrangementKind != section->sq_baseKind ||
                 piece->sq_subKind != section->sq_baseSubKind) {
        CMMessage::putMessage(2224, section->getName());
        break;
      }
    }
  }
}

void OBSectionSubCpuManageQK500::checkPieces() {
  if (cm_pieceCount < 2)
    return;
  // Every conflicting piece is named; the link stops after the walk.
  bool stop = CMMessage::instance().isStopOnError();
  CMMessage::instance().setStopOnError(false);
  uint32_t reported = 0;
  OBSectionSubList &pieces = obModel().pieces;
  for (CMPosition p = pieces.getHeadPosition(); p && reported < cm_pieceCount; p = p->next) {
    checkInterrupt();
    auto *piece = dynamic_cast<OBSectionSubQK500 *>(OBSectionSubList::at(p));
    if (!piece || !piece->sq_baseSymbol || !piece->sq_exclusive)
      continue;
    CMString module;
    if (const OBModule *m = piece->ss_module ? OBModuleList::at(piece->ss_module) : nullptr)
      m->getFullName(module);
    CMMessage::putMessage(2324, piece->getName(), module.c_str());
    ++reported;
  }
  CMMessage::instance().setStopOnErrorWithList(stop);
}

OBSectionSubCpuManageQK500 &obSectionSubCpuManageQK500() {
  static OBSectionSubCpuManageQK500 manager;
  return manager;
}

namespace {
void storeRange(OBSectionCpuManageZM16::Range &range, uint32_t start, uint32_t end,
                const char *file, const char *what) {
  if (!file)
    CM_INTERNAL_ERROR(7161, "Parameter is null", "OBSectionCpuManageZM16::setRangeAddress()");
  if (!range.set) {
    range.start = start;
    range.end = end;
    range.set = 1;
  } else if (range.start != start || range.end != end) {
    CMMessage::putMessage(3130, what, file);
  }
}
} // namespace

void OBSectionCpuManageZM16::setMirrorRangeAddress(uint32_t start, uint32_t end,
                                                   const char *file) {
  storeRange(mirror, start, end, file, "mirror");
}

void OBSectionCpuManageZM16::setRegisterRangeAddress(uint32_t start, uint32_t end,
                                                     const char *file) {
  storeRange(registers, start, end, file, "register");
}

void OBSectionCpuManageZM16::reset() {
  OBSectionCpuManageBase::reset();
  mirror = Range();
  registers = Range();
}

OBSectionCpuManageZM16 &obSectionCpuManageZM16() {
  static OBSectionCpuManageZM16 manager;
  return manager;
}

std::unique_ptr<OBSectionCpuManageBase> obCreateSectionCpuManage(uint16_t machine) {
  if (machine == EM_QK500)
    return std::unique_ptr<OBSectionCpuManageBase>(new OBSectionCpuManageQK500);
  if (machine == EM_ZM16)
    return std::unique_ptr<OBSectionCpuManageBase>(new OBSectionCpuManageZM16);
  return std::unique_ptr<OBSectionCpuManageBase>(new OBSectionCpuManageBase);
}
