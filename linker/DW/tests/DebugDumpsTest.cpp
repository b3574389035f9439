// The investigate keys of the debug tables print them at the link's phases and edits.
#include "../../tests/DwarfObject.h"
#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DebugDumps, KeysChooseTheTablesAndThePlaceTheyArePrinted) {
  std::string dir = makeTempFolder();
  for (const char *unit : {"a", "b"}) {
    DwarfModule m;
    m.name = std::string(unit) + ".c";
    m.types = {{"int"}};
    m.functions = {{std::string("main") + unit, 8, 3}, {std::string("f") + unit, 4, 9}};
    writeFile(dir + "/" + unit + ".o", m.object());
  }
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> shown, absent;
  };
  const std::vector<Case> cases = {
      // After the deletion: the frame entries and the debug relocations.
      {{"-delete=_fa", "-investigate=DW_DEL=2", "-investigate=DW_FR=1", "-investigate=DW_RL=1",
        "-investigate=LOG=1"},
       {"*   Debug information table", "//////// .rela.debug_xxxx Table",
        "  st POSITION  MOD SEC  OFF DIZ(SYM+ADD)\n  00 XXXXXXXX a.o .debug_info",
        "//////// .debug_frame(CIE) Table", "debug_frame:FDE(1) : POSITION=XXXXXXXX",
        "  Function = _fa\n"},
       {"//////// .debug_info Table"}},
      // After the expansion, no table chosen: the banner alone.
      {{"-delete=_fa", "-investigate=DW=1"}, {"*   Debug information table"},
       {"//////// .rela.debug_xxxx Table", "//////// .debug_frame(CIE) Table"}},
      // The children lists before the merge.
      {{"-compress", "-investigate=DWF_DMP=7", "-investigate=MRG_COUNT=1"},
       {"Children Manager Table Contents\nCount = 00000000\n", "\nChildren List Contents\n",
        "  DebugInfoPos : ", "children manager = 2\n  children list = 1\n"},
       {}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args{"-nologo", "-input=a.o,b.o", "-start=.text/1000", "-debug",
                                  "-output=t.abs"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    SCOPED_TRACE(c.words.front() + " " + c.words[1]);
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const std::string &text : c.shown)
      EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    for (const std::string &text : c.absent)
      EXPECT_EQ(r.out.find(text), std::string::npos) << text;
  }
}

} // namespace
