// The link's ELF header and the target attributes of the inputs.
#include "../../tests/LinkerTestSupport.h"
#include "CM/CMByteOrder.h"
#include "IO/IOElfHeader.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"

#include <cstring>

namespace {

OBElf32Header header(uint16_t machine, uint32_t flags, uint8_t encoding = 1) {
  OBElf32Header h;
  std::memcpy(h.e_ident,
              "\x7f"
              "ELF",
              4);
  h.e_ident[4] = 1;
  h.e_ident[5] = encoding;
  h.e_ident[6] = 1;
  h.e_type = 1;
  h.e_machine = machine;
  h.e_version = 1;
  h.e_flags = flags;
  return h;
}

using ElfHeader = LinkerUnitTest;
using Attributes = LinkerUnitTest;

} // namespace

TEST_F(ElfHeader, FlagsMergeByFamily) {
  struct {
    uint16_t machine;
    std::vector<uint32_t> inputs;
    uint32_t merged;
    std::vector<int> comparisons; // result of comparing each input before it is taken
  } cases[] = {
      {36, {0xF0100000, 0xF0300000, 0xF0000000}, 0xF0000000, {0, 0, 0}},
      {36, {0xF0300000, 0xF0300000}, 0xF0300000, {0, 0}},
      {173, {16, 1}, 1, {0, OB_ELF_MODE_DIFFERS}},
      {173, {0, 32}, 32, {0, 0}},
      {173, {0x10000, 0x2}, 0x10002, {0, OB_ELF_MODE_DIFFERS}},
      {197, {0, 0}, 0, {0, 0}},
  };
  for (auto &c : cases) {
    OBElfHeader link;
    for (size_t i = 0; i < c.inputs.size(); ++i) {
      OBElf32Header in = header(c.machine, c.inputs[i]);
      EXPECT_EQ(link.checkElfHeader(&in), 0) << c.machine << " " << c.inputs[i];
      EXPECT_EQ(link.compareElfHeader(&in, "x.o", 0), c.comparisons[i]) << c.machine << " " << i;
      EXPECT_EQ(link.setHeader(&in), 1);
    }
    EXPECT_EQ(link.getEFlags(), c.merged) << c.machine;
  }
}

TEST_F(ElfHeader, InputHeaderChecks) {
  struct {
    OBElf32Header h;
    int expected;
  } cases[] = {
      {header(36, 0xF0100000), 0},
      {header(36, 0xF0200000), OB_ELF_INVALID},
      {header(173, 0x22), 0},
      {header(173, 0x23), OB_ELF_INVALID}, // version bits 3
      {header(173, 0x40), OB_ELF_INVALID}, // unknown bit
      {header(173, 0x30000), OB_ELF_INVALID},
      {header(197, 0x1234), 0},
      {header(62, 0), OB_ELF_INVALID},
      {header(36, 0xF0100000, 3), OB_ELF_INVALID},
  };
  OBElfHeader link;
  for (auto &c : cases)
    EXPECT_EQ(link.checkElfHeader(&c.h), c.expected) << c.h.e_machine << " " << c.h.e_flags;

  // Encoding and machine differences are found whatever the file type.
  OBElf32Header first = header(36, 0xF0100000);
  link.setHeader(&first);
  OBElf32Header big = header(36, 0xF0100000, 2), other = header(197, 0);
  big.e_type = other.e_type = 2;
  EXPECT_EQ(link.compareElfHeader(&big, "b.o", 0), OB_ELF_ENCODING_DIFFERS);
  EXPECT_EQ(link.compareElfHeader(&other, "b.o", 0), OB_ELF_CPU_DIFFERS);
}

TEST_F(ElfHeader, FamilyLimitsAndLibraries) {
  OBElfHeader zm16;
  OBElf32Header z = header(197, 0);
  zm16.setHeader(&z);
  EXPECT_EQ(zm16.checkAddressLimit(0x100000), 0);
  EXPECT_EQ(zm16.checkAddressLimit(0xFFFFF), 1);
  uint32_t largest = 0;
  EXPECT_EQ(zm16.getFieldSize(&largest), 1);
  EXPECT_EQ(largest, 0xFFFFFu);
  EXPECT_EQ(zm16.libCpuCheck(15u << 16, "z.lib"), 1);

  OBElfHeader qk;
  OBElf32Header q = header(36, 0xF0300000);
  qk.setHeader(&q);
  EXPECT_EQ(qk.checkAddressLimit(0x100000), 1);
  EXPECT_FATAL(qk.libCpuCheck(15u << 16, "z.lib"),
               "F0563110:Illegal cpu type \"ZM16\" in \"z.lib\"");

  char text[32];
  OBElfHeader::vtModeName(0x30022, text, sizeof text);
  EXPECT_STREQ(text, "ISAV3");
  OBElfHeader::vtModeName(0x43, text, sizeof text);
  EXPECT_STREQ(text, "VT(43)");
  OBElfHeader::cpuText(header(36, 0xF0000001), text, sizeof text);
  EXPECT_STREQ(text, "QK500(f0000001)");
}

TEST_F(Attributes, QK500RegisterModes) {
  OBElfAdditionInfoCpuManageQK500List list;
  list.registry("a.o", 0xF0100200 | 0x1000 | 1, 0); // GP callee, TP fix, bit 0
  list.registry("b.o", 0xF0100100 | 2, 0);          // GP fix, TP not given, bit 1
  EXPECT_EQ(list.getOutputEflags(), 0x1000u | 3u);
  CMMessage::instance().setStopOnError(false);
  EXPECT_FATAL(list.checkConsistency(),
               "E0562431:GP register (\"mode = mode=fix\") in \"b.o\" conflicts with that in "
               "another file(\"mode = mode=callee\")");

  OBElfAdditionInfoCpuManageQK500List broken;
  broken.registry("c.o", 0xF0100000 | 0x300, 0);
  EXPECT_INTERNAL_ERROR(broken.getOutputEflags(), "7171");
}

TEST_F(Attributes, QK500NoteMerge) {
  struct {
    uint32_t id;
    std::vector<std::vector<uint32_t>> values; // per input; empty: the input has no record
    bool present;
    uint32_t output;
    const char *message;
  } cases[] = {
      {3, {{3}, {2}}, true, 2, nullptr},      {10, {{4}, {5}}, true, 0xFFFFFFFFu, "E0562439:"},
      {6, {{0}, {1}}, true, 1, nullptr},      {6, {{1}, {}}, true, 1, nullptr},
      {1, {{1}, {2}}, false, 0, "E0562435:"}, {4, {{2}, {2}}, true, 2, nullptr},
  };
  for (auto &c : cases) {
    CMMessage::instance().reset();
    OBElfAdditionInfoCpuManageQK500List list;
    int n = 0;
    for (auto &v : c.values) {
      std::string name = std::string(1, char('a' + n++)) + ".o";
      OBElfAdditionInfoCpuManageBase *r = list.registry(name.c_str(), 0xF0100000, 0);
      for (uint32_t value : v)
        r->setNoteCorvaneDesc(c.id, value, name.c_str());
    }
    ::testing::internal::CaptureStderr();
    bool stopped = false;
    try {
      list.setOutputEflags();
    } catch (const LinkerExit &) {
      stopped = true;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stopped, c.message != nullptr) << c.id;
    if (c.message)
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(!list.outputAbsent(c.id), c.present) << c.id;
    if (c.present)
      EXPECT_EQ(list.outputValue(c.id), c.output) << c.id;
  }
}

TEST_F(Attributes, QK500NoteRecordsWritten) {
  targetByteOrder = CM_LITTLE_ENDIAN;
  OBElfAdditionInfoCpuManageQK500List list;
  list.registry("a.o", 0xF0100000, 0)->setNoteCorvaneDesc(3, 2, "a.o");
  list.registry("b.o", 0xF0100000, 0)->setNoteCorvaneDesc(3, 3, "b.o");
  list.setOutputEflags();
  EXPECT_EQ(list.getNoteCount(), 1u);
  EXPECT_EQ(list.getNoteSectionSize(), 20u);
  IOOutputMemoryTarget out;
  ASSERT_EQ(list.getOutputNoteCorvane(out), 1);
  const uint8_t expected[20] = {4, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 'C', 'V', 'N', 0, 2, 0, 0, 0};
  ASSERT_EQ(out.buffer().getUsed(), 20u);
  EXPECT_EQ(std::memcmp(out.buffer().data(), expected, 20), 0);
}

TEST_F(Attributes, ZM16AndVTMerges) {
  OBElfAdditionInfoCpuManageZM16List zm16;
  zm16.registry("a.o", 0x300 | 0x400 | 1, 0); // 16-bit, double size 1, functional unit
  zm16.registry("b.o", 0x300 | 0x8, 0);       // extension instruction
  EXPECT_EQ(zm16.getOutputEflags(), 0x300u | 0x400u | 0x9u);
  EXPECT_INTERNAL_ERROR(zm16.registry("c.o", 0x200, 0), "7171");

  CMMessage::instance().setStopOnError(false);
  OBElfAdditionInfoCpuManageZM16List areas;
  areas.registry("a.o", 0x300 | 0x1000, 0);           // text area 1
  areas.registry("b.o", 0x300 | 0x3000 | 0x30000, 0); // text area 3, rodata area 3
  EXPECT_FATAL(areas.checkConsistency(),
               "E0562220:Illegal mode type \"text domain memory\" in \"b.o\"");

  CMMessage::instance().reset();
  OBElfAdditionInfoCpuManageVTList vt;
  vt.registry("a.o", 0x10000, 0)->setNoteCorvaneDesc(1, 0, "a.o");
  vt.registry("b.o", 0x20000, 0)->setNoteCorvaneDesc(1, 1, "b.o");
  EXPECT_EQ(vt.getNoteCount(), 0u);
  CMMessage::instance().setStopOnError(false);
  EXPECT_FATAL(vt.checkConsistency(), "E0562220:Illegal mode type \"double type size\" in \"b.o\"");
  CMMessage::instance().reset();
  EXPECT_FATAL(vt.setOutputEflags(), "E0562440:");
}

// The output header: fields by form, merged flags, gdb flags and byte order.
TEST_F(ElfHeader, OutputHeaderBytes) {
  obResetElfHeader(173);
  obResetAttributeList(173);
  OBElf32Header in = header(173, 0x20022, 2);
  obElfHeader().setHeader(&in);
  IOElfHeader out;
  ASSERT_EQ(out.setOutputHeader(0, 7, 2, 0x1235, true), 1);
  IOOutputMemoryTarget target;
  ASSERT_EQ(out.write(target), 1);
  const uint8_t *b = target.buffer().data();
  ASSERT_EQ(target.buffer().getUsed(), 52u);
  EXPECT_EQ(std::memcmp(b,
                        "\x7f"
                        "ELF\x01\x02\x01",
                        7),
            0);
  EXPECT_EQ(cm_get2(b + 16, CM_BIG_ENDIAN), 2u); // executable
  EXPECT_EQ(cm_get2(b + 18, CM_BIG_ENDIAN), 173u);
  EXPECT_EQ(cm_get4(b + 28, CM_BIG_ENDIAN), 52u); // e_phoff
  EXPECT_EQ(cm_get4(b + 32, CM_BIG_ENDIAN), 0x1238u);
  EXPECT_EQ(cm_get4(b + 36, CM_BIG_ENDIAN), 0x301u); // gdb form of 0x20022
  EXPECT_EQ(cm_get2(b + 42, CM_BIG_ENDIAN), 32u);
  EXPECT_EQ(cm_get2(b + 44, CM_BIG_ENDIAN), 2u);
  EXPECT_EQ(cm_get2(b + 48, CM_BIG_ENDIAN), 7u);
  EXPECT_EQ(cm_get2(b + 50, CM_BIG_ENDIAN), 6u);

  ASSERT_EQ(out.setOutputHeader(1, 3, 0, 100, false), 1);
  EXPECT_EQ(out.eh.e_type, 1);
  EXPECT_EQ(out.eh.e_phoff, 0u);
  EXPECT_EQ(out.eh.e_flags, 0x20022u);
  EXPECT_FATAL(out.setOutputHeader(0, 70000, 0, 0, false), "F0563200:Too many sections");

  obResetElfHeader(36);
  obResetAttributeList(36);
  OBElf32Header q = header(36, 0xF0100000);
  obElfHeader().setHeader(&q);
  obAttributeList().registry("a.o", 0xF0100000 | 0x1000, 0);
  IOElfHeader qk;
  ASSERT_EQ(qk.setOutputHeader(0, 3, 1, 10, false), 1);
  EXPECT_EQ(qk.eh.e_flags, 0xF0101000u);
  EXPECT_EQ(qk.convertFlagsForGdb(qk.eh.e_flags), 0u);
}
