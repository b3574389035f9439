// Inputs with DWARF (clang-14 output turned into QK500 objects by yaml2obj-14, fixtures in
// tests/data): the debug sections of the inputs are written one after another with their
// relocations solved, and an independent reader (llvm-dwarfdump-14) finds them sound, with
// the functions and variables at their symbols' addresses. The absolute update appends the
// new objects' debug information to the original's.
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

class DebugPassThrough : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("command -v yaml2obj-14 llvm-dwarfdump-14 >/dev/null 2>&1") != 0 ||
        !haveReadobj())
      GTEST_SKIP() << "yaml2obj-14, llvm-dwarfdump-14 or llvm-readobj-14 not installed";
    dir = makeTempFolder();
    for (const char *f : {"a", "b", "c"}) {
      std::string yaml = std::string(QK_SOURCE_DIR) + "/linker/tests/data/dwarf-" + f + ".yaml";
      std::string cmd = "cd '" + dir + "' && yaml2obj-14 '" + yaml + "' -o " + f +
                        ".o && printf '\\000\\000\\020\\360' | dd of=" + f +
                        ".o bs=1 seek=36 conv=notrunc 2>/dev/null";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << f;
    }
  }
  // Name -> address of the subprograms (low_pc) and variables (DW_OP_addr) that
  // llvm-dwarfdump-14 shows, entry by entry.
  std::map<std::string, long long> debugAddresses(const std::string &file) {
    std::string info = shellWithErrors("llvm-dwarfdump-14 --debug-info '" + dir + "/" + file + "'");
    std::map<std::string, long long> out;
    std::string name;
    long long address = -1;
    std::smatch m;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("DW_TAG_") != std::string::npos) {
        if (!name.empty() && address >= 0)
          out[name] = address;
        name.clear();
        address = -1;
      } else if (std::regex_search(line, m, std::regex("DW_AT_name\\s+\\(\"(\\w+)\"\\)"))) {
        name = m[1];
      } else if (std::regex_search(line, m, std::regex("DW_AT_low_pc\\s+\\(0x([0-9a-f]+)\\)|"
                                                       "DW_OP_addr 0x([0-9a-f]+)"))) {
        address = std::stoll(m[1].matched ? m[1].str() : m[2].str(), nullptr, 16);
      }
    }
    if (!name.empty() && address >= 0)
      out[name] = address;
    return out;
  }
  std::map<std::string, long long> symbolAddresses(const std::string &file) {
    std::map<std::string, long long> out;
    Readobj dump = readobj(dir + "/" + file); // the blocks live as long as the dump
    for (const ReadobjBlock *s : dump.all("Symbol"))
      out[s->word("Name")] = s->number("Value");
    return out;
  }
  std::string verify(const std::string &file) {
    return shellWithErrors("llvm-dwarfdump-14 --verify '" + dir + "/" + file + "' 2>&1");
  }
  std::string dir;
};

TEST_F(DebugPassThrough, LinkKeepsTheDebugInformationSound) {
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-output=ab.abs",
                           "-start=.text/1000,.data,.bss/2000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/ab.abs"), "");
  EXPECT_NE(verify("ab.abs").find("No errors."), std::string::npos) << verify("ab.abs");
  auto debug = debugAddresses("ab.abs");
  auto symbols = symbolAddresses("ab.abs");
  for (const char *name : {"fa", "fb", "sa", "tb"}) {
    EXPECT_EQ(debug.count(name), 1u) << name;
    EXPECT_EQ(debug[name], symbols[name]) << name;
  }
  EXPECT_EQ(symbols["fb"], 0x1010);
  EXPECT_EQ(symbols["sa"], 0x2000);

  // The update keeps the original's units and adds the new one; the update file has no
  // debug sections.
  r = runLinker({"-nologo", "-input=c.o", "-form=abs_update", "-original_abs=ab.abs",
                 "-output=u.abs"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/u.abs"), "");
  EXPECT_NE(verify("u.abs").find("No errors."), std::string::npos) << verify("u.abs");
  auto updated = debugAddresses("u.abs");
  auto updatedSymbols = symbolAddresses("u.abs");
  for (const char *name : {"fa", "fb", "sa", "tb", "gc"})
    EXPECT_EQ(updated[name], updatedSymbols[name]) << name;
  EXPECT_EQ(updatedSymbols["gc"], 0x1020);
  Readobj update = readobj(dir + "/u.absu");
  for (const ReadobjBlock *s : update.all("Section"))
    EXPECT_EQ(s->word("Name").find(".debug"), std::string::npos) << s->word("Name");
}

} // namespace
