#include "OB/OBCodeDump.h"

#include "CM/CMInterrupt.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBObject.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OT/oc_vtcodec.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr uint32_t OB_SHF_EXECINSTR = 0x4;

std::string obHexBytes(const uint8_t *bytes, uint32_t count) {
  std::string text;
  char two[4];
  for (uint32_t i = 0; i < count; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    if (i)
      text += ' ';
    text += two;
  }
  return text;
}

void obDumpPiece(OBModel &model, const OBSection &section, const OBSectionSub &piece) {
  const OBObject &code = *piece.ss_contents;
  const OBModule *module = OBModuleList::at(piece.ss_module);
  std::printf("SECTION=%s MODULE=%s ADDRESS=%08llx SIZE=%08x\n", section.getName(),
              module && module->getName() ? module->getName() : "",
              static_cast<unsigned long long>(piece.sb_address), code.getSize());
  OTOCChangeObjVT codec;
  uint32_t size = code.getSize(), good = 0, bad = 0;
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    uint8_t bytes[8] = {};
    uint32_t n = code.getAt(at, 8, bytes);
    unsigned long long address = piece.sb_address + at;
    int length = codec.searchPattbl(bytes, n);
    if (length <= 0) {
      // Bytes the table does not know: one byte, and on.
      std::printf("%08llx  %-24s %-32s [NG]\n", address, obHexBytes(bytes, 1).c_str(), "?");
      ++bad;
      ++at;
      continue;
    }
    PSDTBL record;
    VTOperand operands[3];
    for (int k = 0; k < 3; ++k)
      record.operands[k] = &operands[k];
    codec.objectToPsdtbl(bytes, record);
    std::string text = codec.makeInstructionString(record);
    uint8_t again[8] = {};
    codec.searchPattbl(record);
    codec.psdtblToObject(record, again);
    bool same = codec.length() == uint32_t(length) && !std::memcmp(again, bytes, uint32_t(length));
    std::printf("%08llx  %-24s %-32s [%s]\n", address, obHexBytes(bytes, uint32_t(length)).c_str(),
                text.c_str(), same ? "OK" : "NG");
    (same ? good : bad) += 1;
    at += uint32_t(length);
  }
  std::printf("OK=%u NG=%u\n", good, bad);
  (void)model;
}
} // namespace

void obDumpSectionCode(OBModel &model, const OBSection &section) {
  for (CMPosition p = section.getHeadPosition(); p; p = p->next) {
    const OBSectionSub *piece = static_cast<const OBSectionSub *>(p->data);
    if (piece && (piece->sb_flags & OB_SHF_EXECINSTR) && piece->ss_contents)
      obDumpPiece(model, section, *piece);
  }
}

void obDumpObjectCode(OBModel &model) {
  std::printf("================== OBJECT CODE DUMP START ==================\n");
  for (const OBStartContinue *head : model.startList.continueHeads())
    for (const OBStartContinue *element = head; element; element = element->nextContinue)
      for (const OBStartContinue *member = element; member; member = member->nextOverlay) {
        if (!member->group)
          continue;
        for (const auto &entry : member->group->entries)
          if (entry->section)
            obDumpSectionCode(model, *entry->section);
      }
  std::printf("================== OBJECT CODE DUMP END ====================\n");
  std::fflush(stdout);
}
