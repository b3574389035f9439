// -hide on modules of a relocatable container: the references that the container bound to
// a local definition follow the definition's neutral name; other references keep theirs.
#include "../../tests/LinkerTestSupport.h"

#include "OB/OBModel.h"

#include <cstring>
#include <string>

namespace {

class HideReferences : public LinkerUnitTest {
protected:
  OBModel &model() { return frame.model(); }
  OBSymbolList &symbols() { return model().symbols; }
  CMPosition module(const char *name, bool container) {
    CMPosition m = model().modules.addTail(new OBModule(name));
    if (container)
      OBModuleList::at(m)->md_container = this;
    return m;
  }
  // A local function "f" in the first module; references "f" in the others, the first two
  // bound to it.
  void build(bool container) {
    CMPosition a = module("a.o", container), b = module("b.o", container),
               c = module("c.o", container);
    definition = symbols().addSymbolInModule(0x02, "f", a, nullptr, nullptr);
    OBSymbolList::at(definition)->sy_shndx = 1;
    for (CMPosition m : {b, c, c}) {
      CMPosition r = symbols().addSymbolInModule(0x10, "f", m, nullptr, nullptr);
      references.push_back(r);
    }
    OBSymbolList::at(references[0])->sy_chain = definition;
    OBSymbolList::at(references[1])->sy_chain = definition;
  }
  std::string name(CMPosition p) { return OBSymbolList::at(p)->getName(); }
  int found(const char *text) {
    int n = 0;
    for (auto *e = symbols().findSymbol(OB_HASH_GLOBAL, text); e; e = e->nextSame)
      ++n;
    return n;
  }
  CMPosition definition = nullptr;
  std::vector<CMPosition> references;
};

TEST_F(HideReferences, BoundReferencesOfAContainerTakeTheNewName) {
  build(true);
  ASSERT_EQ(symbols().renameLocalsToCancelNames(), 0);
  EXPECT_EQ(name(definition), "$CNCL_1");
  EXPECT_EQ(name(references[0]), "$CNCL_1");
  EXPECT_EQ(name(references[1]), "$CNCL_1");
  EXPECT_EQ(name(references[2]), "f") << "not bound to the definition";
  EXPECT_EQ(found("$CNCL_1"), 2);
  EXPECT_EQ(found("f"), 1);
}

TEST_F(HideReferences, ReferencesOutsideAContainerKeepTheirNames) {
  build(false);
  ASSERT_EQ(symbols().renameLocalsToCancelNames(), 0);
  EXPECT_EQ(name(definition), "$CNCL_1");
  for (CMPosition r : references)
    EXPECT_EQ(name(r), "f");
  EXPECT_EQ(found("f"), 3);
}

// -delete=NAME(MODULE) over a module that has no name is a broken model.
TEST_F(HideReferences, DeletingInANamelessModuleIsAnInternalError) {
  module("x.o", false);
  CMPosition m = module("", false);
  symbols().addSymbolInModule(0x12, "g", m, nullptr, nullptr);
  EXPECT_INTERNAL_ERROR(symbols().deleteSymbol(OB_HASH_GLOBAL, "g", "x.o"), "7594");
}

} // namespace
