// The object loader inside the test process: the model it builds from generated objects,
// COMDAT groups, load transactions, and corrupt objects.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "CD/CDCommandTable.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CM/CMByteOrder.h"
#include "IO/IOLoadImage.h"
#include "IO/IOLoadObject.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"
#include "OB/OBObjectEx.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Loads objects from memory into one model without running a whole link. The tests share one
// loader, and successive load() calls add to the same model, as several input files would.
class LoaderModel : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    // The ELF header and the attribute list are reached through free functions and not through the
    // frame, so what an earlier test left in them has to be reset here.
    obResetElfHeader(0);
    obResetAttributeList(0);
    // With this off a refused object makes load() return false and leaves its message in the
    // queue, where the tests read it. Fatal messages still end in a LinkerExit.
    CMMessage::instance().setStopOnError(false);
  }
  // True just for a relocatable object that loaded. The bytes stay the caller's, and many tests
  // pass a temporary string that is gone once the calling statement ends.
  bool load(const std::string &bytes, const char *name) {
    loader.io_str_command = "input";
    loader.setImage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), name);
    CDInputFile entry;
    entry.fileName = name;
    // The kind is found from the image, so setImage() has to come first. loadObject() also runs
    // for readable files of another kind, which gives it the chance to report them before the
    // result turns false.
    int kind = loader.checkFileType(name);
    return kind != IO_KIND_UNREADABLE && loader.loadObject(entry, kind) &&
           kind == IO_KIND_RELOCATABLE;
  }
  OBModel &model() { return frame.model(); }
  // Searches by module and name because the same name occurs in several modules. Deleted symbols
  // are found too: deletion marks a symbol and leaves it in the list, which the tests rely on.
  // Null if there is no match.
  OBSymbol *symbolOf(const char *module, const char *name) {
    for (CMPosition p = model().symbols.list().getHeadPosition(); p; p = p->next) {
      OBSymbol *s = OBSymbolList::at(p);
      OBModule *m = OBModuleList::at(s->sy_module);
      // A symbol may lack a name or a module, and strcmp() must not see a null pointer.
      if (s->getName() && std::strcmp(s->getName(), name) == 0 && m &&
          std::strcmp(m->getName(), module) == 0)
        return s;
    }
    return nullptr;
  }
  // Counts pieces, not output sections: .text from two objects gives 2.
  uint32_t piecesNamed(const char *name) {
    uint32_t n = 0;
    for (CMPosition p = model().pieces.getHeadPosition(); p; p = p->next)
      n += OBSectionSubList::at(p)->compareNoAster(name) == 0;
    return n;
  }
  IOLoadObject loader;
};

// Byte offset of the section header of the named section in a little-endian object.
uint32_t headerOf(const std::string &o, const char *name) {
  // The offsets are those of the 32-bit ELF header: 32 for the section header table, 48 for the
  // number of headers, 50 for the index of the name table. A section header has 40 bytes and its
  // data offset at 16.
  auto u32 = [&](size_t at) { return cm_get4(o.data() + at, CM_LITTLE_ENDIAN); };
  auto u16 = [&](size_t at) { return cm_get2(o.data() + at, CM_LITTLE_ENDIAN); };
  uint32_t shoff = u32(32), shnum = u16(48), shstrndx = u16(50);
  uint32_t names = u32(shoff + shstrndx * 40 + 16);
  for (uint32_t i = 0; i < shnum; ++i)
    if (std::strcmp(o.data() + names + u32(shoff + i * 40), name) == 0)
      return shoff + i * 40;
  // 0 is also where the ELF header starts, so a caller that adds a field offset must name a
  // section the object has.
  return 0;
}

// Overwrites four bytes in place; at + 3 has to lie inside the string.
void set4(std::string &o, size_t at, uint32_t v) {
  cm_set4(&o[at], v, CM_LITTLE_ENDIAN);
}

// An object with most of what the loader reads: sections of each kind, symbols of each
// binding, a common, relocations, a COMDAT group and notes.
ElfBuilder richObject() {
  ElfBuilder b;
  uint32_t text = b.text(".text", 16);
  uint32_t data = b.add(".data", 1, 3, std::string(12, '\x22'));
  uint32_t bss = b.add(".bss", 8, 3, "");
  // A section of type NOBITS has no bytes in the file, so its size is set apart from its empty
  // contents. Section indexes start at 1 and the vector at 0, hence the - 1.
  b.sections[bss - 1].nobitsSize = 16;
  uint32_t comdat = b.text(".text.inl", 8);
  b.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
  b.add(".debug_info", 1, 0, std::string(11, '\0'), 1);
  b.add(".comment", 1, 0, "made by hand", 1);
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("local_data", 0, 1, static_cast<uint16_t>(data), 0, 4);
  uint32_t inl = b.sym("inl", 1, 2, static_cast<uint16_t>(comdat), 0, 8);
  b.sym("main", 1, 2, static_cast<uint16_t>(text), 0, 16);
  b.sym("counter", 1, 1, static_cast<uint16_t>(data), 4, 4);
  uint32_t ext = b.sym("ext", 1, 0, 0);
  // 0xFFF2 is the common index. The value of a common is its alignment, here 4, and its size is 8.
  b.sym("shared", 1, 1, 0xFFF2, 4, 8);
  b.sym("maybe", 2, 2, static_cast<uint16_t>(text), 8, 8);
  // Each entry is offset, type, symbol and addend. One goes to an undefined symbol and one into
  // the COMDAT section.
  b.rela(text, {{0, 51, ext, 0}, {4, 51, inl, 0}});
  // inl is the group's signature and .text.inl its one member.
  b.group(inl, {comdat});
  b.notes({{3, 2}, {6, 1}});
  return b;
}

} // namespace

// An independent reader sees the same sections and symbols as the loader.
TEST_F(LoaderModel, AgreesWithLlvmReadelf) {
  std::string dir = makeTempFolder();
  std::string bytes = richObject().bytes();
  writeFile(dir + "/rich.o", bytes);
  ASSERT_TRUE(load(bytes, "rich.o"));
  std::string sections = shell("llvm-readelf-14 -S -W " + dir + "/rich.o");
  std::string symbols = shell("llvm-readelf-14 -s -W " + dir + "/rich.o");
  ASSERT_NE(sections.find(".text.inl"), std::string::npos) << sections;

  // Sections: "[Nr] Name Type Address Off Size ..."; program and debug sections become
  // pieces of their size, the rest none.
  std::istringstream in(sections);
  std::string line;
  unsigned checked = 0;
  while (std::getline(in, line)) {
    // Keeps the rows with a bracketed number; the heading has brackets as well and is told by its
    // "Nr]".
    size_t close = line.find(']');
    if (line.find('[') == std::string::npos || close == std::string::npos ||
        line.find("Nr]") != std::string::npos)
      continue;
    std::istringstream fields(line.substr(close + 1));
    std::string name, type, address, offset, size;
    if (!(fields >> name >> type >> address >> offset >> size))
      continue;
    uint32_t expected = static_cast<uint32_t>(std::stoul(size, nullptr, 16));
    // The sections of other types, such as the symbol table, relocations, group and notes, must
    // have no piece, and .comment has none although it is PROGBITS.
    bool piece = (type == "PROGBITS" || type == "NOBITS") && name != ".comment";
    bool debug = name.rfind(".debug", 0) == 0;
    // Debug pieces are kept in a list of their own, so looking in the wrong one would report them
    // as absent.
    OBSectionSubList &list = debug ? model().debugPieces : model().pieces;
    CMPosition p = list.findList(name.c_str());
    EXPECT_EQ(p != nullptr, piece) << name;
    if (p && piece) {
      EXPECT_EQ(OBSectionSubList::at(p)->sb_size, expected) << name;
      ++checked;
    }
  }
  // .text, .data, .bss, .text.inl and the two debug sections. The count keeps the test from
  // passing on output it failed to parse.
  EXPECT_EQ(checked, 6u);

  // Symbols: "Num: Value Size Type Bind Vis Ndx Name" in table order.
  OBModule *module = OBModuleList::at(model().modules.getHeadPosition());
  std::istringstream sin(symbols);
  unsigned compared = 0;
  while (std::getline(sin, line)) {
    std::istringstream f(line);
    std::string num, value, size, type, bind, vis, ndx, name;
    // The column title "Num:" ends in a colon like the numbers do and needs its own test.
    if (!(f >> num >> value >> size >> type >> bind >> vis >> ndx) || num.back() != ':' ||
        num == "Num:")
      continue;
    // Read apart from the other fields because the null symbol at index 0 has no name; its row
    // still counts and name stays empty.
    f >> name;
    unsigned index = std::stoul(num);
    OBSymbol *s = OBSymbolList::at(module->getSymbolAt(index));
    ASSERT_NE(s, nullptr) << line;
    // readelf prints values in hexadecimal and sizes in decimal.
    EXPECT_EQ(s->sy_valueLow, std::stoul(value, nullptr, 16)) << line;
    EXPECT_EQ(s->sy_size, std::stoul(size)) << line;
    EXPECT_EQ(std::string(s->getName()), name) << line;
    EXPECT_EQ(bind == "LOCAL" ? 0 : bind == "GLOBAL" ? 1 : 2, s->getBinding()) << line;
    if (ndx == "UND")
      EXPECT_EQ(s->sy_shndx, 0) << line;
    else if (ndx == "COM")
      EXPECT_EQ(s->sy_shndx, SHN_COMMON) << line;
    else
      EXPECT_EQ(s->sy_shndx, std::stoul(ndx)) << line;
    ++compared;
  }
  // With the index taken from each row this shows that neither side has symbols the other lacks.
  EXPECT_EQ(compared, module->md_symbolCount);
  EXPECT_EQ(model().relocations.getCount(), 2u);
  uint32_t v = 0;
  // Starts at 1, so the 0 expected below can come only from the call.
  int absent = 1;
  obAttributeList().record(0)->getNoteCorvaneDesc(3, &v, &absent);
  EXPECT_EQ(absent, 0);
  EXPECT_EQ(v, 2u);
}

// The second copy of a COMDAT group leaves the model: its piece goes, the symbol that
// other sections refer to binds to the first copy, its relocations are never read.
TEST_F(LoaderModel, ComdatGroupKeptOnce) {
  // f is the signature and lies in the group. helper is used by the group's own relocation and
  // nothing else; with extraRef, .text uses f from outside the group.
  auto groupObject = [](bool extraRef) {
    ElfBuilder b;
    uint32_t text = b.text(".text", 8);
    uint32_t inl = b.text(".text.inl", 8);
    uint32_t f = b.sym("f", 1, 2, static_cast<uint16_t>(inl), 0, 8);
    uint32_t helper = b.sym("helper", 1, 0, 0);
    b.rela(inl, {{0, 51, helper, 0}});
    if (extraRef)
      b.rela(text, {{0, 51, f, 0}});
    b.group(f, {inl});
    return b.bytes();
  };
  ASSERT_TRUE(load(groupObject(false), "a.o"));
  uint32_t relocsAfterA = model().relocations.getCount();
  ASSERT_TRUE(load(groupObject(true), "b.o"));
  EXPECT_EQ(piecesNamed(".text.inl"), 1u);
  EXPECT_EQ(piecesNamed(".text"), 2u);
  OBSymbol *bf = symbolOf("b.o", "f");
  // The relocation in b.o's .text still needs f, so the symbol survives as a plain reference:
  // section undefined, no piece.
  ASSERT_NE(bf, nullptr);
  EXPECT_FALSE(bf->isDeleted());
  EXPECT_EQ(bf->sy_shndx, SHN_UNDEF);
  EXPECT_EQ(bf->sy_piece, nullptr);
  EXPECT_TRUE(symbolOf("b.o", "helper")->isDeleted()); // referred to by the dropped copy only
  EXPECT_EQ(model().relocations.getCount(), relocsAfterA + 1); // b's .text relocation only
  EXPECT_EQ(OBModuleList::at(model().modules.getTailPosition())->groupsView().comdatMaps[1].count("f"), 1u);

  OBSymbolList &symbols = model().symbols;
  // The order counts: names are merged first, then the undefined symbols are listed, then
  // references are bound to definitions. The other tests that resolve symbols keep the same order.
  symbols.names().merge();
  symbols.createUndefList();
  ASSERT_TRUE(symbols.solveEDERSymbol(0, 0));
  // b.o's reference must lead to the definition in a.o.
  EXPECT_EQ(symbols.getEDSymbol(bf), symbolOf("a.o", "f"));
  // a's helper is still undefined, and only it is listed.
  ASSERT_EQ(symbols.syl_undefined.getCount(), 1u);
  EXPECT_STREQ(symbols.syl_undefined.getHead()->getName(), "helper");
}

// The symbol list notes whether it holds a weak symbol, an entry-point symbol or a group
// signature: walks that only such symbols need are skipped without them.
TEST_F(LoaderModel, ListNotesWeakEntryPointAndGroupSignatureSymbols) {
  // Begins with an object that has none of the three, then adds one kind at a time. The notes are
  // about the whole list, so those set by an earlier object stay set.
  ElfBuilder plain;
  uint32_t text = plain.text(".text", 8);
  plain.sym("f", 1, 2, static_cast<uint16_t>(text), 0, 4);
  ASSERT_TRUE(load(plain.bytes(), "a.o"));
  OBSymbolList &symbols = model().symbols;
  EXPECT_FALSE(symbols.syl_hasWeakSymbols);
  EXPECT_FALSE(symbols.syl_hasEntryPoints);
  EXPECT_FALSE(symbols.syl_hasGroupSignatures);

  ElfBuilder weak;
  weak.sym("w", 2, 2, static_cast<uint16_t>(weak.text(".text", 8)), 0, 4);
  ASSERT_TRUE(load(weak.bytes(), "b.o"));
  EXPECT_TRUE(symbols.syl_hasWeakSymbols);
  EXPECT_FALSE(symbols.syl_hasEntryPoints);

  ElfBuilder entry;
  entry.sym("start", 1, 14, static_cast<uint16_t>(entry.text(".text", 8)), 0, 4);
  ASSERT_TRUE(load(entry.bytes(), "c.o"));
  EXPECT_TRUE(symbols.syl_hasEntryPoints);
  EXPECT_FALSE(symbols.syl_hasGroupSignatures);

  ElfBuilder group;
  uint32_t inl = group.text(".text.inl", 8);
  // The inner call runs first and gives the symbol's index, which group() takes as the signature.
  group.group(group.sym("g", 1, 2, static_cast<uint16_t>(inl), 0, 8), {inl});
  ASSERT_TRUE(load(group.bytes(), "d.o"));
  EXPECT_TRUE(symbols.syl_hasGroupSignatures);

  // Symbols the linker makes are noted too.
  symbols.removeAll();
  EXPECT_FALSE(symbols.syl_hasEntryPoints);
  // The info byte has the binding in its upper four bits and the type in the lower four: (2 << 4)
  // | 14 = 0x2E, a weak symbol with the entry-point type, so one symbol sets two notes.
  symbols.insertBeforeSymbol(0, nullptr, "made", static_cast<uint8_t>((STB_WEAK << 4) | 14),
                             nullptr, nullptr);
  EXPECT_TRUE(symbols.syl_hasWeakSymbols);
  EXPECT_TRUE(symbols.syl_hasEntryPoints);
}

// A group's signature symbol that stays unplaced (undefined and bound to no definition)
// is deleted; an ordinary undefined symbol of the same object stays.
TEST_F(LoaderModel, UnplacedGroupSignatureIsDeleted) {
  // Both symbols are undefined. What sets them apart is that grp names the group while other is
  // the target of a relocation.
  ElfBuilder b;
  uint32_t inl = b.text(".text.inl", 8);
  uint32_t grp = b.sym("grp", 1, 0, 0);
  uint32_t other = b.sym("other", 1, 0, 0);
  b.rela(inl, {{0, 51, other, 0}});
  b.group(grp, {inl});
  ASSERT_TRUE(load(b.bytes(), "a.o"));
  OBSymbolList &symbols = model().symbols;
  symbols.names().merge();
  symbols.createUndefList();
  ASSERT_TRUE(symbols.solveEDERSymbol(0, 0));
  // Comes after solveEDERSymbol() because a signature is known to be unplaced only once the search
  // for a definition is over.
  symbols.deleteUnplacedGroupSignatures(OB_HASH_GLOBAL, 0);
  ASSERT_NE(symbolOf("a.o", "grp"), nullptr);
  EXPECT_TRUE(symbolOf("a.o", "grp")->isDeleted());
  EXPECT_FALSE(symbolOf("a.o", "other")->isDeleted());
}

// A module that fails late leaves every list as it was before it.
TEST_F(LoaderModel, FailedModuleLeavesNoTrace) {
  ASSERT_TRUE(load(richObject().bytes(), "a.o"));
  OBModel &m = model();
  // The counts are taken with one good module loaded. The size of .text is among them because a
  // failed module could enlarge an existing output section without adding an entry anywhere.
  uint32_t pieces = m.pieces.getCount(), sections = m.sections.getCount(),
           debugPieces = m.debugPieces.getCount(), symbols = m.symbols.getCount(),
           modules = m.modules.getCount(), relocs = m.relocations.getCount(),
           names = m.sectionNames.getSize(),
           textSize = OBSectionList::at(m.sections.findListNoAster(".text"))->sb_size;

  ElfBuilder bad = richObject();
  // A copy of .text under a new name, with a symbol in it. Both exist in this object alone, so
  // anything of them left in the lists is easy to see.
  bad.sections.push_back(bad.sections[0]);
  bad.sections.back().name = ".text.only_b";
  // Indexes start at 1, so the size of the vector is the index of the section just added.
  bad.sym("only_b", 1, 2, static_cast<uint16_t>(bad.sections.size()), 0, 4);
  // The relocation is what fails, and by then the sections and symbols of the object have been
  // entered and must be taken out again.
  bad.rela(1, {{200, 51, 1, 0}}); // outside the 16-byte .text
  EXPECT_FALSE(load(bad.bytes(), "b.o"));
  EXPECT_NE(CMMessage::instance().queued().back().find("E0562200:Illegal object file : \"b.o\""),
            std::string::npos);
  EXPECT_EQ(m.pieces.getCount(), pieces);
  EXPECT_EQ(m.sections.getCount(), sections);
  EXPECT_EQ(m.debugPieces.getCount(), debugPieces);
  EXPECT_EQ(m.symbols.getCount(), symbols);
  EXPECT_EQ(m.modules.getCount(), modules);
  EXPECT_EQ(m.relocations.getCount(), relocs);
  EXPECT_EQ(m.sectionNames.getSize(), names);
  EXPECT_EQ(OBSectionList::at(m.sections.findListNoAster(".text"))->sb_size, textSize);
  EXPECT_EQ(m.symbols.findSymbol(OB_HASH_GLOBAL, "only_b"), nullptr);
  // One record, that of a.o.
  EXPECT_EQ(obAttributeList().getCount(), 1u);
  // The next module loads normally after the failure.
  EXPECT_TRUE(load(minimalObject(), "c.o"));
}

// Corrupt objects: a numbered message and a refusal or the end of the run, never a read
// outside the image.
TEST_F(LoaderModel, CorruptObjectsAreRefused) {
  // A sound object is the start for each case, changed in one place, so a refusal can be put down
  // to that change.
  const std::string good = richObject().bytes();
  // `field` counts from the start of the named section header: 0 is the name, 16 the data offset,
  // 20 the size, 28 the info word, 36 the entry size.
  auto patched = [&](const char *section, size_t field, uint32_t value) {
    std::string o = good;
    set4(o, headerOf(o, section) + field, value);
    return o;
  };
  // symtab, rela and groupData are offsets of section data, but strtab is the offset of a section
  // header; the two must not be mixed up below.
  uint32_t symtab = cm_get4(good.data() + headerOf(good, ".symtab") + 16, CM_LITTLE_ENDIAN);
  uint32_t strtab = headerOf(good, ".strtab");
  uint32_t rela = cm_get4(good.data() + headerOf(good, ".rela.text") + 16, CM_LITTLE_ENDIAN);
  uint32_t groupData = cm_get4(good.data() + headerOf(good, ".group") + 16, CM_LITTLE_ENDIAN);
  std::string noNul = good;
  // Offset + size - 1 is the last byte of the string table, the null that ends its last name.
  noNul[cm_get4(good.data() + strtab + 16, CM_LITTLE_ENDIAN) +
        cm_get4(good.data() + strtab + 20, CM_LITTLE_ENDIAN) - 1] = 'x';
  auto at = [&](size_t offset, uint32_t value) {
    std::string o = good;
    set4(o, offset, value);
    return o;
  };
  // 51 bytes are one short of a 32-bit ELF header. In the symbol index case the upper half of
  // 0x00C81200 is the section index, 200, more than the object has. 0x7FFF0033 keeps relocation
  // type 51 in its low byte and asks for symbol 0x7FFF00. The group case changes the second word,
  // since the first holds the group's flags.
  struct {
    const char *title;
    std::string bytes;
  } cases[] = {
      {"truncated header", good.substr(0, 51)},
      {"truncated sections", good.substr(0, good.size() / 2)},
      {"section headers past the end", at(32, 0xFFFFFF00)},
      {"section header size",
       [&] {
         // Offset 46 holds the size of a section header, 40 in this format.
         std::string o = good;
         o[46] = 32;
         return o;
       }()},
      {"name table index",
       [&] {
         std::string o = good;
         o[50] = char(200);
         return o;
       }()},
      {"section data past the end", patched(".data", 16, 0x7FFFFFF0)},
      {"section size past the end", patched(".text", 20, 0x10000000)},
      {"section name outside the names", patched(".data", 0, 0x00FFFFFF)},
      {"symbol entry size 0", patched(".symtab", 36, 0)},
      {"symbol table past the end", patched(".symtab", 20, 0x10000)},
      {"symbol name outside the strings", at(symtab + 16 * 2, 0x7FFFFFFF)},
      {"symbol section index", at(symtab + 16 * 3 + 12, 0x00C81200)},
      {"strings without an end", noNul},
      {"relocation entry size 0", patched(".rela.text", 36, 0)},
      {"relocation symbol", at(rela + 4, 0x7FFF0033)},
      {"relocation place", at(rela, 0x1000)},
      {"relocation target", patched(".rela.text", 28, 77)},
      {"group member", at(groupData + 4, 0x7FFF)},
      {"note sizes", patched(".note.corvane", 20, 19)},
      {"name table empty", patched(".shstrtab", 20, 0)},
  };
  for (auto &c : cases) {
    // Clears what the case before left behind; an old message in the queue would let a silent
    // refusal pass. The stop setting is made again after reset().
    CMMessage::instance().reset();
    CMMessage::instance().setStopOnError(false);
    obResetElfHeader(0);
    obResetAttributeList(0);
    model().removeAll();
    ::testing::internal::CaptureStderr();
    bool stopped = false, loaded = false;
    // A refusal can come in two ways, as false with a queued message or as a LinkerExit with code
    // 1. Both count, and the same loader then has to take the next image.
    try {
      loaded = load(c.bytes, c.title);
    } catch (const LinkerExit &e) {
      stopped = e.code == 1;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded) << c.title;
    // After an exit the message is looked for in the captured stderr; otherwise it must be in the
    // queue.
    bool message =
        stopped ? err.find("056") != std::string::npos : !CMMessage::instance().queued().empty();
    EXPECT_TRUE(message) << c.title << "\n" << err;
    if (!stopped && !CMMessage::instance().queued().empty())
      EXPECT_NE(CMMessage::instance().queued().back().find("E0562200"), std::string::npos)
          << c.title << ": " << CMMessage::instance().queued().back().c_str();
  }
}

// Mutated objects through the fuzz target's entry: the run either loads, refuses with a
// message or ends with a numbered message; it never crashes.
TEST_F(LoaderModel, MutatedObjectCorpus) {
  // The second seed is big-endian and of another machine, so the mutations also reach the
  // byte-swapping side of the loader.
  ElfBuilder big = richObject();
  big.machine = 173;
  big.flags = 0x21;
  big.bigEndian = true;
  std::vector<std::string> seeds{richObject().bytes(), big.bytes(), minimalObject(197, 0x300)};
  // A fixed start value makes the run repeatable: image i is the same each time.
  uint32_t state = 12345;
  auto next = [&] {
    // Unsigned arithmetic wraps at 32 bits, as this generator needs. The low bits of such a
    // sequence repeat after a short period, so the lowest eight are dropped.
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  unsigned ended = 0, refused = 0, loadedCount = 0;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3000; ++i) {
    std::string o = seeds[i % seeds.size()];
    int edits = 1 + next() % 4;
    // Above 60 bytes the divisors size - 4 and size - 52 below cannot reach zero. A cut can leave
    // as few as 52 bytes, and then the edits end.
    for (int k = 0; k < edits && o.size() > 60; ++k) {
      switch (next() % 4) {
      case 0:
        o[next() % o.size()] = char(next());
        break;
      case 1: {
        size_t at = next() % (o.size() - 4);
        // One word in three becomes all ones, an extreme offset or count. The others stay below
        // 0x200, where they can pass for an index or a size.
        uint32_t v = next() % 3 == 0 ? 0xFFFFFFFFu : next() % 0x200;
        std::memcpy(&o[at], &v, 4);
        break;
      }
      case 2:
        // The file header of 52 bytes stays whole, so the cut falls into what it points to.
        o.resize(52 + next() % (o.size() - 52));
        break;
      default:
        // A single flipped bit behind the header leaves the rest of the value intact and gets
        // further into the loader than a random byte might.
        o[52 + next() % (o.size() - 52)] ^= char(1u << (next() % 8));
      }
    }
    try {
      if (ioLoadObjectImage(reinterpret_cast<const uint8_t *>(o.data()), o.size()))
        ++loadedCount;
      else
        ++refused;
    } catch (const LinkerExit &) {
      ++ended;
    }
  }
  ::testing::internal::GetCapturedStderr();
  // Each image adds to exactly one counter.
  EXPECT_EQ(ended + refused + loadedCount, 3000u);
  // Either count at zero would mean that the edits do nothing or that a failure spoils the images
  // after it.
  EXPECT_GT(refused + ended, 0u);
  EXPECT_GT(loadedCount, 0u) << "an image loads again after the one before it";
}

// Commons get storage in their module's ".bss" piece; the others bind to the first one.
TEST_F(LoaderModel, CommonsShareTheFirstStorage) {
  auto common = [](uint32_t size) {
    ElfBuilder b;
    b.text();
    // The 4 is the alignment, and the sizes 6 and 8 differ so that it shows whose size is kept.
    b.sym("c", 1, 1, 0xFFF2, 4, size);
    return b.bytes();
  };
  ASSERT_TRUE(load(common(6), "a.o"));
  ASSERT_TRUE(load(common(8), "b.o"));
  OBSymbolList &symbols = model().symbols;
  symbols.names().merge();
  symbols.createUndefList();
  ASSERT_TRUE(symbols.solveEDERSymbol(0, 0));
  OBSymbol *a = symbolOf("a.o", "c"), *b = symbolOf("b.o", "c");
  EXPECT_EQ(a->sy_shndx, 1);
  ASSERT_NE(a->sy_piece, nullptr);
  EXPECT_STREQ(OBSectionSubList::at(a->sy_piece)->getName(), ".bss");
  // Now an offset in the .bss piece. Before, the field held the alignment 4.
  EXPECT_EQ(a->sy_valueLow, 0u);
  EXPECT_EQ(OBSectionSubList::at(a->sy_piece)->sb_size, 6u);
  EXPECT_EQ(b->sy_shndx, SHN_UNDEF);
  // The first common decides, not the larger one: b.o asked for 8 bytes and gets the 6 of a.o.
  EXPECT_EQ(b->sy_size, 6u);
  EXPECT_EQ(symbols.getEDSymbol(b), a);
  ASSERT_EQ(CMMessage::instance().queued().size(), 1u);
  EXPECT_NE(
      CMMessage::instance().queued()[0].find("W0561324:Symbol size mismatch : \"c\" in \"b.o\""),
      std::string::npos);
}

// Weak definitions after the link: the two rule sets of the weak_solver option.
TEST_F(LoaderModel, WeakToGlobalRules) {
  // Defined means section 1 and 4 bytes; otherwise section 0 and size 0, a weak reference.
  auto weak = [](bool defined) {
    ElfBuilder b;
    b.text();
    b.sym("f", 2, 2, defined ? 1 : 0, 0, defined ? 4 : 0);
    return b.bytes();
  };
  struct {
    int rules;
    bool defined;
  } cases[] = {{1, true}, {2, true}, {1, false}, {2, false}};
  // The model, the ELF header and the loader start anew for each case, because the rules change
  // the symbols in place.
  for (auto &c : cases) {
    model().removeAll();
    obResetElfHeader(0);
    IOLoadObject fresh;
    fresh.io_str_command = "input";
    for (const char *name : {"a.o", "b.o"}) {
      std::string o = weak(c.defined);
      fresh.setImage(reinterpret_cast<const uint8_t *>(o.data()), o.size(), name);
      CDInputFile entry;
      entry.fileName = name;
      ASSERT_TRUE(fresh.loadObject(entry, fresh.checkFileType(name)));
    }
    OBSymbolList &symbols = model().symbols;
    symbols.names().merge();
    symbols.changeWeakToGlobal(0, c.rules);
    OBSymbol *a = symbolOf("a.o", "f"), *b = symbolOf("b.o", "f");
    std::string title = std::to_string(c.rules) + (c.defined ? " defined" : " undefined");
    if (c.defined) {
      EXPECT_EQ(a->getBinding(), STB_GLOBAL) << title;
      // Under both rule sets the first definition becomes global. Rules 1 make the second local
      // and move it to the static names; rules 2 leave it weak and chain it to the first.
      if (c.rules == 1) {
        EXPECT_EQ(b->getBinding(), STB_LOCAL) << title;
        EXPECT_EQ(OBSymbolList::at(symbols.findSymbol(OB_HASH_STATIC, "f")->position), b) << title;
      } else {
        EXPECT_EQ(b->getBinding(), STB_WEAK) << title;
        EXPECT_EQ(OBSymbolList::at(b->sy_chain), a) << title;
      }
    } else if (c.rules == 1) {
      EXPECT_EQ(a->getBinding(), STB_WEAK) << title;
      EXPECT_EQ(a->sy_shndx, SHN_UNDEF) << title;
    } else {
      EXPECT_EQ(a->getBinding(), STB_GLOBAL) << title;
      EXPECT_EQ(a->sy_shndx, SHN_ABS) << title;
      EXPECT_EQ(OBSymbolList::at(b->sy_chain), a) << title;
    }
  }
}

// With "memory=low" section contents stay in the file until first used, are read again
// after they were written, and a file changed since loading is refused.
TEST_F(LoaderModel, LowMemoryContentsReadOnUse) {
  // The setting has to be in place before the object is loaded, because loading decides how the
  // contents are held.
  for (unsigned i = 0; i < cdCommandTableSize; ++i)
    if (cdCommandTable[i].id == CD_MEMORY)
      ASSERT_TRUE(frame.commands().memory().store(cdCommandTable[i], CMString("low")));
  std::string dir = makeTempFolder();
  ElfBuilder b;
  // 16 letters, so that a byte read back tells its position: index 3 is D and index 15 is P.
  uint32_t text = b.add(".text", 1, 6, "ABCDEFGHIJKLMNOP");
  b.add(".short", 1, 2, "xyz");
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  writeFile(dir + "/low.o", b.bytes());
  loader.io_str_command = "input";
  CDInputFile entry;
  // The full path is needed since the contents are fetched from this file later on; no image is
  // set in this test.
  entry.fileName = dir + "/low.o";
  loader.m_bReadStatus = 0;
  ASSERT_TRUE(loader.loadObject(entry, loader.checkFileType(entry.fileName.c_str())));
  // The type of the contents object shows whether reading was put off: the cast gives null for
  // contents of another kind.
  auto *lazy = dynamic_cast<OBObjectEx *>(
      OBSectionSubList::at(model().pieces.findList(".text"))->ss_contents.get());
  ASSERT_NE(lazy, nullptr);
  EXPECT_EQ(dynamic_cast<OBObjectEx *>(
                OBSectionSubList::at(model().pieces.findList(".short"))->ss_contents.get()),
            nullptr); // below 13 bytes: copied at once
  EXPECT_TRUE(lazy->isPending());
  // Asking for the size must not cause a read, so the contents are still pending afterwards.
  EXPECT_EQ(lazy->getSize(), 16u);
  EXPECT_TRUE(lazy->isPending());
  EXPECT_EQ(lazy->get1(3), uint32_t('D'));
  EXPECT_FALSE(lazy->isPending());
  IOOutputMemoryTarget out;
  ASSERT_EQ(lazy->write(out), 1);
  EXPECT_EQ(
      std::string(reinterpret_cast<const char *>(out.buffer().data()), out.buffer().getUsed()),
      "ABCDEFGHIJKLMNOP");
  // Writing gives the memory back, and the next access reads the file once more.
  EXPECT_TRUE(lazy->isPending());
  EXPECT_EQ(lazy->get1(15), uint32_t('P'));

  // Puts the contents back to pending. While they are in memory a changed file would not be
  // noticed.
  ASSERT_EQ(lazy->write(out), 1);
  // The old bytes keep their places and four are added at the end, so the refusal rests on the
  // file having changed and not on unreadable contents.
  writeFile(dir + "/low.o", b.bytes() + "more");
  EXPECT_FATAL(lazy->get1(0), "F0563303:Cannot read file : \"");
  // The file is shared by the contents objects and would otherwise stay open after the test.
  OBObjectEx::closeSharedFile();
}

// Once pieces have addresses, values become addresses (absolute forms) or offsets in the
// output section (relocate form), which the relocatable writer can undo.
TEST_F(LoaderModel, SymbolValuesFollowThePieces) {
  // Value 0 gives f and value 8 gives g, each in a 16-byte .text. Both objects refer to the same
  // undefined symbol.
  auto withMain = [](uint32_t value) {
    ElfBuilder b;
    b.text(".text", 16);
    b.sym(value ? "g" : "f", 1, 2, 1, value, 4);
    b.sym("missing", 1, 0, 0);
    return b.bytes();
  };
  ASSERT_TRUE(load(withMain(0), "a.o"));
  ASSERT_TRUE(load(withMain(8), "b.o"));
  OBSymbolList &symbols = model().symbols;
  symbols.names().merge();
  OBSection *text = OBSectionList::at(model().sections.findListNoAster(".text"));
  // The addresses are set by hand, as no placement step runs here: the pieces get 0x1000 and
  // 0x1010.
  text->sb_address = 0x1000;
  uint64_t address = 0x1000;
  for (CMPosition p = text->getHeadPosition(); p; p = p->next, address += 16)
    static_cast<OBSectionSub *>(p->data)->sb_address = address;

  symbols.createUndefList();
  ASSERT_TRUE(symbols.solveEDERSymbol(1, 0));
  ASSERT_TRUE(symbols.solveSymbolValue(OB_HASH_GLOBAL, 1));
  // Relative to the output section: g is 8 bytes into the second piece, which starts 16 bytes in,
  // so 24.
  EXPECT_EQ(symbolOf("b.o", "g")->sy_valueLow, 16u + 8u);
  // Tells restoreValuesForVod() that the values are offsets in the output section. It takes the 16
  // off again and g is back at 8.
  symbols.syl_relocatableValues = 1;
  ASSERT_TRUE(symbols.restoreValuesForVod());
  EXPECT_EQ(symbolOf("b.o", "g")->sy_valueLow, 8u);

  // Needs the restored values: 0x1010 + 8 = 0x1018, while the 24 from before would have given
  // 0x1028.
  ASSERT_TRUE(symbols.solveSymbolValue(OB_HASH_GLOBAL, 0));
  EXPECT_EQ(symbolOf("a.o", "f")->sy_valueLow, 0x1000u);
  EXPECT_EQ(symbolOf("b.o", "g")->sy_valueLow, 0x1018u);

  // One entry stands for the references of both modules, and solving it makes the symbol absolute
  // in both.
  ASSERT_EQ(symbols.syl_undefined.getCount(), 1u);
  OBSymbol *missing = symbols.syl_undefined.getHead();
  ASSERT_TRUE(symbols.solveUndefSymbol(0));
  EXPECT_EQ(symbolOf("a.o", "missing")->sy_shndx, SHN_ABS);
  EXPECT_EQ(symbolOf("b.o", "missing")->sy_shndx, SHN_ABS);
  ASSERT_TRUE(symbols.removeUndefSym(missing));
  // The symbol has just left the undefined list, so a second removal is an internal error and not
  // a false result.
  EXPECT_INTERNAL_ERROR(symbols.removeUndefSym(missing), "7591");
}
