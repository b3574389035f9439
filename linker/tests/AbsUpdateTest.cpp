// The absolute update end to end: an absolute file linked by qklink from qkasm objects is
// updated with new objects (-form=abs_update -original_abs=FILE); the update file and the
// whole updated file are read back with llvm-readobj-14.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The original program: _start calls _f; one byte of data so that the new data is aligned.
const char *const absUpdateOldSource = "\t.public _start\n\t.public _f\n\t.text\n_start:\n"
                                       "\tjarl _f, lp\n\tbr _start\n_f:\n\tjmp [lp]\n"
                                       "\t.data\ncounter:\n\t.db 5\n";
// The new code: _g calls the original _f and keeps its address; a section the original
// does not have.
const char *const absUpdateNewSource = "\t.public _g\n\t.extern _f\n\t.text\n_g:\n"
                                       "\tjarl _f, lp\n\tjmp [lp]\n\t.data\nmore:\n\t.dw #_f\n"
                                       "\t.section .cnew, const\nfresh:\n\t.dw 7\n";

class AbsUpdate : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    assemble("old.s", absUpdateOldSource);
    assemble("new.s", absUpdateNewSource);
    // A new definition of a name the original defines.
    assemble("dup.s", "\t.public _start\n\t.text\n_start:\n\tjmp [lp]\n");
    LinkerRun r = link({"-input=old.obj", "-output=old.abs", "-start=.text/1000,.data/100000"});
    ASSERT_EQ(r.rc, 0) << r.err;
  }
  void assemble(const std::string &name, const std::string &source) {
    writeFile(dir + "/" + name, source);
    std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + name + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
  }
  LinkerRun link(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir);
  }
  LinkerRun update(std::vector<std::string> extra = {}) {
    std::vector<std::string> words{"-input=new.obj", "-form=abs_update", "-original_abs=old.abs"};
    if (extra.empty() || extra.front().rfind("-output=", 0) != 0)
      words.push_back("-output=u.abs");
    words.insert(words.end(), extra.begin(), extra.end());
    return link(words);
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  std::string dir;
};

struct PlacedSection {
  long long address, size, offset;
};

// Sections by name and address order: "name#n" for the n-th section of a name.
std::map<std::string, PlacedSection> absUpdateSections(const Readobj &elf) {
  std::map<std::string, PlacedSection> out;
  std::map<std::string, int> seen;
  for (const ReadobjBlock *s : elf.all("Section")) {
    std::string name = s->word("Name");
    out[name + "#" + std::to_string(seen[name]++)] = {s->number("Address"), s->number("Size"),
                                                      s->number("Offset")};
  }
  return out;
}

TEST_F(AbsUpdate, NewSectionsFollowTheirOriginalsInBothFiles) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  LinkerRun r = update({"-list"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The original link's section start and end symbols are made again, not redefined.
  EXPECT_EQ(r.err.find("W0561326"), std::string::npos) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/u.abs"), "");
  EXPECT_EQ(readelfWarnings(dir + "/u.absu"), "");

  Readobj whole = readobj(dir + "/u.abs");
  auto s = absUpdateSections(whole);
  // The original's sections keep their addresses and names; the new ones follow them, the
  // data rounded up to its alignment; a section without partner comes after all of them.
  EXPECT_EQ(s[".text#0"].address, 0x1000);
  EXPECT_EQ(s[".text#0"].size, 8);
  EXPECT_EQ(s[".text#1"].address, 0x1008);
  EXPECT_EQ(s[".data#0"].address, 0x100000);
  EXPECT_EQ(s[".data#0"].size, 1);
  EXPECT_EQ(s[".data#1"].address, 0x100004);
  EXPECT_EQ(s[".cnew#0"].address, 0x100008);
  EXPECT_EQ(s.count(".cnew#1"), 0u);
  for (const auto &entry : s)
    EXPECT_EQ(entry.first.find("_$OTA_"), std::string::npos) << entry.first;

  // The original's bytes are unchanged; the new data holds the original _f's address.
  std::string old = file("old.abs"), bytes = file("u.abs");
  Readobj original = readobj(dir + "/old.abs");
  auto o = absUpdateSections(original);
  EXPECT_EQ(bytes.substr(s[".text#0"].offset, 8), old.substr(o[".text#0"].offset, 8));
  EXPECT_EQ(word(bytes, s[".data#1"].offset), 0x1006u);

  // Symbols sit in the section that holds them.
  std::map<std::string, std::pair<long long, std::string>> symbols;
  for (const ReadobjBlock *sym : whole.all("Symbol"))
    symbols[sym->word("Name")] = {sym->number("Value"), sym->fields.at("Section")};
  EXPECT_EQ(symbols["_f"].first, 0x1006);
  EXPECT_EQ(symbols["_g"].first, 0x1008);
  EXPECT_NE(symbols["_f"].second.find("(0x1)"), std::string::npos) << symbols["_f"].second;
  EXPECT_NE(symbols["_g"].second.find("(0x2)"), std::string::npos) << symbols["_g"].second;
  EXPECT_NE(symbols["more"].second.find("(0x4)"), std::string::npos) << symbols["more"].second;
  EXPECT_EQ(symbols["__s.text"].first, 0x1008);
  EXPECT_EQ(symbols["__e.text"].first, 0x100e);
  // The list shows the sections of the whole file.
  std::string list = file("u.map");
  EXPECT_NE(list.find(".text\n                                  00001000  00001007"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find(".text\n                                  00001008  0000100d"),
            std::string::npos)
      << list;
  EXPECT_EQ(list.find("_$OTA_"), std::string::npos) << list;

  // The update file holds the new link's sections only, and their symbols.
  Readobj update = readobj(dir + "/u.absu");
  auto u = absUpdateSections(update);
  EXPECT_EQ(u[".text#0"].address, 0x1008);
  EXPECT_EQ(u[".data#0"].address, 0x100004);
  EXPECT_EQ(u[".cnew#0"].address, 0x100008);
  EXPECT_EQ(u.count(".text#1") + u.count(".data#1"), 0u);
  EXPECT_EQ(update.all("ProgramHeader").size(), 3u);
  std::string updateBytes = file("u.absu");
  EXPECT_EQ(word(updateBytes, u[".data#0"].offset), 0x1006u);
  bool start = false, g = false;
  for (const ReadobjBlock *sym : update.all("Symbol")) {
    start = start || sym->word("Name") == "_start";
    g = g || sym->word("Name") == "_g";
  }
  EXPECT_FALSE(start);
  EXPECT_TRUE(g);
}

// A second update keeps both earlier files as backups.
TEST_F(AbsUpdate, RewrittenFilesAreBackedUp) {
  ASSERT_EQ(update().rc, 0);
  std::string first = file("u.abs"), firstUpdate = file("u.absu");
  LinkerRun r = update();
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561200:Backed up file \"u.absu\" into \"u.abku\""), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("W0561200:Backed up file \"u.abs\" into \"u.abk\""), std::string::npos)
      << r.err;
  EXPECT_EQ(file("u.abk"), first);
  EXPECT_EQ(file("u.abku"), firstUpdate);
  EXPECT_EQ(file("u.abs"), first);
}

// Bad input stops the update with its message and leaves no file behind.
TEST_F(AbsUpdate, RefusedUpdatesWriteNothing) {
  writeFile(dir + "/junk.abs", std::string(64, 'x'));
  // An absolute file without section headers has no names to give the new link.
  std::string bare = file("old.abs");
  for (int i = 32; i < 36; ++i) // e_shoff
    bare[i] = 0;
  for (int i = 46; i < 52; ++i) // e_shentsize, e_shnum, e_shstrndx
    bare[i] = 0;
  writeFile(dir + "/bare.abs", bare);
  assemble("over.s", "\t.text\n\tjmp [lp]\n\t.section .after, text\n\tjmp [lp]\n");
  assemble("plain.s", "\t.text\n_p:\n\tjmp [lp]\n");
  ASSERT_EQ(link({"-input=over.obj", "-output=over.abs", "-start=.text,.after/1000"}).rc, 0);
  const struct {
    std::vector<std::string> words;
    const char *message;
  } cases[] = {
      {{"-input=new.obj", "-form=abs_update"},
       "E0562006:Option \"form=abs_update\" is ineffective without option \"original_abs\""},
      {{"-input=new.obj", "-form=abs_update", "-original_abs=nosuch.abs"},
       "F0563300:Cannot open file : \"nosuch.abs\""},
      {{"-input=new.obj", "-form=abs_update", "-original_abs=old.obj"},
       "E0562210:Invalid input file type specified for option \"original_abs\" : "
       "\"old.obj(Relocate)\""},
      {{"-input=new.obj", "-form=abs_update", "-original_abs=junk.abs"},
       "E0562200:Illegal object file : \"junk.abs\""},
      {{"-input=new.obj", "-form=abs_update", "-original_abs=bare.abs"},
       "E0562200:Illegal object file : \"bare.abs\""},
      {{"-input=dup.obj", "-form=abs_update", "-original_abs=old.abs"},
       "E0562300:Duplicate symbol \"_start\""},
      // The new code cannot follow the original .text: .after is in the way (the
      // original's sections carry their link-time names in messages).
      {{"-input=plain.obj", "-form=abs_update", "-original_abs=over.abs"},
       "E0562321:Section \"_$OTA_.after\" overlaps section \".text\""},
      {{"-input=new.obj", "-form=abs_update", "-original_abs=old.abs", "-update_function=_nosuch"},
       "E0562132:Cannot find \"_nosuch\" specified in option \"update_function\""},
      {{"-input=new.obj", "-form=abs_update", "-original_abs=old.abs", "-update_function=_f("},
       "E0562011:Invalid parameter specified in option \"update_function\" : \"_f(\""},
      // The QK500 update blocks need their size and sections.
      {{"-input=new.obj", "-form=abs_update", "-original_abs=old.abs", "-update_function=_f"},
       "E0562006:Option \"update_function\" is ineffective without option "
       "\"kwxb_block_size\""},
  };
  for (const auto &c : cases) {
    std::vector<std::string> words = c.words;
    words.push_back("-output=u.abs");
    LinkerRun r = link(words);
    EXPECT_EQ(r.rc, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    EXPECT_NE(r.out.find("Abort"), std::string::npos) << c.message;
    EXPECT_FALSE(exists(dir + "/u.abs")) << c.message;
    EXPECT_FALSE(exists(dir + "/u.absu")) << c.message;
  }
}

// A failed output step leaves neither file: an output folder that does not exist, and a
// folder in the place of the whole file (the update file would have been written).
TEST_F(AbsUpdate, FailedOutputLeavesNoFile) {
  LinkerRun missing = update({"-output=nodir/u.abs"});
  EXPECT_EQ(missing.rc, 1);
  EXPECT_NE(missing.err.find("F0563300:Cannot open file : \"nodir/u.absu\""), std::string::npos)
      << missing.err;
  ASSERT_EQ(std::system(("mkdir '" + dir + "/w.abs'").c_str()), 0);
  LinkerRun folder = update({"-output=w.abs"});
  EXPECT_EQ(folder.rc, 1);
  EXPECT_NE(folder.err.find("F0563302:Cannot write file : \"" + dir + "/w.abs\""),
            std::string::npos)
      << folder.err;
  EXPECT_FALSE(exists(dir + "/w.absu"));
  EXPECT_EQ(shell("ls -A '" + dir + "' | grep -v -e '\\.s$' -e '\\.obj$' -e '^old.abs$' -e '^w.abs$'"),
            "");
}

// Names nothing defines, their error lowered to a warning, are written as absolute 0.
TEST_F(AbsUpdate, LoweredUndefinedNamesBecomeAbsoluteZero) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  assemble("und.s", "\t.extern _ext\n\t.text\n\tjmp [lp]\n\t.data\n\t.dw #_ext\n");
  LinkerRun r = link({"-input=und.obj", "-output=und.abs", "-change_message=warning=2310",
                      "-start=.text/1000,.data/2000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0562310:Undefined external symbol \"_ext\" referenced in \"und.obj\""),
            std::string::npos)
      << r.err;
  Readobj elf = readobj(dir + "/und.abs");
  const ReadobjBlock *ext = elf.named("Symbol", "_ext");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->number("Value"), 0);
  EXPECT_NE(ext->fields.at("Section").find("Absolute"), std::string::npos)
      << ext->fields.at("Section");
}

// VT: a function listed in update_function may be defined again by the new link; its new
// definition becomes local and the original's stays the global one. A function the new
// link does not define is E0562133.
TEST_F(AbsUpdate, UpdateFunctionsOfTheNewLinkBecomeLocal) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  auto object = [](std::vector<std::string> functions, uint32_t size) {
    ElfBuilder b;
    b.machine = 173;
    b.flags = 1;
    uint32_t t = b.add(".text", 1, 6, std::string(size, '\0'), 2);
    b.sym("", 0, 3, static_cast<uint16_t>(t));
    uint32_t at = 0;
    for (const std::string &f : functions) {
      b.sym(f, 1, 2, static_cast<uint16_t>(t), at, 2);
      at += 2;
    }
    return b.bytes();
  };
  writeFile(dir + "/vold.o", object({"f", "h"}, 8));
  {
    // A reference to the original's h is no definition of h.
    ElfBuilder b;
    b.machine = 173;
    b.flags = 1;
    uint32_t t = b.add(".text", 1, 6, std::string(4, '\0'), 2);
    b.sym("", 0, 3, static_cast<uint16_t>(t));
    b.sym("f", 1, 2, static_cast<uint16_t>(t), 0, 2);
    b.sym("h", 1, 0, 0);
    writeFile(dir + "/vnew.o", b.bytes());
  }
  ASSERT_EQ(link({"-input=vold.o", "-output=vold.abs", "-start=.text/2000"}).rc, 0);
  std::vector<std::string> words{"-input=vnew.o", "-form=abs_update", "-original_abs=vold.abs",
                                 "-output=vu.abs"};
  LinkerRun dup = link(words);
  EXPECT_EQ(dup.rc, 1);
  EXPECT_NE(dup.err.find("E0562300:Duplicate symbol \"f\""), std::string::npos) << dup.err;

  words.push_back("-update_function=f");
  LinkerRun r = link(words);
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/vu.abs");
  int global = 0, local = 0;
  for (const ReadobjBlock *s : elf.all("Symbol")) {
    if (s->word("Name") != "f")
      continue;
    if (s->word("Binding") == "Global") {
      ++global;
      EXPECT_EQ(s->number("Value"), 0x2000);
    } else {
      ++local;
      EXPECT_EQ(s->number("Value"), 0x2008);
    }
  }
  EXPECT_EQ(global, 1);
  EXPECT_EQ(local, 1);

  words.back() = "-update_function=h";
  LinkerRun missing = link(words);
  EXPECT_EQ(missing.rc, 1);
  EXPECT_NE(missing.err.find("E0562133:Cannot find defined symbol \"h\" in option "
                             "\"update_function\""),
            std::string::npos)
      << missing.err;
}

} // namespace
