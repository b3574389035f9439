// Library members in the relocatable container form, end to end: the librarian takes them
// from inputs and libraries, lists their modules' sections and symbols, edits them
// (rename, hide, strip, replace, delete) and writes them back in their own form; a link
// pulls such a member in like any other.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include "LB/lb_m_mod.h"

#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// p defines _fp and refers to _fq; q defines _fq, _vq and a local _lq; c defines _fc;
// main refers to _fp and _fc.
const char *const containerMemberSources[][2] = {
    {"p.s", "\t.section .text, text\n\t.public _fp\n\t.extern _fq\n_fp:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _fq\n"},
    {"q.s", "\t.section .text, text\n\t.public _fq\n_lq:\n\tjmp [lp]\n_fq:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.public _vq\n_vq:\n\t.dw _lq\n"},
    {"c.s", "\t.section .text, text\n\t.public _fc\n_fc:\n\tjmp [lp]\n"},
    {"main.s", "\t.section .text, text\n\t.public _main\n\t.extern _fp\n\t.extern _fc\n"
               "_main:\n\tjmp [lp]\n\t.section .data, data\n\t.dw _fp\n\t.dw _fc\n"},
};

class LibraryContainerMember : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    for (auto &s : containerMemberSources) {
      writeFile(dir + "/" + s[0], s[1]);
      std::string cmd =
          "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s[0] + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << s[0];
    }
    // pq.vod: the partial link of p and q; the library holds it and the object c.
    ASSERT_EQ(run({"-input=p.obj,q.obj", "-form=relocate", "-output=pq.abs"}).rc, 0);
    LinkerRun r = run({"-input=pq.vod,c.obj", "-form=library", "-output=k.lib"});
    ASSERT_EQ(r.rc, 0) << r.err;
  }
  LinkerRun run(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  // The members of a library with their sections and symbols, as the library list has them.
  std::string members(const std::string &library) {
    LinkerRun r = run({"-library=" + library, "-form=library", "-list=k.lbp", "-show",
                       "-output=" + library});
    EXPECT_EQ(r.rc, 0) << r.err;
    std::string text = file("k.lbp");
    text = std::regex_replace(text, std::regex("\n +[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8}"),
                              "");
    size_t at = text.find("MODULE    LAST UPDATE");
    return at == std::string::npos ? text : text.substr(at);
  }
  // The symbols and contents of an absolute file, without its file symbols.
  std::string program(const std::string &f) {
    std::string s = shellWithErrors("llvm-readelf-14 -s -x .text -x .data '" + dir + "/" + f + "'");
    return std::regex_replace(s, std::regex("[^ \n]*' *\n|FILE .*\n"), "");
  }
  std::string dir;
};

TEST_F(LibraryContainerMember, ListedAndPulledInByALink) {
  EXPECT_EQ(members("k.lib"), "MODULE    LAST UPDATE\n  SECTION\n    SYMBOL\n\n"
                              "pq\n  .text\n    _fp\n    _fq\n  .data\n    _vq\n"
                              "c\n  .text\n    _fc\n");
  LinkerRun r = run({"-input=main.obj", "-library=k.lib", "-output=l.abs",
                     "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  r = run({"-input=main.obj,pq.vod,c.obj", "-output=d.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(program("l.abs"), program("d.abs"));
}

TEST_F(LibraryContainerMember, RenameAndHideRewriteTheContainer) {
  LinkerRun r = run({"-library=k.lib", "-form=library", "-rename=_fq=_gq", "-output=r.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string after = members("r.lib");
  EXPECT_EQ(after.find("_fq"), std::string::npos) << after;
  EXPECT_NE(after.find("pq\n  .text\n    _fp\n    _gq\n"), std::string::npos) << after;
  // The member still links: p's reference in it follows the new name.
  r = run({"-input=main.obj", "-library=r.lib", "-output=r.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string symbols = shellWithErrors("llvm-readelf-14 -s '" + dir + "/r.abs'");
  EXPECT_TRUE(std::regex_search(symbols, std::regex("GLOBAL +DEFAULT +1 _gq"))) << symbols;

  r = run({"-library=k.lib", "-form=library", "-hide", "-output=h.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  r = run({"-library=h.lib", "-form=object", "-extract=pq,c"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Extracted as objects, the container keeps its form under the extension "vod".
  ASSERT_TRUE(exists(dir + "/pq.vod"));
  EXPECT_TRUE(exists(dir + "/c.obj"));
  std::string pq = file("pq.vod");
  EXPECT_EQ(pq.substr(0, 4), "\x7FREL");
  EXPECT_EQ(pq.find("_lq"), std::string::npos);
  EXPECT_NE(pq.find("$CNCL_1"), std::string::npos);
  r = run({"-input=main.obj,pq.vod,c.obj", "-output=h.abs", "-start=.text,.data/1000"});
  EXPECT_EQ(r.rc, 0) << r.err;
}

TEST_F(LibraryContainerMember, StripDropsTheModulesDebugSections) {
  ElfBuilder o;
  uint32_t text = o.text();
  o.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
  uint32_t info = o.add(".debug_info", 1, 0, std::string(12, '\x11'), 1);
  o.addSectionSymbols();
  uint32_t f = o.sym("_fs", 1, 2, static_cast<uint16_t>(text), 0, 8);
  o.rela(info, {{4, 51, f, 0}});
  writeFile(dir + "/s.obj", o.bytes());
  ASSERT_EQ(run({"-input=s.obj,c.obj", "-form=relocate", "-output=s.abs"}).rc, 0);
  LinkerRun r = run({"-input=s.vod", "-form=library", "-output=s.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(file("s.lib").find(".debug_info"), std::string::npos);
  r = run({"-library=s.lib", "-form=library", "-strip", "-output=t.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string stripped = file("t.lib");
  EXPECT_EQ(stripped.find(".debug"), std::string::npos);
  EXPECT_NE(stripped.find("_fs"), std::string::npos);
  // Both modules are still there and link.
  r = run({"-library=t.lib", "-form=relocate", "-extract=s", "-output=u.vod"});
  ASSERT_EQ(r.rc, 0) << r.err;
  r = run({"-input=u.vod", "-output=u.abs", "-start=.text/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string symbols = shellWithErrors("llvm-readelf-14 -S -s '" + dir + "/u.abs'");
  EXPECT_NE(symbols.find("_fs"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find("_fc"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find(".debug"), std::string::npos) << symbols;
}

TEST_F(LibraryContainerMember, ReplaceAndDelete) {
  // The object c is replaced by a container of that name, in place.
  ASSERT_EQ(run({"-input=c.obj", "-form=relocate", "-output=c.abs"}).rc, 0);
  LinkerRun r = run({"-library=k.lib", "-form=library", "-replace=c.vod", "-output=k.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(members("k.lib"), "MODULE    LAST UPDATE\n  SECTION\n    SYMBOL\n\n"
                              "pq\n  .text\n    _fp\n    _fq\n  .data\n    _vq\n"
                              "c\n  .text\n    _fc\n");
  std::string library = file("k.lib");
  EXPECT_EQ(library.find("\x7F" "ELF"), library.find("\x7F" "ELF", library.find("\x7FREL")))
      << "every member is a container";
  r = run({"-library=k.lib", "-form=library", "-delete=pq", "-output=k.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(members("k.lib"),
            "MODULE    LAST UPDATE\n  SECTION\n    SYMBOL\n\nc\n  .text\n    _fc\n");
  // The list of a run naming only the library goes beside it.
  r = run({"-library=k.lib", "-form=library", "-list"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(file("k.lbp").find("LIBRARY NAME=k.lib"), std::string::npos);
}

// The member reader over a container: the objects' sections listed once per name, a
// common of two modules once, and damaged images refused without reading outside them.
using LibraryContainerImage = LinkerUnitTest;

TEST_F(LibraryContainerImage, ReaderListsOnceAndRefusesDamage) {
  std::string folder = makeTempFolder();
  for (const char *name : {"k1", "k2"}) {
    ElfBuilder b;
    uint32_t text = b.text();
    b.addSectionSymbols();
    b.sym(std::string("_") + name, 1, 2, static_cast<uint16_t>(text), 0, 8);
    b.sym("_cm", 1, 1, 0xFFF2, 4, 4);
    writeFile(folder + "/" + name + ".o", b.bytes());
  }
  LinkerRun r = runLinker({"-nologo", "-input=k1.o,k2.o", "-form=relocate", "-output=k.abs"},
                          folder);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string good = readFile(folder + "/k.vod");
  LBMonoModule m;
  ASSERT_EQ(m.setModuleData(reinterpret_cast<const uint8_t *>(good.data()), good.size()),
            LBMonoModule::OK);
  EXPECT_TRUE(m.isContainer());
  EXPECT_EQ(m.mm_symbols, (std::vector<std::string>{"_k1", "_cm", "_k2", "_cm"}));
  std::vector<LBMonoModule::SectNode> nodes = m.makeListing();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].name, ".text");
  EXPECT_EQ(nodes[0].symbols, (std::vector<std::string>{"_k1", "_k2"}));
  EXPECT_EQ(nodes[1].name, "Unallocated external symbols");
  EXPECT_EQ(nodes[1].symbols, (std::vector<std::string>{"_cm"}));
  // Global definitions are stored weak and come back global: the container as it was.
  EXPECT_NE(std::string(m.mm_image.begin(), m.mm_image.end()), good);
  m.restoreGlobalBinding();
  EXPECT_EQ(std::string(m.mm_image.begin(), m.mm_image.end()), good);
  std::mt19937 random(33);
  for (int round = 0; round < 3000; ++round) {
    std::string s = good;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e)
      s[random() % s.size()] = static_cast<char>(random());
    if (round % 7 == 0)
      s.resize(random() % s.size());
    std::vector<uint8_t> bytes(s.begin(), s.end());
    LBMonoModule damaged;
    try {
      if (damaged.setModuleData(bytes.data(), bytes.size()) == LBMonoModule::OK)
        damaged.makeListing();
    } catch (const LinkerExit &) {
      // a refused CPU or language is a message, as it should be
    }
  }
}

} // namespace
