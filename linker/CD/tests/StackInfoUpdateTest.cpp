// With the stack option the stack-information file beside the output gets the output's
// time as its stamp, so that tools can match the two; the rest of the file stays as it was.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void put4(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>(v >> (8 * i));
}

// Header, the time-stamp block at 16 and a directory of two entries at 36: the string
// table first, then the time stamp (id 0).
std::string stackFile(uint32_t directory = 36, uint32_t stampOffset = 16) {
  std::string s(16, '\0');
  s[0] = 0x7F, s[1] = 'S', s[2] = 'N', s[3] = 'I', s[4] = 2, s[5] = 1, s[6] = 12;
  put4(s, 8, directory);
  put4(s, 12, 2);
  s += "20000101000000" + std::string(6, '\0');
  std::string entry(12, '\0');
  entry[0] = '\xFF', entry[1] = 1;
  put4(entry, 4, 36), put4(entry, 8, 0);
  s += entry;
  entry[1] = 0;
  put4(entry, 4, stampOffset), put4(entry, 8, 20);
  s += entry;
  return s;
}

std::string stampOf(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return "";
  struct tm t;
  localtime_r(&st.st_mtime, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

class StackInfoUpdate : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    writeFile(dir + "/a.o", minimalObject());
  }
  LinkerRun link(std::vector<std::string> args) {
    args.insert(args.begin(), {"-nologo", "-input=a.o", "-start=.text/1000"});
    return runLinker(args, dir);
  }
  std::string dir;
};

TEST_F(StackInfoUpdate, StampTakesTheOutputTime) {
  const struct {
    std::vector<std::string> args;
    const char *output, *info;
  } cases[] = {{{"-stack", "-output=o.abs"}, "o.abs", "o.sni"},
               {{"-stack", "-form=hexadecimal", "-output=img.hex"}, "img.hex", "img.sni"},
               {{"-stack", "-form=stype"}, "a.mot", "a.sni"}};
  for (const auto &c : cases) {
    std::string before = stackFile();
    writeFile(dir + "/" + c.info, before);
    LinkerRun r = link(c.args);
    ASSERT_EQ(r.rc, 0) << c.output << r.err;
    std::string after = readFile(dir + "/" + c.info);
    ASSERT_EQ(after.size(), before.size()) << c.output;
    EXPECT_EQ(after.substr(16, 14), stampOf(dir + "/" + c.output)) << c.output;
    EXPECT_EQ(after.substr(0, 16), before.substr(0, 16)) << c.output;
    EXPECT_EQ(after.substr(30), before.substr(30)) << c.output;
  }
}

TEST_F(StackInfoUpdate, NothingWithoutTheOptionOrTheFile) {
  writeFile(dir + "/o.sni", stackFile());
  ASSERT_EQ(link({"-output=o.abs"}).rc, 0);
  EXPECT_EQ(readFile(dir + "/o.sni"), stackFile());
  LinkerRun r = link({"-stack", "-output=p.abs"});
  EXPECT_EQ(r.rc, 0) << r.err;
  struct stat st;
  EXPECT_NE(stat((dir + "/p.sni").c_str(), &st), 0);
}

// A directory or stamp offset outside the file is refused rather than growing the file.
TEST_F(StackInfoUpdate, BrokenFileIsRefused) {
  for (std::string broken : {stackFile(400), stackFile(36, 50), std::string("\x7FSNI", 4)}) {
    writeFile(dir + "/o.sni", broken);
    LinkerRun r = link({"-stack", "-output=o.abs"});
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find("F0563303:Cannot read file : \"o.sni\""), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir + "/o.sni"), broken);
  }
}

} // namespace
