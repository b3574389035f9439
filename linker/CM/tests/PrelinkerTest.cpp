// qklink starting the template prelinker: when it runs, what it is handed, and how its
// failures end the link.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> entries(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Points runLinker at another bin folder for the life of the object.
struct BinFolderOverride {
  std::string saved;
  bool had;
  explicit BinFolderOverride(const std::string &folder) {
    const char *old = std::getenv("QK_BIN");
    had = old != nullptr;
    if (had)
      saved = old;
    setenv("QK_BIN", folder.c_str(), 1);
  }
  ~BinFolderOverride() {
    if (had)
      setenv("QK_BIN", saved.c_str(), 1);
    else
      unsetenv("QK_BIN");
  }
};

// A bin folder with a copy of qklink and, when given, a prelinker script of our own.
std::string privateBin(const std::string &script) {
  std::string bin = makeTempFolder();
  std::string copy = "cp '" + binFolder() + "/qklink' '" + bin + "/qklink'";
  EXPECT_EQ(std::system(copy.c_str()), 0);
  if (!script.empty()) {
    writeFile(bin + "/qkinst", "#!/bin/sh\n" + script);
    chmod((bin + "/qkinst").c_str(), 0755);
  }
  return bin;
}

} // namespace

TEST(Prelinker, StartsOnlyForObjectsWithTemplateInformation) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  writeFile(dir + "/b.o", minimalObject());
  std::vector<std::string> env{"QKINST_TEST_STDOUT=prelinker ran\\n"};
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o"}, dir, env);
  EXPECT_EQ(r.out.find("prelinker ran"), std::string::npos) << r.out;
  EXPECT_EQ(r.rc, 0) << r.err;

  writeFile(dir + "/b.ti", "");
  r = runLinker({"-nologo", "-input=a.o,b.o"}, dir, env);
  EXPECT_NE(r.out.find("prelinker ran"), std::string::npos) << r.out;
  // The link goes on after a successful run.
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("Completed"), std::string::npos) << r.out;

  // A link with HEX output is a link too.
  r = runLinker({"-nologo", "-input=b.o", "-form=hex"}, dir, env);
  EXPECT_NE(r.out.find("prelinker ran"), std::string::npos) << r.out;
}

TEST(Prelinker, FailedRunEndsTheLinkWithItsExitStatus) {
  std::string dir = makeTempFolder();
  std::string tmp = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  writeFile(dir + "/a.ti", "");
  struct Case {
    const char *exit;
    int rc;
  };
  for (Case c : {Case{"7", 7}, Case{"1", 1}, Case{"255", 255}}) {
    LinkerRun r = runLinker({"-nologo", "-input=a.o"}, dir,
                            {"TLNK_TMP=" + tmp, std::string("QKINST_TEST_EXIT=") + c.exit});
    EXPECT_EQ(r.rc, c.rc) << c.exit;
    EXPECT_NE(r.out.find("Abort"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("F0563005"), std::string::npos) << "link went on: " << r.err;
    EXPECT_TRUE(entries(tmp).empty()) << "temporary folder left behind";
  }
  // A prelinker that refuses its input (exit 2 of the stand-in) is passed on too.
  LinkerRun r = runLinker({"-nologo", "-input=a.o"}, dir, {"QKINST_TEST_STDOUT=x\\q"});
  EXPECT_EQ(r.rc, 2) << r.err;
}

TEST(Prelinker, InterfaceFileInTlnkTmpNamedByOneArgument) {
  // A prelinker of our own records its arguments and the interface file.
  std::string bin = privateBin("d=$(dirname \"$0\")\n"
                               "printf '%s\\n' \"$#\" \"$1\" > \"$d/args\"\n"
                               "cp \"$1\" \"$d/interface\"\n");
  BinFolderOverride use(bin);
  std::string dir = makeTempFolder();
  std::string tmp = makeTempFolder() + "/t m p";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "/my dir").c_str(), 0700), 0);
  writeFile(dir + "/my dir/a.o", minimalObject());
  writeFile(dir + "/my dir/a.ti", "");
  writeFile(dir + "/b.obj", minimalObject());
  writeFile(dir + "/lib.lib", "TLIB");
  LinkerRun r = runLinker({"-nologo", "-input=\"my dir/a.o\",b.obj", "-library=lib.lib"}, dir,
                          {"TLNK_TMP=" + tmp});
  EXPECT_EQ(r.rc, 0) << r.err;
  std::string args = readFile(bin + "/args");
  ASSERT_FALSE(args.empty()) << "prelinker not started: " << r.err;
  // One argument, the interface file in a fresh folder under TLNK_TMP.
  EXPECT_EQ(args.substr(0, 2), "1\n") << args;
  EXPECT_EQ(args.find(tmp + "/INSTTMP_"), 2u) << args;
  EXPECT_NE(args.find("/qkinst.txt\n"), std::string::npos) << args;
  EXPECT_EQ(readFile(bin + "/interface"), "input=my dir/a.o\ninput=b.obj\nlibrary=lib.lib\n"
                                          "template_info=my dir/a.ti\n");
  EXPECT_TRUE(entries(tmp).empty()) << "temporary folder left behind";
}

TEST(Prelinker, MissingPrelinkerIsFatal) {
  std::string bin = privateBin("");
  BinFolderOverride use(bin);
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  writeFile(dir + "/a.ti", "");
  LinkerRun r = runLinker({"-nologo", "-input=a.o"}, dir, {"TLNK_TMP=" + dir});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"" + bin + "/qkinst\""), std::string::npos)
      << r.err;
  for (const std::string &name : entries(dir))
    EXPECT_EQ(name.find("INSTTMP_"), std::string::npos) << name;
}

TEST(Prelinker, PrelinkerEndedBySignalGivesSignalStatus) {
  std::string bin = privateBin("kill -TERM $$\n");
  BinFolderOverride use(bin);
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  writeFile(dir + "/a.ti", "");
  LinkerRun r = runLinker({"-nologo", "-input=a.o"}, dir, {"TLNK_TMP=" + dir});
  EXPECT_EQ(r.rc, 128 + 15) << r.err;
  EXPECT_NE(r.out.find("Abort"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("F0563005"), std::string::npos) << r.err;
}

TEST(Prelinker, WithoutTlnkTmpTheFolderIsMadeBesideTheFirstOutput) {
  std::string bin = privateBin("printf '%s' \"$1\" > \"$(dirname \"$0\")/args\"\n");
  BinFolderOverride use(bin);
  std::string dir = makeTempFolder();
  ASSERT_EQ(mkdir((dir + "/out").c_str(), 0700), 0);
  writeFile(dir + "/a.o", minimalObject());
  writeFile(dir + "/a.ti", "");
  unsetenv("TLNK_TMP");
  for (auto c : {std::make_pair(std::string("-output=out/x.abs"), std::string("out/INSTTMP_")),
                 std::make_pair(std::string("-nologo"), std::string("./INSTTMP_"))}) {
    runLinker({"-nologo", "-input=a.o", c.first}, dir);
    EXPECT_EQ(readFile(bin + "/args").find(c.second), 0u) << readFile(bin + "/args");
  }
  // Only the output is left there.
  EXPECT_EQ(entries(dir + "/out"), std::vector<std::string>{"x.abs"});
}

TEST(Prelinker, TemplateInformationIsFoundBesideEachObjectInEveryFolder) {
  std::string bin = privateBin("d=$(dirname \"$0\")\ncp \"$1\" \"$d/interface\"\n");
  BinFolderOverride use(bin);
  std::string dir = makeTempFolder();
  std::string other = makeTempFolder();
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  for (const char *o : {"a.o", "b.o", "c.o", "sub/d.o", "sub/e.o"})
    writeFile(dir + "/" + o, minimalObject());
  writeFile(other + "/f.o", minimalObject());
  writeFile(other + "/g.o", minimalObject());
  // Template information beside some objects; a folder of that name counts, a link to
  // nothing does not.
  writeFile(dir + "/b.ti", "");
  writeFile(dir + "/sub/e.ti", "");
  ASSERT_EQ(mkdir((other + "/f.ti").c_str(), 0700), 0);
  ASSERT_EQ(symlink((other + "/none").c_str(), (dir + "/c.ti").c_str()), 0);
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o,c.o,sub/d.o,sub/e.o," + other + "/f.o," +
                                          other + "/g.o"},
                          dir, {"TLNK_TMP=" + makeTempFolder()});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(bin + "/interface"),
            "input=a.o\ninput=b.o\ninput=c.o\ninput=sub/d.o\ninput=sub/e.o\ninput=" + other +
                "/f.o\ninput=" + other + "/g.o\ntemplate_info=b.ti\ntemplate_info=sub/e.ti\n"
                "template_info=" + other + "/f.ti\n");
}

TEST(Prelinker, TemplateInformationIsFoundWhenObjectsOfFoldersAlternate) {
  std::string bin = privateBin("d=$(dirname \"$0\")\ncp \"$1\" \"$d/interface\"\n");
  BinFolderOverride use(bin);
  std::string dir = makeTempFolder();
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  for (const char *o : {"a.o", "b.o", "sub/d.o", "sub/e.o", "sub/h.o"})
    writeFile(dir + "/" + o, minimalObject());
  writeFile(dir + "/b.ti", "");
  writeFile(dir + "/sub/e.ti", "");
  writeFile(dir + "/sub/h.ti", "");
  LinkerRun r = runLinker({"-nologo", "-input=sub/d.o,a.o,sub/e.o,b.o,sub/h.o"}, dir,
                          {"TLNK_TMP=" + makeTempFolder()});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(bin + "/interface"),
            "input=sub/d.o\ninput=a.o\ninput=sub/e.o\ninput=b.o\ninput=sub/h.o\n"
            "template_info=sub/e.ti\ntemplate_info=b.ti\ntemplate_info=sub/h.ti\n");
}
