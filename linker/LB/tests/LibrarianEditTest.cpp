// The librarian's edits that write members again (rename, hide, strip) and extraction to
// the relocatable container form, end to end: the library list before and after, the
// members read by an independent ELF reader, and the results linked.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// a defines _fa and _va and refers to _fb; b defines _fb and a local _lb; m refers to _fa.
const char *const editSources[][2] = {
    {"a.s", "\t.section .text, text\n\t.public _fa\n\t.extern _fb\n_fa:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.public _va\n_va:\n\t.dw _fb\n"},
    {"b.s", "\t.section .text, text\n\t.public _fb\n_lb:\n\tjmp [lp]\n_fb:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _lb\n"},
    {"m.s", "\t.section .text, text\n\t.public _main\n\t.extern _fa\n_main:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _fa\n"},
};

class LibrarianEdit : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    for (auto &s : editSources) {
      writeFile(dir + "/" + s[0], s[1]);
      std::string cmd =
          "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s[0] + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << s[0];
    }
    ASSERT_EQ(run({"-input=a.obj,b.obj", "-form=library", "-output=x.lib"}).rc, 0);
  }
  LinkerRun run(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  // The member written out as an object, read by llvm-readelf: no warning allowed.
  std::string member(const std::string &library, const std::string &name) {
    LinkerRun r = run({"-library=" + library, "-form=object", "-extract=" + name,
                       "-output=" + name + "_out.obj"});
    EXPECT_EQ(r.rc, 0) << r.err;
    std::string text = shellWithErrors("llvm-readelf-14 -a '" + dir + "/" + name + "_out.obj'");
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
    std::string relocs = shellWithErrors("llvm-readobj-14 -r '" + dir + "/" + name + "_out.obj'");
    EXPECT_EQ(relocs.find("warning"), std::string::npos) << relocs;
    return text;
  }
  // The symbols of each member in the library list.
  std::string listing(const std::string &library) {
    LinkerRun r = run({"-library=" + library, "-form=library", "-list=l.lbp", "-show=symbol",
                       "-output=" + library});
    EXPECT_EQ(r.rc, 0) << r.err;
    std::string text = file("l.lbp");
    size_t at = text.find("*** Library List ***");
    return at == std::string::npos ? text : text.substr(at);
  }
  std::string dir;
};

TEST_F(LibrarianEdit, RenameRewritesDefinitionsAndReferences) {
  std::string before = listing("x.lib");
  EXPECT_NE(before.find("\n    _fb\n"), std::string::npos) << before;
  LinkerRun r = run({"-library=x.lib", "-form=library", "-rename=_fb=_gb", "-output=y.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string after = listing("y.lib");
  EXPECT_EQ(after.find("_fb"), std::string::npos) << after;
  EXPECT_NE(after.find("\nb\n"), std::string::npos) << after;
  EXPECT_NE(after.find("\n    _gb\n"), std::string::npos) << after;
  // The reference in a and the definition in b both carry the new name.
  std::string a = member("y.lib", "a");
  EXPECT_TRUE(std::regex_search(a, std::regex("GLOBAL +DEFAULT +UND _gb"))) << a;
  EXPECT_NE(a.find("_gb + 0"), std::string::npos) << "relocation names the new symbol\n" << a;
  std::string b = member("y.lib", "b");
  EXPECT_TRUE(std::regex_search(b, std::regex("GLOBAL +DEFAULT +1 _gb"))) << b;
  // The renamed library still links: m pulls in a, which pulls in b by the new name.
  r = run({"-input=m.obj", "-library=y.lib", "-output=m.abs", "-start=.text,.data/1000"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(shellWithErrors("llvm-readelf-14 -s '" + dir + "/m.abs'").find("_gb"), std::string::npos);
}

TEST_F(LibrarianEdit, QualifiedRenameTouchesOnlyItsMember) {
  LinkerRun r = run({"-library=x.lib", "-form=library", "-rename=a(_fb=_gb,_fa=_ga),_va=_wa",
                     "-output=q.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string a = member("q.lib", "a");
  EXPECT_TRUE(std::regex_search(a, std::regex("GLOBAL +DEFAULT +UND _gb"))) << a;
  EXPECT_TRUE(std::regex_search(a, std::regex("GLOBAL +DEFAULT +1 _ga"))) << a;
  EXPECT_TRUE(std::regex_search(a, std::regex("GLOBAL +DEFAULT +[0-9]+ _wa"))) << a;
  std::string b = member("q.lib", "b");
  EXPECT_TRUE(std::regex_search(b, std::regex("GLOBAL +DEFAULT +[0-9]+ _fb"))) << b;
  // The object file's path qualifies as well.
  r = run({"-input=a.obj,b.obj", "-form=library", "-rename=b.obj(_fb=_hb)", "-output=p.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  b = member("p.lib", "b");
  EXPECT_TRUE(std::regex_search(b, std::regex("GLOBAL +DEFAULT +[0-9]+ _hb"))) << b;
}

TEST_F(LibrarianEdit, RenameMessages) {
  struct {
    const char *value, *message;
  } cases[] = {
      {"_nothere=_x", "E0562132:Cannot find \"_nothere\" specified in option \"rename\""},
      {"_fa", "E0562011:Invalid parameter specified in option \"rename\" : \"_fa\""},
      {"zz(_fa=_x)", "E0562131:Cannot find module specified in option \"rename\" : \"zz\""},
      {"a(_nothere=_x)", "E0562132:Cannot find \"_nothere\" specified in option \"rename\""},
      {"a(_fa=_x", "E0562011:Invalid parameter specified in option \"rename\" : \"a(_fa=_x\""},
  };
  for (auto &c : cases) {
    LinkerRun r = run({"-library=x.lib", "-form=library", std::string("-rename=") + c.value,
                       "-output=z.lib"});
    EXPECT_EQ(r.rc, 1) << c.value;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(LibrarianEdit, HideGivesLocalsNeutralNames) {
  LinkerRun r = run({"-library=x.lib", "-form=library", "-hide", "-output=h.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string b = member("h.lib", "b");
  EXPECT_EQ(b.find("_lb"), std::string::npos) << b;
  EXPECT_TRUE(std::regex_search(b, std::regex("LOCAL +DEFAULT +1 \\$CNCL_1"))) << b;
  EXPECT_TRUE(std::regex_search(b, std::regex("GLOBAL +DEFAULT +[0-9]+ _fb"))) << b;
  // The data word still refers to the hidden symbol.
  EXPECT_NE(b.find("$CNCL_1 + 0"), std::string::npos) << b;
}

// A member with inter-module optimisation information would keep the old local names in
// it: -hide refuses it with E0562212 and writes no library. With the message lowered to a
// warning the library is written, that member keeps its names and the others are hidden.
TEST_F(LibrarianEdit, HideRefusesMembersWithOptimisationInformation) {
  writeFile(dir + "/c.s", "\t.section .text, text\n\t.public _fc\n_lc:\n\tjmp [lp]\n_fc:\n"
                          "\tjmp [lp]\n\t.section .data, data\n\t.dw _lc\n");
  std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' -goptimize c.s -oc.obj 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(run({"-library=x.lib", "-input=c.obj", "-form=library", "-output=y.lib"}).rc, 0);
  LinkerRun r = run({"-library=y.lib", "-form=library", "-hide", "-output=h.lib"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("\nE0562212:\"hide\" cannot be specified for inter-module optimization "
                       "information in \"y.lib(c)\"\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Abort"), std::string::npos) << r.out;
  EXPECT_FALSE(exists(dir + "/h.lib"));

  r = run({"-library=y.lib", "-form=library", "-hide", "-output=h.lib",
           "-change_message=warning=2212"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0562212:\"hide\""), std::string::npos) << r.err;
  std::string c = member("h.lib", "c");
  EXPECT_NE(c.find(" _lc"), std::string::npos) << c;
  EXPECT_EQ(c.find("$CNCL_"), std::string::npos) << c;
  std::string b = member("h.lib", "b");
  EXPECT_EQ(b.find("_lb"), std::string::npos) << b;
  EXPECT_NE(b.find("$CNCL_1"), std::string::npos) << b;
}

TEST_F(LibrarianEdit, StripDropsDebugSections) {
  ElfBuilder o;
  uint32_t text = o.text();
  uint32_t info = o.add(".debug_info", 1, 0, std::string(12, '\x11'), 1);
  o.addSectionSymbols();
  uint32_t f = o.sym("_fs", 1, 2, static_cast<uint16_t>(text), 0, 8);
  o.rela(info, {{4, 51, f, 0}});
  writeFile(dir + "/s.obj", o.bytes());
  LinkerRun r = run({"-input=s.obj", "-form=library", "-output=s.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string before = member("s.lib", "s");
  EXPECT_NE(before.find(".debug_info"), std::string::npos) << before;
  r = run({"-library=s.lib", "-form=library", "-strip", "-output=t.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string after = member("t.lib", "s");
  EXPECT_EQ(after.find(".debug"), std::string::npos) << after;
  EXPECT_TRUE(std::regex_search(after, std::regex("GLOBAL +DEFAULT +1 _fs"))) << after;
  // The code is as it was.
  std::string dump = shellWithErrors("llvm-readelf-14 -x .text '" + dir + "/s_out.obj'");
  EXPECT_NE(dump.find("0x00000000"), std::string::npos) << dump;
}

TEST_F(LibrarianEdit, ExtractionToTheContainerFormRelinks) {
  LinkerRun r = run({"-library=x.lib", "-form=relocate", "-extract=a,b"});
  ASSERT_EQ(r.rc, 0) << r.err;
  ASSERT_TRUE(exists(dir + "/a.vod"));
  ASSERT_TRUE(exists(dir + "/b.vod"));
  EXPECT_EQ(file("a.vod").substr(0, 4), "\x7FREL");
  r = run({"-input=m.obj,a.vod,b.vod", "-output=v.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  r = run({"-input=m.obj,a.obj,b.obj", "-output=d.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The same program: contents and symbol values (file symbols name other files).
  auto symbols = [&](const std::string &f) {
    std::string s = shellWithErrors("llvm-readelf-14 -s -x .text -x .data '" + dir + "/" + f + "'");
    return std::regex_replace(s, std::regex("[^ \n]*' *\n|FILE .*\n"), "");
  };
  EXPECT_EQ(symbols("v.abs"), symbols("d.abs"));
}

// A member with optimisation information written again by -strip keeps its units' names:
// linked with the optimiser, the stripped library gives the stack information and the
// reference counts that the library as made gives.
TEST_F(LibrarianEdit, StripKeepsTheOptimisationInformationOfItsMembers) {
  writeFile(dir + "/p.s", "\t.public _start\n\t.extern _far\n\t.text\n_start:\n\tjarl _far, lp\n"
                          "\tbr _start\n\t.data\ncounter:\n\t.dw 5\n");
  writeFile(dir + "/q.s", "\t.public _far\n\t.text\n_far:\n\tjarl _near, lp\n\tjmp [lp]\n"
                          "_near:\n\tadd 2, r6\n\tjmp [lp]\n\t.data\nqdata:\n\t.dw 7\n");
  std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' -goptimize p.s -op.obj && '" +
                    binFolder() + "/qkasm' -goptimize q.s -oq.obj 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(run({"-input=q.obj", "-form=library", "-output=q.lib"}).rc, 0);
  ASSERT_EQ(run({"-library=q.lib", "-form=library", "-strip", "-output=qs.lib"}).rc, 0);
  auto optimised = [&](const std::string &library) {
    LinkerRun r = run({"-input=p.obj", "-library=" + library, "-optimize", "-entry=_start",
                       "-stack", "-start=.text/1000,.data/2000", "-list=o.map",
                       "-show=symbol,reference", "-output=o.abs"});
    EXPECT_EQ(r.rc, 0) << library << "\n" << r.err;
    std::string sni = file("o.sni"), list = file("o.map");
    if (sni.size() > 30)
      sni.replace(16, 14, 14, '0'); // the time of its making
    size_t at = list.find("\n*** Symbol List ***");
    return std::make_pair(sni, at == std::string::npos ? std::string() : list.substr(at));
  };
  auto made = optimised("q.lib"), stripped = optimised("qs.lib");
  EXPECT_NE(made.first.find(std::string("q.obj") + '\0'), std::string::npos);
  EXPECT_NE(made.first.find(std::string("_near") + '\0'), std::string::npos);
  EXPECT_EQ(stripped.first, made.first);
  EXPECT_EQ(made.second.find("  * \n"), std::string::npos) << made.second;
  EXPECT_EQ(stripped.second, made.second);
}

} // namespace
