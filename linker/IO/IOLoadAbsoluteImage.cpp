#include "IO/IOLoadAbsoluteImage.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CV/CVUnfilledArea.h"
#include "IO/IOFile.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr uint32_t SHF_ALLOC_FLAG = 2;

bool inside(size_t size, uint64_t offset, uint64_t length) {
  return offset <= size && length <= size - offset;
}

CMPosition addSection(const char *name, uint32_t type, uint32_t flags, uint32_t address,
                      uint32_t size, uint32_t alignment, const uint8_t *bytes) {
  OBModel &model = obModel();
  OBSectionParam param;
  param.type = type;
  param.flags = flags;
  param.address = address;
  param.size = size;
  param.alignment = alignment ? alignment : 1;
  param.absolute = 1;
  CMPosition piecePos = model.pieces.create(name, &param);
  if (!piecePos) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  if (type != 8 && size)
    piece->ss_contents.reset(new OBObject(size, bytes, OB_ENDIAN_ELF_HEADER));
  CMPosition sectionPos = model.sections.create(name, &param, piece);
  if (!sectionPos) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  return piecePos;
}

// The unfilled-area symbols of the symbol table, on the pieces of their sections (the
// other symbols are not needed by the image writers). false when the table is damaged.
bool addAreaSymbols(const uint8_t *data, size_t size, const OBElf32Header &h, int order,
                    const std::vector<CMPosition> &pieces) {
  for (unsigned i = 1; i < h.e_shnum; ++i) {
    const uint8_t *sh = data + h.e_shoff + 40 * i;
    if (cm_get4(sh + 4, order) != 2)
      continue;
    uint32_t offset = cm_get4(sh + 16, order), length = cm_get4(sh + 20, order);
    uint32_t link = cm_get4(sh + 24, order), entry = cm_get4(sh + 36, order);
    if (entry != 16 || link >= h.e_shnum || !inside(size, offset, length))
      return false;
    const uint8_t *strtab = data + h.e_shoff + 40 * link;
    uint32_t namesOffset = cm_get4(strtab + 16, order), namesSize = cm_get4(strtab + 20, order);
    if (!inside(size, namesOffset, namesSize) || namesSize == 0 ||
        data[namesOffset + namesSize - 1] != 0)
      return false;
    for (uint32_t at = 16; at + 16 <= length; at += 16) {
      checkInterrupt();
      const uint8_t *sym = data + offset + at;
      uint32_t name = cm_get4(sym, order), value = cm_get4(sym + 4, order);
      uint32_t shndx = cm_get2(sym + 14, order);
      if (name >= namesSize || shndx >= pieces.size() || !pieces[shndx])
        continue;
      const char *text = reinterpret_cast<const char *>(data + namesOffset + name);
      std::string unique;
      bool start = false;
      if (!CVUnfilledAreaList::parseSymbolName(text, &unique, &start))
        continue;
      CMPosition pos = obModel().symbols.addSymbol(OB_HASH_STATIC, text);
      if (!pos) {
        CMMessage::putMessage(3320);
        return false;
      }
      OBSymbol *symbol = OBSymbolList::at(pos);
      symbol->sy_piece = pieces[shndx];
      symbol->sy_sectionKind = 0;
      symbol->sy_valueLow = value;
      symbol->sy_shndx = static_cast<uint16_t>(shndx);
    }
  }
  return true;
}
} // namespace

int ioLoadAbsoluteImage(CMMainFrame &frame, const uint8_t *data, size_t size, const char *name) {
  auto refuse = [name]() {
    CMMessage::putMessage(2200, name);
    return 0;
  };
  if (size < 52 || data[0] != 0x7F || data[1] != 'E' || data[2] != 'L' || data[3] != 'F' ||
      data[4] != 1 || (data[5] != 1 && data[5] != 2))
    return refuse();
  OBElf32Header h;
  h.decode(data);
  int order = data[5] == 2 ? 2 : 1;
  if (h.e_type != 2)
    return refuse();
  if (!OBElfHeader::isSupportedMachine(h.e_machine)) {
    CMMessage::putMessage(3110, "unknown", name);
    return 0;
  }
  obModel().removeAll();
  frame.mf_machine = h.e_machine;
  obResetElfHeader(h.e_machine);
  // The link header keeps the family's core or mode bits, as for objects.
  h.e_flags = OBElfHeader::maskFlags(h.e_machine, h.e_flags);
  obElfHeader().setHeader(&h);
  targetByteOrder = static_cast<uint8_t>(order);

  if (h.e_shoff == 0) {
    // Program headers only: "P<n>" for a segment with file bytes, "B<n>" for one without.
    if (h.e_phentsize != 32 || !inside(size, h.e_phoff, uint64_t(h.e_phnum) * 32))
      return refuse();
    unsigned progbits = 0, nobits = 0;
    for (unsigned i = 0; i < h.e_phnum; ++i) {
      checkInterrupt();
      const uint8_t *ph = data + h.e_phoff + 32 * i;
      if (cm_get4(ph, order) != 1)
        continue;
      uint32_t offset = cm_get4(ph + 4, order), vaddr = cm_get4(ph + 8, order);
      uint32_t filesz = cm_get4(ph + 16, order), memsz = cm_get4(ph + 20, order);
      uint32_t flags = cm_get4(ph + 24, order), align = cm_get4(ph + 28, order);
      if (filesz > memsz || (filesz && !inside(size, offset, filesz)))
        return refuse();
      if (filesz) {
        std::vector<uint8_t> bytes(memsz, 0);
        std::copy(data + offset, data + offset + filesz, bytes.begin());
        CMString section = formatString("P%u", ++progbits);
        if (!addSection(section.c_str(), 1, flags, vaddr, memsz, align, bytes.data()))
          return 0;
      } else if (!addSection(formatString("B%u", ++nobits).c_str(), 8, flags, vaddr, memsz, align,
                             nullptr)) {
        return 0;
      }
    }
    return 1;
  }
  if (h.e_shentsize != 40 || !inside(size, h.e_shoff, uint64_t(h.e_shnum) * 40) ||
      h.e_shstrndx >= h.e_shnum)
    return refuse();
  const uint8_t *names = data + h.e_shoff + 40 * h.e_shstrndx;
  uint32_t namesOffset = cm_get4(names + 16, order), namesSize = cm_get4(names + 20, order);
  if (!inside(size, namesOffset, namesSize) || namesSize == 0 ||
      data[namesOffset + namesSize - 1] != 0)
    return refuse();
  std::vector<CMPosition> pieces(h.e_shnum, nullptr);
  for (unsigned i = 1; i < h.e_shnum; ++i) {
    checkInterrupt();
    const uint8_t *sh = data + h.e_shoff + 40 * i;
    uint32_t nameIndex = cm_get4(sh, order), type = cm_get4(sh + 4, order);
    uint32_t flags = cm_get4(sh + 8, order), address = cm_get4(sh + 12, order);
    uint32_t offset = cm_get4(sh + 16, order), length = cm_get4(sh + 20, order);
    uint32_t align = cm_get4(sh + 32, order);
    if ((type != 1 && type != 8) || !(flags & SHF_ALLOC_FLAG))
      continue;
    if (nameIndex >= namesSize || (type == 1 && !inside(size, offset, length)))
      return refuse();
    const char *sectionName = reinterpret_cast<const char *>(data + namesOffset + nameIndex);
    pieces[i] = addSection(sectionName, type, flags, address, length, align,
                           type == 1 ? data + offset : nullptr);
    if (!pieces[i])
      return 0;
  }
  if (!addAreaSymbols(data, size, h, order, pieces))
    return refuse();
  return 1;
}

int ioLoadAbsoluteForConvert(CMMainFrame &frame, const char *path) {
  IOFileWithErrorHandler file;
  file.io_str_command = "input";
  std::vector<uint8_t> bytes;
  if (!file.ioReadWholeFile(path, bytes))
    return 0;
  return ioLoadAbsoluteImage(frame, bytes.data(), bytes.size(), path);
}
