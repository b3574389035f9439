#include "OB/OBOtaBlock.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void putLittle4(OBObject &object, uint32_t offset, uint32_t value) {
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  object.setAt(offset, 4, bytes);
}

} // namespace

void OTABlockManage::setup(uint32_t blockSize, const char *replace, const char *table,
                           const char *entry) {
  ob_blockSize = blockSize;
  ob_replacePiece = ob_tablePiece = ob_tableEntryPiece = nullptr;
  ob_blocks.clear();
  ob_replaceName = CMString(replace ? replace : "");
  ob_tableName = CMString(table ? table : "");
  ob_tableEntryName = CMString(entry ? entry : "");
}

void OTABlockManage::addBlock(uint32_t start, uint32_t end, int64_t address, uint32_t size,
                              CMPosition oldSymbol) {
  OTAFunctionEntry function;
  function.address = static_cast<uint32_t>(address);
  function.size = size;
  function.oldSymbol = oldSymbol;
  auto at = ob_blocks.begin();
  for (; at != ob_blocks.end(); ++at) {
    checkInterrupt();
    if (at->start == start) {
      if (address != -1)
        at->functions.push_back(function);
      return;
    }
    if (at->start > start)
      break;
  }
  OTABlockTable block;
  block.start = start;
  block.end = end;
  if (address != -1)
    block.functions.push_back(function);
  ob_blocks.insert(at, block);
}

void OTABlockManage::forEachSectionSub() {
  OBSectionSubList &pieces = obModel().pieces;
  for (CMPosition p = pieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (OBSectionSubList::at(p)->getSection())
      collectSectionSub(p);
  }
  sortCopyRanges();
  copySection();
}

void OTABlockManage::collectSectionSub(CMPosition position) {
  const OBSectionSub *piece = OBSectionSubList::at(position);
  if (!piece || piece->sb_size == 0)
    return;
  uint64_t first = piece->sb_address;
  uint64_t last = first + piece->sb_size - 1;
  for (OTABlockTable &block : ob_blocks) {
    checkInterrupt();
    uint64_t from = std::max<uint64_t>(first, block.start);
    uint64_t to = std::min<uint64_t>(last, block.end);
    if (from > to)
      continue;
    bool known = false;
    for (const OTACopyRange &r : block.ranges)
      known = known || r.piece == position;
    if (known)
      continue;
    OTACopyRange range;
    range.start = static_cast<uint32_t>(from);
    range.end = static_cast<uint32_t>(to);
    range.piece = position;
    block.ranges.push_back(range);
  }
}

void OTABlockManage::sortCopyRanges() {
  for (OTABlockTable &block : ob_blocks)
    std::stable_sort(block.ranges.begin(), block.ranges.end(),
                     [](const OTACopyRange &a, const OTACopyRange &b) { return a.start < b.start; });
}

uint32_t OTABlockManage::getTotalBlockSize() const {
  uint32_t total = 0;
  for (const OTABlockTable &block : ob_blocks)
    total += block.end - block.start + 1;
  return total;
}

int OTABlockManage::prepareReplaceSection() {
  if (ob_replacePiece)
    return 1;
  ob_replacePiece = createSection(ob_replaceName.c_str(), getTotalBlockSize());
  return ob_replacePiece != nullptr;
}

void OTABlockManage::copySection() {
  if (!prepareReplaceSection())
    return;
  OBSectionSub *replace = OBSectionSubList::at(ob_replacePiece);
  if (!replace || !replace->ss_contents)
    CM_INTERNAL_ERROR(7133, "Null Pointer", "(OTABlockManage::copySection)");
  for (size_t i = 0; i < ob_blocks.size(); ++i) {
    OTABlockTable &block = ob_blocks[i];
    for (OTACopyRange &range : block.ranges) {
      checkInterrupt();
      if (range.copied)
        continue;
      range.copied = 1;
      const OBSectionSub *piece = OBSectionSubList::at(range.piece);
      if (piece->sb_type != 1 || !piece->ss_contents) {
        CMMessage::putMessage(1131, piece->getName());
        continue;
      }
      uint32_t from = range.start - static_cast<uint32_t>(piece->sb_address);
      uint32_t to = static_cast<uint32_t>(i) * ob_blockSize + (range.start - block.start);
      replace->ss_contents->copy(*piece->ss_contents, from, to, range.end - range.start + 1);
    }
  }
}

CMPosition OTABlockManage::createSection(const char *name, uint32_t size) {
  OBModel &model = obModel();
  CMPosition module = model.modules.createGeneratedModule(model.symbols);
  if (!module) {
    CMMessage::putMessage(3203);
    return nullptr;
  }
  OBSectionList &sections = model.sections;
  CMPosition sectionPos = sections.findList(name);
  OBSectionParam param;
  param.type = 1;
  param.flags = 2; // SHF_ALLOC
  param.size = size;
  param.alignment = 4;
  if (sectionPos) {
    OBSection *existing = OBSectionList::at(sectionPos);
    existing->sb_type = 1;
    param.alignment = existing->sb_alignment;
  }
  CMPosition piecePos = model.pieces.create(name, &param);
  if (!piecePos)
    CM_INTERNAL_ERROR(7133, "Null Pointer", "(OTABlockManage::createSection)");
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  std::vector<uint8_t> zeros(size, 0);
  piece->ss_contents.reset(new OBObject(size, zeros.data(), OB_ENDIAN_LITTLE));
  piece->ss_module = module;
  if (!sectionPos) {
    OBSectionParam sectionParam;
    sectionParam.type = 1;
    sectionParam.flags = 2;
    sectionParam.alignment = 4;
    if (!(sectionPos = sections.create(name, &sectionParam, nullptr))) {
      CMMessage::putMessage(3320);
      return nullptr;
    }
    CMPosition symbol = model.symbols.addSymbolInModule(3, name, module, piecePos, nullptr);
    if (!symbol)
      CM_INTERNAL_ERROR(7133, "Null Pointer", "(OTABlockManage::createSection)");
    OBSymbol *s = OBSymbolList::at(symbol);
    s->sy_shndx = 1;
    s->sy_sectionKind = 0;
  }
  if (!OBSectionList::at(sectionPos)->appendSectionSub(piece)) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  return piecePos;
}

int OTABlockManage::createTableSection() {
  ob_tablePiece =
      createSection(ob_tableName.c_str(), static_cast<uint32_t>(ob_blocks.size()) * 8 + 8);
  return ob_tablePiece != nullptr;
}

int OTABlockManage::createTableEntrySection() {
  ob_tableEntryPiece = createSection(ob_tableEntryName.c_str(), 4);
  return ob_tableEntryPiece != nullptr;
}

void OTABlockManage::setNewSymbolPosition(CMPosition symbol) {
  OBSymbolList &symbols = obModel().symbols;
  const char *name = symbols.getStringPointer(symbol);
  for (OTABlockTable &block : ob_blocks)
    for (OTAFunctionEntry &f : block.functions) {
      checkInterrupt();
      if (std::strcmp(symbols.getStringPointer(f.oldSymbol), name) == 0) {
        f.newSymbol = symbol;
        return;
      }
    }
  std::printf("New symbol position not found.\n");
}

void OTABlockManage_QK::storeJMPInstruction() {
  OBSectionSub *replace = OBSectionSubList::at(ob_replacePiece);
  if (!replace || !replace->ss_contents)
    CM_INTERNAL_ERROR(7133, "Null Pointer", "(OTABlockManage_QK::storeJMPInstruction)");
  static const uint8_t jump[6] = {0x02, 0xE0, 0, 0, 0, 0};
  OBSymbolList &symbols = obModel().symbols;
  for (size_t i = 0; i < ob_blocks.size(); ++i) {
    const OTABlockTable &block = ob_blocks[i];
    for (const OTAFunctionEntry &f : block.functions) {
      checkInterrupt();
      if (f.size < getJMPInstructionSize()) {
        CMMessage::putMessage(2356, symbols.getStringPointer(f.oldSymbol));
        continue;
      }
      // A function the new link does not define (E0562133) gets no jump.
      if (!f.newSymbol)
        continue;
      uint32_t at = static_cast<uint32_t>(i) * ob_blockSize + (f.address - block.start);
      replace->ss_contents->setAt(at, sizeof jump, jump);
      if (!obModel().relocations.makeJmpVod(ob_replacePiece, at + 2, f.newSymbol, 36))
        CMMessage::putMessage(3320);
    }
  }
}

void OTABlockManage::setConversionTable() {
  OBSectionSub *table = OBSectionSubList::at(ob_tablePiece);
  if (!table || !table->ss_contents)
    CM_INTERNAL_ERROR(7133, "Null Pointer", "(OTABlockManage::setConversionTable)");
  // The copies lie in the replace piece, block after block; without it the table has no
  // base and keeps its zero words.
  const OBSectionSub *replace = OBSectionSubList::at(ob_replacePiece);
  if (!replace)
    return;
  uint32_t base = static_cast<uint32_t>(replace->sb_address);
  uint32_t i = 0;
  for (const OTABlockTable &block : ob_blocks) {
    checkInterrupt();
    putLittle4(*table->ss_contents, 8 * i, block.start);
    putLittle4(*table->ss_contents, 8 * i + 4, base + i * ob_blockSize);
    ++i;
  }
  putLittle4(*table->ss_contents, 8 * i, 0xFFFFFFFF);
  putLittle4(*table->ss_contents, 8 * i + 4, 0xFFFFFFFF);
}

void OTABlockManage::setConversionTableAddress() {
  OBSectionSub *entry = OBSectionSubList::at(ob_tableEntryPiece);
  const OBSectionSub *table = OBSectionSubList::at(ob_tablePiece);
  if (!entry || !entry->ss_contents || !table)
    CM_INTERNAL_ERROR(7133, "Null Pointer", "(OTABlockManage::setConversionTableAddress)");
  putLittle4(*entry->ss_contents, 0, static_cast<uint32_t>(table->sb_address));
}
