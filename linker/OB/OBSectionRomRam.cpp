#include "OB/OBSectionRomRam.h"

#include "CD/CDCommandTree.h"
#include "CD/CDRomCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBElfHeader.h"
#include "OB/OBMemoryAreaMng.h"
#include "OB/OBModel.h"
#include "OB/OBStartList.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {
enum : uint32_t { SHF_WRITE = 1, SHF_ALLOC = 2 };

// Every RAM piece of the section gets a section symbol of the RAM name in the module of
// its ROM piece, like that module's section symbol of the ROM section.
void createRamSectionSymbols(OBSection &rom, OBSection &ram) {
  OBModel &model = obModel();
  OBSymbolList &symbols = model.symbols;
  for (CMPosition p = rom.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(p->data);
    auto *ramPiece = static_cast<OBSectionSub *>(piece->sb_ramPartner);
    if (!piece->ss_module)
      CM_INTERNAL_ERROR(7541, "piece without module", "OBSectionList::createRAM()");
    CMPosition romSymbol = symbols.findSymbolInModule(OB_HASH_SECTION, rom.getName(),
                                                      piece->ss_module);
    // A module the inputs gave no section symbol keeps none for the RAM copy either.
    if (!romSymbol || !ramPiece)
      continue;
    const OBSymbol *from = OBSymbolList::at(romSymbol);
    CMPosition made = symbols.addSymbolInModule(from->sy_info, ram.getName(), piece->ss_module,
                                                model.pieces.find(ramPiece), nullptr);
    if (!made)
      CM_INTERNAL_ERROR(7540, "Failed create symbol", "OBSectionList::createRAM()");
    OBSymbol *s = OBSymbolList::at(made);
    s->sy_shndx = from->sy_shndx;
    s->sy_sectionKind = 0;
    s->sy_other = from->sy_other;
    s->sy_size = from->sy_size;
  }
}

// Sizes of a section from its pieces once RAM copies were appended.
void resize(OBSection &section) {
  uint64_t size = 0;
  for (CMPosition p = section.getHeadPosition(); p; p = p->next)
    size += static_cast<OBSectionSub *>(p->data)->sb_size;
  section.sb_size = static_cast<uint32_t>(size);
}

bool qualifiesForInitTable(const OBSection &s) {
  if (s.checkRomRam(0))
    return true;
  return s.sb_type == 8 && !s.checkRomRam(1);
}
} // namespace

int obApplyRomOption(const CDCommandTree &commands, uint16_t machine) {
  OBModel &model = obModel();
  OBSectionList &sections = model.sections;
  for (const CDRomPair &pair : cdRomPairs(commands, true)) {
    checkInterrupt();
    const char *romName = pair.first.c_str();
    const char *ramName = pair.second.c_str();
    CMPosition romPos = sections.findListNoAster(romName);
    if (!romPos) {
      CMMessage::putMessage(2132, romName, "rom");
      continue;
    }
    OBSection &rom = *OBSectionList::at(romPos);
    if (rom.sb_absolute) {
      CMMessage::putMessage(2111, "rom", romName);
      continue;
    }
    if (isRequiredReservedName(machine, ramName)) {
      CMMessage::putMessage(2134, ramName);
      continue;
    }
    if (rom.checkRomRam(2)) {
      // A section paired once already keeps its first pair.
      CMMessage::putMessage(1012, "rom", romName);
      continue;
    }
    CMPosition ramPos = sections.findListNoAster(ramName);
    if (!ramPos) {
      // createRAM: a new RAM side with a zero-filled piece per ROM piece.
      ramPos = sections.createCopy(romPos, ramName, true);
      if (!ramPos) {
        CMMessage::putMessage(3320);
        return -1;
      }
      OBSection &ram = *OBSectionList::at(ramPos);
      ram.removeAll();
      ram.sc_startGroup = 0;
      if (!sections.copySectionSub(ramPos, romPos, true)) {
        CMMessage::putMessage(3320);
        return -1;
      }
      resize(ram);
      createRamSectionSymbols(rom, ram);
    } else {
      // notcreateRAM: an existing empty section becomes the RAM side.
      OBSection &ram = *OBSectionList::at(ramPos);
      if (ram.sb_size) {
        CMMessage::putMessage(2110, ramName);
        continue;
      }
      if (ram.sb_absolute) {
        CMMessage::putMessage(2111, "rom", ramName);
        continue;
      }
      if (machine == 173) {
        ram.sb_alignment = 1;
        for (CMPosition p = ram.getHeadPosition(); p; p = p->next)
          static_cast<OBSectionSub *>(p->data)->sb_alignment = 1;
      }
      if (ram.sb_flags != rom.sb_flags)
        ram.sb_flags = ram.sc_emptyState == 1 ? rom.sb_flags : (ram.sb_flags | rom.sb_flags);
      if (ram.sb_alignment != rom.sb_alignment) {
        if (ram.sc_emptyState == 1) {
          ram.sb_alignment = rom.sb_alignment;
        } else {
          CMMessage::putMessage(1130, romName, ramName);
          ram.sb_alignment = std::max(ram.sb_alignment, rom.sb_alignment);
        }
      }
      rom.sb_romSection = OB_ROMRAM_ROM;
      rom.sb_ramPartner = &ram;
      ram.sb_romSection = 1;
      ram.sb_romPartner = &rom;
      ram.sb_type = 8;
      if (!sections.copySectionSub(ramPos, romPos, true)) {
        CMMessage::putMessage(3320);
        return -1;
      }
      resize(ram);
      createRamSectionSymbols(rom, ram);
    }
    // The ROM side keeps the image; the RAM side is written at run time.
    OBSection &ram = *OBSectionList::at(ramPos);
    if (machine == 36) {
      if (auto *q = dynamic_cast<OBSectionQK500 *>(&rom); q && rom.sb_type == 1 &&
                                                          (rom.sb_flags & SHF_WRITE)) {
        rom.sb_flags &= ~SHF_WRITE;
        q->sq_romImage = 1;
      }
      for (CMPosition p = rom.getHeadPosition(); p; p = p->next) {
        auto *piece = static_cast<OBSectionSub *>(p->data);
        if (piece->sb_type == 1)
          piece->sb_flags &= ~SHF_WRITE;
      }
    }
    ram.sb_flags |= SHF_WRITE;
    for (CMPosition p = ram.getHeadPosition(); p; p = p->next)
      static_cast<OBSectionSub *>(p->data)->sb_flags |= SHF_WRITE;
  }
  return 0;
}

namespace {
const int ramInitTableId = 100;
const int splitSectionId = 96;
const int strideDspId = 99;

struct TableShape {
  uint32_t entrySize, alignment;
};

TableShape shapeOf(uint16_t machine) {
  switch (machine) {
  case 36:
    return {12, 2};
  case 173:
    return {12, 4};
  case 197:
    return {8, 2};
  default:
    CMMessage::internalError(7872, __FILE__, __LINE__, "Illegal e_machine",
                             "OBRamInitTable::createSection()");
  }
}

// Entries a divided section may need: per ZM16 memory kind (3, 5, 7, 65, 66) the stride
// ranges of its area plus the start groups beginning inside them; on the other families
// the section entries of every start group.
struct StrideCounts {
  std::map<uint8_t, uint32_t> zm16;
  uint32_t others = 0;
};

// A non-empty area is one stride range.
StrideCounts strideCounts(uint16_t machine) {
  StrideCounts counts;
  const OBStartList &start = obModel().startList;
  if (machine != 197) {
    for (const auto &group : start.groups()) {
      checkInterrupt();
      counts.others += static_cast<uint32_t>(group->entries.size());
    }
    return counts;
  }
  OBMemoryAreaMngZM16 *areas = obMemoryAreaMngZM16();
  if (!areas)
    CM_INTERNAL_ERROR(7873, "Null Pointer", "(OBRamInitTable::createSection())");
  for (uint8_t kind : {3, 5, 7, 65, 66}) {
    checkInterrupt();
    const OBRangeRecord &range = areas->getRangeInfo(kind);
    uint32_t count = 0;
    if (range.size) {
      ++count;
      for (const auto &group : start.groups()) {
        checkInterrupt();
        if (group->start > range.start && group->start <= range.last())
          ++count;
      }
    }
    counts.zm16[kind] = count;
  }
  return counts;
}

// The memory kind of a ZM16 section: 65 and 66 for the two DSP codes, else its memory-kind
// byte (1, 2, 3 give 5, 7, 3).
uint32_t zm16StrideEntries(const OBSection &s, const StrideCounts &counts) {
  const auto *zm16 = dynamic_cast<const OBSectionZM16 *>(&s);
  uint8_t code = zm16 ? zm16->sz_attributeKind : 0;
  uint8_t memory = zm16 ? zm16->sz_related2 : 0;
  uint8_t kind;
  if (code == 18)
    kind = 65;
  else if (code == 19)
    kind = 66;
  else if (memory == 1)
    kind = 5;
  else if (memory == 2)
    kind = 7;
  else if (memory == 3)
    kind = 3;
  else
    CM_INTERNAL_ERROR(7874, "Index out of range", "(OBRamInitTable::createSection())");
  return counts.zm16.at(kind) + 1;
}

const char *tableName(const CDCommandTree &commands) {
  const char *v = commands[ramInitTableId].lastValue();
  return v && *v ? v : ".ram_init_table";
}
} // namespace

int OBRamInitTable::createSection(const CDCommandTree &commands, uint16_t machine) {
  if (!commands[ramInitTableId].isSpecified())
    return 0;
  OBModel &model = obModel();
  OBSectionList &sections = model.sections;
  bool split = commands[splitSectionId].isSpecified();
  bool stride = commands[strideDspId].isSpecified();
  StrideCounts counts;
  if (stride)
    counts = strideCounts(machine);
  rt_reserved = 0;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection &s = *OBSectionList::at(p);
    if (!qualifiesForInitTable(s))
      continue;
    if (split)
      rt_reserved += s.getCount();
    else if (!stride)
      rt_reserved += 1;
    else if (machine == 197)
      rt_reserved += zm16StrideEntries(s, counts);
    else
      rt_reserved += counts.others + 1;
  }
  TableShape shape = shapeOf(machine);
  const char *name = tableName(commands);
  CMPosition sectionPos = sections.findListNoAster(name);
  if (sectionPos) {
    OBSection &s = *OBSectionList::at(sectionPos);
    if (s.sc_emptyState != 1)
      CMMessage::putMessage(1182, name);
    s.sb_type = 1;
    s.sb_flags = SHF_ALLOC;
    s.sb_alignment = std::max(s.sb_alignment, shape.alignment);
  } else {
    OBSectionParam param;
    param.type = 1;
    param.flags = SHF_ALLOC;
    param.alignment = shape.alignment;
    sectionPos = sections.create(name, &param, nullptr);
    if (!sectionPos) {
      CMMessage::putMessage(3320);
      return 0;
    }
  }
  OBSection &section = *OBSectionList::at(sectionPos);
  uint32_t size = (rt_reserved + 1) * shape.entrySize;
  CMPosition module = model.modules.createGeneratedModule(model.symbols);
  if (!module) {
    CMMessage::putMessage(3203);
    return 0;
  }
  OBSectionParam param;
  param.type = 1;
  param.flags = SHF_ALLOC;
  param.size = size;
  param.alignment = shape.alignment;
  CMPosition piecePos = model.pieces.create(name, &param);
  if (!piecePos) {
    CMMessage::putMessage(3320);
    return 0;
  }
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  std::vector<uint8_t> zeros(size, 0);
  piece->ss_contents.reset(new OBObject(size, zeros.data(), OB_ENDIAN_ELF_HEADER));
  piece->ss_module = module;
  CMPosition symbol = model.symbols.addSymbolInModule(3, name, module, piecePos, nullptr);
  if (!symbol)
    CM_INTERNAL_ERROR(7150, "Failed create symbol", "(OBRamInitTable::createSection())");
  OBSymbol *s = OBSymbolList::at(symbol);
  s->sy_shndx = 1;
  s->sy_sectionKind = 0;
  if (auto *zm16 = dynamic_cast<OBSectionSubZM16 *>(piece)) {
    zm16->sz_attributeKind = 6; // CONSTF, word 0x02010106
    zm16->sz_related1 = 1;
    zm16->sz_related2 = 1;
    zm16->sz_related3 = 2;
  }
  if (!section.appendSectionSub(piece)) {
    CMMessage::putMessage(3320);
    return 0;
  }
  if (auto *zm16 = dynamic_cast<OBSectionZM16 *>(&section)) {
    zm16->sz_attributeKind = 6;
    zm16->sz_related1 = 1;
    zm16->sz_related2 = 1;
  }
  section.sc_emptyState = section.sc_emptyState == 1 ? 2 : 0;
  rt_piece = piecePos;
  return 1;
}

int OBRamInitTable::fill(const CDCommandTree &commands, uint16_t machine) {
  if (!commands[ramInitTableId].isSpecified() || !rt_piece)
    return 0;
  OBSectionSub *piece = OBSectionSubList::at(rt_piece);
  TableShape shape = shapeOf(machine);
  targetByteOrder = obElfHeader().header().e_ident[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
  OBObject &table = *piece->ss_contents;
  uint32_t next = 0;
  for (CMPosition p = obModel().sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection &s = *OBSectionList::at(p);
    if (!qualifiesForInitTable(s))
      continue;
    if (next == rt_reserved) {
      CMMessage::putMessage(1182, tableName(commands));
      return 0;
    }
    if (!s.sb_size)
      continue;
    uint32_t source = static_cast<uint32_t>(s.sb_address);
    uint32_t destination = source;
    if (s.checkRomRam(0) && s.sb_ramPartner)
      destination = static_cast<uint32_t>(s.sb_ramPartner->sb_address);
    uint32_t at = next * shape.entrySize;
    table.set4(at, source);
    if (machine == 197) {
      table.set2(at + 4, s.sb_size & 0xFFFF);
      table.set2(at + 6, destination & 0xFFFF);
    } else {
      table.set4(at + 4, s.sb_size);
      table.set4(at + 8, destination);
    }
    ++next;
  }
  return 1;
}
