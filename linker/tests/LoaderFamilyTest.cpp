// What the loader does per family: VT instructions kept little-endian in any image, VT
// sections mixing code and data, and the ZM16 marker of an empty optimiser section.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "CD/CDCommandTable.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "IO/IOLoadObject.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBObjectEx.h"

#include <string>

namespace {

class LoaderFamily : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    obModel().removeAll();
    obResetElfHeader(0);
    obResetAttributeList(0);
    CMMessage::instance().setStopOnError(false);
    loader.io_str_command = "input";
  }
  void TearDown() override {
    OBObject::outputMachine = 0;
    OBObject::outputEncoding = 0;
    LinkerUnitTest::TearDown();
  }
  void option(int id, const char *value) {
    for (unsigned i = 0; i < cdCommandTableSize; ++i)
      if (cdCommandTable[i].id == id) {
        CDEnumCommand &c = id == CD_MEMORY ? frame.commands().memory() : frame.commands().form();
        ASSERT_TRUE(c.store(cdCommandTable[i], CMString(value)));
      }
  }
  bool load(const std::string &bytes, const char *name) {
    loader.setImage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), name);
    CDInputFile entry;
    entry.fileName = name;
    return loader.loadObject(entry, loader.checkFileType(name));
  }
  static OBSectionSub *piece(const char *name) {
    CMPosition p = obModel().pieces.findList(name);
    return p ? OBSectionSubList::at(p) : nullptr;
  }
  IOLoadObject loader;
};

// A VT object with code "\x01\x02\x03\x04" and data of the same bytes.
ElfBuilder vtObject(bool bigEndian) {
  ElfBuilder b;
  b.machine = EM_VT;
  b.flags = 0x1;
  b.bigEndian = bigEndian;
  uint32_t text = b.add(".text", 1, 6, std::string("\x01\x02\x03\x04", 4));
  uint32_t data = b.add(".data", 1, 3, std::string("\x01\x02\x03\x04", 4));
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("", 0, 3, static_cast<uint16_t>(data));
  return b;
}

} // namespace

// Instructions of a big-endian VT link read little-endian through one range covering the
// piece; data follows the link's byte order; the relocatable forms leave code alone.
TEST_F(LoaderFamily, VtCodeIsLittleEndianInBigEndianLinks) {
  struct Case {
    bool big;
    const char *form;
    uint8_t codeKind;
    uint32_t codeWord;
  } cases[] = {{true, "absolute", OB_ENDIAN_MIX, 0x04030201u},
               {false, "absolute", OB_ENDIAN_LITTLE, 0x04030201u},
               {true, "hexadecimal", OB_ENDIAN_MIX, 0x04030201u},
               {true, "relocate", OB_ENDIAN_ELF_HEADER, 0x01020304u}};
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.form) + (c.big ? " big" : " little"));
    SetUp();
    option(CD_FORM, c.form);
    std::string name = "vt" + std::to_string(n++) + ".o";
    ASSERT_TRUE(load(vtObject(c.big).bytes(), name.c_str()));
    OBObject *code = piece(".text")->ss_contents.get();
    OBObject *data = piece(".data")->ss_contents.get();
    EXPECT_EQ(code->getKind(), c.codeKind);
    EXPECT_EQ(data->getKind(), OB_ENDIAN_ELF_HEADER);
    EXPECT_EQ(code->get4(0), c.codeWord);
    EXPECT_EQ(data->get4(0), c.big ? 0x01020304u : 0x04030201u);
    if (c.codeKind == OB_ENDIAN_MIX) {
      ASSERT_NE(code->endianRanges(), nullptr);
      ASSERT_EQ(code->endianRanges()->size(), 1u);
      EXPECT_EQ((*code->endianRanges())[0].start, 0u);
      EXPECT_EQ((*code->endianRanges())[0].end, 3u);
      EXPECT_EQ((*code->endianRanges())[0].order, OB_ENDIAN_LITTLE);
    }
  }
}

// Contents read later ("memory=low") get the same little-endian range when they arrive.
TEST_F(LoaderFamily, VtLazyCodeGetsItsRangeWhenRead) {
  option(CD_MEMORY, "low");
  std::string dir = makeTempFolder();
  ElfBuilder b = vtObject(true);
  b.sections[0].data = "ABCDEFGHIJKLMNOP";
  writeFile(dir + "/vt.o", b.bytes());
  CDInputFile entry;
  entry.fileName = dir + "/vt.o";
  loader.m_bReadStatus = 0;
  ASSERT_TRUE(loader.loadObject(entry, loader.checkFileType(entry.fileName.c_str())));
  auto *lazy = dynamic_cast<OBObjectEx *>(piece(".text")->ss_contents.get());
  ASSERT_NE(lazy, nullptr);
  EXPECT_EQ(lazy->getKind(), OB_ENDIAN_MIX);
  EXPECT_EQ(lazy->get4(0), 0x44434241u);
  ASSERT_NE(lazy->endianRanges(), nullptr);
  EXPECT_EQ(lazy->endianRanges()->back().end, 15u);
  OBObjectEx::closeSharedFile();
}

// A VT section gathering instruction pieces and data pieces is marked as mixed; one of a
// single kind is not.
TEST_F(LoaderFamily, VtSectionMixingCodeAndData) {
  ElfBuilder a = vtObject(false), b = vtObject(false), c = vtObject(false);
  b.sections[0].flags = 2; // ".text" of b holds read-only data
  ASSERT_TRUE(load(a.bytes(), "a.o"));
  ASSERT_TRUE(load(c.bytes(), "c.o"));
  OBSection *text = piece(".text")->getSection();
  EXPECT_EQ(text->sc_vtMixedCode, 0);
  ASSERT_TRUE(load(b.bytes(), "b.o"));
  EXPECT_EQ(text->sc_vtMixedCode, 1);
  EXPECT_EQ(piece(".data")->getSection()->sc_vtMixedCode, 0);
}

// An empty "$iop" in a ZM16 object marks its program pieces; it carries no language.
TEST_F(LoaderFamily, Zm16EmptyOptimiserSectionMarksPieces) {
  ElfBuilder b;
  b.machine = EM_ZM16;
  b.flags = 0x100;
  uint32_t text = b.text();
  uint32_t data = b.add(".data", 1, 3, std::string(4, '\0'));
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("", 0, 3, static_cast<uint16_t>(data));
  b.add("$iop", 0x80000000u, 0, "", 4);
  ASSERT_TRUE(load(b.bytes(), "zm.o"));
  for (const char *name : {".text", ".data"}) {
    auto *p = dynamic_cast<OBSectionSubZM16 *>(piece(name));
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->sz_attributeKind, 6) << name;
    EXPECT_EQ(p->sz_related1, 1);
    EXPECT_EQ(p->sz_related2, 2);
    EXPECT_EQ(p->sz_related3, 2);
    EXPECT_EQ(p->sz_borderCode, 0);
  }
  EXPECT_EQ(obAttributeList().record(0)->ai_language, 0);
}

// The family of a link from its first input before loading: binary inputs are passed
// over; without an object the first library decides.
TEST_F(LoaderFamily, FindInputMachine) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/vt.o", vtObject(true).bytes());
  writeFile(dir + "/zm.o", minimalObject(EM_ZM16, 0x100));
  std::string lib("TLIB\x01\x0F", 6);
  lib += std::string(30, '\0');
  writeFile(dir + "/zm.lib", lib);
  std::string container("\x7fREL\x01\x02\x00\x00\x00\x24", 10);
  container += std::string(20, '\0');
  writeFile(dir + "/qk.rel", container);
  writeFile(dir + "/data.bin", "1234");
  auto row = [](int id) {
    for (unsigned i = 0; i < cdCommandTableSize; ++i)
      if (cdCommandTable[i].id == id)
        return cdCommandTable[i];
    return cdCommandTable[0];
  };
  struct Case {
    std::vector<std::string> inputs, libraries;
    uint16_t machine;
    int kind;
  } cases[] = {
      {{"vt.o", "zm.o"}, {}, EM_VT, IO_KIND_RELOCATABLE},
      {{"data.bin", "zm.o"}, {}, EM_ZM16, IO_KIND_RELOCATABLE},
      {{}, {"zm.lib"}, EM_ZM16, IO_KIND_LIBRARY},
      {{"qk.rel"}, {}, EM_QK500, IO_KIND_CONTAINER},
      {{"data.bin"}, {}, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.inputs.empty() ? c.libraries[0] : c.inputs[0]);
    frame.commands().input().initialize();
    frame.commands()[CD_LIBRARY].initialize();
    for (const std::string &in : c.inputs) {
      std::string value = dir + "/" + in;
      if (in == "data.bin")
        ASSERT_TRUE(
            frame.commands()[CD_BINARY].store(row(CD_BINARY), CMString(value + "(.data)")));
      else
        ASSERT_TRUE(frame.commands().input().store(row(CD_INPUT), CMString(value)));
    }
    for (const std::string &l : c.libraries)
      ASSERT_TRUE(frame.commands()[CD_LIBRARY].store(row(CD_LIBRARY), CMString(dir + "/" + l)));
    uint16_t machine = 99;
    int kind = -1;
    loader.findInputMachine(&machine, &kind);
    EXPECT_EQ(machine, c.machine);
    EXPECT_EQ(kind, c.kind);
  }
}
