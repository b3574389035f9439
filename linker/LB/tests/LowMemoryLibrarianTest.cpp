// The librarian's low-memory mode (-memory=low): members wait in files of a "LIBTMP_"
// folder under TLNK_TMP; the outputs equal those of the ordinary mode and the folder is
// gone afterwards.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "LB/lb_head.h"

#include <string>
#include <vector>

namespace {

class LowMemoryLibrarian : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    ASSERT_EQ(shell("mkdir '" + dir + "/tmp' && echo ok"), "ok\n");
    for (const char *name : {"a", "b"}) {
      ElfBuilder b;
      uint32_t t = b.text();
      b.sym(std::string("_") + name, 1, 2, static_cast<uint16_t>(t));
      writeFile(dir + "/" + name + ".o", b.bytes());
    }
  }
  LinkerRun run(std::vector<std::string> words, bool low) {
    words.insert(words.begin(), "-nologo");
    if (low)
      words.push_back("-memory=low");
    return runLinker(words, dir, {"TLNK_TMP=" + dir + "/tmp"});
  }
  std::string tmpListing() { return shell("ls -A '" + dir + "/tmp'"); }
  std::string dir;
};

TEST_F(LowMemoryLibrarian, OutputsEqualTheOrdinaryModeAndTheFolderGoes) {
  for (bool low : {false, true}) {
    std::string tag = low ? "low" : "high";
    LinkerRun make = run({"-form=library", "-input=a.o,b.o", "-output=" + tag + ".lib",
                          "-list=" + tag + ".lbp", "-show"},
                         low);
    ASSERT_EQ(make.rc, 0) << make.err;
    // Members read from a library, one deleted, one replaced by an object of its name.
    LinkerRun edit = run({"-form=library", "-library=" + tag + ".lib", "-delete=a",
                          "-output=" + tag + "2.lib"},
                         low);
    ASSERT_EQ(edit.rc, 0) << edit.err;
    LinkerRun replace = run({"-form=library", "-library=" + tag + ".lib", "-replace=b.o",
                             "-output=" + tag + "3.lib"},
                            low);
    ASSERT_EQ(replace.rc, 0) << replace.err;
    EXPECT_EQ(tmpListing(), "") << tag;
  }
  EXPECT_EQ(readFile(dir + "/low.lib"), readFile(dir + "/high.lib"));
  EXPECT_EQ(readFile(dir + "/low2.lib"), readFile(dir + "/high2.lib"));
  EXPECT_EQ(readFile(dir + "/low3.lib").size(), readFile(dir + "/high3.lib").size());
  std::string high = readFile(dir + "/high.lbp"), low = readFile(dir + "/low.lbp");
  // From the module count on (the names of the files differ) the lists are the same.
  ASSERT_NE(low.find("NUMBER OF MODULE=2"), std::string::npos) << low;
  EXPECT_EQ(low.substr(low.find("NUMBER OF MODULE")), high.substr(high.find("NUMBER OF MODULE")));
}

// A member's name becomes a file name inside the work folder only: "../x" and "/" stay in
// it.
TEST_F(LowMemoryLibrarian, MemberNamesStayInTheWorkFolder) {
  std::vector<std::vector<uint8_t>> images;
  for (const char *name : {"_evil", "_slash"}) {
    ElfBuilder b;
    uint32_t t = b.text();
    b.sym(name, 1, 2, static_cast<uint16_t>(t));
    std::string object = b.bytes();
    images.emplace_back(object.begin(), object.end());
  }
  std::string lib = lbMakeLibraryImage(LB_ATTRIBUTE_USER, LB_CPU_QK500, 1,
                                       {{std::string("../evil\0_evil\0", 14), &images[0], 0},
                                        {std::string("/\0_slash\0", 9), &images[1], 0}});
  writeFile(dir + "/evil.lib", lib);
  LinkerRun r = run({"-form=library", "-library=evil.lib", "-output=out.lib"}, true);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_FALSE(exists(dir + "/evil"));
  EXPECT_EQ(tmpListing(), "");
  EXPECT_TRUE(exists(dir + "/out.lib"));
}

} // namespace
