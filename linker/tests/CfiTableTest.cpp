// The control-flow-integrity function table of -cfi, read back from the absolute file:
// the functions of a module without a compiler list come from its relocations, those of a
// module with one (optimisation information block 0x4F) from the list, and -cfi_add_func
// adds its own.
#include "../OT/tests/IopFixture.h"
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <string>
#include <vector>

namespace {

// Functions _a, _b, _c at 0, 4, 8 of .text; .data refers to _a, _b, _a again and to the
// table's symbol (R_TQ30_WORD). `reserved` defines the table's symbol itself.
std::string cfiPlainObject(bool reserved = false) {
  ElfBuilder b;
  uint32_t text = b.text(".text", 0x10);
  uint32_t data = b.add(".data", 1, 3, std::string(16, '\0'), 4);
  b.addSectionSymbols();
  uint16_t t = static_cast<uint16_t>(text);
  uint32_t a = b.sym("_a", 1, 2, t, 0, 4);
  uint32_t bb = b.sym("_b", 1, 2, t, 4, 4);
  b.sym("_c", 1, 2, t, 8, 4);
  uint32_t table = reserved ? b.sym("___cfi_func_addr_list", 1, 1, t, 12, 4)
                            : b.sym("___cfi_func_addr_list", 1, 0, 0);
  b.rela(data, {{0, 51, a}, {4, 51, bb}, {8, 51, a}, {12, 51, table}});
  return b.bytes();
}

// A module with the compiler's list: _m (global) and _n (static) at 0 and 4 of its .text
// and the address 0x5000; its own reference to _a does not count.
std::string cfiListedObject() {
  ElfBuilder b;
  uint32_t text = b.text(".text", 8);
  uint32_t data = b.add(".data", 1, 3, std::string(4, '\0'), 4);
  b.addSectionSymbols();
  uint16_t t = static_cast<uint16_t>(text);
  b.sym("b.c", 0, 4, 0xFFF1);
  b.sym("_n", 0, 2, t, 4, 4);
  b.sym("_m", 1, 2, t, 0, 4);
  uint32_t a = b.sym("_a", 1, 0, 0);
  b.rela(data, {{0, 51, a}});
  IopInfo info;
  info.module();
  std::string list;
  iopBe(list, 3, 4);
  for (auto item : {std::make_pair(info.name("_m"), 0x40), std::make_pair(info.name("_n"), 0x00),
                    std::make_pair(0x5000u, 0x80)}) {
    iopBe(list, item.first, 4);
    list += static_cast<char>(item.second);
    list += std::string(7, '\0');
  }
  info.block(0x4F, list);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "b.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 8}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

std::string cfiWords(const std::vector<uint32_t> &words) {
  std::string bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i)
      bytes += static_cast<char>((w >> (8 * i)) & 0xFF);
  return bytes;
}

struct CfiLink {
  LinkerRun run;
  std::string dir;
};

CfiLink cfiLink(const std::vector<std::string> &extra, bool reserved = false) {
  CfiLink l;
  l.dir = makeTempFolder();
  writeFile(l.dir + "/a.o", cfiPlainObject(reserved));
  writeFile(l.dir + "/b.o", cfiListedObject());
  std::vector<std::string> words{"-nologo", "-input=a.o,b.o", "-output=p.abs",
                                 "-start=.text/1000,.data,.const/2000"};
  words.insert(words.end(), extra.begin(), extra.end());
  l.run = runLinker(words, l.dir);
  return l;
}

// Buckets by (v ^ v >> 4) & 15: 0x5000 and 0x1000 share bucket 0 (the listed address
// first), 0x1010 (_m) is 1, 0x1004 (_b) 4, 0x1014 (_n) 5, 0x1008 (_c) 8. _a is referenced
// twice and enters once.
TEST(CfiTable, TableHoldsListedReferencedAndOptionFunctions) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  CfiLink l = cfiLink({"-cfi", "-cfi_add_func=_c", "-list", "-show=cfi"});
  ASSERT_EQ(l.run.rc, 0) << l.run.err;
  // The list names the table's functions in table order; an address without one is
  // printed as it is.
  EXPECT_NE(readFile(l.dir + "/p.map")
                .find("\n*** CFI Table List ***\n\nSYMBOL/ADDRESS\n00005000\n_a\n_m\n_b\n_n\n_c\n"),
            std::string::npos)
      << readFile(l.dir + "/p.map");
  Readobj elf = readobj(l.dir + "/p.abs");
  const ReadobjBlock *constant = elf.named("Section", ".const");
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(constant->number("Address"), 0x2014);
  // Room for six entries: 16 bucket words, the entries, the terminator.
  ASSERT_EQ(constant->number("Size"), 6 * 4 + 68);
  std::string bytes = readFile(l.dir + "/p.abs").substr(constant->number("Offset"), 92);
  std::vector<uint32_t> buckets(16, 88);
  buckets[0] = 64;
  buckets[1] = 72;
  buckets[4] = 76;
  buckets[5] = 80;
  buckets[8] = 84;
  std::vector<uint32_t> expected = buckets;
  for (uint32_t v : {0x5000u, 0x1000u, 0x1010u, 0x1004u, 0x1014u, 0x1008u, 0u})
    expected.push_back(v);
  EXPECT_EQ(bytes, cfiWords(expected));
  // The table's symbol names it, and the reference to it is relocated.
  const ReadobjBlock *symbol = elf.named("Symbol", "___cfi_func_addr_list");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->number("Value"), 0x2014);
  const ReadobjBlock *data = elf.named("Section", ".data");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(word(readFile(l.dir + "/p.abs"), data->number("Offset") + 12), 0x2014u);
}

// Modules named by -cfi_ignore_module give nothing; a table in a section of the user's
// choice lies behind its other pieces, and its bucket words count from the section start.
TEST(CfiTable, IgnoredModulesAndAnotherSection) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  CfiLink l = cfiLink({"-cfi=.data", "-cfi_ignore_module=a.o"});
  ASSERT_EQ(l.run.rc, 0) << l.run.err;
  Readobj elf = readobj(l.dir + "/p.abs");
  const ReadobjBlock *data = elf.named("Section", ".data");
  ASSERT_NE(data, nullptr);
  // 16 + 4 bytes of data, then the table of three entries (_m, _n, 0x5000).
  ASSERT_EQ(data->number("Size"), 20 + 3 * 4 + 68);
  std::string bytes = readFile(l.dir + "/p.abs").substr(data->number("Offset") + 20, 80);
  std::vector<uint32_t> expected(16, 20 + 64 + 12);
  expected[0] = 20 + 64;
  expected[1] = 20 + 68;
  expected[5] = 20 + 72;
  for (uint32_t v : {0x5000u, 0x1010u, 0x1014u, 0u})
    expected.push_back(v);
  EXPECT_EQ(bytes, cfiWords(expected));
}

TEST(CfiTable, ReservedSymbolsUnknownNamesAndReservedSections) {
  CfiLink reserved = cfiLink({"-cfi"}, true);
  EXPECT_EQ(reserved.run.rc, 0) << reserved.run.err;
  EXPECT_NE(reserved.run.err.find(
                "W0561326:Reserved symbol \"___cfi_func_addr_list\"is defined in \"a.o\""),
            std::string::npos)
      << reserved.run.err;
  EXPECT_EQ(readobj(reserved.dir + "/p.abs").named("Section", ".const"), nullptr);

  for (const auto &c : std::vector<std::pair<std::string, std::string>>{
           {"-cfi_add_func=_nosuch", "E0562132:Cannot find \"_nosuch\" specified in option "
                                     "\"cfi_add_func\""},
           {"-cfi_ignore_module=z.o",
            "E0562132:Cannot find \"z.o\" specified in option \"cfi_ignore_module\""},
           // The linker's own sections take no table.
           {"-cfi=.debug_info",
            "E0562011:Invalid parameter specified in option \"cfi\" : \".debug_info\""},
           {"-cfi=.symtab", "E0562011:Invalid parameter specified in option \"cfi\" : \".symtab\""}}) {
    CfiLink l = cfiLink({c.first.rfind("-cfi=", 0) == 0 ? c.first : "-cfi", c.first});
    EXPECT_EQ(l.run.rc, 1) << c.first;
    EXPECT_NE(l.run.err.find(c.second), std::string::npos) << l.run.err;
    EXPECT_FALSE(exists(l.dir + "/p.abs")) << c.first;
  }
}

} // namespace
