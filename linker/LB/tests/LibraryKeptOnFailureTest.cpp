// A librarian run that stops leaves the library it would have rewritten as it was, and a
// binary map is written only when asked for and only for the families that have one.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The words come by value, so putting -nologo in front leaves the caller's list alone. The fixed
// time zone and locale keep the host's settings out of the run.
LinkerRun run(const std::string &dir, std::vector<std::string> words) {
  words.insert(words.begin(), "-nologo");
  return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
}

TEST(LibraryKeptOnFailure, ByteOrderConflictLeavesTheOutputLibrary) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  ASSERT_EQ(run(dir, {"-input=a.o", "-form=library", "-output=le.lib"}).rc, 0);
  ASSERT_EQ(run(dir, {"-input=a.o", "-form=library", "-output=out.lib"}).rc, 0);
  std::string big = readFile(dir + "/le.lib");
  // Offset 6 of the header holds the byte order, where 1 is little-endian and 2 big-endian.
  // Nothing else is rewritten, so the member count of 1 would read as 0x01000000 in the new order;
  // the test expects the conflict message and not a complaint about the directory.
  big[6] = 2;
  writeFile(dir + "/be.lib", big);
  std::string before = readFile(dir + "/out.lib");
  // Both forms name the same existing library as output, so the refusal has to come before that
  // file is touched, whichever kind of output was asked for.
  for (const char *form : {"-form=library", "-form=object"}) {
    LinkerRun r = run(dir, {"-library=le.lib,be.lib", form, "-output=out.lib"});
    EXPECT_EQ(r.rc, 1) << form;
    EXPECT_NE(r.err.find("F0563111:Illegal encode type \"Big\" in \"be.lib\""), std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(dir + "/out.lib"), before) << form;
    EXPECT_FALSE(exists(dir + "/out.lbk")) << form;
  }
}

TEST(BinaryMapWritten, OnlyWithTheOptionAndForItsFamilies) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/q.o", minimalObject());
  writeFile(dir + "/z.o", minimalObject(197, 0x300));
  struct {
    const char *input;
    bool map;
    bool written;
  } cases[] = {
      {"q.o", true, true},
      {"q.o", false, false},
      {"z.o", true, false},
  };
  for (auto &c : cases) {
    // All cases share one output name. Without this removal the map written by the first case
    // would still be there and fail the two that expect none.
    std::remove((dir + "/t.bls").c_str());
    std::vector<std::string> words{std::string("-input=") + c.input, "-output=t.abs",
                                   "-start=.text/1000"};
    if (c.map)
      words.push_back("-map");
    LinkerRun r = run(dir, words);
    // For z.o the option has no effect but is no error: the link still ends with 0.
    EXPECT_EQ(r.rc, 0) << c.input << "\n" << r.err;
    EXPECT_EQ(exists(dir + "/t.bls"), c.written) << c.input << " " << c.map;
  }
}

} // namespace
