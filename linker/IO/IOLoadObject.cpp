/*
 * Turns the bytes of an input file into modules, pieces, sections, symbols and relocations of the
 * link's model. checkFileType() fills m_buffer and tells the kind; loadObject() and
 * loadAbsoluteForUpdate() then run loadModule() between saveObjects() and, on failure,
 * restoreObjects(). Inside a module the passes build on each other: pieces first, then the symbols
 * that point at them, then relocations and other special sections, and last the removal of COMDAT
 * groups that an earlier module brought. m_sections, indexed by section header number, carries the
 * results from pass to pass. m_comdatSignatures spans modules and decides which later groups are
 * dropped.
 */
#include "IO/IOLoadObject.h"
#include "IO/IOConvertIARLibrary.h"
#include "OB/ob_b_map.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DW/DWDefs.h"
#include "IO/IOVersionSectionManage.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"
#include "OB/OBObjectEx.h"
#include "OB/OBRelocationListEx.h"
#include "OT/in_iopedit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// SHT_IOP is the first value of the range ELF leaves to applications, so getSectionType() asks for
// the name "$iop" as well.
constexpr uint32_t SHT_PROGBITS = 1, SHT_SYMTAB = 2, SHT_STRTAB = 3, SHT_RELA = 4, SHT_NOTE = 7,
                   SHT_NOBITS = 8, SHT_REL = 9, SHT_GROUP = 17, SHT_IOP = 0x80000000u;
constexpr uint32_t SHF_GROUP = 0x200;
constexpr uint32_t SECTION_HEADER_SIZE = 40;

bool startsWith(const char *text, const char *prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Names that other tool chains reserve for themselves are dropped without a message.
bool isForeignName(const char *name, uint16_t machine) {
  if (machine == EM_QK500)
    return startsWith(name, "_GHS");
  if (machine == EM_ZM16)
    return startsWith(name, ".iar.") || startsWith(name, ".rela.iar.");
  return false;
}

CMMainFrame *frame() {
  return CMMainFrame::current();
}

// The contents of the large program sections of a relocatable object file: left in the
// file, they are read where they are used or copied to the output a piece at a time, so a
// gigabyte of contents is never held twice. Only contents that no other part of the file
// shares are left, and never VT instructions of a big-endian object (their byte order is
// set over the whole copy).
std::vector<IOFileHole> largeProgramContents(int fd, uint64_t fileSize) {
  // Any doubt about the headers gives an empty list: nothing is then left in the file, and the
  // usual checks judge the complete buffer. Only 32-bit ELF files (class byte 1) with a known byte
  // order are looked at.
  uint8_t h[52];
  if (!ioReadAt(fd, h, 0, sizeof h) || std::memcmp(h, "\x7F" "ELF", 4) != 0 || h[4] != 1 ||
      (h[5] != 1 && h[5] != 2))
    return {};
  int order = h[5];
  uint32_t shoff = cm_get4(h + 32, order), entsize = cm_get2(h + 46, order),
           count = cm_get2(h + 48, order), shstrndx = cm_get2(h + 50, order);
  uint16_t machine = static_cast<uint16_t>(cm_get2(h + 18, order));
  // Type 1 is a relocatable file. The end of the header table is computed in 64 bits, so an offset
  // near 4 GB cannot wrap around and pass the size test.
  if (cm_get2(h + 16, order) != 1 || entsize != SECTION_HEADER_SIZE || count == 0 ||
      shstrndx >= count || shoff + uint64_t(count) * entsize > fileSize)
    return {};
  std::vector<uint8_t> table(size_t(count) * entsize);
  if (!ioReadAt(fd, table.data(), shoff, table.size()))
    return {};
  auto field = [&](uint32_t index, uint32_t at) {
    return cm_get4(table.data() + size_t(index) * entsize + at, order);
  };
  uint32_t namesAt = field(shstrndx, 16), namesSize = field(shstrndx, 20);
  // The names are read just to recognise sections; a table larger than a hole is not worth reading
  // here, and the file is then read whole.
  if (namesSize == 0 || namesSize > IOFile::ioHoleSize ||
      uint64_t(namesAt) + namesSize > fileSize)
    return {};
  std::string names(namesSize, '\0');
  if (!ioReadAt(fd, &names[0], namesAt, names.size()))
    return {};
  // A byte range of the file, from inclusive and to exclusive; left marks a candidate for staying
  // in the file.
  struct Part {
    uint64_t from, to;
    bool left;
  };
  // The ELF header and the section header table take part in the overlap test too, so contents
  // that overlap either of them are copied.
  std::vector<Part> parts{{0, sizeof h, false}, {shoff, shoff + table.size(), false}};
  for (uint32_t i = 1; i < count; ++i) {
    uint32_t type = field(i, 4), flags = field(i, 8), offset = field(i, 16), size = field(i, 20);
    if (type == SHT_NOBITS || size == 0)
      continue;
    uint32_t nameAt = field(i, 0);
    // A name offset outside the table counts as ".debug", which keeps the section in the copy and
    // leaves the complaint to analyzeSectionType().
    const char *name = nameAt < namesSize ? names.c_str() + nameAt : ".debug";
    // Debug sections and ".version" are excluded whatever their size; addVersionSection() for one
    // takes its bytes straight from m_buffer. Flags 6 without the write bit are allocated
    // instructions.
    bool left = type == SHT_PROGBITS && size >= IOFile::ioHoleSize &&
                uint64_t(offset) + size <= fileSize && !startsWith(name, ".debug") &&
                std::strcmp(name, ".version") != 0 &&
                !(machine == EM_VT && order == 2 && (flags & 7) == 6);
    parts.push_back({offset, uint64_t(offset) + size, left});
  }
  // Sorting by start lets the loop below test each part against the furthest end so far and the
  // start of its next neighbour alone.
  std::sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.from < b.from; });
  std::vector<IOFileHole> stretches;
  uint64_t endBefore = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part &p = parts[i];
    // endBefore is the largest end of all earlier parts, not the end of the one just before. With
    // parts 0-100, 10-20 and 50-90 it is 100 at the third, which is therefore not alone, although
    // the second ends at 20. Touching ranges do not overlap: a part from 52 may follow one that
    // ends at 52.
    bool alone = endBefore <= p.from && (i + 1 == parts.size() || parts[i + 1].from >= p.to);
    if (p.left && alone)
      stretches.push_back({p.from, p.to - p.from});
    endBefore = std::max(endBefore, p.to);
  }
  return stretches;
}
} // namespace

IOLoadObject::IOLoadObject() {
  // The reserved capacity is kept from file to file, so inputs below 2 MB need no new allocation
  // when they are assigned to the buffer.
  m_buffer.reserve(2u << 20);
  setInitValue();
}

IOLoadObject::~IOLoadObject() {
  // A failed close can no longer be returned to a caller here, so it is reported as message 3301.
  if (isOpen() && !ioClose())
    CMMessage::putMessage(3301, io_full_name.c_str());
}

OBModel &IOLoadObject::model() const {
  return obModel();
}

// Brings the per-file and per-module state to its start values. With m_bReadStatus at 0 the next
// checkFileType() reads from disk, and 255 stands for no file type yet. m_comdatSignatures belongs
// to the whole link and is not touched here.
void IOLoadObject::setInitValue() {
  m_nDebugFlag = 1;
  m_bIsConvert = m_bIsStrip = m_bInputLibraryForLib = m_bReadStatus = 0;
  m_nModuleNumber = 0;
  m_nCurrentModuleOffset = m_nCurrentModuleOffsetReal = 0;
  m_bEntryPointExist = m_bMultentrOutput = 0;
  m_strMultentrFile = CMString();
  m_strMultentrSym = CMString();
  io_file_type = 255;
  m_bSaved = 0;
  m_sections.clear();
  m_groups.clear();
  m_memberOf.clear();
  m_moduleSignatures.clear();
}

// Puts bytes from memory in the place of a file. m_bReadStatus set to 1 makes checkFileType() skip
// reading, and m_bufferIsFile set to false makes addSection() copy contents and
// addRelocationList() pass -1 instead of a file offset, because there is no file to go back to.
// The bytes are copied, so the caller may release its own afterwards.
void IOLoadObject::setImage(const uint8_t *bytes, size_t size, const char *name) {
  m_buffer.assign(bytes, bytes + size);
  m_bufferIsFile = false;
  io_holes.clear();
  io_full_name = name;
  io_file_name = name;
  m_bReadStatus = 1;
}

// Sorts a section by type and name into the kind that the passes switch on. Foreign names are
// tested first, so such a section is ignored even when its type is an ordinary one such as
// PROGBITS.
uint8_t IOLoadObject::getSectionType(uint32_t type, const char *name, uint16_t machine) {
  if (isForeignName(name, machine))
    return IO_SECT_IGNORED;
  switch (type) {
  case SHT_PROGBITS:
    if (startsWith(name, ".debug"))
      return IO_SECT_DEBUG;
    if (std::strcmp(name, ".comment") == 0)
      return IO_SECT_IGNORED;
    if (std::strcmp(name, ".version") == 0)
      return IO_SECT_VERSION;
    return IO_SECT_PROGRAM;
  case SHT_SYMTAB:
    return IO_SECT_SYMTAB;
  case SHT_STRTAB:
    return IO_SECT_STRTAB;
  case SHT_RELA:
    return IO_SECT_RELA;
  case SHT_REL:
    return IO_SECT_REL;
  case SHT_NOTE:
    if (std::strcmp(name, ".note.corvane") == 0)
      return IO_SECT_NOTE;
    return IO_SECT_IGNORED;
  case SHT_NOBITS:
    // A NOBITS section has no bytes in the file, so one with a debug name has nothing to read and
    // is dropped.
    return startsWith(name, ".debug") ? IO_SECT_IGNORED : IO_SECT_NOBITS;
  case SHT_GROUP:
    return IO_SECT_GROUP;
  case SHT_IOP:
    return std::strcmp(name, "$iop") == 0 ? IO_SECT_IOP : IO_SECT_IGNORED;
  default:
    return IO_SECT_IGNORED;
  }
}

// Kinds that are dropped with message 1310 rather than silently.
static bool isUnsupported(uint32_t type, const char *name) {
  // PROGBITS and NOBITS sections get no message here, so a ".comment" section or an empty-bodied
  // debug section that getSectionType() ignores goes silently.
  if (type == SHT_PROGBITS || type == SHT_NOBITS)
    return false;
  if (type == SHT_NOTE)
    return std::strcmp(name, ".comment") != 0 && std::strcmp(name, ".note.corvane") != 0;
  return type != SHT_SYMTAB && type != SHT_STRTAB && type != SHT_RELA && type != SHT_REL &&
         type != SHT_GROUP && !(type == SHT_IOP && std::strcmp(name, "$iop") == 0);
}

void IOLoadObject::displayName(CMString &out) const {
  out = io_full_name;
  if (m_bInputLibraryForLib) // a library member: "library(member)"
    out = m_strLibraryName.concat("(").concat(io_full_name.c_str()).concat(")");
}

// Reports the damaged file and returns false, so that a caller returning int can write "return
// fail2200();" and yield 0. addNoteCorvaneSection() signals failure by -1 and has to return it
// separately.
bool IOLoadObject::fail2200() {
  // A damaged library member is a damaged library: "library(member)".
  if (m_bInputLibraryForLib) {
    CMString display;
    displayName(display);
    CMMessage::putMessage(2201, display.c_str());
  } else {
    CMMessage::putMessage(2200, io_full_name.c_str());
  }
  return false;
}

// ---- file kind ----

int IOLoadObject::checkFileType(const char *fileName) {
  // The bytes are read once. When an earlier call or setImage() has already filled the buffer, a
  // second call, such as the one loadObject() makes, only classifies the same bytes again.
  if (!m_bReadStatus) {
    // The librarian keeps an object's bytes as they are: it reads every section.
    bool library = frame() && frame()->commands().form().getValue() == 3;
    // largeProgramContents is handed over as the function that picks the stretches to leave out of
    // the copy. A foreign library is converted in the buffer before its first bytes are looked at,
    // so the tests below see the converted form.
    if (!ioReadWholeFile(fileName, m_buffer, 0xFFFFFFFFu,
                         library ? IOLeaveInFile() : largeProgramContents) ||
        !ioConvertForeignLibrary(m_buffer, fileName))
      return IO_KIND_UNREADABLE;
    io_full_name = fileName;
    m_bReadStatus = 1;
    m_bufferIsFile = true;
  }
  m_nCurrentModuleOffset = 0;
  const uint8_t *b = m_buffer.data();
  size_t left = m_buffer.size() - m_nCurrentModuleOffset;
  // 52 bytes are the size of the ELF32 header, the least that checkHeaderTable() can decode.
  if (left >= 52 && b[0] == 0x7F && b[1] == 'E' && b[2] == 'L' && b[3] == 'F') {
    if (!checkHeaderTable())
      return IO_KIND_UNKNOWN;
    targetByteOrder = m_ehElfHeader.dataEncoding();
    if (!readIopLanguage())
      return IO_KIND_UNKNOWN;
    return m_ehElfHeader.e_type == 1 ? IO_KIND_RELOCATABLE : IO_KIND_ABSOLUTE;
  }
  if (left >= 20 && std::memcmp(b, "TLIB", 4) == 0) {
    // Byte 5 of a library names its family: 13 is VT, 14 QK500 and 15 ZM16, the same codes that
    // findInputMachine() translates.
    if (b[5] >= 13 && b[5] <= 15)
      return IO_KIND_LIBRARY;
    CMMessage::putMessage(3110, "unknown", fileName);
    return IO_KIND_UNKNOWN;
  }
  if (left >= 20 && b[0] == 0x7F && b[1] == 'R' && b[2] == 'E' && b[3] == 'L') {
    // A container starts with 0x7F and "REL"; its byte order is in byte 5, where anything but 2
    // means little-endian, and its machine in the two bytes at offset 8.
    int order = b[5] == 2 ? 2 : 1;
    uint32_t machine = cm_get2(b + 8, order);
    if (OBElfHeader::isSupportedMachine(machine)) {
      targetByteOrder = static_cast<uint8_t>(order);
      return IO_KIND_CONTAINER;
    }
    CMMessage::putMessage(3110, "unknown", fileName);
    return IO_KIND_UNKNOWN;
  }
  return IO_KIND_UNKNOWN;
}

void IOLoadObject::findInputMachine(uint16_t *machine, int *kind) {
  *machine = 0;
  // Looks into one input early to learn the family of the link. The first input file whose kind is
  // not 3 is taken, or the first library when there is none; without either, or with a file that
  // is not recognised, the machine stays 0.
  CMMainFrame *f = frame();
  if (!f)
    return;
  CMString name;
  for (const CDInputFile &entry : f->commands().input().files())
    if (entry.kind != 3) {
      name = entry.fileName;
      break;
    }
  const std::vector<CMString> &libraries = f->commands()[CD_LIBRARY].values();
  if (name.isEmpty() && !libraries.empty())
    name = libraries.front();
  if (name.isEmpty())
    return;
  // The flag is cleared before the look, so that this file is really read, and again after it, so
  // that the later load does not take the leftover buffer for its own file.
  m_bReadStatus = 0;
  int detected = checkFileType(name.c_str());
  m_bReadStatus = 0;
  // The kind is filled in only for a caller that passed -1; a kind settled beforehand is kept.
  if (kind && *kind == -1)
    *kind = detected;
  const uint8_t *b = m_buffer.data();
  switch (detected) {
  case IO_KIND_RELOCATABLE:
  case IO_KIND_ABSOLUTE:
    *machine = m_ehElfHeader.e_machine;
    break;
  case IO_KIND_LIBRARY:
    *machine = b[5] == 13 ? EM_VT : b[5] == 14 ? EM_QK500 : b[5] == 15 ? EM_ZM16 : 0;
    break;
  case IO_KIND_CONTAINER:
    *machine = static_cast<uint16_t>(cm_get2(b + 8, b[5] == 2 ? 2 : 1));
    break;
  default:
    break;
  }
}

// The header of the module at the current offset, normalised by family. Beyond the header
// rules of the link, the section header table must lie inside the file with 40-byte
// entries and a name table index inside it.
int IOLoadObject::checkHeaderTable() {
  // Decodes the header into m_ehElfHeader, where the later passes read it. Missing magic bytes are
  // an internal error rather than a message, because the callers must come here with an ELF image
  // only. The machine is tested before its flags are masked, since the mask depends on the family.
  const uint8_t *b = m_buffer.data() + m_nCurrentModuleOffset;
  if (m_buffer.size() < m_nCurrentModuleOffset + 52u || b[0] != 0x7F || b[1] != 'E' ||
      b[2] != 'L' || b[3] != 'F')
    CM_INTERNAL_ERROR(5051, "Illegal file format", "IOLoadObject::checkHeaderTable()");
  m_ehElfHeader.decode(b);
  OBElf32Header &h = m_ehElfHeader;
  if (!OBElfHeader::isSupportedMachine(h.e_machine)) {
    CMMessage::putMessage(3110, "unknown", io_full_name.c_str());
    return 0;
  }
  // The flags are kept as the file has them before the mask is applied; loadModule() passes these
  // original flags to possibleEflags() and registry().
  m_originalEflags = h.e_flags;
  h.e_flags = OBElfHeader::maskFlags(h.e_machine, h.e_flags);
  if (!obElfHeader().isValidElfHeader(&h))
    return 0;
  // The room is counted from the start of this module, not of the buffer. A table of 10 headers at
  // offset 4096 needs 4096 + 400 = 4496 bytes of it. A header with no sections passes here and is
  // refused in loadModule().
  uint64_t room = m_buffer.size() - m_nCurrentModuleOffset;
  if (h.e_shnum > 0 && (h.e_shentsize != SECTION_HEADER_SIZE ||
                        uint64_t(h.e_shoff) + uint64_t(h.e_shnum) * SECTION_HEADER_SIZE > room ||
                        h.e_shstrndx >= h.e_shnum))
    return 0;
  return 1;
}

// Decodes one section header in the module's own byte order. It returns false, with s unchanged,
// when the index or the header's bytes lie outside; most later passes rely on the offset and size
// checks that analyzeSectionType() makes on the result.
bool IOLoadObject::readSectionHeader(uint32_t index, OBElfSectionHeader &s) const {
  const OBElf32Header &h = m_ehElfHeader;
  if (index >= h.e_shnum)
    return false;
  uint64_t at = moduleBase() + h.e_shoff + uint64_t(index) * SECTION_HEADER_SIZE;
  if (at + SECTION_HEADER_SIZE > m_buffer.size())
    return false;
  const uint8_t *p = m_buffer.data() + at;
  int order = h.dataEncoding();
  s.name = cm_get4(p, order);
  s.type = cm_get4(p + 4, order);
  s.flags = cm_get4(p + 8, order);
  s.addr = cm_get4(p + 12, order);
  s.offset = cm_get4(p + 16, order);
  s.size = cm_get4(p + 20, order);
  s.link = cm_get4(p + 24, order);
  s.info = cm_get4(p + 28, order);
  s.addralign = cm_get4(p + 32, order);
  s.entsize = cm_get4(p + 36, order);
  // A NOBITS section takes no room in the file, so whatever offset it states must not enter a
  // position calculation.
  if (s.type == SHT_NOBITS)
    s.offset = 0;
  return true;
}

// The language byte of the module's first "$iop" section, 0 without one.
int IOLoadObject::readIopLanguage() {
  // The return value tells whether the sections could be read, not the language: 1 with
  // m_iopLanguage 0 is a good module without one, while 0 makes checkFileType() treat the file as
  // unknown.
  m_iopLanguage = 0;
  for (uint32_t i = 1; i < m_ehElfHeader.e_shnum; ++i) {
    OBElfSectionHeader s;
    if (!readSectionHeader(i, s))
      return 0;
    if (s.type != SHT_IOP)
      continue;
    // An empty "$iop" (the ZM16 marker) carries no language.
    if (s.size == 0)
      return 1;
    uint64_t start = moduleBase() + s.offset;
    // 12 bytes are the least that contain the two-byte count at offset 10, which is read next.
    if (s.size < 12 || start + s.size > m_buffer.size())
      return 0;
    // The count n at offset 10 moves the language byte to 17 + 12 * n. With n = 2 it is byte 41,
    // so the section must have at least 42 bytes. The sum is formed in 64 bits.
    uint32_t n = cm_get2(m_buffer.data() + start + 10, m_ehElfHeader.dataEncoding());
    uint64_t at = 17 + 12ull * n;
    if (at >= s.size)
      return 0;
    uint8_t language = m_buffer[start + at];
    if (language > 6)
      return 0;
    m_iopLanguage = language;
    return 1;
  }
  return 1;
}

// ---- one object ----

int IOLoadObject::loadObject(CDInputFile &entry, int expectedKind) {
  // Loads one input as the kind the caller found earlier. The file is classified again, and a kind
  // that no longer matches ends in one of the messages at the bottom rather than in a load.
  m_bInputLibraryForLib = 0;
  io_file_type = static_cast<uint8_t>(expectedKind);
  m_nCurrentModuleOffset = m_nCurrentModuleOffsetReal = 0;
  int kind = checkFileType(entry.fileName.c_str());
  if (kind == IO_KIND_UNREADABLE)
    return 0;
  if (kind == expectedKind && (kind == IO_KIND_RELOCATABLE || kind == IO_KIND_ABSOLUTE)) {
    CMString full = IOFile::ioGetFullPath(io_full_name.c_str());
    io_full_path = full;
    // This comes before saveObjects(), so whatever it records lies in front of the marks and is
    // not taken back when the module fails.
    if (!ioAddReadFile()) {
      CMMessage::putMessage(1010, io_str_command.c_str(), entry.fileName.c_str());
      return 0;
    }
    // A module that fails halfway has already added pieces, symbols and names. The marks taken
    // here let restoreObjects() cut the model's lists back to where they stood.
    saveObjects();
    if (!loadModule()) {
      restoreObjects();
      return 0;
    }
    return 1;
  }
  if (kind == IO_KIND_CONTAINER && expectedKind == IO_KIND_CONTAINER) {
    io_full_path = IOFile::ioGetFullPath(io_full_name.c_str());
    if (!ioAddReadFile()) {
      CMMessage::putMessage(1010, io_str_command.c_str(), entry.fileName.c_str());
      return 0;
    }
    return loadContainer(entry.fileName.c_str());
  }
  if (kind == IO_KIND_LIBRARY)
    CMMessage::putMessage(2120, entry.fileName.c_str());
  else if (kind == IO_KIND_UNKNOWN || kind == IO_KIND_CONTAINER)
    CMMessage::putMessage(2200, entry.fileName.c_str());
  else {
    CMString form("form=");
    static const char *forms[] = {"absolute",    "relocate", "object", "library",
                                  "hexadecimal", "stype",    "binary", "abs_update"};
    // The form's number is the index into the table of names; without a frame, or with a number
    // outside 0 to 7, the message says "absolute".
    int f = frame() ? frame()->commands().form().getValue() : 0;
    form.append(f >= 0 && f < 8 ? forms[f] : "absolute");
    const char *kindName = kind == IO_KIND_RELOCATABLE || kind == IO_KIND_CONTAINER ? "Relocate"
                           : kind == IO_KIND_ABSOLUTE                               ? "Absolute"
                           : kind == IO_KIND_LIBRARY                                ? "Library"
                                                                                    : "Binary";
    CMMessage::putMessage(2210, form.c_str(), entry.fileName.c_str(), kindName);
  }
  return 0;
}

// Loads an earlier absolute output as a module of file type 1. With that type addSection() gives
// every section header a section of its own, and COMDAT handling is skipped. The state is reset
// first, so nothing from a previous input takes part.
int IOLoadObject::loadAbsoluteForUpdate(const char *fileName) {
  if (!fileName)
    CM_INTERNAL_ERROR(5055, "file name is null", "IOLoadObject::loadAbsoluteForUpdate()");
  setInitValue();
  m_bInputLibraryForLib = 0;
  io_file_type = 1;
  m_nCurrentModuleOffset = m_nCurrentModuleOffsetReal = 0;
  m_bReadStatus = 0;
  int kind = checkFileType(fileName);
  if (kind == IO_KIND_UNREADABLE)
    return 0;
  if (kind != IO_KIND_ABSOLUTE) {
    if (kind == IO_KIND_UNKNOWN) {
      CMMessage::putMessage(2200, fileName);
    } else {
      const char *kindName = kind == IO_KIND_LIBRARY ? "Library" : "Relocate";
      CMMessage::putMessage(2210, io_str_command.c_str(), fileName, kindName);
    }
    return 0;
  }
  io_full_path = IOFile::ioGetFullPath(io_full_name.c_str());
  if (!ioAddReadFile()) {
    CMMessage::putMessage(1010, io_str_command.c_str(), fileName);
    return 0;
  }
  // Only a file with a symbol table gives the new link the old addresses of its names.
  bool symbols = false;
  for (uint32_t i = 1; i < m_ehElfHeader.e_shnum && !symbols; ++i) {
    OBElfSectionHeader h;
    symbols = readSectionHeader(i, h) && h.type == 2;
  }
  if (!symbols) {
    CMMessage::putMessage(2200, fileName);
    return 0;
  }
  io_file_type = 1;
  saveObjects();
  if (!loadModule()) {
    restoreObjects();
    return 0;
  }
  return 1;
}

int IOLoadObject::loadModule() {
  OBElfHeader &link = obElfHeader();
  CMString display;
  displayName(display);
  char cpu[32];
  switch (link.compareElfHeader(&m_ehElfHeader, display.c_str(), 0)) {
  // A differing VT mode is only reported and the module is still loaded, whereas another CPU or
  // byte order ends the load below.
  case OB_ELF_MODE_DIFFERS: {
    char mine[32], merged[32];
    OBElfHeader::vtModeName(m_ehElfHeader.e_flags, mine, sizeof mine);
    OBElfHeader::vtModeName(link.mergedFlags(), merged, sizeof merged);
    CMMessage::putMessage(300, mine, display.c_str(), merged);
    break;
  }
  case OB_ELF_CPU_DIFFERS:
    OBElfHeader::cpuText(m_ehElfHeader, cpu, sizeof cpu);
    CMMessage::putMessage(3110, cpu, display.c_str());
    return 0;
  case OB_ELF_ENCODING_DIFFERS:
    CMMessage::putMessage(3111, m_ehElfHeader.dataEncoding() == 1 ? "Little" : "Big",
                          display.c_str());
    return 0;
  default:
    break;
  }
  if (!link.isSet()) {
    // The first module decides the family of the link.
    if (CMMainFrame *f = frame())
      f->mf_machine = m_ehElfHeader.e_machine;
    obResetAttributeList(m_ehElfHeader.e_machine);
    // The header is copied before the resets, and obElfHeader() is called anew after them, so the
    // code does not depend on the reference link still naming the current header.
    OBElf32Header first = m_ehElfHeader;
    obResetElfHeader(m_ehElfHeader.e_machine);
    if (!obElfHeader().setHeader(&first))
      return 0;
  } else if (!link.setHeader(&m_ehElfHeader)) {
    return 0;
  }
  // An accepted module has the byte order of the link, so from here on the link's value serves for
  // both. m_byteOrder is the copy that registerSpecialSection() and addSection() use.
  targetByteOrder = obElfHeader().header().dataEncoding();
  OBObject::outputMachine = obElfHeader().header().e_machine;
  OBObject::outputEncoding = obElfHeader().header().dataEncoding();
  m_byteOrder = targetByteOrder;
  if (m_ehElfHeader.e_shnum == 0)
    return fail2200();
  // One entry is made per section header, the unused index 0 included, so section numbers found in
  // symbols, groups and relocations can be checked against the size and then used as they are.
  m_sections.assign(m_ehElfHeader.e_shnum, SectionInfo());
  OBModel &m = model();
  // New pieces and relocations go to the tails of their lists, so the counts before the load mark
  // where this module's share begins; dropModuleDebugInformation() cuts there.
  m_debugPiecesBefore = m.debugPieces.getCount();
  m_debugRelocsBefore = m.debugRelocations.getCount();
  if (!obAttributeList().possibleEflags(m_originalEflags))
    return fail2200();
  if (!addModule())
    return 0;
  m_attributes = obAttributeList().registry(display.c_str(), m_originalEflags, m_iopLanguage);
  if (!m_attributes)
    return 0;
  if (!addStringTable())
    return 0;
  m_nDebugFlag = 1;
  // Debug sections are kept unless the last value given to the debug option is "0". Strip and
  // convert runs do not consult the option.
  if (!m_bIsStrip && !m_bIsConvert && frame()) {
    CDBuiltinCommand &debug = frame()->commands()[CD_DEBUG];
    if (debug.isSpecified())
      m_nDebugFlag = debug.lastValue() && std::strcmp(debug.lastValue(), "0") == 0 ? 0 : 1;
  }
  if (!addSectionTable())
    return 0;
  if (!m_bIsStrip && !m_bIsConvert && m_nDebugFlag &&
      m.debugPieces.getCount() > m_debugPiecesBefore) {
    // Debug information is read by kinds of sections: it needs an abbreviation table, and
    // a section of another name is a format the link does not know.
    bool abbrev = false, known = true;
    // The old count serves as the index of the first new piece: with 5 pieces before the load, the
    // walk starts at index 5 and runs to the tail.
    CMPosition p = m.debugPieces.CMListBase::findIndex(m_debugPiecesBefore);
    for (; p; p = p->next) {
      const OBSectionSub *piece = OBSectionSubList::at(p);
      abbrev = abbrev || piece->compareNoAster(".debug_abbrev") == 0;
      known = known && dw::sectionKind(piece->getName()) != dw::KIND_NONE;
    }
    // The module is still accepted; it loses its debug information with message 1311 and nothing
    // else.
    if (!abbrev || !known) {
      CMMessage::putMessage(1311, io_full_name.c_str());
      dropModuleDebugInformation();
    }
  }
  return 1;
}

// The module keeps its program sections; its debug pieces, debug relocations and the
// symbols of debug sections go.
void IOLoadObject::dropModuleDebugInformation() {
  OBModel &m = model();
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  CMPosition s = mod->md_firstSymbol;
  // The symbols let go of the debug pieces before these are removed, so no sy_piece is left
  // pointing at a removed one. Symbols named after debug or line sections are deleted; others of
  // the debug kind stay without a piece.
  for (uint32_t i = 0; s && i < mod->md_symbolCount; ++i, s = s->next) {
    OBSymbol *sym = OBSymbolList::at(s);
    const char *name = sym->getName();
    if (name && (startsWith(name, ".debug") || startsWith(name, ".line")))
      sym->sy_status |= OB_SYM_DELETE;
    if (sym->sy_sectionKind == 1)
      sym->sy_piece = nullptr;
  }
  // The relocation tables are looked up by piece position, so they must go while the pieces are
  // still in their list.
  if (OBRelocationListEx *tables = m.debugRelocations.reloadable())
    for (CMPosition p = m.debugPieces.CMListBase::findIndex(m_debugPiecesBefore); p; p = p->next)
      tables->removePiece(p);
  m.debugRelocations.truncate(m_debugRelocsBefore);
  uint32_t pieces = m.debugPieces.getCount() - m_debugPiecesBefore;
  // The range runs to the tail, and the section list is handed over because the pieces are also
  // linked into their debug sections.
  if (pieces)
    m.debugPieces.removeRange(m.debugPieces.CMListBase::findIndex(m_debugPiecesBefore), pieces,
                              &m.debugSections);
  mod->md_debugPiece = nullptr;
  // A PROGBITS ".line" is loaded as a program piece, since only names starting with ".debug" are
  // debug sections here. It is therefore searched for among the program pieces and taken out of
  // its section.
  for (CMPosition p = m.pieces.getHeadPosition(); p; p = p->next) {
    OBSectionSub *piece = OBSectionSubList::at(p);
    if (piece->ss_module == m_posCurrentModule && piece->compareNoAster(".line") == 0)
      m.sections.detachSectionSub(piece);
  }
}

int IOLoadObject::addModule() {
  OBModel &m = model();
  auto *mod = new OBModule(io_full_name.c_str());
  mod->md_moduleNumber = m_nModuleNumber;
  mod->setFileName(io_full_path.length() ? io_full_path.c_str() : io_full_name.c_str());
  // File type 1 is an absolute file and 2 a library member; anything else, such as the 3 of
  // loadBinary(), starts as an ordinary module.
  mod->md_fileType = io_file_type == 1 ? FT_ABS : io_file_type == 2 ? FT_LIB : FT_VOD;
  mod->md_moduleType = io_file_type == 1 ? MOD_ABS : MOD_VOD;
  mod->md_manglingKind = m_iopLanguage;
  if (m_bInputLibraryForLib)
    mod->setLibraryName(m_strLibraryName);
  // The module goes into the list before its contents are read, because pieces and symbols refer
  // to it by this position. On failure restoreObjects() deletes it from the tail.
  m_posCurrentModule = m.modules.addTail(mod);
  // Null means that the module has no program piece yet; addSection() sets it to the first one it
  // makes.
  m_posTopSectSub = nullptr;
  return 1;
}

// The module's section names become one block of the link's section-name table.
int IOLoadObject::addStringTable() {
  OBElfSectionHeader s;
  uint32_t index = m_ehElfHeader.e_shstrndx;
  if (!readSectionHeader(index, s) || s.size == 0 ||
      moduleBase() + s.offset + uint64_t(s.size) > m_buffer.size())
    return fail2200();
  const uint8_t *bytes = m_buffer.data() + moduleBase() + s.offset;
  if (bytes[s.size - 1] != 0)
    return fail2200(); // the last name would run past the table
  OBString &names = model().sectionNames;
  // The base must be taken before the block is added. A name at offset 27 of the module's table is
  // afterwards found at base + 27, for example 327 when the table held 300 bytes before.
  m_nSectionNameBase = names.getSize();
  if (names.addStringBlock(s.size, bytes) == 0) {
    CMMessage::putMessage(3320);
    return 0;
  }
  // The size is kept so that analyzeSectionType() can refuse a section whose name offset lies
  // outside the block.
  m_shstrtabSize = s.size;
  return 1;
}

const char *IOLoadObject::sectionName(uint32_t index) const {
  // nameOffset must have been set by analyzeSectionType(), which checks it against the module's
  // table; for an entry not yet visited it is not the section's name.
  return model().sectionNames.getStringPtr(m_nSectionNameBase + m_sections[index].nameOffset);
}

int IOLoadObject::addSectionTable() {
  // The passes depend on their order. Symbols need the pieces they point at, relocations and group
  // signatures need the symbols, and dropping a group needs the relocations already loaded to tell
  // which of its symbols the rest of the module uses.
  m_nPrgSctNum = 0;
  m_iopLoadPending = false;
  m_groups.clear();
  m_memberOf.clear();
  m_moduleSignatures.clear();
  // -1 stands for a table not yet seen; addSymbols() refuses a module that still has it.
  m_symtabIndex = m_strtabIndex = -1;
  if (!analyzeSectionType() || !addSymbols())
    return 0;
  int result = addSpecialSections();
  if (!result)
    return 0;
  if (io_file_type != 1) {
    if (!excludeComdatSection())
      return 0;
    in_IOP_DEL_Control(OBModuleList::at(m_posCurrentModule));
    // The module's signatures join those of the link only after its own groups are dealt with.
    // Inserted earlier, they would make excludeComdatSection() drop the groups of the very module
    // that brought them first.
    for (const std::string &s : m_moduleSignatures)
      m_comdatSignatures.insert(s);
  }
  setIopAtLoad();
  if (frame() && frame()->commands()[91].isSpecified()) {
    createSectionSymbolNotExist(false);
    createSectionSymbolNotExist(true);
  }
  return result;
}

// First walk over the headers: each section is checked and sorted, and program and debug sections
// become pieces at once. Symbol tables and groups are only noted, while relocations wait for the
// second pass, because they may come before the section they patch.
int IOLoadObject::analyzeSectionType() {
  uint16_t machine = m_ehElfHeader.e_machine;
  bool versionSeen = false;
  for (uint32_t i = 1; i < m_sections.size(); ++i) {
    checkInterrupt();
    OBElfSectionHeader s;
    // Name and extent of every section are checked here, in 64 bits, so that later passes may form
    // pointers into the buffer from offset and size. NOBITS sections are exempt, since their size
    // says nothing about the file.
    if (!readSectionHeader(i, s) || s.name >= m_shstrtabSize ||
        (s.type != SHT_NOBITS && moduleBase() + s.offset + uint64_t(s.size) > m_buffer.size()))
      return fail2200();
    SectionInfo &info = m_sections[i];
    info.nameOffset = s.name;
    info.flags = s.flags;
    // State 10 means that the section has no piece, 0 a program piece and 1 a debug piece.
    // addRelocationList() skips relocations whose target is still at 10.
    info.state = 10;
    const char *name = sectionName(i);
    info.kind = getSectionType(s.type, name, machine);
    // Only the first section named ".version" is tested: it must be PROGBITS with no flags and
    // alignment 1, otherwise the module counts as damaged.
    if (!versionSeen && std::strcmp(name, ".version") == 0) {
      versionSeen = true;
      if (s.type != SHT_PROGBITS || s.flags != 0 || s.addralign != 1)
        return fail2200();
    }
    if (info.kind == IO_SECT_IGNORED && !isForeignName(name, machine) &&
        isUnsupported(s.type, name))
      CMMessage::putMessage(1310, name, io_full_name.c_str());
    switch (info.kind) {
    case IO_SECT_PROGRAM:
    case IO_SECT_NOBITS:
      if (!addSection(i, s, info.kind))
        return 0;
      info.state = 0;
      break;
    case IO_SECT_DEBUG:
      // With the debug flag off the section stays at state 10, and its relocations are skipped
      // with it.
      if (m_bIsStrip || m_bIsConvert || m_nDebugFlag == 1) {
        if (!addSection(i, s, info.kind))
          return 0;
        info.state = 1;
      }
      break;
    case IO_SECT_SYMTAB:
      // The first symbol table counts and later ones are passed over. Its link field names the
      // string table, an index that addSymbols() still has to check.
      if (m_symtabIndex < 0) {
        m_symtabIndex = static_cast<int32_t>(i);
        m_strtabIndex = static_cast<int32_t>(s.link);
      }
      break;
    case IO_SECT_GROUP:
      // Groups are recorded in this pass because a member may come before or after its group;
      // m_memberOf has to be complete before the second pass asks for it.
      if (!registerSpecialSection(i, s))
        return 0;
      break;
    default:
      break;
    }
  }
  return 1;
}

int IOLoadObject::registerSpecialSection(uint32_t index, const OBElfSectionHeader &s) {
  const uint8_t *data = m_buffer.data() + moduleBase() + s.offset;
  int order = m_byteOrder;
  // A group section is a list of words: flags, where bit 0 marks a COMDAT group, then the section
  // numbers of the members. An odd size or a missing bit is reported, yet the group is still
  // recorded.
  if (s.size < 4 || s.size % 4 != 0 || (cm_get4(data, order) & 1) == 0)
    CMMessage::putMessage(1310, sectionName(index), io_full_name.c_str());
  Group g;
  g.link = s.link;
  g.info = s.info;
  // The word at index 0 is the flags, so members start at 1; a section of 16 bytes lists three of
  // them. A member number outside the module refuses the whole module.
  for (uint32_t w = 1; s.size >= 8 && w < s.size / 4; ++w) {
    uint32_t member = cm_get4(data + 4 * w, order);
    if (member >= m_sections.size())
      return fail2200();
    g.members.push_back(member);
    m_memberOf[member] = index;
  }
  m_groups[index] = std::move(g);
  return 1;
}

// Makes the piece of one section header, links it into the section of its name and gives it its
// contents. Debug sections go to lists of their own, and otherwise both kinds take the same path.
int IOLoadObject::addSection(uint32_t index, const OBElfSectionHeader &s, uint8_t kind) {
  OBModel &m = model();
  uint16_t machine = m_ehElfHeader.e_machine;
  bool debug = kind == IO_SECT_DEBUG;
  OBSectionSubList &pieces = debug ? m.debugPieces : m.pieces;
  OBSectionList &sections = debug ? m.debugSections : m.sections;
  OBLoaderSectionParam record;
  record.name = m_nSectionNameBase + s.name;
  record.type = s.type;
  record.flags = s.flags;
  record.address = s.addr;
  record.size = s.size;
  record.alignment = s.addralign;
  // In an absolute file every section counts as absolute; elsewhere the top flag bit decides.
  record.absolute = (s.flags & 0x80000000u) || io_file_type == 1;
  record.kind = debug ? 1 : 0;
  // A ZM16 PROGBITS section that is writable and allocated loses its write bit: flags 3 become 2,
  // so it has the flags of a read-only one.
  if (machine == EM_ZM16 && s.type == SHT_PROGBITS && (s.flags & 7) == 3)
    record.flags &= ~1u;
  const char *name = sectionName(index);
  // Instructions at fixed addresses in a big-endian VT object must fill whole 4-byte words, so a
  // size such as 10 is refused with 3120.
  if (machine == EM_VT && m_byteOrder == 2 && m_ehElfHeader.e_type == 1 && record.absolute &&
      s.type == SHT_PROGBITS && (s.flags & 7) == 6 && s.size % 4 != 0) {
    CMMessage::putMessage(3120, name, io_full_name.c_str());
    return 0;
  }
  // ELF gives alignment 0 and 1 the same meaning; for families other than VT it is stored as 1,
  // while VT keeps the 0.
  if (machine != EM_VT && record.alignment == 0)
    record.alignment = 1;
  CMPosition pos = pieces.create(&record);
  if (!pos)
    CM_INTERNAL_ERROR(5037, "cannot make a piece", "IOLoadObject::addSectionSubList()");
  OBSectionSub *piece = OBSectionSubList::at(pos);
  piece->sb_name = record.name;
  // An absolute section of size 0 does not count as empty, so it still takes part in the flags and
  // alignment of its section.
  piece->ss_empty = s.size == 0 && !record.absolute;
  piece->ss_module = m_posCurrentModule;
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  if (debug && !mod->md_debugPiece)
    mod->md_debugPiece = piece;
  // The first program piece of the module is where addIOPSection() and setIopAtLoad() start their
  // walks.
  if (!debug && !m_posTopSectSub)
    m_posTopSectSub = pos;
  m_sections[index].piece = pos;

  // Sections of an absolute file are not looked up by name: two of equal name remain two sections.
  // Pieces from other files join the existing section of their name.
  CMPosition sp = io_file_type == 1 ? nullptr : sections.findListNoAster(name);
  OBSection *section;
  if (!sp) {
    OBSectionParam param = record;
    // The new section starts at size 0, because addSize() below adds the piece; with the size
    // copied, its first piece would count twice.
    param.size = 0;
    sp = sections.create(&param, nullptr);
    if (!sp)
      CM_INTERNAL_ERROR(5039, "cannot make a section", "IOLoadObject::addSectionSubList()");
    section = OBSectionList::at(sp);
    section->sb_name = record.name;
    section->sc_objectSize = 0;
  } else {
    section = OBSectionList::at(sp);
  }
  // The state from before this piece must be read first, since the next statement overwrites it.
  // It decides below whether the piece sets the section's flags and alignment or is merged into
  // them.
  bool onlyEmpty = section->sc_emptyState == 255 || section->sc_emptyState == 1;
  section->sc_emptyState = OBSection::nextEmptyState(section->sc_emptyState, piece->ss_empty != 0);
  // Pieces stay in module-number order inside their section.
  CMPosition before = nullptr;
  // Only a module number below that of the last piece needs the walk. With pieces of modules 1, 2
  // and 5, one of module 3 goes in before that of 5, and another of module 5 goes to the end.
  if (OBSectionSub *last = static_cast<OBSectionSub *>(
          section->isEmpty() ? nullptr : section->getAt(section->getTailPosition()))) {
    OBModule *lastModule = OBModuleList::at(last->ss_module);
    if (lastModule && m_nModuleNumber < lastModule->md_moduleNumber)
      for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
        OBModule *pm = OBModuleList::at(static_cast<OBSectionSub *>(p->data)->ss_module);
        if (pm && pm->md_moduleNumber > m_nModuleNumber) {
          before = p;
          break;
        }
      }
  }
  if (before)
    section->insertBefore(before, piece);
  else
    section->addTail(piece);
  piece->ss_section = section;
  // The first piece that is not empty replaces the flags and alignment left by empty ones. Later
  // ones are merged: alignments 4 and 16 give 16, and flags 2 and 6 give 6 with message 1323, put
  // once per section. An empty piece changes nothing in a section that already has contents.
  if (section->getCount() > 1 || onlyEmpty) {
    if (onlyEmpty && !piece->ss_empty) {
      section->sb_alignment = piece->sb_alignment;
      section->sb_flags = piece->sb_flags;
    } else if (!piece->ss_empty || onlyEmpty) {
      if (!piece->ss_empty && piece->sb_flags != section->sb_flags &&
          !section->sc_attributeMessage) {
        CMMessage::putMessage(1323, name);
        section->sc_attributeMessage = 1;
      }
      if (piece->sb_alignment > section->sb_alignment)
        section->sb_alignment = piece->sb_alignment;
      section->sb_flags |= piece->sb_flags;
    }
  }
  if (!section->addSize(piece->sb_size)) {
    CMMessage::putMessage(3103, name);
    return 0;
  }
  // sc_objectSize counts the bytes that really come from files, so a section turns into PROGBITS
  // with its first such byte and stays NOBITS while its pieces only reserve room.
  if (piece->sb_type == SHT_PROGBITS)
    section->sc_objectSize += piece->sb_size;
  // Comparing with the first piece is enough: as soon as both kinds are present, one of the pieces
  // differs from the first.
  if (machine == EM_VT && section->firstPiece() != piece &&
      section->firstPiece()->isInstructions() != piece->isInstructions())
    section->sc_vtMixedCode = 1;
  section->sb_type = section->sc_objectSize ? SHT_PROGBITS : SHT_NOBITS;
  if (!debug)
    ++m_nPrgSctNum;
  // Contents: a copy of the bytes, or with "memory=low" a record of where they are, read
  // at the first use.
  if (kind != IO_SECT_NOBITS && s.size > 0) {
    // The librarian form keeps contents in memory whatever the memory setting, as checkFileType()
    // reads the complete file for it.
    bool library = frame() && frame()->commands().form().getValue() == 3;
    // Only a module that is a file of its own can be read again from it.
    bool low = frame() && frame()->commands().memory().getValue() == 1 && !library &&
               s.size >= 13 && m_bufferIsFile;
    // Contents in a hole of a sparse file stay there: they are read or written in pieces
    // when used.
    if (!library && ioHasHole(moduleBase() + s.offset, s.size))
      low = true;
    // VT instructions stay little-endian in an image of any byte order: in a big-endian
    // link their bytes form a little-endian range of mixed contents.
    uint8_t order = OB_ENDIAN_ELF_HEADER;
    int form = frame() ? frame()->commands().form().getValue() : 0;
    if (machine == EM_VT && io_file_type != 1 && piece->isInstructions() &&
        (form == 0 || form == 4 || form == 5 || form == 6 || form == 7))
      order = obElfHeader().header().dataEncoding() == 2 ? OB_ENDIAN_MIX : OB_ENDIAN_LITTLE;
    // The record takes an offset counted in the file, while the copy takes a pointer into the
    // buffer; only the copy remains independent of the file afterwards.
    if (low)
      piece->ss_contents.reset(
          new OBObjectEx(m_posCurrentModule,
                         s.offset + m_nCurrentModuleOffset + m_nCurrentModuleOffsetReal, s.size));
    else
      piece->ss_contents.reset(new OBObject(s.size, m_buffer.data() + moduleBase() + s.offset, 0));
    piece->ss_contents->setKind(order);
    if (order == OB_ENDIAN_MIX && !low)
      piece->ss_contents->setEndianList(0, s.size, OB_ENDIAN_LITTLE);
  }
  return 1;
}

// ---- symbols ----

void IOLoadObject::checkSymbolTable(const OBElfSectionHeader &symtab,
                                    const OBElfSectionHeader &strtab) {
  // Edits the entries in the buffer before createSymbolList() reads them, so the changes reach the
  // symbols. In a 16-byte entry the name is at offset 0, the size at 8 and the info byte, binding
  // over type, at 12.
  uint32_t count = symtab.size / symtab.entsize;
  uint8_t *base = m_buffer.data() + moduleBase() + symtab.offset;
  const char *strings =
      reinterpret_cast<const char *>(m_buffer.data() + moduleBase() + strtab.offset);
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  for (uint32_t i = 1; i < count; ++i) {
    checkInterrupt();
    uint8_t *e = base + uint64_t(i) * symtab.entsize;
    uint8_t info = e[12];
    if ((info & 0xF) == STT_ENTRY_POINT) {
      uint32_t nameOffset = cm_get4(e);
      const char *name = nameOffset < strtab.size ? strings + nameOffset : "";
      // The first entry point of the link is remembered across modules with its file. It keeps its
      // type, and it is named in a message only when a second one turns up.
      if (!m_bEntryPointExist) {
        m_bEntryPointExist = 1;
        m_strMultentrSym = name;
        m_strMultentrFile = io_full_name;
      } else {
        // The remembered entry point is reported once, at the first conflict; each further one is
        // reported as it is found.
        if (!m_bMultentrOutput) {
          m_bMultentrOutput = 1;
          CMMessage::putMessage(
              1321, decodeSymbolName(m_strMultentrSym.c_str(), mod->md_manglingKind).c_str(),
              m_strMultentrFile.c_str());
        }
        CMMessage::putMessage(1321, decodeSymbolName(name, mod->md_manglingKind).c_str(),
                              io_full_name.c_str());
        // A further entry point becomes a function when its size is not 0 and a symbol without
        // type otherwise; its binding in the upper four bits is kept.
        uint8_t type = cm_get4(e + 8) != 0 ? STT_FUNC : STT_NOTYPE;
        e[12] = static_cast<uint8_t>((info & 0xF0) | type);
      }
    }
    // Weak definitions and references of a library member become global, so 0x22 turns into 0x12.
    // The type is taken from e[12] and not from info, because the step above may just have changed
    // it.
    if (m_bInputLibraryForLib && (info >> 4) == STB_WEAK)
      e[12] = static_cast<uint8_t>((STB_GLOBAL << 4) | (e[12] & 0xF));
  }
}

int IOLoadObject::addSymbols() {
  OBModel &m = model();
  OBSymbolList &symbols = m.symbols;
  OBElfSectionHeader symtab, strtab;
  // A module without a symbol table is refused, even when it has no relocations.
  if (m_symtabIndex < 0 || !readSectionHeader(static_cast<uint32_t>(m_symtabIndex), symtab)) {
    fail2200();
    return 0;
  }
  // Both tables must lie in the file, the entries be 16 bytes and the names end inside.
  if (symtab.entsize != 16 || symtab.size % 16 != 0 || symtab.size == 0 ||
      !readSectionHeader(static_cast<uint32_t>(m_strtabIndex), strtab) ||
      strtab.type != SHT_STRTAB || strtab.size == 0 ||
      moduleBase() + symtab.offset + uint64_t(symtab.size) > m_buffer.size() ||
      moduleBase() + strtab.offset + uint64_t(strtab.size) > m_buffer.size() ||
      m_buffer[moduleBase() + strtab.offset + strtab.size - 1] != 0)
    return fail2200();
  // Section indexes of symbols must name a section of the module, or be the absolute or
  // the common index: any other reserved index (0xFF00 up) would leave a symbol without
  // a piece. Bindings are local, global or weak.
  uint32_t count = symtab.size / 16;
  // All entries are checked before the first symbol is made, including the null entry at index 0.
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *e = m_buffer.data() + moduleBase() + symtab.offset + 16ull * i;
    uint32_t shndx = cm_get2(e + 14);
    bool reserved = shndx >= 0xFF00;
    if ((!reserved && shndx >= m_sections.size()) ||
        (reserved && shndx != SHN_ABS && shndx != SHN_COMMON) || (e[12] >> 4) > STB_WEAK)
      return fail2200();
  }
  checkSymbolTable(symtab, strtab);
  // This table runs parallel to the section headers, so that a symbol's section index leads
  // directly to the piece made for it.
  std::vector<OBModuleSectionInfo> infos(m_sections.size());
  for (size_t i = 0; i < m_sections.size(); ++i) {
    infos[i].piece = m_sections[i].piece;
    infos[i].sectionClass = m_sections[i].state == 10 ? 10 : m_sections[i].state;
    infos[i].shName = m_sections[i].nameOffset;
  }
  // Symbols are appended to one list for the whole link. The old tail marks the border: the
  // module's first symbol is the one after it, or the head when the list was empty.
  CMPosition before = symbols.list().getTailPosition();
  uint32_t countBefore = symbols.getCount();
  if (!symbols.createSymbolList(m_buffer.data(), static_cast<uint32_t>(m_buffer.size()),
                                m_nCurrentModuleOffset, symtab, strtab, m_posCurrentModule, infos,
                                0))
    return 0;
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  mod->md_firstSymbol = before ? before->next : symbols.list().getHeadPosition();
  mod->md_symbolCount = symbols.getCount() - countBefore;
  // The list positions are collected in table order, so that an ELF symbol index, such as a
  // group's info field, can be turned into its symbol by getSymbolAt().
  std::vector<CMPosition> positions;
  positions.reserve(mod->md_symbolCount);
  CMPosition p = mod->md_firstSymbol;
  for (uint32_t i = 0; p && i < mod->md_symbolCount; ++i, p = p->next)
    positions.push_back(p);
  mod->setSymbolIndexTable(static_cast<uint32_t>(positions.size()), positions.data());
  return 1;
}

// ---- second pass ----

const char *IOLoadObject::groupSignature(const Group &g) const {
  // The group's info field is the index of the symbol whose name is the signature. The index
  // refers to the symbol table the group links to, so callers compare g.link with m_symtabIndex
  // before or instead of calling this; null means there is no such symbol.
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  CMPosition p = mod->getSymbolAt(g.info);
  return p ? OBSymbolList::at(p)->getName() : nullptr;
}

int IOLoadObject::addSpecialSections() {
  for (uint32_t i = 1; i < m_sections.size(); ++i) {
    checkInterrupt();
    OBElfSectionHeader s;
    readSectionHeader(i, s);
    SectionInfo &info = m_sections[i];
    // A section flagged as a group member needs a group that lists it and a signature. When either
    // is missing, message 2200 is put and the section is skipped, but the walk goes on.
    if (info.flags & SHF_GROUP) {
      auto member = m_memberOf.find(i);
      if (member == m_memberOf.end()) {
        CMMessage::putMessage(2200, io_full_name.c_str());
        continue;
      }
      const Group &g = m_groups[member->second];
      const char *signature = g.link == uint32_t(m_symtabIndex) ? groupSignature(g) : nullptr;
      if (!signature) {
        CMMessage::putMessage(2200, io_full_name.c_str());
        continue;
      }
      // The group came with an earlier module, so its relocations and other special sections are
      // not loaded for this one.
      if (m_comdatSignatures.count(signature))
        continue;
      bool listed = false;
      // Several members of one group lead to the same signature, which is noted once per module.
      for (const std::string &known : m_moduleSignatures)
        listed |= known == signature;
      if (!listed)
        m_moduleSignatures.push_back(signature);
    }
    switch (info.kind) {
    case IO_SECT_RELA:
    case IO_SECT_REL:
      if (!addRelocationList(i, s, info.kind))
        return 0;
      break;
    case IO_SECT_STRTAB:
      // The string tables of the symbols and of the section names are in use already; a further
      // one is reported and ignored.
      if (int32_t(i) != m_strtabIndex && i != m_ehElfHeader.e_shstrndx)
        CMMessage::putMessage(1310, sectionName(i), io_full_name.c_str());
      break;
    case IO_SECT_IOP:
      if (!addIOPSection(s))
        return 0;
      break;
    case IO_SECT_NOTE:
      // This reader returns 0 for success and a negative value for damage, unlike its neighbours,
      // hence the different test.
      if (addNoteCorvaneSection(s) < 0)
        return 0;
      break;
    case IO_SECT_VERSION:
      if (!addVersionSection(s))
        return 0;
      break;
    default:
      break;
    }
  }
  return 1;
}

int IOLoadObject::addRelocationList(uint32_t index, const OBElfSectionHeader &s, uint8_t kind) {
  if (s.size == 0)
    return 1;
  // The entry size is a divisor in the next step, so 0 has to be refused first.
  if (s.entsize == 0)
    return fail2200();
  uint32_t count = s.size / s.entsize;
  if (count == 0)
    return 1;
  OBModel &m = model();
  // Relocations are sorted by the name of their own section, as in ".rela.debug_info"; a mismatch
  // with the state of the target section is caught below.
  bool debug = std::strstr(sectionName(index), ".debug") != nullptr;
  if (debug && m_nDebugFlag == 0)
    return 1;
  if (s.info == 0 || s.info >= m_sections.size())
    return fail2200();
  // Relocations of sections the link dropped (foreign names, debug sections not kept).
  if (m_sections[s.info].state == 10)
    return 1;
  // Those of a debug section are debug relocations by their name too: the object
  // relocations would outlive the debug pieces they patch.
  if (m_sections[s.info].state == 1 && !debug)
    return fail2200();
  CMPosition piecePos = m_sections[s.info].piece;
  if (!piecePos)
    CM_INTERNAL_ERROR(5048, "no piece for the relocated section",
                      "IOLoadObject::addRelocationList()");
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  // The target has no bytes in the file, so there is nothing to patch and the table is left out.
  if (piece->sb_type == SHT_NOBITS)
    return 1;
  OBRelocationList &list = debug ? m.debugRelocations : m.relocations;
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  // A module that is no file of its own (a library member, a rebuilt image) keeps a copy
  // of its tables.
  int result =
      list.reloadable()
          ? list.reloadable()->makeRelocationTable(
                m_posCurrentModule, piecePos, piece->sb_size, s.entsize, count, kind,
                m_buffer.data(), m_buffer.size(), moduleBase() + s.offset, mod->md_symbolCount,
                m_bufferIsFile ? int64_t(s.offset + m_nCurrentModuleOffset +
                                         m_nCurrentModuleOffsetReal)
                               : -1)
          : list.makeRelocationTable(m_posCurrentModule, piecePos, piece->sb_size, s.entsize,
                                     count, kind, m_buffer.data(), m_buffer.size(),
                                     moduleBase() + s.offset, mod->md_symbolCount);
  // The result is 0 or the number of the message to put. 2200 goes through fail2200(), so that a
  // library member is reported as part of its library.
  switch (result) {
  case 0:
    return 1;
  case 2200:
    return fail2200();
  default: // 3112, 3320
    CMMessage::putMessage(result, result == 3112 ? io_full_name.c_str() : nullptr);
    return 0;
  }
}

// The contents of ".version" are kept for the output forms that write them.
int IOLoadObject::addVersionSection(const OBElfSectionHeader &s) {
  int form = frame() ? frame()->commands().form().getValue() : 0;
  // Of the output forms only 0, 1, 3 and 7 (absolute, relocate, library and abs_update) take the
  // contents; for the others the section is accepted and left unread, unless the librarian asks
  // for it.
  if (form != 0 && form != 1 && form != 3 && form != 7 && !m_bForLibrarian)
    return 1;
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  const uint8_t *bytes = m_buffer.data() + moduleBase() + s.offset;
  // setSectionData() returns 0 for success, which the comparison turns into this file's 1.
  return ioVersionSections().setSectionData(bytes, s.size, &mod->md_versionNode) == 0;
}

int IOLoadObject::addNoteCorvaneSection(const OBElfSectionHeader &s) {
  if (!m_attributes)
    return 0;
  // Each note takes 20 bytes: three words for name size, description size and type, then 4 bytes
  // of name and 4 of description. A section of 40 bytes holds two, at offsets 0 and 20.
  if (s.size % 20 != 0) {
    fail2200();
    return -1;
  }
  const uint8_t *p = m_buffer.data() + moduleBase() + s.offset;
  for (uint32_t at = 0; at + 20 <= s.size; at += 20) {
    checkInterrupt();
    // Name and description must both be 4 bytes long; any other size would shift the fields read
    // below.
    if (cm_get4(p + at) != 4 || cm_get4(p + at + 4) != 4) {
      fail2200();
      return -1;
    }
    // The word at offset 8 is the type of the note and the one at 16 its description.
    m_attributes->setNoteCorvaneDesc(cm_get4(p + at + 8), cm_get4(p + at + 16),
                                     m_attributes->ai_fileName.c_str());
  }
  return 0;
}

// The optimiser's blocks are checked here; their contents go to the optimiser of a later
// version. An empty "$iop" of a ZM16 module marks its program pieces.
int IOLoadObject::addIOPSection(const OBElfSectionHeader &s) {
  if (!m_posCurrentModule)
    CM_INTERNAL_ERROR(5042, "no module", "IOLoadObject::addIOPSection()");
  OBModel &m = model();
  OBModule *module = OBModuleList::at(m_posCurrentModule);
  // The bytes are copied into the module because m_buffer is reused for the next input, while the
  // units stay with the module.
  module->md_iopImage.assign(m_buffer.data() + moduleBase() + s.offset,
                             m_buffer.data() + moduleBase() + s.offset + s.size);
  module->md_hasIop = true;
  module->md_iopByteOrder = m_ehElfHeader.dataEncoding() == 2 ? 2 : 1;
  // The marker has no units to split, so this branch ends here and m_iopLoadPending stays false.
  // The walk covers the module's pieces from its first program piece on.
  if (m_ehElfHeader.e_machine == EM_ZM16 && s.size == 0) {
    for (CMPosition p = m_posTopSectSub; p; p = p->next) {
      auto *piece = dynamic_cast<OBSectionSubZM16 *>(OBSectionSubList::at(p));
      if (!piece || piece->ss_module != m_posCurrentModule)
        continue;
      piece->sz_attributeKind = 6;
      piece->sz_related1 = 1;
      piece->sz_related2 = 2;
      piece->sz_related3 = 2;
      piece->sz_borderCode = 0;
    }
    return 1;
  }
  (void)m;
  const uint8_t *base = m_buffer.data() + moduleBase() + s.offset;
  // Unit names come from the symbol string table, section names from the section-name table.
  OTNameTables names;
  OBElfSectionHeader table;
  // A string table that is absent or reaches past the buffer is not handed over, and this alone
  // does not refuse the module.
  if (m_strtabIndex >= 0 && readSectionHeader(static_cast<uint32_t>(m_strtabIndex), table) &&
      moduleBase() + table.offset + uint64_t(table.size) <= m_buffer.size()) {
    names.strtab = m_buffer.data() + moduleBase() + table.offset;
    names.strtabSize = table.size;
  }
  if (readSectionHeader(m_ehElfHeader.e_shstrndx, table) &&
      moduleBase() + table.offset + uint64_t(table.size) <= m_buffer.size()) {
    names.shstrtab = m_buffer.data() + moduleBase() + table.offset;
    names.shstrtabSize = table.size;
  }
  module->md_iopUnits.clear();
  // The units view the module's copy of the section.
  if (!in_splitUnits(module->md_iopImage.data(), s.size, m_ehElfHeader.dataEncoding(), names,
                     module->md_iopUnits))
    return fail2200();
  // The map a unit was compiled with, for the binary map check.
  CMString display;
  displayName(display);
  obCollectMapUnits(base, s.size, m_ehElfHeader.dataEncoding(), display.c_str());
  // The last step waits in setIopAtLoad() until the COMDAT groups have been sorted out.
  m_iopLoadPending = true;
  return 1;
}

// The load-time blocks of the module's last unit, once the information of the groups the
// module dropped is gone; its language becomes the link's.
void IOLoadObject::setIopAtLoad() {
  if (!m_iopLoadPending)
    return;
  // The flag is cleared before the work, so one "$iop" is applied once.
  m_iopLoadPending = false;
  OBModule *module = OBModuleList::at(m_posCurrentModule);
  CMString display;
  displayName(display);
  if (module && !module->md_iopUnits.empty()) {
    bool library = frame() && frame()->commands().form().getValue() == 3;
    OTLoadContext context;
    context.dspMemoryArea = frame() && frame()->commands()[94].isSpecified();
    CMPosition current = m_posCurrentModule;
    // Finds the module's first piece in a section of the given name, or null. The walk starts at
    // m_posTopSectSub, which excludeComdatSection() moves on when it drops the piece there, and it
    // passes over pieces no longer linked to a section.
    context.pieceOf = [this, current](const std::string &section) -> OBSectionSub * {
      for (CMPosition p = m_posTopSectSub; p; p = p->next) {
        OBSectionSub *piece = OBSectionSubList::at(p);
        if (piece && piece->ss_module == current && piece->getSection() &&
            piece->getSection()->getName() && section == piece->getSection()->getName())
          return piece;
      }
      return nullptr;
    };
    int language =
        in_setIopAtLoadObject(module->md_iopUnits.back(), display.c_str(), library, context);
    // A result of 0 or below leaves the link's language as it was.
    if (language > 0 && frame())
      frame()->setLanguage(language);
  }
}

// ---- COMDAT groups ----

// The symbols of a dropped group member: those that other sections of the module refer to
// become undefined and bind to the kept copy; the others are deleted, and so are undefined
// symbols that only the group's members refer to.
void IOLoadObject::retireGroupSymbols(CMPosition piece, const Group &group, uint32_t) {
  OBModel &m = model();
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  std::set<uint32_t> inside;
  std::set<CMPosition> outside; // the module's symbols, as its relocations name them
  // Collects each symbol that a loaded relocation of this module uses while patching a piece other
  // than the dropped one.
  m.relocations.forEachRelocation([&](OBRelocation &rel) {
    if (rel.module == m_posCurrentModule && rel.piece != piece)
      for (uint32_t i = 0, n = rel.chainLength(); i < n; ++i)
        outside.insert(rel.items[i].symbol);
    return 1;
  });
  // Relocations of the group's members are not loaded; read their symbol indexes here.
  for (uint32_t i = 1; i < m_sections.size(); ++i) {
    const SectionInfo &info = m_sections[i];
    if (info.kind != IO_SECT_RELA && info.kind != IO_SECT_REL)
      continue;
    OBElfSectionHeader s;
    readSectionHeader(i, s);
    // A relocation section counts as the group's when its target is the dropped piece or any
    // listed member, also one whose piece is already gone.
    bool member = s.info < m_sections.size() && m_sections[s.info].piece == piece;
    for (uint32_t g : group.members)
      member |= g == s.info;
    if (!member || s.entsize < 8)
      continue;
    const uint8_t *p = m_buffer.data() + moduleBase() + s.offset;
    // The info word is at offset 4 of an entry and has the symbol index above its low 8 bits:
    // 0x00001205 names symbol 0x12, that is 18.
    for (uint32_t k = 0; k < s.size / s.entsize; ++k)
      inside.insert(cm_get4(p + uint64_t(k) * s.entsize + 4) >> 8);
  }
  CMPosition sp = mod->md_firstSymbol;
  for (uint32_t i = 0; sp && i < mod->md_symbolCount; ++i, sp = sp->next) {
    OBSymbol *sym = OBSymbolList::at(sp);
    // A symbol deleted earlier needs no further change, but it must not go on pointing at a piece
    // that is about to be freed.
    if (sym->isDeleted()) {
      if (sym->sy_piece == piece)
        sym->sy_piece = nullptr;
      continue;
    }
    // The two sets have different keys: outside holds list positions and inside holds symbol table
    // indexes. The index test works because the module's symbols are walked from its first one in
    // table order.
    bool fromOutside = outside.count(sp) != 0, fromInside = inside.count(i) != 0;
    if (sym->sy_piece == piece) {
      // A symbol still in use becomes an undefined one of the same binding: info 0x12, a global
      // function, turns into 0x10 with size and value 0. Section symbols are deleted even when
      // referred to, as no other module can supply them by name.
      if (fromOutside && sym->getType() != STT_SECTION) {
        sym->sy_shndx = SHN_UNDEF;
        sym->sy_info = static_cast<uint8_t>(sym->getBinding() << 4);
        sym->sy_size = 0;
        sym->sy_valueLow = 0;
        sym->setValueHigh(0);
      } else {
        sym->sy_status |= OB_SYM_DELETE;
        sym->sy_shndx = SHN_UNDEF;
      }
      sym->sy_piece = nullptr;
      mod->groups().comdatMaps[2][sym->getName() ? sym->getName() : ""] = 1;
    } else if (!sym->sy_piece && sym->sy_shndx == SHN_UNDEF && i != 0 && fromInside &&
               !fromOutside) {
      // Only the dropped code asked for this name. Left in, it would remain an undefined reference
      // that nothing in the module uses.
      sym->sy_status |= OB_SYM_DELETE;
      mod->groups().comdatMaps[2][sym->getName() ? sym->getName() : ""] = 1;
    }
  }
}

// A group whose signature an earlier module brought is dropped from this module: its
// member pieces leave their sections and its symbols are retired. The module's maps keep
// the signatures of the groups it keeps (0), of the groups it lost (1) and the names of
// the symbols it lost (2).
int IOLoadObject::excludeComdatSection() {
  OBModel &m = model();
  OBModule *mod = OBModuleList::at(m_posCurrentModule);
  bool trace =
      frame() && (frame()->commands().investigate().checkRegistrationLevel("OB_COMDAT", 1) ||
                  frame()->commands().investigate().checkRegistrationLevel("DW_COMDAT", 1));
  if (trace)
    std::printf("excludeComdatSection\n  object file %s\n", io_full_name.c_str());
  // Goes section by section, so each member of a lost group is removed on its own. Relocation
  // sections are members as well, but they have no piece and fall out at the test below.
  for (uint32_t i = 1; i < m_sections.size(); ++i) {
    checkInterrupt();
    SectionInfo &info = m_sections[i];
    if (!(info.flags & SHF_GROUP))
      continue;
    auto member = m_memberOf.find(i);
    if (member == m_memberOf.end())
      continue; // reported by the second pass; the section is kept
    const Group &g = m_groups[member->second];
    if (g.link != uint32_t(m_symtabIndex))
      return fail2200();
    const char *signature = groupSignature(g);
    if (!signature)
      return fail2200();
    if (CMPosition sig = mod->getSymbolAt(g.info))
      model().symbols.markGroupSignature(sig);
    // The first module to bring a signature keeps the group; the count in map 0 goes up once for
    // each of its pieces.
    if (!m_comdatSignatures.count(signature)) {
      if (info.piece) {
        ++mod->groups().comdatMaps[0][signature];
        mod->groups().pieceGroups[OBSectionSubList::at(info.piece)] = signature;
      }
      continue;
    }
    if (!info.piece)
      continue;
    ++mod->groups().comdatMaps[1][signature];
    // The symbols are retired while the piece still exists, because the step compares their
    // positions with it and reads the relocations loaded so far.
    retireGroupSymbols(info.piece, g, member->second);
    bool debug = info.state == 1;
    OBSectionSubList &pieces = debug ? m.debugPieces : m.pieces;
    OBSectionList &sections = debug ? m.debugSections : m.sections;
    OBSectionSub *piece = OBSectionSubList::at(info.piece);
    if (mod->md_debugPiece == piece)
      mod->md_debugPiece = nullptr;
    // The module's first program piece may be the one that goes; the marker moves on to the next,
    // so that later walks do not start at a removed position.
    if (m_posTopSectSub == info.piece)
      m_posTopSectSub = info.piece->next;
    // Relocations read for the piece (from a section outside the group) go with it.
    OBRelocationList &relocs = debug ? m.debugRelocations : m.relocations;
    if (relocs.reloadable())
      relocs.reloadable()->removePiece(info.piece);
    for (CMPosition r = relocs.getHeadPosition(); r;) {
      // The successor is fetched before the entry is removed, since r is no longer valid
      // afterwards.
      CMPosition next = r->next;
      if (OBRelocationList::at(r)->piece == info.piece)
        relocs.removeRange(r, 1);
      r = next;
    }
    // The order matters: the piece leaves its section, then the object is deleted, and then its
    // position leaves the list. State 10 and the null piece tell later steps that the section is
    // gone.
    sections.detachSectionSub(piece);
    delete piece;
    pieces.removeAt(info.piece);
    info.piece = nullptr;
    info.state = 10;
  }
  // A symbol may also be defined in the group section itself, whose number is entry.first. Such a
  // section has no piece, so the loop above cannot reach these symbols, and they are deleted here
  // for each lost group.
  for (auto &entry : m_groups) {
    const char *signature =
        entry.second.link == uint32_t(m_symtabIndex) ? groupSignature(entry.second) : nullptr;
    if (!signature)
      continue;
    if (CMPosition sig = mod->getSymbolAt(entry.second.info))
      model().symbols.markGroupSignature(sig);
    if (!m_comdatSignatures.count(signature))
      continue;
    CMPosition sp = mod->md_firstSymbol;
    for (uint32_t k = 0; sp && k < mod->md_symbolCount; ++k, sp = sp->next) {
      OBSymbol *sym = OBSymbolList::at(sp);
      if (sym->sy_shndx != entry.first || sym->isDeleted())
        continue;
      sym->sy_status |= OB_SYM_DELETE;
      sym->sy_piece = nullptr;
      sym->sy_shndx = SHN_UNDEF;
      mod->groups().comdatMaps[2][sym->getName() ? sym->getName() : ""] = 1;
    }
  }
  return 1;
}

// Gives each of the module's pieces that has no section symbol a new one named after the piece. It
// is called once for the program pieces and once for the debug pieces.
void IOLoadObject::createSectionSymbolNotExist(bool debug) {
  OBModel &m = model();
  OBSectionSubList &pieces = debug ? m.debugPieces : m.pieces;
  for (CMPosition p = pieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSectionSub *piece = OBSectionSubList::at(p);
    if (piece->ss_module != m_posCurrentModule)
      continue;
    bool found = false;
    // The kind is compared along with the piece, so a symbol counts only for the list being worked
    // on. The search covers the whole link's symbols for each piece and stops at the first match.
    for (CMPosition s = m.symbols.list().getHeadPosition(); s && !found; s = s->next) {
      OBSymbol *sym = OBSymbolList::at(s);
      found = sym->getType() == STT_SECTION && sym->sy_piece == p &&
              sym->sy_sectionKind == (debug ? 1 : 0);
    }
    if (found)
      continue;
    CMPosition pos =
        m.symbols.addSymbolInModule(STT_SECTION, piece->getName(), m_posCurrentModule, p, nullptr);
    if (OBSymbol *sym = OBSymbolList::at(pos)) {
      // Any index other than 0 keeps the symbol from reading as undefined; where it lies is given
      // by its piece.
      sym->sy_shndx = 1;
      sym->sy_sectionKind = debug ? 1 : 0;
    }
  }
}

// A section is absolute as soon as one of its pieces is. The flag is rebuilt from the pieces and
// not added to, so a section whose absolute pieces were removed loses it, and one without pieces
// gets 0.
int IOLoadObject::checkAbsoluteSectionOrNot() {
  OBModel &m = model();
  for (CMPosition p = m.sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = OBSectionList::at(p);
    uint8_t absolute = 0;
    for (CMPosition q = s->getHeadPosition(); q; q = q->next)
      absolute |= static_cast<OBSectionSub *>(q->data)->sb_absolute;
    s->sb_absolute = absolute;
  }
  return 1;
}

// ---- load transaction ----

void IOLoadObject::saveObjects() {
  // Marks the end of every list a module load adds to, as tail position and count. A null tail
  // stands for an empty list. Nothing is copied, so taking back works only because a load appends.
  OBModel &m = model();
  m_posSavedFile = m.objectFiles.getTailPosition();
  m_nSavedFile = m.objectFiles.getCount();
  m_posSavedSectSub = m.pieces.getTailPosition();
  m_nSavedSectSub = m.pieces.getCount();
  m_posSavedDbgSectSub = m.debugPieces.getTailPosition();
  m_nSavedDbgSectSub = m.debugPieces.getCount();
  // Relocations are only added at the tail while a module loads: counts mark them.
  m_nSavedVod = m.relocations.getCount();
  m_nSavedDbgVod = m.debugRelocations.getCount();
  // The lists that can be reloaded keep tables of their own, which need a mark besides the count.
  for (OBRelocationList *list : {&m.relocations, &m.debugRelocations})
    if (list->reloadable())
      list->reloadable()->markEnd();
  m_posSavedSymbol = m.symbols.list().getTailPosition();
  m_nSavedSymbol = m.symbols.getCount();
  m_posSavedModule = m.modules.getTailPosition();
  m_nSavedModule = m.modules.getCount();
  m_nSavedString = m.sectionNames.getSize();
  m_nSavedVersions = ioVersionSections().nodeCount();
  m_bSaved = 1;
}

void IOLoadObject::restoreObjects() {
  // There must have been a saveObjects() before, as the marks would otherwise mean nothing.
  if (!m_bSaved)
    CM_INTERNAL_ERROR(5077, "Not saved object situations", "IOLoadObject::restoreObjects()");
  OBModel &m = model();
  // Gives the first element added since the mark: the one after the saved tail, or the head when
  // the list was empty then. With 3 pieces saved and 5 present, the two after the third are
  // removed.
  auto from = [](CMPosition saved, CMPosition head) { return saved ? saved->next : head; };
  if (m.objectFiles.getCount() > m_nSavedFile)
    m.objectFiles.removeRange(from(m_posSavedFile, m.objectFiles.getHeadPosition()),
                              m.objectFiles.getCount() - m_nSavedFile);
  // The section list goes along because the new pieces are linked into sections that may also
  // contain pieces of earlier modules.
  if (m.pieces.getCount() > m_nSavedSectSub)
    m.pieces.removeRange(from(m_posSavedSectSub, m.pieces.getHeadPosition()),
                         m.pieces.getCount() - m_nSavedSectSub, &m.sections);
  if (m.debugPieces.getCount() > m_nSavedDbgSectSub)
    m.debugPieces.removeRange(from(m_posSavedDbgSectSub, m.debugPieces.getHeadPosition()),
                              m.debugPieces.getCount() - m_nSavedDbgSectSub, &m.debugSections);
  m.relocations.truncate(m_nSavedVod);
  m.debugRelocations.truncate(m_nSavedDbgVod);
  for (OBRelocationList *list : {&m.relocations, &m.debugRelocations})
    if (list->reloadable())
      list->reloadable()->rollbackToMark();
  OBSymbolList &symbols = m.symbols;
  if (symbols.getCount() > m_nSavedSymbol) {
    CMPosition first = from(m_posSavedSymbol, symbols.list().getHeadPosition());
    uint32_t n = symbols.getCount() - m_nSavedSymbol;
    CMPosition p = first;
    // The hashes must not keep the removed symbols.
    for (uint32_t i = 0; p && i < n; ++i, p = p->next) {
      OBSymbol *s = OBSymbolList::at(p);
      // A symbol may be in any of the four tables, and a table may not exist, so each is tried
      // before the symbols are freed.
      for (int k = 0; k <= 3; ++k)
        if (OBSymbolHash *h = symbols.hash(k))
          h->deleteSymbol(s->sy_name, p);
      if (symbols.syl_firstEntry == p)
        symbols.syl_firstEntry = nullptr;
    }
    symbols.removeSymbols(first, n);
  }
  ioVersionSections().truncate(m_nSavedVersions);
  // Names are cut only after the pieces and symbols of the module are gone. The name lookups of
  // both section lists are dropped with them, since they may refer to names in the removed part.
  if (m.sectionNames.getSize() > m_nSavedString) {
    m.sectionNames.deleteString(m_nSavedString, m.sectionNames.getSize() - m_nSavedString);
    m.sections.forgetNameIndex();
    m.debugSections.forgetNameIndex();
  }
  // Modules are removed after everything that refers to them; removeTail() hands over the object,
  // which is deleted here.
  while (m.modules.getCount() > m_nSavedModule) {
    checkInterrupt();
    delete m.modules.removeTail();
  }
  if (m_attributes && obAttributeList().getCount() &&
      obAttributeList().record(obAttributeList().getCount() - 1) == m_attributes)
    obAttributeList().removeLast();
  m_attributes = nullptr;
}
