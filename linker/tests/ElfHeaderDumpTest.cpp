// The trace of the output ELF header: printed before the header is written when the
// investigate key IO_ELF_HEADER is on, with the texts of class, encoding, type, CPU and mode.
#include "CD/CDCommandTable.h"
#include "CD/CDInvestigateCommand.h"
#include "IO/IOElfHeader.h"
#include "IO/IOOutputTarget.h"
#include "LinkerTestSupport.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"

#include <cstring>
#include <string>

namespace {

class ElfHeaderDump : public LinkerUnitTest {
protected:
  // The trace of writing the output header of a link whose first input has these fields.
  std::string traceOf(uint16_t machine, uint32_t flags, uint8_t encoding, int form) {
    obResetElfHeader(machine);
    obResetAttributeList(machine);
    OBElf32Header in;
    std::memcpy(in.e_ident,
                "\x7f"
                "ELF\x01",
                5);
    in.e_ident[5] = encoding;
    in.e_ident[6] = 1;
    in.e_type = 1;
    in.e_machine = machine;
    in.e_version = 1;
    in.e_flags = flags;
    obElfHeader().setHeader(&in);
    IOElfHeader out;
    EXPECT_EQ(out.setOutputHeader(form, 5, 1, 0x101, false), 1);
    IOOutputMemoryTarget target;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(out.write(target), 1);
    return ::testing::internal::GetCapturedStdout();
  }
  void investigate(const char *value) {
    for (unsigned i = 0; i < cdCommandTableSize; ++i)
      if (cdCommandTable[i].id == CD_INVESTIGATE)
        ASSERT_TRUE(frame.commands().investigate().store(cdCommandTable[i], CMString(value)));
  }
};

} // namespace

TEST_F(ElfHeaderDump, PrintedOnlyUnderItsKey) {
  EXPECT_EQ(traceOf(36, 0xF0300000u, 1, 0), "");
  investigate("IO_ELF_HEADER");
  std::string t = traceOf(36, 0xF0300000u, 1, 0);
  EXPECT_EQ(t.rfind("\n ELF Header\n", 0), 0u) << t;
  for (const char *line :
       {"    Magic number[1-3]     = ELF\n", "    File class            = 0x1 : 32-bit object\n",
        "    Data encoding         = 0x1 : Little endian\n",
        "    File type             = 0x2 : Executable file(Abs)\n",
        "    Cpu type              = 0x24 : TQ00 Series\n",
        "    Processor flags       = 0xf0300000 : QK500C2BH\n",
        "    Section header offset = 0x104\n", "    Section header count  = 0x5\n",
        "    Section header ID of .shstrtab = 0x4\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line << t;
}

// Mode texts by family: the exact VT flags, the ZM16 family, and no text for flags that
// name no mode.
TEST_F(ElfHeaderDump, ModeTexts) {
  investigate("IO_ELF_HEADER");
  struct {
    uint16_t machine;
    uint32_t flags;
    uint8_t encoding;
    const char *line;
  } cases[] = {
      {173, 0x21, 2, "    Processor flags       = 0x21 : ISAV2 FPU+DPFPU\n"},
      {173, 0x12, 1, "    Processor flags       = 0x12 : ISAV3\n"},
      {173, 0x10030, 1, "    Processor flags       = 0x10030 : \n"},
      {197, 0x300, 1, "    Cpu type              = 0xc5 : ZM16 Series\n"},
      {36, 0xF0100000u, 1, "    Processor flags       = 0xf0100000 : QK500C1*\n"},
  };
  for (auto &c : cases) {
    std::string t = traceOf(c.machine, c.flags, c.encoding, 1);
    EXPECT_NE(t.find(c.line), std::string::npos) << c.line << t;
    EXPECT_NE(t.find("    File type             = 0x1 : Relocatable file\n"), std::string::npos);
  }
  std::string big = traceOf(173, 0x21, 2, 1);
  EXPECT_NE(big.find("    Data encoding         = 0x2 : Big endian\n"), std::string::npos);
}
