// Binary files of the binary option. The file's bytes are wrapped in a small ELF relocatable
// image of the link's family (one section, its section symbol and the optional start symbol)
// and loaded like any module, so that they meet every check an object meets.
#include "CD/CDInputCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOLoadObject.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSection.h"

#include <cstring>

namespace {

// Section flags by attribute code: ALLOC+EXECINSTR for the code kinds, ALLOC for the data
// kinds, all three without an attribute.
uint32_t flagsOf(uint8_t attribute) {
  switch (attribute) {
  case 1:
  case 4:
  case 5:
  case 6:
    return 6;
  case 0:
    return 7;
  default:
    return 2;
  }
}

// ZM16 piece attribute kind by attribute code (0: unchanged).
const uint8_t zm16Kinds[13] = {0, 2, 9, 1, 2, 3, 4, 5, 6, 7, 11, 16, 17};

// Appends the image front to back and patches nothing afterwards, so every offset must be worked
// out before the first byte is written. order is 1 for little-endian and 2 for big-endian, as in
// the ELF encoding byte.
struct ImageWriter {
  IOImageBytes bytes;
  int order;
  void put1(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void put2(uint32_t v) {
    uint8_t b[2];
    cm_set2(b, v, order);
    bytes.insert(bytes.end(), b, b + 2);
  }
  void put4(uint32_t v) {
    uint8_t b[4];
    cm_set4(b, v, order);
    bytes.insert(bytes.end(), b, b + 4);
  }
  void put(const void *p, size_t n) {
    auto *c = static_cast<const uint8_t *>(p);
    bytes.insert(bytes.end(), c, c + n);
  }
  // Writes one 40-byte header of ten words; the fixed 0u in fourth place is the section address,
  // since the image is relocatable.
  void section(uint32_t name, uint32_t type, uint32_t flags, uint32_t offset, uint32_t size,
               uint32_t link, uint32_t info, uint32_t align, uint32_t entsize) {
    for (uint32_t v : {name, type, flags, 0u, offset, size, link, info, align, entsize})
      put4(v);
  }
};

} // namespace

int IOLoadObject::loadBinary(CDInputFile &input) {
  m_bInputLibraryForLib = 0;
  const CDInputFile::Details &entry = input.detail();
  const char *path = input.fileName.c_str();
  OBElfHeader &link = obElfHeader();
  uint16_t machine = link.header().e_machine;
  const char *section = entry.section.c_str();
  // A reserved section name is refused with 2134, except for two pairs of name and attribute code:
  // ".option_byte" with 11 and ".security_id" with 12.
  if (isRequiredReservedName(machine, section) &&
      !(std::strcmp(section, ".option_byte") == 0 && entry.attribute == 11) &&
      !(std::strcmp(section, ".security_id") == 0 && entry.attribute == 12)) {
    CMMessage::putMessage(2134, section);
    return 0;
  }
  std::vector<uint8_t> data;
  if (!ioReadWholeFile(path, data, 0x7FFFFFFF))
    return 0;
  long size = static_cast<long>(data.size());
  io_full_name = path;
  io_full_path = IOFile::ioGetFullPath(io_full_name.c_str());
  if (!ioAddReadFile()) {
    CMMessage::putMessage(1010, io_str_command.c_str(), path);
    return 0;
  }

  // The image: header, the bytes, symbols, strings, section headers.
  const OBElf32Header &h = link.header();
  ImageWriter w;
  w.order = h.dataEncoding() == 2 ? 2 : 1;
  uint32_t dataSize = static_cast<uint32_t>(size);
  // Both string tables start with a zero byte, so offset 0 is the empty name and the start
  // symbol's name lies at offset 1.
  std::string strtab(1, '\0');
  if (!entry.symbol.isEmpty())
    strtab.append(entry.symbol.c_str()).push_back('\0');
  std::string shstrtab(1, '\0');
  uint32_t nameSection = static_cast<uint32_t>(shstrtab.size());
  shstrtab.append(section).push_back('\0');
  uint32_t nameSymtab = static_cast<uint32_t>(shstrtab.size());
  shstrtab.append(".symtab").push_back('\0');
  uint32_t nameStrtab = static_cast<uint32_t>(shstrtab.size());
  shstrtab.append(".strtab").push_back('\0');
  uint32_t nameShstrtab = static_cast<uint32_t>(shstrtab.size());
  shstrtab.append(".shstrtab").push_back('\0');
  // The null symbol and the section symbol are written in any case; the start symbol makes three.
  uint32_t symbols = entry.symbol.isEmpty() ? 2 : 3;
  // With 5 bytes of data and a start symbol the symbols begin at (52 + 5 + 3) & ~3 = 60 and the
  // strings at 60 + 48 = 108.
  uint32_t offData = 52, offSymtab = (offData + dataSize + 3) & ~3u;
  uint32_t offStrtab = offSymtab + 16 * symbols;
  uint32_t offShstrtab = offStrtab + static_cast<uint32_t>(strtab.size());
  uint32_t offHeaders = (offShstrtab + static_cast<uint32_t>(shstrtab.size()) + 3) & ~3u;
  // Unwrapped, offSymtab exceeds dataSize by at least 52; a smaller value shows that the 32-bit
  // sum wrapped.
  if (offSymtab < dataSize) { // past 32 bits
    CMMessage::putMessage(3320);
    return 0;
  }
  try {
    w.bytes.reserve(offHeaders + 5 * 40);
    w.put(h.e_ident, 16);
    w.put2(1); // relocatable
    w.put2(h.e_machine);
    w.put4(1);
    w.put4(0);
    w.put4(0);
    w.put4(offHeaders);
    w.put4(machine == EM_VT ? link.mergedFlags() : h.e_flags);
    w.put2(52);
    w.put2(0);
    w.put2(0);
    w.put2(40);
    // Five section headers follow, and the one at index 4 holds the section names.
    w.put2(5);
    w.put2(4);
    w.put(data.data(), data.size());
    w.bytes.resize(offSymtab, 0);
    w.put(std::string(16, '\0').data(), 16);
    // The section symbol, then the start symbol: value 0, the file's size.
    w.put4(0), w.put4(0), w.put4(0), w.put1(3), w.put1(0), w.put2(1);
    // Info 0x11 is a global object symbol; section index 1 is the section with the file's bytes.
    if (!entry.symbol.isEmpty())
      w.put4(1), w.put4(0), w.put4(dataSize), w.put1(0x11), w.put1(0), w.put2(1);
    w.put(strtab.data(), strtab.size());
    w.put(shstrtab.data(), shstrtab.size());
    w.bytes.resize(offHeaders, 0);
    w.section(0, 0, 0, 0, 0, 0, 0, 0, 0);
    w.section(nameSection, 1, flagsOf(entry.attribute), offData, dataSize, 0, 0, entry.alignment,
              0);
    // Link 3 is the index of ".strtab"; info 2 is the first symbol that is not local, after the
    // null and section symbols.
    w.section(nameSymtab, 2, 0, offSymtab, 16 * symbols, 3, 2, 4, 16);
    w.section(nameStrtab, 3, 0, offStrtab, static_cast<uint32_t>(strtab.size()), 0, 0, 1, 0);
    w.section(nameShstrtab, 3, 0, offShstrtab, static_cast<uint32_t>(shstrtab.size()), 0, 0, 1,
              0);
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320);
    return 0;
  }

  // The image replaces the loader's buffer, and hole records of an earlier file must not be
  // applied to its offsets.
  m_buffer.swap(w.bytes);
  io_holes.clear();
  m_bReadStatus = 1;
  m_nCurrentModuleOffset = m_nCurrentModuleOffsetReal = 0;
  io_file_type = 3;
  int loaded = checkHeaderTable();
  if (loaded) {
    m_iopLanguage = 0;
    saveObjects();
    loaded = loadModule();
    if (!loaded)
      restoreObjects();
  }
  // The next checkFileType() must read its file instead of taking this image for it.
  m_bReadStatus = 0;
  if (!loaded)
    return 0;
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  // addModule() enters file type 3 as an ordinary module, so the binary kinds are set once the
  // load has succeeded.
  mod->md_fileType = FT_BIN;
  mod->md_moduleType = MOD_BIN;
  if (machine == EM_ZM16 && entry.attribute != 0 && m_posTopSectSub)
    if (auto *piece = dynamic_cast<OBSectionSubZM16 *>(OBSectionSubList::at(m_posTopSectSub))) {
      // Attribute 11, for example, gives kind 16; the table covers codes 0 to 12.
      piece->sz_attributeKind = zm16Kinds[entry.attribute];
      piece->setRelatedAttributes();
    }
  return 1;
}
