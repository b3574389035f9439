// The QK500 pieces that must create their base symbol (the assembler marks ".tdata" so)
// are exclusive: one per link links, two or more conflict, each named with its module.
#include "../../tests/LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

TEST(ExclusivePieces, OneLinksAndTwoConflict) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/t.asm", "\t.section .text, text\n_main:\n\tjmp [lp]\n"
                            "\t.section .tdata, tdata\n\t.dw 1\n");
  writeFile(dir + "/u.asm", "\t.section .tdata, tdata\n\t.dw 2\n");
  writeFile(dir + "/v.asm", "\t.section .data, data\n\t.dw 3\n");
  for (const char *stem : {"t", "u", "v"}) {
    int status = 0;
    shell("cd '" + dir + "' && '" + binFolder() + "/qkasm' " + stem + ".asm -o" + stem +
              ".obj >/dev/null 2>&1",
          &status);
    ASSERT_EQ(status, 0) << stem;
  }
  const std::string start = "-start=.text/1000,.tdata,.data/100200";
  const std::string alone = "-start=.text/1000,.tdata/100200";
  struct {
    std::vector<std::string> words;
    int rc;
    std::vector<std::string> messages;
  } cases[] = {
      // Two pieces in the link, one of them exclusive.
      {{"-input=t.obj", alone}, 0, {}},
      {{"-input=t.obj,v.obj", start}, 0, {}},
      // The count starts afresh with each link of a run.
      {{"-input=t.obj", alone, "-output=s.abs", "-end", "-input=t.obj", alone}, 0, {}},
      {{"-input=t.obj,u.obj,v.obj", start},
       1,
       {"E0562324:Section \".tdata\" in \"t.obj\" conflicts\n",
        "E0562324:Section \".tdata\" in \"u.obj\" conflicts\n"}},
  };
  for (const auto &c : cases) {
    std::remove((dir + "/t.abs").c_str());
    std::vector<std::string> args{"-nologo"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    args.push_back("-output=t.abs");
    LinkerRun r = runLinker(args, dir);
    const std::string &title = c.words.front();
    EXPECT_EQ(r.rc, c.rc) << title << "\n" << r.err;
    EXPECT_EQ(exists(dir + "/t.abs"), c.rc == 0) << title;
    if (c.messages.empty())
      EXPECT_EQ(r.err.find("056"), std::string::npos) << title << "\n" << r.err;
    for (const std::string &m : c.messages)
      EXPECT_NE(r.err.find(m), std::string::npos) << title << "\n" << r.err;
  }
}

} // namespace
