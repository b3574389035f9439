/*
 * Decodes 32-bit ELF headers, tests whether an input can be linked, and keeps one header for the
 * output whose e_flags are merged from the inputs. An input passes from decode() through
 * checkElfHeader() and compareElfHeader() to setHeader(), which takes the first flags unchecked,
 * so the checks belong before it. The later queries (library kind, field size, address limit) read
 * the stored machine and merged flags. For ZM16 the flags come from the attribute list instead.
 * All callers share the one object behind obElfHeader(), and obResetElfHeader() picks its class by
 * machine.
 */
#include "OB/OBElfHeader.h"

#include "CM/CMByteOrder.h"
#include "CM/CMMessage.h"
#include "OB/OBElfAdditionInfo.h"

#include <cstdio>
#include <cstring>
#include <memory>

// Reads 52 bytes from b, up to offset 51, without a length check, so the caller must have that
// many. Nothing is validated here.
void OBElf32Header::decode(const uint8_t *b) {
  std::memcpy(e_ident, b, 16);
  // Any encoding byte other than big endian is read as little endian; e_ident keeps the raw byte,
  // so checkElfHeader() can still reject a bad one.
  int order = b[5] == CM_BIG_ENDIAN ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
  e_type = static_cast<uint16_t>(cm_get2(b + 16, order));
  e_machine = static_cast<uint16_t>(cm_get2(b + 18, order));
  e_version = cm_get4(b + 20, order);
  e_entry = cm_get4(b + 24, order);
  e_phoff = cm_get4(b + 28, order);
  e_shoff = cm_get4(b + 32, order);
  e_flags = cm_get4(b + 36, order);
  e_ehsize = static_cast<uint16_t>(cm_get2(b + 40, order));
  e_phentsize = static_cast<uint16_t>(cm_get2(b + 42, order));
  e_phnum = static_cast<uint16_t>(cm_get2(b + 44, order));
  e_shentsize = static_cast<uint16_t>(cm_get2(b + 46, order));
  e_shnum = static_cast<uint16_t>(cm_get2(b + 48, order));
  e_shstrndx = static_cast<uint16_t>(cm_get2(b + 50, order));
}

// With eh_set at 0 the next setHeader() takes its flags as they are, and until then
// compareElfHeader() accepts every input.
void OBElfHeader::reset() {
  eh_header = OBElf32Header();
  eh_set = 0;
  eh_mergedFlags = 0;
}

int OBElfHeader::isSupportedMachine(uint32_t machine) {
  return machine == EM_QK500 || machine == EM_VT || machine == EM_ZM16;
}

// Valid are a mode of 0 to 2 in the low bits, optionally with 0x10 and 0x20, and a value of 0 to 2
// in bits 16-17. So 0x10031 passes, while 0x03, 0x04 and 0x30000 fail.
int OBElfHeader::isValidVTFlags(uint32_t flags) {
  uint32_t low = flags & 0xFF, size = (flags >> 16) & 3;
  if ((flags & ~0x300FFu) != 0 || size == 3)
    return 0;
  return (low & 0xCC) == 0 && (low & 3) != 3;
}

// The whole word is compared, so a single stray low bit, as in 0xF0000001, makes it fail.
bool OBElfHeader::isQK500Core(uint32_t flags) {
  return flags == 0xF0000000u || flags == 0xF0100000u || flags == 0xF0300000u;
}

uint32_t OBElfHeader::maskFlags(uint32_t machine, uint32_t flags) {
  if (machine == EM_VT)
    return flags & 0x000300FFu;
  if (machine == EM_QK500)
    return flags & 0xFFFF0000u;
  return 0;
}

int OBElfHeader::checkElfHeader(const OBElf32Header *in) const {
  if (!in)
    CM_INTERNAL_ERROR(7012, "header is null", "OBElfHeader::checkElfHeader()");
  const uint8_t *id = in->e_ident;
  if (id[0] != 0x7F || id[1] != 'E' || id[2] != 'L' || id[3] != 'F')
    return OB_ELF_INVALID;
  // Classes 1 and 3 are both accepted; dump() names them 32-bit and 16-bit.
  if ((id[4] != 1 && id[4] != 3) || id[6] != 1 || in->e_version != 1)
    return OB_ELF_INVALID;
  if (id[5] != 1 && id[5] != 2)
    return OB_ELF_INVALID;
  if (in->e_type != 1 && in->e_type != 2)
    return OB_ELF_INVALID;
  switch (in->e_machine) {
  case EM_QK500:
    return isQK500Core(in->e_flags) ? 0 : OB_ELF_INVALID;
  case EM_VT:
    return isValidVTFlags(in->e_flags) ? 0 : OB_ELF_INVALID;
  // ZM16 flags are not looked at here; possibleEflags() in the attribute list covers that family.
  case EM_ZM16:
    return 0;
  default:
    return OB_ELF_INVALID;
  }
}

// Encoding and machine are compared before the file type, so that an input of another
// type cannot hide a foreign machine.
int OBElfHeader::compareElfHeader(const OBElf32Header *in, const char *, int) const {
  if (!in)
    CM_INTERNAL_ERROR(7013, "header is null", "OBElfHeader::compareElfHeader()");
  if (!eh_set)
    return OB_ELF_SAME;
  if (in->dataEncoding() != eh_header.dataEncoding())
    return OB_ELF_ENCODING_DIFFERS;
  if (in->e_machine != eh_header.e_machine)
    return OB_ELF_CPU_DIFFERS;
  if (in->e_type != eh_header.e_type)
    return OB_ELF_TYPE_DIFFERS;
  // The mode is compared with the merged flags, not with the last input's. Bits 0x10 and 0x20 may
  // differ without a report, because setHeader() merges them.
  if (in->e_machine == EM_VT)
    return (in->e_flags & 0xF) != (eh_mergedFlags & 0xF) ? OB_ELF_MODE_DIFFERS : OB_ELF_SAME;
  return OB_ELF_SAME;
}

int OBElfHeader::setHeader(const OBElf32Header *in) {
  if (!in)
    CM_INTERNAL_ERROR(7010, "header is null", "OBElfHeader::setHeader()");
  uint32_t before = eh_mergedFlags;
  // The copy also overwrites e_flags, so for later inputs each family's branch below has to put
  // the merged value back.
  eh_header = *in;
  if (!eh_set) {
    eh_mergedFlags = in->e_flags;
    eh_set = 1;
    return 1;
  }
  if (in->e_machine == EM_ZM16) {
    eh_header.e_flags = before;
    return 1;
  }
  if (in->e_machine == EM_VT) {
    if (!isValidVTFlags(in->e_flags))
      CM_INTERNAL_ERROR(7011, "Illegal e_flags", "OBElfHeader::setHeader()");
    // The higher mode wins, 0x10 survives only if every input has it, and 0x20 is set once one
    // input has it. With 0x11 merged so far and 0x22 coming in, the steps give 0x12, 0x02 and then
    // 0x22.
    uint32_t merged = before;
    if ((in->e_flags & 0xF) > (merged & 0xF))
      merged = (merged & ~0xFu) | (in->e_flags & 0xF);
    if ((in->e_flags ^ merged) & 0x10)
      merged &= ~0x10u;
    if ((in->e_flags ^ merged) & 0x20)
      merged |= 0x20u;
    eh_mergedFlags = merged;
    eh_header.e_flags = merged;
    return 1;
  }
  // Two different cores fall back to 0xF0000000, and the result stays there: 0xF0100000 then
  // 0xF0300000 gives 0xF0000000, and a further 0xF0100000 differs again and changes nothing.
  if (in->e_machine == EM_QK500 && in->e_flags != before) {
    eh_mergedFlags = 0xF0000000u;
    eh_header.e_flags = 0xF0000000u;
  } else if (in->e_machine == EM_QK500) {
    eh_header.e_flags = before;
  }
  return 1;
}

// Returns 1 if the library's kind, bits 16-23 of attribute, fits the output machine: 0x000E0000
// gives 14, which fits QK500. Needs a header set before, as an unknown machine returns 0 without a
// message.
int OBElfHeader::libCpuCheck(uint32_t attribute, const char *libraryName) const {
  uint32_t expected;
  switch (eh_header.e_machine) {
  case EM_QK500:
    if (!isQK500Core(eh_mergedFlags))
      CM_INTERNAL_ERROR(7014, "Illegal e_machine", "OBElfHeader::libCpuCheck()");
    expected = 14;
    break;
  case EM_VT:
    if (!isValidVTFlags(eh_mergedFlags))
      CM_INTERNAL_ERROR(7014, "Illegal e_machine", "OBElfHeader::libCpuCheck()");
    expected = 13;
    break;
  case EM_ZM16:
    expected = 15;
    break;
  default:
    return 0;
  }
  uint32_t kind = (attribute >> 16) & 0xFF;
  if (kind == expected)
    return 1;
  // The message names the CPU of the library, not that of the output.
  const char *name = kind == 13 ? "VT" : kind == 14 ? "QK500" : kind == 15 ? "ZM16" : "unknown";
  CMMessage::putMessage(3110, name, libraryName);
  return 0;
}

int OBElfHeader::getFieldSize(uint32_t *largest) const {
  switch (eh_header.e_machine) {
  case EM_ZM16:
    *largest = 0xFFFFF;
    return 1;
  case EM_VT:
    if (!isValidVTFlags(getEFlags()))
      CM_INTERNAL_ERROR(7600, "Illegal e_flags", "OBElfHeader::getFieldSize()");
    *largest = 0xFFFFFFFF;
    return 1;
  case EM_QK500:
    if (!isQK500Core(getEFlags()))
      CM_INTERNAL_ERROR(7600, "Illegal e_flags", "OBElfHeader::getFieldSize()");
    *largest = 0xFFFFFFFF;
    return 1;
  default:
    CM_INTERNAL_ERROR(7600, "Illegal class", "OBElfHeader::getFieldSize()");
  }
}

// Only ZM16 has a limit: 0xFFFFF is the last address accepted, 0x100000 fails.
int OBElfHeader::checkAddressLimit(uint64_t address) const {
  return !(eh_header.e_machine == EM_ZM16 && address > 0xFFFFF);
}

// The texts carry their own newline because dump() prints them at the end of a line without adding
// one.
const char *OBElfHeader::cpuName(uint32_t machine) {
  switch (machine) {
  case 36:
    return "TQ00 Series\n";
  case 42:
    return "Lumora\n";
  case 46:
    return "J9/470\n";
  case 47:
    return "J9/470K\n";
  case 48:
    return "J9S\n";
  case 173:
    return "VT\n";
  case 197:
    return "ZM16 Series\n";
  default:
    return "No cpu type\n";
  }
}

// Bits 16-17 are dropped, and 0x10 and 0x20 do not affect the name: 0x10032 gives ISAV3. Other
// values are shown in hex, so 0x44 gives VT(44). The test before the lookup keeps the index at 2
// or below.
void OBElfHeader::vtModeName(uint32_t flags, char *out, unsigned size) {
  uint32_t v = flags & ~0x30000u;
  static const char *names[] = {"ISAV1", "ISAV2", "ISAV3"};
  if ((v & ~0x30u) <= 2)
    std::snprintf(out, size, "%s", names[v & 3]);
  else
    std::snprintf(out, size, "%s(%02x)", "VT", v);
}

void OBElfHeader::cpuText(const OBElf32Header &h, char *out, unsigned size) {
  switch (h.e_machine) {
  case EM_QK500:
    if (isQK500Core(h.e_flags))
      std::snprintf(out, size, "QK500");
    else
      std::snprintf(out, size, "QK500(%08x)", h.e_flags);
    return;
  case EM_VT:
    vtModeName(h.e_flags, out, size);
    return;
  case EM_ZM16:
    std::snprintf(out, size, "ZM16");
    return;
  default:
    std::snprintf(out, size, "%02x", h.e_machine);
  }
}

void OBElfHeader::dump() const {
  const OBElf32Header &h = eh_header;
  std::printf("\nELF Header\n");
  std::printf("  Magic number[0] = %#x\n", h.e_ident[0]);
  std::printf("  Magic number[1-3] = %c%c%c\n", h.e_ident[1], h.e_ident[2], h.e_ident[3]);
  static const char *classes[] = {"Invalid class\n", "32-bit object\n", "64-bit object\n",
                                  "16-bit object\n"};
  // Values beyond the table fall back to entry 0, so a damaged header can still be printed; the
  // file type below is handled alike.
  std::printf("  File class = %#x : %s", h.e_ident[4],
              classes[h.e_ident[4] <= 3 ? h.e_ident[4] : 0]);
  std::printf("  Data encoding = %#x : %s", h.e_ident[5],
              h.e_ident[5] == 1   ? "Little endian\n"
              : h.e_ident[5] == 2 ? "Big endian\n"
                                  : "Invalid code\n");
  std::printf("  File version = %0x\n", h.e_ident[6]);
  static const char *types[] = {"No file type\n", "Relocatable file\n", "Executable file(Abs)\n",
                                "Shared file\n", "Core file\n"};
  std::printf("  File type = %#x : %s", h.e_type, types[h.e_type <= 4 ? h.e_type : 0]);
  std::printf("  Cpu type = %#x : %s", h.e_machine, cpuName(h.e_machine));
  std::printf("  Version = %#x\n", h.e_version);
  std::printf("  Entry point address = %#x\n", h.e_entry);
  std::printf("  Program header offset(file offset) = %#x\n", h.e_phoff);
  std::printf("  Section header offset(file offset) = %#x\n", h.e_shoff);
  std::printf("  Flags = %#x\n", h.e_flags);
  std::printf("  Elf header size = %#x\n", h.e_ehsize);
  std::printf("  Program header one entry size = %#x\n", h.e_phentsize);
  std::printf("  Program header entry number = %#x\n", h.e_phnum);
  std::printf("  Section header entry size = %#x\n", h.e_shentsize);
  std::printf("  Section header entry number = %#x\n", h.e_shnum);
  std::printf("  Section header index of section name string = %#x\n", h.e_shstrndx);
}

// The value is asked from the attribute list on each call, so it follows that list's state and not
// what setHeader() stored.
uint32_t OBElfHeaderZM16::getEFlags() const {
  return obAttributeList().getOutputEflags();
}

static std::unique_ptr<OBElfHeader> s_header;

// Without an earlier obResetElfHeader() this creates the plain class, which is not the one ZM16
// needs.
OBElfHeader &obElfHeader() {
  if (!s_header)
    s_header = std::make_unique<OBElfHeader>();
  return *s_header;
}

// Replaces the object, so references obtained from obElfHeader() before this call dangle and must
// be fetched again.
void obResetElfHeader(uint16_t machine) {
  if (machine == EM_ZM16)
    s_header = std::make_unique<OBElfHeaderZM16>();
  else
    s_header = std::make_unique<OBElfHeader>();
}
