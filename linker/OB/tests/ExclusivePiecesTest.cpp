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

// The assembler marks its ".tdata" exclusive; linked with code alone it is the only such
// piece, and the image holds both sections at their start addresses with their bytes.
TEST(ExclusivePieces, AssembledTdataLinksIntoItsImage) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/t.asm", "\t.section .text, text\n_main:\n\tjmp [lp]\n"
                            "\t.section .tdata, tdata\n\t.dw 1\n");
  int status = 0;
  shell("cd '" + dir + "' && '" + binFolder() + "/qkasm' t.asm -ot.obj >/dev/null 2>&1", &status);
  ASSERT_EQ(status, 0);
  LinkerRun r = runLinker(
      {"-nologo", "-input=t.obj", "-output=t.abs", "-start=.text/1000,.tdata/100200"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Completed"), std::string::npos) << r.out;

  // The bytes of a section as llvm-readelf-14 dumps them: the address, then the hex words.
  auto dump = [](const std::string &file, const char *section) {
    std::string text = shell("llvm-readelf-14 -x " + std::string(section) + " '" + file + "'");
    size_t at = text.find("0x");
    return at == std::string::npos ? std::string() : text.substr(at, text.find("  ", at) - at);
  };
  std::string code = dump(dir + "/t.obj", ".text");
  ASSERT_EQ(code.substr(0, 11), "0x00000000 ") << code;
  EXPECT_EQ(dump(dir + "/t.abs", ".text"), "0x00001000 " + code.substr(11));
  EXPECT_EQ(dump(dir + "/t.abs", ".tdata"), "0x00100200 01000000");
  std::string headers = shell("llvm-readelf-14 -l -W '" + dir + "/t.abs'");
  EXPECT_NE(headers.find("0x00001000 0x00001000 0x00002 0x00002 R E"), std::string::npos)
      << headers;
  EXPECT_NE(headers.find("0x00100200 0x00100200 0x00004 0x00004 RW"), std::string::npos) << headers;
}

} // namespace
