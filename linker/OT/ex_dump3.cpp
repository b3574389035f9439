// Dumps of the relocations: one record with its optimiser record, and the table series
// that lists every piece's relocations and checks their order.
#include "OT/ex_dump.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OB/OBVodSolveVT.h"
#include "OB/OBVodSolveZM16.h"
#include "OT/in_tbl.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
const char *const frameOpen = "===vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv===\n";
const char *const frameClose = "===^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^===\n";

// Casts a pointer to unsigned long so that it fits the %lx formats. The value serves as a label
// for matching lines of a dump; where unsigned long is narrower than a pointer its upper bits are
// lost, so it must not be turned back into a pointer.
unsigned long identity(const void *p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// A missing symbol and a symbol without a name both give an empty string, so the result can go
// straight to a %s.
const char *symbolName(CMPosition position) {
  const OBSymbol *s = OBSymbolList::at(position);
  return s && s->getName() ? s->getName() : "";
}

void ex_vod_opt_Dump(const OTVodOpt &o) {
  std::printf("%s", frameOpen);
  std::printf("ex_vod_opt_Dump(tbl:0x%08lx)\n", identity(&o));
  // The stored value is shown with one added: a stored 4 prints as 0x5.
  std::printf("vod_opt_sconstptr=%#x\n", static_cast<unsigned>(o.sconst + 1));
  std::printf("  vod_srchtbl_posp = 0x%08lx  ", identity(&o));
  std::printf("vod_opt_accinf = 0x%08lx\n", static_cast<unsigned long>(o.accinf));
  std::printf("  DBL_LABEL 0x40 0x20 0x10 VOD_SYM_1 VOD_CALL_CNT ABS8_CNT SABS_CNT\n");
  std::printf(" ");
  // Prints bits 7 down to 0 in the order of the eight headings above; the star marks bits 6 to 4,
  // the columns headed by a bare mask. For accinf 0x90 the row reads 1 0* 0* 1* 0 0 0 0.
  for (int bit = 7; bit >= 0; --bit)
    std::printf(" %x%s", (o.accinf >> bit) & 1, bit >= 4 && bit <= 6 ? "*" : "");
  std::printf("\n");
  std::printf("%s", frameClose);
}

// Message 4000 with a code that the table of internal errors does not number.
[[noreturn]] void relocationOrderError(const char *file, unsigned line, const char *text) {
  // The listing printed so far is flushed first, so that it comes out ahead of the message and
  // does not depend on how terminate treats buffered output.
  std::fflush(stdout);
  CMString place = CMMessage::makeLocationText(file, line, text);
  CMMessage::putMessage(4000, "xxxx", place.c_str(), "ex_dump_Relocation_inSecSub");
  CMMainFrame::terminate(1);
}

const char *relocationTypeName(uint8_t type) {
  uint16_t machine = obLinkMachine();
  const char *name = machine == 36    ? obRelocationTypeNameQK500(type)
                     : machine == 173 ? obRelocationTypeNameVT(type)
                     : machine == 197 ? obRelocationTypeNameZM16(type)
                                      : "";
  return name && *name ? name : "????";
}
} // namespace

// A null relocation is answered with a line of text, and a module that cannot be found prints as
// an empty name, but a relocation without a piece is an internal error. Without tables the dump
// leaves out the optimiser record.
void pVod(const OBRelocation *relocation, OTTables *tables) {
  if (!relocation) {
    std::printf("Non-Relocation\n");
    return;
  }
  const OTVodOpt *opt = nullptr;
  if (tables) {
    // The optimiser records are keyed by the relocation's address. Looking up with find keeps the
    // dump from inserting an empty record; opt then stays null and vod_opt_p prints as 0.
    auto found = tables->vodOpts.find(relocation);
    if (found != tables->vodOpts.end())
      opt = &found->second;
  }
  std::printf("pVod(0x%08lx)\n", identity(relocation));
  std::printf("vod_module_p = 0x%08lx ", identity(relocation->module));
  std::printf("vod_sct_p    = 0x%08lx ", identity(relocation->piece));
  std::printf("vod_opt_p = 0x%08lx\n", identity(opt));
  std::printf("vod_int_top  = 0x%08lx ", identity(relocation->items));
  std::printf("vod_offset   = 0x%08x\n", relocation->offset());
  const OBSectionSub *piece = OBSectionSubList::at(relocation->piece);
  if (!piece)
    CM_INTERNAL_ERROR(8874, "Position is NULL", "SUB_AT");
  const OBModule *module = OBModuleList::at(relocation->module);
  std::printf("  Module Name [Sec Name] = %s[%s]\n",
              module && module->getName() ? module->getName() : "",
              piece->getName() ? piece->getName() : "");
  std::printf("  VodType(Symbol[Address], Addend)\n");
  // One relocation holds a chain of items that all apply at the same offset, so the offset is
  // printed once above and each item gets a row here.
  for (uint32_t i = 0, n = relocation->chainLength(); i < n; ++i) {
    const OBRelocationItem &item = relocation->items[i];
    if (const OBSymbol *s = OBSymbolList::at(item.symbol))
      std::printf("    %#x(%s[0x%08lx], %#x)\n", item.type, s->getName() ? s->getName() : "",
                  identity(s), static_cast<unsigned>(item.addend));
    else
      std::printf("    %#x(NULL[0x00000000], %#x)\n", item.type, static_cast<unsigned>(item.addend));
  }
  if (opt)
    ex_vod_opt_Dump(*opt);
  std::fflush(stdout);
}

// Walks the model's whole relocation list and picks out the piece's entries, so the order checks
// see the list as it really stands. Mode 1 prints plain rows, mode 2 framed rows with item
// addresses, and any other mode runs the checks without printing rows.
void ex_dump_Relocation_inSecSub(OBModel &model, const OBSectionSub *piece, int mode) {
  if (!piece)
    CM_INTERNAL_ERROR(8874, "Position is NULL", "SUB_AT");
  const OBModule *module = OBModuleList::at(piece->ss_module);
  if (!module)
    CM_INTERNAL_ERROR(8880, "Position is NULL", "MDL_AT");
  if (mode == 1 || mode == 2) {
    std::printf("=======================================================[ Dump/Relocation ]== \n");
    std::printf("   Module Name  : %s \n", module->getFileName() ? module->getFileName() : "");
    std::printf("   Section Name : %s \n", piece->getName() ? piece->getName() : "");
    std::printf(" \n");
    std::printf("     - Sub-Offset : %.8x \n", static_cast<uint32_t>(piece->sb_address));
    std::printf("     - Sub-Size   : %.8x \n", piece->sb_size);
    std::printf("%s \n", std::string(76, '=').c_str());
    std::printf(" \n");
  }
  // The relocations of a piece must be adjacent in the list. seen is set at the first match and
  // left at the first foreign entry after it: with pieces A A B A, the B sets left and the last A
  // stops the link.
  bool seen = false, left = false;
  uint32_t previous = 0;
  for (CMPosition p = model.relocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *relocation = OBRelocationList::at(p);
    if (!relocation)
      CM_INTERNAL_ERROR(8876, "Position is NULL", "VOD_AT");
    // Entries with status bit 0 set are passed over before the group test, so they neither break
    // up a group nor count in the offset order.
    if (relocation->status & 1)
      continue;
    if (OBSectionSubList::at(relocation->piece) != piece) {
      if (seen)
        left = true;
      continue;
    }
    if (left)
      relocationOrderError(__FILE__, __LINE__, "Illegal Relocation Group");
    seen = true;
    uint32_t offset = relocation->offset();
    // Offsets must rise strictly within a piece: 0x10 then 0x14 passes, a second 0x14 stops the
    // link. previous is 0 at the start, so the first relocation passes at any offset.
    if (previous != 0 && offset <= previous)
      relocationOrderError(__FILE__, __LINE__, "Illegal Relocation Offset");
    previous = offset;
    if (mode != 1 && mode != 2)
      continue;
    for (uint32_t i = 0, n = relocation->chainLength(); i < n; ++i) {
      const OBRelocationItem &item = relocation->items[i];
      const char *type = relocationTypeName(item.type);
      const char *name = symbolName(item.symbol);
      if (mode == 1) {
        // Only the first item of a chain shows the offset; the later ones leave that column blank
        // to show that they share it.
        if (i == 0)
          std::printf("  %.8x | %s <0x%.2x>  ( Sym:%s  Addend:%d )\n", offset, type, item.type, name,
                      item.addend);
        else
          std::printf("           | %s <0x%.2x>  ( Sym:%s  Addend:%d )\n", type, item.type, name,
                      item.addend);
      } else if (i == 0) {
        std::printf("  -------------------+------------------------------------------------------\n");
        // The item's address is cut to its low 32 bits to keep the column eight digits wide.
        std::printf("  %.8x(%.8lx) | %s <0x%.2x>  ( Sym:%s  Addend:%d )\n", offset,
                    identity(&item) & 0xFFFFFFFFul, type, item.type, name, item.addend);
      } else {
        std::printf("                     +------------------------------------------------------\n");
        std::printf("          (%.8lx) | %s <0x%.2x>  ( Sym:%s  Addend:%d )\n",
                    identity(&item) & 0xFFFFFFFFul, type, item.type, name, item.addend);
      }
    }
  }
  if (mode == 1 || mode == 2)
    std::printf("\n");
  std::fflush(stdout);
}

void ex_Table_Dump(OBModel &model) {
  struct Table {
    int kind;
    const char *name;
    int listForm, framedForm;
  };
  // A framedForm of 0 means that the table has no framed form, as for kind 4.
  static const Table tables[] = {{0, "OFFINF-Dump", 9999, 9998},   {2, "JSRINF-Dump", 9997, 9996},
                                 {1, "MOVINF-Dump", 9995, 9994},   {3, "LITRINF-Dump", 9993, 9992},
                                 {4, "OR_AL_INF-Dump", 9991, 0},   {5, "Relocation-Dump", 9990, 9989}};
  const std::string hashes(76, '#');
  for (const Table &t : tables) {
    // The plain list wins when both numbers are switched on.
    int mode = ex_investigate("OPT_SETUP", t.listForm)                      ? 1
               : t.framedForm != 0 && ex_investigate("OPT_SETUP", t.framedForm) ? 2
                                                                             : 0;
    if (mode != 0) {
      std::string start = std::string("##  Start : ") + t.name;
      // The banner lines are padded to 76 columns to match the hash line; the closing banner is
      // right-aligned to the same width.
      std::printf("%s\n%-76s\n%-76s\n", hashes.c_str(), start.c_str(), "##");
    }
    for (const auto &group : model.startList.groups())
      for (const auto &entry : group->entries) {
        if (!entry->section)
          continue;
        // The pieces are walked in mode 0 as well, so for kind 5 the relocation order is checked
        // even when no dump was asked for.
        for (CMPosition q = entry->section->getHeadPosition(); q; q = q->next) {
          checkInterrupt();
          if (t.kind == 5)
            ex_dump_Relocation_inSecSub(model, static_cast<const OBSectionSub *>(q->data), mode);
        }
      }
    if (mode != 0) {
      std::string end = std::string(t.name) + " : End ##";
      std::printf("%74s##\n%76s\n%s\n\n\n", "", end.c_str(), hashes.c_str());
    }
  }
  std::fflush(stdout);
}
