#include "IO/IOElfHeader.h"

#include "CD/CDCommandTree.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBElfAdditionInfo.h"

#include <cstdio>
#include <cstring>

void IOElfHeader::reset() {
  eh = OBElf32Header();
  std::memcpy(eh.e_ident,
              "\x7f"
              "ELF",
              4);
  eh.e_ident[6] = 1;
  eh.e_version = 1;
  eh.e_ehsize = 52;
  eh.e_shentsize = 40;
}

uint32_t IOElfHeader::getAlignedEnd(uint32_t end) const {
  uint32_t a = eh.e_ident[4] == 2 ? 8 : eh.e_ident[4] == 3 ? 2 : 4;
  return (end + a - 1) / a * a;
}

int IOElfHeader::setOutputHeader(int form, uint32_t shnum, uint32_t phnum, uint32_t lastEnd,
                                 bool gdb) {
  bool executable = form == 0 || form == 7;
  if (shnum > 65535) {
    CMMessage::putMessage(3200);
    return 0;
  }
  const OBElf32Header &link = obElfHeader().header();
  eh.e_ident[4] = link.e_ident[4];
  eh.e_ident[5] = link.e_ident[5];
  eh.e_type = executable ? 2 : 1;
  eh.e_machine = link.e_machine;
  eh.e_entry = link.e_entry;
  eh.e_flags = obAttributeList().getOutputEflags() | obElfHeader().getEFlags();
  if (gdb)
    eh.e_flags = convertFlagsForGdb(eh.e_flags);
  eh.e_shoff = getAlignedEnd(lastEnd);
  eh.e_phoff = executable ? 52 : 0;
  eh.e_phentsize = executable ? 32 : 0;
  eh.e_phnum = static_cast<uint16_t>(phnum);
  eh.e_shnum = static_cast<uint16_t>(shnum);
  eh.e_shstrndx = static_cast<uint16_t>(shnum ? shnum - 1 : 0);
  return 1;
}

void IOElfHeader::setForStrip(uint32_t phnum) {
  const OBElf32Header &link = obElfHeader().header();
  eh.e_ident[4] = link.e_ident[4];
  eh.e_ident[5] = link.e_ident[5];
  eh.e_type = 2;
  eh.e_machine = link.e_machine;
  eh.e_entry = link.e_entry;
  eh.e_phoff = 52;
  eh.e_flags = obElfHeader().getEFlags();
  eh.e_phentsize = 32;
  eh.e_phnum = static_cast<uint16_t>(phnum);
  eh.e_shentsize = 0;
}

uint32_t IOElfHeader::convertFlagsForGdb(uint32_t flags) const {
  if (eh.e_machine != EM_VT)
    return 0;
  static const uint32_t versions[4] = {0x10, 0x20, 0x100, 0};
  uint32_t out = versions[flags & 3];
  if (flags & 0x20000)
    out |= 0x1;
  if (flags & 0x20)
    out |= 0x200;
  return out;
}

void IOElfHeader::getCpuModeName(uint32_t machine, uint32_t flags, char *out, unsigned size) {
  if (machine != EM_VT)
    CM_INTERNAL_ERROR(5600, "Illegal e_machine", "IOElfHeader::getCpuModeName()");
  OBElfHeader::vtModeName(flags, out, size);
}

int IOElfHeader::write(IOOutputTarget &output) const {
  CMMainFrame *frame = CMMainFrame::current();
  if (frame && frame->commands().investigate().checkRegistrationLevel("IO_ELF_HEADER", 1))
    dump();
  uint8_t b[52] = {};
  int order = eh.e_ident[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
  std::memcpy(b, eh.e_ident, 16);
  cm_set2(b + 16, eh.e_type, order);
  cm_set2(b + 18, eh.e_machine, order);
  cm_set4(b + 20, eh.e_version, order);
  cm_set4(b + 24, eh.e_entry, order);
  cm_set4(b + 28, eh.e_phoff, order);
  cm_set4(b + 32, eh.e_shoff, order);
  cm_set4(b + 36, eh.e_flags, order);
  cm_set2(b + 40, eh.e_ehsize, order);
  cm_set2(b + 42, eh.e_phentsize, order);
  cm_set2(b + 44, eh.e_phnum, order);
  cm_set2(b + 46, eh.e_shentsize, order);
  cm_set2(b + 48, eh.e_shnum, order);
  cm_set2(b + 50, eh.e_shstrndx, order);
  return output.write(b, sizeof b);
}

// Mode text of the output dump: by the core bits (36), the exact flags (173, 42, 47, 48)
// or the family alone (197, 46); null when the flags name no mode.
static const char *modeText(uint16_t machine, uint32_t flags) {
  switch (machine) {
  case 36:
    switch (flags >> 16) {
    case 0xF010:
      return "QK500C1*\n";
    case 0xF030:
      return "QK500C2BH\n";
    case 0xF000:
      return "QK500 Mix Core\n";
    default:
      return nullptr;
    }
  case 173: {
    static const char *const vt[] = {"ISAV1 FPU\n",       "ISAV2 FPU\n",       "ISAV3 FPU\n",
                                     "ISAV1\n",           "ISAV2\n",           "ISAV3\n",
                                     "ISAV1 FPU+DPFPU\n", "ISAV2 FPU+DPFPU\n", "ISAV3 FPU+DPFPU\n",
                                     "ISAV1 DPFPU\n",     "ISAV2 DPFPU\n",     "ISAV3 DPFPU\n"};
    uint32_t row = flags >> 4, column = flags & 0xF;
    return flags <= 0x32 && column <= 2 ? vt[row * 3 + column] : nullptr;
  }
  case 197:
    return "ZM16\n";
  case 42: {
    static const char *const texts[] = {"not FPU/DSP\n", "FPU\n", "DSP\n"};
    return flags <= 2 ? texts[flags] : nullptr;
  }
  case 46:
    return "---\n";
  case 47: {
    static const char *const texts[] = {"470KN\n", "470KA:20\n", "470KA:24\n"};
    return flags <= 2 ? texts[flags] : nullptr;
  }
  case 48: {
    static const char *const texts[] = {"Mode 0\n", "Mode 1\n", "Mode 2\n", "Mode 3\n", "Mode 4\n"};
    return flags <= 4 ? texts[flags] : nullptr;
  }
  default:
    return nullptr;
  }
}

void IOElfHeader::dump() const {
  static const char *const classes[] = {"Invalid class\n", "32-bit object\n", "64-bit object\n",
                                        "16-bit object\n"};
  static const char *const types[] = {"No file type\n", "Relocatable file\n",
                                      "Executable file(Abs)\n", "Shared file\n", "Core file\n"};
  uint8_t fileClass = eh.e_ident[4], encoding = eh.e_ident[5];
  std::printf("\n ELF Header\n");
  std::printf("    Magic number[0]       = %#x\n", eh.e_ident[0]);
  std::printf("    Magic number[1-3]     = %c%c%c\n", eh.e_ident[1], eh.e_ident[2], eh.e_ident[3]);
  std::printf("    File class            = %#x : %s", fileClass,
              classes[fileClass <= 3 ? fileClass : 0]);
  std::printf("    Data encoding         = %#x : %s", encoding,
              encoding == 1   ? "Little endian\n"
              : encoding == 2 ? "Big endian\n"
                              : "Invalid code\n");
  std::printf("    File version          = %0x\n", eh.e_ident[6]);
  std::printf("    File type             = %#x : %s", eh.e_type,
              types[eh.e_type <= 4 ? eh.e_type : 0]);
  std::printf("    Cpu type              = %#x : %s", eh.e_machine,
              OBElfHeader::cpuName(eh.e_machine));
  std::printf("    Object file version   = %#x\n", eh.e_version);
  std::printf("    Entry point           = %#x\n", eh.e_entry);
  std::printf("    Program header offset = %#x\n", eh.e_phoff);
  std::printf("    Section header offset = %#x\n", eh.e_shoff);
  const char *mode = modeText(eh.e_machine, eh.e_flags);
  std::printf("    Processor flags       = %#x : %s", eh.e_flags, mode ? mode : "\n");
  std::printf("    Elf header size       = %#x\n", eh.e_ehsize);
  std::printf("    Program header size   = %#x\n", eh.e_phentsize);
  std::printf("    Program header count  = %#x\n", eh.e_phnum);
  std::printf("    Section header size   = %#x\n", eh.e_shentsize);
  std::printf("    Section header count  = %#x\n", eh.e_shnum);
  std::printf("    Section header ID of .shstrtab = %#x\n", eh.e_shstrndx);
}
