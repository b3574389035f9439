// ".version" contents of the inputs: kept in load order in a temporary file, per module,
// for the forms that write them, and forgotten with a module that fails to load.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "CD/CDCommandTable.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "IO/IOLoadObject.h"
#include "IO/IOOutputTarget.h"
#include "IO/IOVersionSectionManage.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"

#include <cstdlib>
#include <dirent.h>
#include <string>

namespace {

class VersionSection : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    tmp = makeTempFolder();
    const char *old = std::getenv("TLNK_TMP");
    savedTmp = old ? old : "";
    hadTmp = old != nullptr;
    setenv("TLNK_TMP", tmp.c_str(), 1);
    obModel().removeAll();
    obResetElfHeader(0);
    obResetAttributeList(0);
    CMMessage::instance().setStopOnError(false);
    loader.io_str_command = "input";
  }
  void TearDown() override {
    obModel().removeAll();
    if (hadTmp)
      setenv("TLNK_TMP", savedTmp.c_str(), 1);
    else
      unsetenv("TLNK_TMP");
    LinkerUnitTest::TearDown();
  }
  bool load(const std::string &bytes, const char *name) {
    loader.setImage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), name);
    CDInputFile entry;
    entry.fileName = name;
    ::testing::internal::CaptureStderr();
    bool ok = loader.loadObject(entry, loader.checkFileType(name));
    ::testing::internal::GetCapturedStderr();
    return ok;
  }
  unsigned entriesOfTmp() const {
    unsigned n = 0;
    if (DIR *d = opendir(tmp.c_str())) {
      while (dirent *e = readdir(d))
        n += e->d_name[0] != '.';
      closedir(d);
    }
    return n;
  }
  static OBModule *module(unsigned index) {
    CMPosition p = obModel().modules.getHeadPosition();
    for (unsigned i = 0; p && i < index; ++i)
      p = p->next;
    return p ? OBModuleList::at(p) : nullptr;
  }
  IOLoadObject loader;
  std::string tmp, savedTmp;
  bool hadTmp = false;
};

std::string withVersion(const std::string *contents) {
  ElfBuilder b;
  uint32_t t = b.text();
  b.sym("", 0, 3, static_cast<uint16_t>(t));
  if (contents)
    b.add(".version", 1, 0, *contents, 1);
  return b.bytes();
}

std::string written(IOVersionSectionManage &keeper, const OBModule *module = nullptr) {
  IOOutputMemoryTarget out;
  int ok = module ? keeper.writeSectionDataForVod(out, module) : keeper.writeSectionData(out);
  EXPECT_EQ(ok, 1);
  return std::string(reinterpret_cast<const char *>(out.buffer().data()), out.buffer().getUsed());
}

} // namespace

// Contents of 10, 0 and 6 bytes give 16 bytes in load order; each module finds its own.
TEST_F(VersionSection, ContentsKeptInLoadOrder) {
  std::string a = "0123456789", empty, c = "abcdef";
  ASSERT_TRUE(load(withVersion(&a), "a.o"));
  ASSERT_TRUE(load(withVersion(&empty), "b.o"));
  ASSERT_TRUE(load(withVersion(&c), "c.o"));
  ASSERT_TRUE(load(withVersion(nullptr), "d.o"));
  IOVersionSectionManage &keeper = ioVersionSections();
  EXPECT_TRUE(keeper.hasData());
  EXPECT_EQ(keeper.getTotalSize(), 16u);
  EXPECT_EQ(written(keeper), a + c);
  EXPECT_EQ(written(keeper, module(0)), a);
  EXPECT_EQ(written(keeper, module(1)), "");
  EXPECT_EQ(written(keeper, module(2)), c);
  EXPECT_EQ(module(3)->md_versionNode, -1);
  EXPECT_EQ(written(keeper, module(3)), "");
  EXPECT_EQ(entriesOfTmp(), 1u) << "one work folder";
  obModel().removeAll();
  EXPECT_FALSE(keeper.hasData());
  EXPECT_EQ(entriesOfTmp(), 0u) << "the work folder goes with the link";
}

// Contents larger than one read of the work file come out whole and in order; once the
// last module's contents are forgotten, the output ends before them.
TEST_F(VersionSection, LargeContentsWrittenWholeUpToTheForgottenTail) {
  std::string a(70000, 'a'), b(50000, 'b'), c(30000, 'c');
  a[69999] = b[0] = 'x';
  ASSERT_TRUE(load(withVersion(&a), "a.o"));
  ASSERT_TRUE(load(withVersion(&b), "b.o"));
  ASSERT_TRUE(load(withVersion(&c), "c.o"));
  IOVersionSectionManage &keeper = ioVersionSections();
  EXPECT_EQ(written(keeper), a + b + c);
  EXPECT_EQ(written(keeper, module(1)), b);
  keeper.truncate(2);
  EXPECT_EQ(written(keeper), a + b);
  EXPECT_EQ(written(keeper, module(0)), a);
}

// An empty ".version" still makes the output carry one; no ".version" makes no file.
TEST_F(VersionSection, EmptyAndAbsentContents) {
  ASSERT_TRUE(load(withVersion(nullptr), "n.o"));
  EXPECT_FALSE(ioVersionSections().hasData());
  EXPECT_EQ(entriesOfTmp(), 0u);
  std::string empty;
  ASSERT_TRUE(load(withVersion(&empty), "e.o"));
  EXPECT_TRUE(ioVersionSections().hasData());
  EXPECT_EQ(ioVersionSections().getTotalSize(), 0u);
}

// Only the forms absolute, relocate, library and abs_update keep the contents.
TEST_F(VersionSection, KeptOnlyForTheFormsThatWriteIt) {
  const struct {
    const char *form;
    bool kept;
  } cases[] = {{"absolute", true}, {"relocate", true}, {"library", true},
               {"abs_update", true}, {"hexadecimal", false}, {"stype", false},
               {"binary", false}};
  int n = 0;
  for (auto &c : cases) {
    SCOPED_TRACE(c.form);
    obModel().removeAll();
    for (unsigned i = 0; i < cdCommandTableSize; ++i)
      if (cdCommandTable[i].id == CD_FORM)
        ASSERT_TRUE(frame.commands().form().store(cdCommandTable[i], CMString(c.form)));
    std::string v = "V1";
    std::string name = "f" + std::to_string(n++) + ".o";
    ASSERT_TRUE(load(withVersion(&v), name.c_str()));
    EXPECT_EQ(ioVersionSections().hasData(), c.kept);
  }
}

// A module that fails after its ".version" was stored leaves nothing of it behind.
TEST_F(VersionSection, FailedModuleIsForgotten) {
  std::string a = "AAAA", bad = "BBBBBBBB", c = "CC";
  ASSERT_TRUE(load(withVersion(&a), "a.o"));
  ElfBuilder broken;
  uint32_t t = broken.text();
  broken.sym("", 0, 3, static_cast<uint16_t>(t));
  broken.add(".version", 1, 0, bad, 1);
  broken.rela(t, {{0, 51, 9, 0}}); // names a symbol the module does not have
  ASSERT_FALSE(load(broken.bytes(), "broken.o"));
  ASSERT_TRUE(load(withVersion(&c), "c.o"));
  EXPECT_EQ(ioVersionSections().getTotalSize(), 6u);
  EXPECT_EQ(written(ioVersionSections()), a + c);
}
