// Modules, generated modules and object-file records.
#include "../../tests/LinkerTestSupport.h"

#include "CM/CMByteOrder.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBModel.h"

#include <cstdio>
#include <unistd.h>

namespace {

class Modules : public LinkerUnitTest {
protected:
  OBModel &model() { return frame.model(); }
};

TEST_F(Modules, GeneratedModulesSkipTakenNamesAndStopAfter99) {
  OBModuleList &modules = model().modules;
  modules.addTail(new OBModule("qklink_generates_01"));
  CMPosition first = modules.createGeneratedModule(model().symbols);
  ASSERT_NE(first, nullptr);
  OBModule *m = OBModuleList::at(first);
  EXPECT_STREQ(m->getName(), "qklink_generates_02");
  EXPECT_STREQ(m->getFileName(), "qklink_generates_02");
  EXPECT_EQ(m->md_dummy, 1);
  ASSERT_EQ(m->md_symbolCount, 1u);
  OBSymbol *s = OBSymbolList::at(m->md_firstSymbol);
  EXPECT_EQ(s->sy_module, first);
  EXPECT_EQ(s->getBinding(), STB_LOCAL);
  EXPECT_STREQ(s->getName(), "");
  CMPosition second = modules.createGeneratedModule(model().symbols);
  EXPECT_STREQ(OBModuleList::at(second)->getName(), "qklink_generates_03");
  int made = 2;
  while (modules.createGeneratedModule(model().symbols))
    ++made;
  EXPECT_EQ(made, 98); // 02 to 99
  EXPECT_EQ(modules.createGeneratedModule(model().symbols), nullptr);
}

TEST_F(Modules, NamesAndFullNames) {
  OBModule m("m.obj");
  CMString full;
  m.getFullName(full);
  EXPECT_STREQ(full.c_str(), "m.obj");
  m.md_fileType = FT_LIB;
  m.setLibraryName("lib.lib");
  m.getFullName(full);
  EXPECT_STREQ(full.c_str(), "lib.lib(m.obj)");
  EXPECT_EQ(m.compare("m.obj"), 0);
  EXPECT_EQ(m.compare("n.obj"), -1);
  EXPECT_INTERNAL_ERROR(m.compare(nullptr), "7023");
  EXPECT_INTERNAL_ERROR(m.compareFileName("x"), "7024"); // no file name yet
  EXPECT_INTERNAL_ERROR(OBModule(nullptr), "7020");
  EXPECT_INTERNAL_ERROR(model().modules.findName(nullptr), "7025");
  CMPosition idx[3] = {reinterpret_cast<CMPosition>(0x10), nullptr,
                       reinterpret_cast<CMPosition>(0x30)};
  m.setSymbolIndexTable(3, idx);
  EXPECT_EQ(m.getSymbolAt(2), idx[2]);
  EXPECT_EQ(m.getSymbolAt(3), nullptr);
  m.release();
  EXPECT_EQ(m.md_linkInfo, 255);
  EXPECT_EQ(m.getSymbolAt(0), nullptr);
}

TEST_F(Modules, FindFullPathMatchesRelativeAndAbsoluteNames) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  OBModuleList &modules = model().modules;
  auto add = [&](const char *name, const char *file) {
    auto *m = new OBModule(name);
    m->setFileName(file);
    return modules.addTail(m);
  };
  CMPosition a = add("a.o", "lib/x.lib");
  add("z.o", "other.lib");
  CMPosition b = add("b.o", (std::string(cwd) + "/lib/../lib/x.lib").c_str());
  CMPosition c = add("lib/x.lib", "lib/x.lib"); // a file named as given: one name for both
  std::vector<CMPosition> found = modules.findFullPath("./lib/x.lib");
  EXPECT_EQ(found, (std::vector<CMPosition>{a, b, c}));
  EXPECT_STREQ(OBModuleList::at(a)->getFileName(), "lib/x.lib");
  EXPECT_STREQ(OBModuleList::at(c)->getFileName(), "lib/x.lib");
  EXPECT_STREQ(OBModuleList::at(c)->getName(), "lib/x.lib");
  EXPECT_EQ(modules.findNameInLib("lib/x.lib", "b.o"), b);
  EXPECT_EQ(modules.findNameInLib("lib/x.lib", "z.o"), nullptr);
  EXPECT_TRUE(modules.findFullPath("LIB/X.LIB").empty()); // file names are case-sensitive here
}

TEST_F(Modules, ObjectFileRecordBytes) {
  targetByteOrder = CM_BIG_ENDIAN;
  OBObjectFileList &files = model().objectFiles;
  OBObjectFile *f = files.addObjectFile(0x11);
  f->of_header.resize(20);
  f->of_optimizeKind = OB_GOPTIMIZE;
  EXPECT_EQ(OBObjectFileList::getRecordSize(*f), 32u);
  IOOutputMemoryTarget out;
  ASSERT_EQ(files.writeRecords(out), 1);
  ASSERT_EQ(out.buffer().getUsed(), 32u);
  const uint8_t *b = out.buffer().data();
  EXPECT_EQ(cm_get4(b), 32u);
  EXPECT_EQ(cm_get4(b + 4), 0x11u);
  EXPECT_EQ(cm_get2(b + 8), 1u);
  EXPECT_EQ(cm_get2(b + 10), 0u);

  OBSectionParam p;
  p.size = 0x40;
  OBSectionSub *piece = OBSectionSubList::at(model().pieces.create(".text", &p));
  f->setSectSub(piece, 4, 8);
  f->setSectSub(piece, 12, 16);
  EXPECT_EQ(piece->objectFileLinks().getCount(), 2u);
  EXPECT_EQ(files.getTotalRecordsSize(), 56u);
  IOOutputMemoryTarget out2;
  files.writeRecords(out2);
  EXPECT_EQ(cm_get2(out2.buffer().data() + 10), 2u);
  EXPECT_EQ(cm_get4(out2.buffer().data() + 12 + 12 + 4), 12u); // second link's offset
  files.removeAll();
  delete f; // the record unchains its links from the piece
  EXPECT_EQ(piece->objectFileLinks().getCount(), 0u);
  targetByteOrder = CM_LITTLE_ENDIAN;
  EXPECT_INTERNAL_ERROR(OBObjectFile(0).insertData(0, 1, "x"), "7035");
}

TEST_F(Modules, LinkOffsetsAfterPlacementGiveGapsToTheEarlierFile) {
  OBSectionParam p;
  p.type = 1;
  p.flags = 6;
  CMPosition sectionPos = model().sections.create(".text", &p, nullptr);
  OBSection *text = OBSectionList::at(sectionPos);
  text->sb_address = 0; // the relocatable form starts every section at 0
  CMPosition module = model().modules.addTail(new OBModule("a.o"));
  auto makePiece = [&](uint32_t address, uint32_t size) {
    p.size = size;
    OBSectionSub *s = OBSectionSubList::at(model().pieces.create(".text", &p));
    s->sb_address = address;
    s->ss_module = module;
    text->appendSectionSub(s);
    return s;
  };
  OBSectionSub *first = makePiece(0, 0x0E), *second = makePiece(0x10, 0x10);
  OBObjectFile *f1 = model().objectFiles.addObjectFile(0);
  OBObjectFile *f2 = model().objectFiles.addObjectFile(0);
  f1->setSectSub(first, 0, 0x0E);
  f2->setSectSub(second, 0, 0x10);
  CMPosition fn =
      model().symbols.addSymbolInModule(0x12, "f", module, model().pieces.find(first), nullptr);
  OBSymbolList::at(fn)->sy_size = 0x0E;
  model().objectFiles.updateLinkOffsets(model().sections, model().symbols, 1);
  OBObjectSectionSub *l1 = f1->of_links.getHead(), *l2 = f2->of_links.getHead();
  EXPECT_EQ(l1->offset, 0u);
  EXPECT_EQ(l2->offset, 0x10u);
  EXPECT_EQ(l1->size, 0x10u); // grew over the 2-byte gap
  EXPECT_EQ(OBSymbolList::at(fn)->sy_size, 0x10u);
}

} // namespace
