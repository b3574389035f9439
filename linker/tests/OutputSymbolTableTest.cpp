// The main output symbol table built from loaded objects: which symbols enter it, in
// which lists and order, which symbol stands for a left-out duplicate, and the names and
// section indexes given to them.
#include "CD/CDCommandTable.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "ElfBuilder.h"
#include "IO/IOLoadObject.h"
#include "IO/IOSymbolManager.h"
#include "LinkerTestSupport.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class OutputSymbols : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    obModel().removeAll();
    obResetElfHeader(0);
    obResetAttributeList(0);
    CMMessage::instance().setStopOnError(false);
    loader.io_str_command = "input";
  }
  void load(const std::string &bytes, const char *name) {
    loader.setImage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), name);
    CDInputFile entry;
    entry.fileName = name;
    ASSERT_TRUE(loader.loadObject(entry, loader.checkFileType(name))) << name;
  }
  // Loads and resolves the objects as the link phases do before the output step.
  void link(const std::vector<std::pair<std::string, std::string>> &objects, int form) {
    for (auto &o : objects)
      load(o.second, o.first.c_str());
    OBSymbolList &symbols = obModel().symbols;
    symbols.names().merge();
    symbols.createUndefList();
    symbols.solveEDERSymbol(form, 1);
  }
  // "name@module" of the entries of one list, in order.
  static std::vector<std::string> listOf(const IOSymbolManager &m, int list) {
    std::vector<std::string> out;
    for (const IOSymbolEntry *e = m.head(list); e; e = e->next())
      out.push_back(std::string(e->symbol()->getName() ? e->symbol()->getName() : "") + "@" +
                    moduleOf(e->symbol()));
    return out;
  }
  static std::string moduleOf(const OBSymbol *s) {
    OBModule *m = s->sy_module ? OBModuleList::at(s->sy_module) : nullptr;
    std::string path = m && m->getFileName() ? m->getFileName() : "";
    return path.substr(path.rfind('/') + 1);
  }
  static OBSymbol *symbolOf(const char *module, const char *name, uint8_t type = 0xFF) {
    for (CMPosition p = obModel().symbols.list().getHeadPosition(); p; p = p->next) {
      OBSymbol *s = OBSymbolList::at(p);
      if (moduleOf(s) == module && s->getName() && std::string(s->getName()) == name &&
          (type == 0xFF || s->getType() == type))
        return s;
    }
    return nullptr;
  }
  IOLoadObject loader;
};

// An object with a ".text" and a ".data" section, each with its section symbol, a local
// "x", a file symbol, the global definition g<n> and references to "ext" and "shared".
std::string unit(int n, bool weakRef = false) {
  ElfBuilder b;
  uint32_t text = b.text();
  uint32_t data = b.add(".data", 1, 3, std::string(8, '\0'));
  b.sym("unit.c", 0, 4, 0xFFF1);
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("", 0, 3, static_cast<uint16_t>(data));
  b.sym("x", 0, 1, static_cast<uint16_t>(data), 0, 4);
  b.sym("g" + std::to_string(n), 1, 2, static_cast<uint16_t>(text), 0, 8);
  uint32_t ext = b.sym("ext", 1, 0, 0);
  b.sym("weakref", 2, 0, 0);
  b.sym("shared", 1, 1, 0xFFF2, 4, 4);
  (void)weakRef;
  b.rela(text, {{0, 51, ext, 0}});
  return b.bytes();
}

} // namespace

// Lists, order and numbering of an absolute output: one null symbol, the file symbols,
// one section symbol per output section standing for the copies of every module, every
// local, the global definitions; references and weak undefined names stay out.
TEST_F(OutputSymbols, AbsoluteTableListsAndNumbering) {
  std::vector<std::pair<std::string, std::string>> objects;
  for (int i = 0; i < 5; ++i)
    objects.push_back({"u" + std::to_string(i) + ".o", unit(i)});
  link(objects, 0);
  OBSymbolList &symbols = obModel().symbols;
  IOSymbolManager m;
  ASSERT_EQ(symbols.createOutputSymbolTable(m, 0, false), 1);

  ASSERT_EQ(listOf(m, IO_SYM_UNDEF).size(), 1u);
  EXPECT_EQ(listOf(m, IO_SYM_FILE).size(), 5u);
  EXPECT_EQ(listOf(m, IO_SYM_SECTION),
            (std::vector<std::string>{".text@u0.o", ".data@u0.o", ".bss@u0.o"}));
  EXPECT_EQ(listOf(m, IO_SYM_LOCAL).size(), 5u) << "one x per module";
  std::vector<std::string> globals = listOf(m, IO_SYM_GLOBAL);
  EXPECT_EQ(globals.size(), 6u) << "g0..g4 and the common 'shared' once";
  EXPECT_EQ(m.head(IO_SYM_WEAK), nullptr);

  // The lists follow each other in ".symtab"; its info is the count before the globals.
  uint32_t expected = 0;
  for (int l = 0; l < IO_SYM_LISTS; ++l)
    for (const IOSymbolEntry *e = m.head(l); e; e = e->next())
      ++expected;
  EXPECT_EQ(m.countSymbols(0), expected);
  uint32_t locals = 0;
  for (int l = IO_SYM_UNDEF; l < IO_SYM_GLOBAL; ++l)
    locals += static_cast<uint32_t>(listOf(m, l).size());
  EXPECT_EQ(m.countLocals(), locals);
  EXPECT_LE(m.used(), m.capacity()) << "the count sized the table";
  // The globals' room is one entry per name: names without a global definition add some.
  EXPECT_EQ(m.used(), symbols.countOutputSymbols(0));
  EXPECT_EQ(m.capacity(), symbols.countOutputSymbols(0, symbols.countLocalSymbols(),
                                                     symbols.hash(OB_HASH_GLOBAL)->groupCount()));
}

// The relocatable forms also write weak definitions, each undefined global name once and
// each common name once; a weak undefined name never appears.
TEST_F(OutputSymbols, RelocatableFormWritesUndefinedAndCommonOnce) {
  ElfBuilder w;
  uint32_t t = w.text();
  w.sym("", 0, 3, static_cast<uint16_t>(t));
  w.sym("", 0, 3, 0); // a second null-like local: kept out of the table
  w.sym("maybe", 2, 2, static_cast<uint16_t>(t), 0, 4);
  link({{"a.o", unit(0)}, {"b.o", unit(1)}, {"w.o", w.bytes()}}, 1);
  OBSymbolList &symbols = obModel().symbols;
  IOSymbolManager m;
  ASSERT_EQ(symbols.createOutputSymbolTable(m, 1, false), 1);

  std::vector<std::string> globals = listOf(m, IO_SYM_GLOBAL);
  auto count = [&](const std::string &name) {
    unsigned n = 0;
    for (auto &g : globals)
      n += g.compare(0, name.size() + 1, name + "@") == 0;
    return n;
  };
  EXPECT_EQ(count("ext"), 1u);
  EXPECT_EQ(count("g0"), 1u);
  EXPECT_EQ(count("g1"), 1u);
  EXPECT_EQ(listOf(m, IO_SYM_WEAK), std::vector<std::string>{"maybe@w.o"});
  EXPECT_EQ(listOf(m, IO_SYM_UNDEF).size(), 1u);
  for (auto &g : globals)
    EXPECT_NE(g.compare(0, 8, "weakref@"), 0) << "an undefined weak name is not written";

  // The second module's reference is written as the first module's.
  OBSymbol *extA = symbolOf("a.o", "ext"), *extB = symbolOf("b.o", "ext");
  ASSERT_TRUE(extA && extB);
  const IOSymbolEntry *entryA = m.head(IO_SYM_GLOBAL);
  while (entryA && entryA->symbol() != extA)
    entryA = entryA->next();
  ASSERT_NE(entryA, nullptr);
  EXPECT_NE(std::find(globals.begin(), globals.end(), "ext@a.o"), globals.end());
  uint32_t all = 0;
  for (int l = 0; l < IO_SYM_LISTS; ++l)
    for (const IOSymbolEntry *e = m.head(l); e; e = e->next())
      ++all;
  EXPECT_EQ(m.countSymbols(1), all);
  EXPECT_EQ(m.countSymbols(0), all - 1) << "the absolute count leaves weak entries out";
}

// A reference bound to a definition is written as that definition in a relocatable output.
TEST_F(OutputSymbols, BoundReferenceIsWrittenAsItsDefinition) {
  ElfBuilder def;
  uint32_t t = def.text();
  def.sym("", 0, 3, static_cast<uint16_t>(t));
  def.sym("ext", 1, 2, static_cast<uint16_t>(t), 0, 4);
  link({{"a.o", unit(0)}, {"d.o", def.bytes()}}, 1);
  IOSymbolManager m;
  ASSERT_EQ(obModel().symbols.createOutputSymbolTable(m, 1, false), 1);
  OBSymbol *ref = symbolOf("a.o", "ext"), *definition = symbolOf("d.o", "ext");
  ASSERT_TRUE(ref && definition);
  ASSERT_NE(ref->sy_chain, nullptr);
  unsigned written = 0;
  for (const IOSymbolEntry *e = m.head(IO_SYM_GLOBAL); e; e = e->next()) {
    EXPECT_NE(e->symbol(), ref);
    written += e->symbol() == definition;
  }
  EXPECT_EQ(written, 1u);
}

// Names of the absolute pass: the null symbol's empty name, and every entry its own copy
// (two locals named "x" give two copies).
TEST_F(OutputSymbols, AbsoluteNamesCopyEveryName) {
  link({{"a.o", unit(0)}, {"b.o", unit(1)}}, 0);
  IOSymbolManager m;
  ASSERT_EQ(obModel().symbols.createOutputSymbolTable(m, 0, false), 1);
  OBString strtab;
  ASSERT_EQ(m.setSymbolNamesAbs(strtab), 1);
  EXPECT_STREQ(strtab.getStringPtr(m.head(IO_SYM_UNDEF)->symbol()->sy_outputName), "");
  std::vector<uint32_t> xs;
  for (const IOSymbolEntry *e = m.head(IO_SYM_LOCAL); e; e = e->next()) {
    EXPECT_STREQ(strtab.getStringPtr(e->symbol()->sy_outputName), "x");
    xs.push_back(e->symbol()->sy_outputName);
  }
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_NE(xs[0], xs[1]);
  for (const IOSymbolEntry *e = m.head(IO_SYM_GLOBAL); e; e = e->next())
    EXPECT_STREQ(strtab.getStringPtr(e->symbol()->sy_outputName), e->symbol()->getName());
}

// Names of a relocatable output: one copy per name; a deleted symbol keeps no name unless
// it names a section group of the output.
TEST_F(OutputSymbols, RelocatableNamesOnePerName) {
  link({{"a.o", unit(0)}, {"b.o", unit(1)}}, 1);
  OBSymbol *xa = symbolOf("a.o", "x"), *xb = symbolOf("b.o", "x");
  OBSymbol *g0 = symbolOf("a.o", "g0"), *g1 = symbolOf("b.o", "g1");
  ASSERT_TRUE(xa && xb && g0 && g1);
  g0->sy_status |= OB_SYM_DELETE;
  g1->sy_status |= OB_SYM_DELETE;
  g0->sy_outputName = g1->sy_outputName = 12345;
  OBString strtab;
  ASSERT_EQ(obModel().symbols.setSymbolNamesForVod(
                strtab, [](const char *name) { return std::string(name) == "g1"; }),
            1);
  EXPECT_STREQ(strtab.getStringPtr(xa->sy_outputName), "x");
  EXPECT_EQ(xa->sy_outputName, xb->sy_outputName);
  EXPECT_EQ(g0->sy_outputName, 12345u) << "deleted, not a group name";
  EXPECT_STREQ(strtab.getStringPtr(g1->sy_outputName), "g1");
  EXPECT_STREQ(strtab.getStringPtr(0), "");
}

// The ".version" and note section symbols: counted into the table, sorted into the section
// list and given the index of their section-header records.
TEST_F(OutputSymbols, SpecialSectionSymbols) {
  ElfBuilder b;
  uint32_t t = b.text();
  b.sym("", 0, 3, static_cast<uint16_t>(t));
  b.notes({{6, 1}});
  obResetAttributeList(EM_QK500);
  link({{"n.o", b.bytes()}}, 0);
  obAttributeList().checkConsistency();
  obAttributeList().setOutputEflags();
  ASSERT_EQ(obAttributeList().getNoteCount(), 1u);
  OBSymbolList &symbols = obModel().symbols;
  IOSymbolManager m;
  ASSERT_EQ(symbols.createOutputSymbolTable(m, 0, true), 1);
  EXPECT_EQ(m.capacity(), symbols.countOutputSymbols(0) + 2);
  ASSERT_NE(m.versionEntry(), nullptr);
  ASSERT_NE(m.noteEntry(), nullptr);
  std::vector<const OBSymbol *> sectionList;
  for (const IOSymbolEntry *e = m.head(IO_SYM_SECTION); e; e = e->next())
    sectionList.push_back(e->symbol());
  ASSERT_EQ(sectionList.size(), 3u);
  EXPECT_EQ(sectionList[1], m.versionEntry()->symbol());
  EXPECT_EQ(sectionList[2], m.noteEntry()->symbol());
  EXPECT_EQ(m.versionEntry()->symbol()->sy_sectionKind, OB_KIND_VERSION);
  EXPECT_EQ(m.noteEntry()->symbol()->sy_sectionKind, OB_KIND_NOTE);

  std::map<std::string, int> headers{{".text", 1}, {".version", 4}, {".note.corvane", 5}};
  auto find = [&](const char *n) { return headers.count(n) ? headers[n] : -1; };
  m.setSectionIDForSpecialSection(find);
  EXPECT_EQ(m.versionEntry()->symbol()->sy_shndx, 4);
  EXPECT_EQ(m.noteEntry()->symbol()->sy_shndx, 5);
  OBString strtab;
  ASSERT_EQ(m.setSymbolNamesAbs(strtab), 1);
  EXPECT_STREQ(strtab.getStringPtr(m.versionEntry()->symbol()->sy_outputName), ".version");

  headers.erase(".note.corvane");
  EXPECT_INTERNAL_ERROR(m.setSectionIDForSpecialSection(find), "5560");
}

// Section indexes after the section headers: by the output section of the symbol's piece,
// debug symbols by their debug section; an output section without a header record is
// internal error 5560.
TEST_F(OutputSymbols, RenewSectionIndexes) {
  link({{"a.o", unit(0)}, {"b.o", unit(1)}}, 0);
  OBSymbolList &symbols = obModel().symbols;
  std::map<std::string, int> headers{{".text", 3}, {".data", 7}, {".bss", 9}};
  auto find = [&](const char *n) { return headers.count(n) ? headers[n] : -1; };
  ASSERT_EQ(symbols.renewSectionID(find), 1);
  EXPECT_EQ(symbolOf("b.o", "g1")->sy_shndx, 3);
  EXPECT_EQ(symbolOf("b.o", "x")->sy_shndx, 7);
  EXPECT_EQ(symbolOf("a.o", "unit.c")->sy_shndx, SHN_ABS);
  EXPECT_EQ(symbolOf("a.o", "ext")->sy_shndx, SHN_UNDEF);
  headers.erase(".data");
  EXPECT_INTERNAL_ERROR(symbols.renewSectionID(find), "5560");
}

// An output section whose inputs brought no section symbol cannot be written.
TEST_F(OutputSymbols, SectionWithoutSectionSymbol) {
  ElfBuilder b;
  uint32_t t = b.text();
  b.add(".rodata", 1, 2, "abcd");
  b.sym("", 0, 3, static_cast<uint16_t>(t));
  link({{"r.o", b.bytes()}}, 0);
  IOSymbolManager m;
  EXPECT_INTERNAL_ERROR(obModel().symbols.createOutputSymbolTable(m, 0, false), "5560");
}

// The manager alone: the table holds what was allocated, the undefined list one entry,
// and a binding other than local, global or weak is an internal error.
TEST_F(OutputSymbols, ManagerLimits) {
  IOSymbolManager m;
  ASSERT_EQ(m.allocateTable(2), 1);
  // Symbols are records of the symbol blocks, as those of a link.
  auto a = std::make_unique<OBSymbol>(), b = std::make_unique<OBSymbol>(),
       c = std::make_unique<OBSymbol>();
  a->sy_info = 0; // LOCAL NOTYPE, undefined: the null symbol
  b->sy_info = 0;
  c->sy_info = (1 << 4) | 2;
  EXPECT_EQ(m.addSymbol(a.get()), 1);
  EXPECT_EQ(m.addSymbol(b.get()), 1);
  EXPECT_EQ(m.addSymbol(c.get()), 0) << "full";
  EXPECT_EQ(m.countSymbols(0), 1u) << "the second undefined local is not written";
  EXPECT_EQ(m.head(IO_SYM_UNDEF)->symbol(), a.get());
  EXPECT_INTERNAL_ERROR(m.createSymbolTableForSpecialSection(0, 0), "5444");

  IOSymbolManager n;
  ASSERT_EQ(n.allocateTable(2), 1);
  EXPECT_INTERNAL_ERROR(n.createSymbolTableForSpecialSection(0, 2), "5444");
  auto bad = std::make_unique<OBSymbol>();
  bad->sy_info = 3 << 4;
  EXPECT_INTERNAL_ERROR(n.addSymbol(bad.get()), "5540");
}

// The trace of the table under the investigate key OUT: every list with its entries.
TEST_F(OutputSymbols, TraceUnderInvestigateKey) {
  link({{"a.o", unit(0)}}, 0);
  for (unsigned i = 0; i < cdCommandTableSize; ++i)
    if (cdCommandTable[i].id == CD_INVESTIGATE)
      ASSERT_TRUE(frame.commands().investigate().store(cdCommandTable[i], CMString("OUT")));
  IOSymbolManager m;
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(obModel().symbols.createOutputSymbolTable(m, 0, false), 1);
  std::string t = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(t.rfind("\n SYMBOL MANAGER LIST\n  [  UNDEF manager   ]    = 0x", 0), 0u) << t;
  EXPECT_NE(t.find("\n  [  WEAK manager    ]    = NULL\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" : (g0)\n    Symbol binding        = STB_GLOBAL\n"
                   "    Symbol type           = STT_FUNC\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("    Section index         = 0xfff1 : SHN_ABS\n"), std::string::npos) << t;
  EXPECT_NE(t.find("    Symbol table index    = 0\n\n"), std::string::npos) << t;
  // The index runs on over the lists: the last entry's is the count less one.
  auto indexLine = [](uint32_t i) {
    return "    Symbol table index    = " + std::to_string(i) + "\n\n";
  };
  EXPECT_NE(t.find(indexLine(m.countSymbols(0) - 1)), std::string::npos) << t;
  EXPECT_EQ(t.find(indexLine(m.countSymbols(0))), std::string::npos) << t;
}
