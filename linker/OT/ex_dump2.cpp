// Dumps of the code items and raw information bytes, and the alignment-gap check.
#include "OT/ex_dump.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"

#include <cctype>
#include <cstdio>

bool ex_investigate(const char *key, int number) {
  CMMainFrame *frame = CMMainFrame::current();
  return frame && frame->checkRegistrationItem(key, number);
}

void ex_Hex_Dump(const uint8_t *data, uint32_t size) {
  std::printf("\n          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F");
  std::printf(" 0123456789ABCDEF");
  if (size == 0 || !data) {
    std::printf("\n%08x *** Data is Non ***\n\n", 0u);
    return;
  }
  auto characters = [&](uint32_t from, uint32_t to) {
    for (uint32_t k = from; k < to; ++k) {
      unsigned char c = data[k];
      std::printf("%c", (std::isalnum(c) || std::isspace(c)) ? c : '.');
    }
  };
  for (uint32_t i = 0; i < size; ++i) {
    if (i % 16 == 0) {
      if (i != 0) {
        std::printf(" ");
        characters(i - 16, i);
      }
      std::printf("\n%08x ", i);
    }
    std::printf(" %02x", data[i]);
  }
  uint32_t rowStart = (size - 1) / 16 * 16;
  uint32_t missing = 16 - (size - rowStart);
  for (uint32_t k = 0; k < missing; ++k)
    std::printf("   ");
  std::printf(" ");
  characters(rowStart, size);
  std::printf("\n\n");
  std::fflush(stdout);
}

namespace {
template <class T> const T *recordOf(const OTOffInf &item) {
  return std::holds_alternative<T *>(item.record) ? std::get<T *>(item.record) : nullptr;
}

void ex_JSRINF_Dump(const OTOffInf &item) {
  static const char *const names[] = {nullptr, "BGEU/BC", nullptr, "BGTU",     "BPZ",  "BGE",
                                      "BGT",   "BO",      "BLTU/BNC", nullptr, "BLEU", "BN",
                                      "BLT",   "BLE",     "BNO"};
  const OTJsrInfVT *vt = recordOf<OTJsrInfVT>(item);
  const OTJsrInfZM *zm = recordOf<OTJsrInfZM>(item);
  const void *record = vt ? static_cast<const void *>(vt) : static_cast<const void *>(zm);
  std::printf("        JSRINF_VT_Dump  ((0x%08lx)\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record)));
  if (!record)
    return;
  uint8_t kind = vt ? vt->kind : zm->kind;
  uint8_t size = vt ? vt->sizeCode : zm->code;
  std::printf("            Kind         ");
  auto sized = [&](const char *stem, const char *const *forms, uint8_t first, uint8_t last) {
    if (size >= first && size <= last)
      std::printf("%s", forms[size - first]);
    else
      std::printf("%s.<?? %x ??>", stem, size);
  };
  static const char *const beq[] = {"BEQ/BZ.S", "BEQ/BZ.B", "BEQ/BZ.W"};
  static const char *const bne[] = {"BNE/BNZ.S", "BNE/BNZ.B", "BNE/BNZ.W"};
  static const char *const bra[] = {"BRA.S", "BRA.B", "BRA.W", "BRA.A", "BRA.L"};
  static const char *const bsr[] = {"BSR.W", "BSR.A", "BSR.L"};
  switch (kind) {
  case 2: sized("BEQ/BZ", beq, 1, 3); break;
  case 9: sized("BNE/BNZ", bne, 1, 3); break;
  case 15: sized("BRA", bra, 1, 5); break;
  case 16: sized("BSR", bsr, 3, 5); break;
  case 17: std::printf("JMP"); break;
  case 18: std::printf("JSR"); break;
  default:
    std::printf("%s", kind < sizeof names / sizeof names[0] && names[kind] ? names[kind] : "UNKNOWN");
  }
  std::printf("\n");
  const OBRelocation *relocation = vt ? vt->relocation : zm->relocation;
  std::printf("            relocation   (0x%08lx)\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(relocation)));
  if (relocation && relocation->items)
    for (uint32_t i = 0, n = relocation->chainLength(); i < n; ++i)
      if (const OBSymbol *s = OBSymbolList::at(relocation->items[i].symbol)) {
        std::printf("            target = %s \n", s->getName() ? s->getName() : "");
        break;
      }
  uint8_t info = vt ? vt->info : zm->info;
  std::printf("        Info   : %08x ", info);
  if (info & 1)
    std::printf("      DEL_ON");
  std::printf("\n");
}

void ex_LABINF_Dump(const OTLabInf *label) {
  if (!label) {
    std::printf("      Pointer is NULL\n");
    return;
  }
  std::printf("      Pointer (%08lx)", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(label)));
  if (label->info & 1)
    std::printf("      DEL_ON");
  std::printf("\n");
}

void ex_OR_AL_GAP_INF_Dump(const OTGapInf *gap) {
  std::printf("      Pointer (%08lx)\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(gap)));
  if (!gap)
    return;
  static const char *const kinds[] = {"        Kind    : ALIGN   \n", "        Kind    : ORG     \n",
                                      "        Kind    : INSTALIGN\n",
                                      "        Kind    : FUNCTIONALIGN\n"};
  std::printf("%s", gap->kind >= 1 && gap->kind <= 4 ? kinds[gap->kind - 1]
                                                     : "        Kind    : UNKNOWN \n");
  std::printf("        Value  : %08x \n", gap->value);
  std::printf("        Info   : %08x \n", gap->info);
  if (gap->kind == OT_GAP_INSTALIGN) {
    std::printf("        NextSize: %08x \n", gap->nextSize);
    std::printf("        Target  : %08lx \n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(gap->target)));
  }
  if (gap->info & 1)
    std::printf("      DEL_ON");
  std::printf("\n");
}

void ex_OFFINF_Entry_Dump(const OTOffInf &item) {
  std::printf("    Pointer (%08lx)\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&item)));
  if (item.kind & OT_OFF_JSR) {
    std::printf("      Kind  : JSR\n");
    std::printf("      ---- JSRINF_VT Dump ---\n");
    ex_JSRINF_Dump(item);
    std::printf("      -----------------------\n");
  }
  if (item.kind & OT_OFF_LABEL) {
    std::printf("      Kind  : LABEL\n");
    std::printf("      ---- LABINF Dump ---\n");
    ex_LABINF_Dump(recordOf<OTLabInf>(item));
  }
  if (item.kind & OT_OFF_GAP) {
    std::printf("      Kind  : GAP\n");
    std::printf("      ----OR_AL_GAP_INF Dump---\n");
    ex_OR_AL_GAP_INF_Dump(recordOf<OTGapInf>(item));
    std::printf("      -------------------------\n");
  }
  if (item.kind & OT_OFF_STACKACC)
    std::printf("      Kind  : STACKACC\n");
  if (item.kind & OT_OFF_INST_RTS)
    std::printf("      Kind  : INST_RTS\n");
  if (item.kind & OT_OFF_INST_MOV)
    std::printf("      Kind  : INST_MOV\n");
  std::printf("      Offset: %x\n", item.offset);
  std::printf("      Info  : %x", item.info);
  if (item.info & 1)
    std::printf("      DEL_ON");
  std::printf("\n");
  std::printf("      Skip  : %x\n", item.skip);
}
} // namespace

void ex_OFFINF_QK_Dump(OBModel &model, OTTables &tables) {
  std::printf("*** starting OFFINF_QK dump ***\n");
  for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *section = OBSectionList::at(p);
    if (!section)
      continue;
    std::printf("Section : %s  \n", section->getName() ? section->getName() : "");
    for (CMPosition q = section->getHeadPosition(); q; q = q->next) {
      checkInterrupt();
      const OBSectionSub *piece = static_cast<const OBSectionSub *>(q->data);
      const OBModule *module = OBModuleList::at(piece->ss_module);
      std::printf("  %s ( %08lx) \n", module && module->getName() ? module->getName() : "",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(piece)));
      auto chain = tables.portions.find(piece);
      if (chain != tables.portions.end() && !chain->second.empty())
        for (const OTOffInf &item : chain->second.front().offinf()) {
          ex_OFFINF_Entry_Dump(item);
          std::printf("    ---------------------\n");
        }
      std::printf("\n");
    }
  }
  std::fflush(stdout);
}

void ex_OR_AL_GAP_INF_SizeChk(OBModel &model, OTTables &tables, uint32_t family, int16_t stop,
                              int16_t skip) {
  if (!(family & OT_FAMILY_VT))
    return;
  for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSectionSub *piece = OBSectionSubList::at(p);
    if (!piece || piece->sb_type != 1 || piece->sb_flags != 6)
      continue;
    auto chain = tables.portions.find(piece);
    if (chain == tables.portions.end())
      continue;
    for (const OTSubOpt &r : chain->second) {
      if (r.gaps().empty() || skip != 0)
        continue;
      const OBModule *module = OBModuleList::at(piece->ss_module);
      std::printf("%s : ", piece->getName() ? piece->getName() : "");
      std::printf("%s\n", module && module->getName() ? module->getName() : "");
      for (const OTOffInf &item : r.offinf()) {
        const OTGapInf *gap = recordOf<OTGapInf>(item);
        if ((item.info & 1) || !(item.kind & OT_OFF_GAP) || !gap)
          continue;
        uint32_t end = item.offset + item.skip;
        bool multiple = gap->kind == OT_GAP_ALIGN || gap->kind == OT_GAP_INSTALIGN;
        // A zero alignment value cannot be met.
        bool correct = multiple ? gap->value != 0 && end % gap->value == 0 : end == gap->value;
        std::printf("%s", gap->kind == OT_GAP_ALIGN       ? ".ALIGN "
                          : gap->kind == OT_GAP_INSTALIGN ? ".INSTALIGN "
                                                          : ".OFFSET");
        std::printf("(Addr:%08x Size:%08x)  ", item.offset, item.skip);
        std::printf(correct ? "ORAL_OK\n" : "ORAL_NG\n");
        if (stop != 0 && !correct) {
          std::fflush(stdout);
          CM_INTERNAL_ERROR(9000, "Gap size is not correct ", "ex_OR_AL_GAP_INF_SizeChk");
        }
      }
    }
  }
  std::fflush(stdout);
}
