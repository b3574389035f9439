// The development-environment information file (option "desk_bay_info", the driver's
// -Xcref): qkfront run on small sources, with the written file compared line by line.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "fe_run.h"

namespace {

// The written flag tells a missing file from an empty one, since text is empty in both cases.
struct an_ide_run {
  a_front_end_run run;
  std::string text; // the written file, empty when there is none
  bool written = false;
};

an_ide_run ide_compile(const a_scratch_folder &dir, const std::string &source,
                       const std::string &header = "") {
  write_file_text(dir.file("t.c"), source);
  // Without header text no t.h is created, so a source that includes it has to pass one.
  if (!header.empty())
    write_file_text(dir.file("t.h"), header);
  an_ide_run r;
  r.run = run_front_end(dir, "--cpu=qk500 --no_code_gen -m --desk_bay_info=t.ide t.c");
  struct stat st;
  // Existence is tested before reading, because a run that ends in errors is expected to leave no
  // file.
  r.written = stat(dir.file("t.ide").c_str(), &st) == 0;
  r.text = r.written ? read_file_text(dir.file("t.ide")) : "";
  return r;
}

// The file with its time-stamp lines (":<seconds>") replaced by ":TIME", after checking
// that they hold the time of the run.
std::string ide_without_time(const std::string &text) {
  // The pattern takes in the newlines on both sides, so a colon inside an entity line is not
  // mistaken for a stamp. The file has one stamp per listed source file, hence the loop over all
  // matches.
  std::regex stamp("\n:([0-9]+)\n");
  long now = static_cast<long>(std::time(nullptr));
  for (std::sregex_iterator i(text.begin(), text.end(), stamp), end; i != end; ++i) {
    long t = std::stol((*i)[1].str());
    // The clock is read after the run, so a small difference is normal; 600 seconds leaves room
    // for a slow machine. A text without stamps passes this loop untouched and fails later, when
    // it is compared with one holding :TIME.
    EXPECT_LE(std::labs(now - t), 600) << text;
  }
  // The replacement puts back both newlines that the match consumed, keeping the line structure
  // intact.
  return std::regex_replace(text, stamp, "\n:TIME\n");
}

// The line of the entity that begins with the given text, or "" when none does.
std::string ide_line_starting(const std::string &text, const std::string &start) {
  // The newline in front ties the match to the start of a line, which also means that the very
  // first line of the file cannot be found. The first of several matches wins.
  size_t at = text.find("\n" + start);
  if (at == std::string::npos)
    return "";
  size_t end = text.find('\n', at + 1);
  // The newline is dropped but the space that ends an entity line stays, which is why the exact
  // expectations end with a space. If the last line has no newline, substr stops at the end of the
  // text.
  return text.substr(at + 1, end - at - 1);
}

TEST(IdeInformation, ListsEntitiesWithTheirPositionsAfterThePrimaryFileHeader) {
  a_scratch_folder dir;
  an_ide_run r = ide_compile(dir,
                             "#include \"t.h\"\n"
                             "static int counter;\n"
                             "int add(int x, int y);\n"
                             "int add(int x, int y)\n"
                             "{\n"
                             "  int sum = x + y;\n"
                             "  counter = sum;\n"
                             "  return sum + counter;\n"
                             "}\n"
                             "void (*hook)(void);\n"
                             "void use(void) { hook = 0; add(1, 2); goto done; done: ; }\n",
                             "extern int shared;\n");
  EXPECT_EQ(r.run.err, "");
  EXPECT_EQ(r.run.exit_code, 0);
  // This one is fatal, since comparing the text of a file that was not written would add nothing
  // but noise.
  ASSERT_TRUE(r.written);
  // Declared parameters are replaced by those of the definition; the header's declaration
  // is listed with the header's file index.
  EXPECT_EQ(ide_without_time(r.text),
            "****" + dir.file("t.c") + "\n"
            "v2 \n:TIME\n#1\n"
            "V \"shared\" G I!1 T!2 ?1-2 .4 0x4 \n"
            "T \"int\" KBS I!2 0x4 \n"
            "V \"counter\" GS I!3 T!2 !2-1 #7-1 8-1 .4 0x4 \n"
            "F \"add\" - I!4 T!2 #4-1 !5,9-1-1 ?3-1 11-1 P!7 P!8 \n"
            "V \"x\" - I!7 O!4 T!2 ?4-1 6-1 .4 0x4 \n"
            "V \"y\" - I!8 O!4 T!2 ?4-1 6-1 .4 0x4 \n"
            "V \"sum\" - I!9 O!4 T!2 !6-1 #6-1 7-1 8-1 .4 0x4 \n"
            "V \"hook\" G I!10 T!11 !10-1 #11-1 .4 0x4 \n"
            "T \"\" KP I!11 T!12 0x4 \n"
            "T \"\" KF I!12 T!13 0x0 \n"
            "T \"void\" KBV I!13 0x0 \n"
            "F \"use\" - I!14 T!13 #11-1 !11,11-1-1 \n"
            "L \"done\" I!15 !11-1 11-1 \n"
            "****" + dir.file("t.h") + "\n"
            "v2 \n:TIME\n#2\n");
}

// Type descriptions: qualifiers of the pointed-to type, array dimensions, struct members
// with bit positions, enumerators, typedefs, and one entity for the two short types.
TEST(IdeInformation, DescribesTypesMembersAndEnumerators) {
  a_scratch_folder dir;
  an_ide_run r = ide_compile(dir,
                             "const char *name;\n"
                             "int grid[2][3];\n"
                             "struct B { char a, b; unsigned x : 1; unsigned y : 3; } bv;\n"
                             "typedef struct B B_t;\n"
                             "enum E { E0, E1 = 5, E2 = -1 } ev;\n"
                             "short s1;\n"
                             "signed short int s2;\n"
                             "volatile int vi;\n");
  // The error text is shown on failure but not compared, so this test does not pin down warnings.
  EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
  std::string t = r.text;
  EXPECT_EQ(ide_line_starting(t, "V \"name\""), "V \"name\" G I!1 T!2 !1-1 .4 0x4 ");
  EXPECT_EQ(ide_line_starting(t, "T \"\" MOD"), "T \"\" MOD\"C\" KP I!2 T!3 0x4 ");
  EXPECT_EQ(ide_line_starting(t, "T \"char\""), "T \"char\" KBCS I!3 0x1 ");
  // The dimensions appear in source order and the size is in hexadecimal bytes: 2 * 3 ints of 4
  // bytes make 24, or 0x18.
  EXPECT_EQ(ide_line_starting(t, "T \"\" KA"), "T \"\" KA2:3 I!5 T!6 0x18 ");
  // The two chars fill bits 0 to 15, x takes bit 16 and y bits 17 to 19, so the struct fits in 4
  // bytes. From here on several checks look for a fragment, which leaves the entity numbers and
  // positions open.
  EXPECT_NE(ide_line_starting(t, "T \"B\" KS I!").find(" 0x4 VM!"), std::string::npos) << t;
  EXPECT_NE(ide_line_starting(t, "V \"y\"").find(" BO17 BIS3 "), std::string::npos) << t;
  // A plain member gets a bit position as well: b is the second char, so it starts at bit 8 and is
  // 8 bits wide.
  EXPECT_NE(ide_line_starting(t, "V \"b\"").find(" BO8 BIS8 "), std::string::npos) << t;
  EXPECT_NE(ide_line_starting(t, "T \"B_t\" KT ").find(" 0x4 "), std::string::npos) << t;
  EXPECT_NE(ide_line_starting(t, "T \"E\" KE ").find(" 0x4 EM0:\"E0\" EM5:\"E1\" EM-1:\"E2\" "),
            std::string::npos)
      << t;
  std::string s1 = ide_line_starting(t, "V \"s1\"");
  std::string s2 = ide_line_starting(t, "V \"s2\"");
  // This cuts the type reference out of the line with its leading space, for example " T!9". The
  // search for the closing space starts one character later so that it does not find the leading
  // one.
  std::string type_of_s1 = s1.substr(s1.find(" T!"), s1.find(' ', s1.find(" T!") + 1) - s1.find(" T!"));
  // The added space keeps a reference such as T!9 from matching T!90.
  EXPECT_NE(s2.find(type_of_s1 + " "), std::string::npos) << t;
  // Ten characters cover the name and the letters GV with the space after them, so further letters
  // would fail.
  EXPECT_EQ(ide_line_starting(t, "V \"vi\"").substr(0, 10), "V \"vi\" GV ");
}

TEST(IdeInformation, IsNotWrittenAfterErrorsAndAnUnwritableNameIsCatastrophic) {
  a_scratch_folder dir;
  an_ide_run bad = ide_compile(dir, "int f(void) { return missing; }\n");
  EXPECT_EQ(bad.run.err, "t.c(1):E0520020:Identifier \"missing\" is undefined\n");
  EXPECT_EQ(bad.run.exit_code, 2);
  EXPECT_FALSE(bad.written);

  write_file_text(dir.file("t.c"), "int v;\n");
  // The front end is called directly because ide_compile fixes the output name. The folder none
  // does not exist, so the file cannot be created, and the exit code is 3 instead of the 2 of
  // ordinary errors.
  a_front_end_run run = run_front_end(
      dir, "--cpu=qk500 --no_code_gen -m --desk_bay_info=" + dir.file("none/t.ide") + " t.c");
  EXPECT_EQ(run.err, "F0520920:Cannot open output file: \"" + dir.file("none/t.ide") + "\"\n");
  EXPECT_EQ(run.exit_code, 3);
}

// A file below the installation root (the folder above the programs' folder) is listed
// relative to it.
TEST(IdeInformation, ListsFilesOfTheInstallationRootThroughItsPlaceholder) {
  a_scratch_folder dir;
  // The process number keeps test programs running at the same time from sharing this folder,
  // which lies outside the scratch folder.
  std::string root_dir = qk_bin_dir() + "/../ide_root_test_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(root_dir.c_str(), 0777), 0);
  write_file_text(root_dir + "/lib.h", "extern int lib_value;\n");
  write_file_text(dir.file("t.c"), "#include \"" + root_dir + "/lib.h\"\nint v;\n");
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 --no_code_gen -m --desk_bay_info=t.ide t.c");
  // The folder is removed before the checks, so a failing one does not leave it in the
  // installation.
  std::system(("rm -rf '" + root_dir + "'").c_str());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.ide"));
  // The root_dir passed to the include contains "/../", but the listed path goes straight from the
  // placeholder to the test folder, so the path must have been resolved first.
  EXPECT_NE(text.find("\n****%TqccSystemPath%/ide_root_test_" + std::to_string(getpid()) +
                      "/lib.h\nv2 \n"),
            std::string::npos)
      << text;
}

// The driver passes -Xcref to the front end, whose warnings leave the run successful.
TEST(IdeInformation, IsWrittenThroughTheDriver) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "static int unused;\nint g(void) { return 1; }\n");
  // The command changes to the scratch folder because t.ide and t.c are relative names, and it
  // sends both output streams to one file for the search below.
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() +
                    "/qkcc' -Xquit=fe -Xcref=t.ide t.c >'" + dir.file(".out") + "' 2>&1";
  int status = std::system(cmd.c_str());
  std::string out = read_file_text(dir.file(".out"));
  // std::system returns a wait status, not an exit code, so it has to be unpacked; -1 stands for a
  // driver that did not exit normally.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << out;
  EXPECT_NE(out.find("t.c(1):W0520177:Variable \"unused\" was declared but never referenced"),
            std::string::npos)
      << out;
  std::string text = read_file_text(dir.file("t.ide"));
  // The unused variable is still listed, although nothing refers to it.
  EXPECT_NE(text.find("\nV \"unused\" GS I!1 "), std::string::npos) << text;
  EXPECT_NE(text.find("\nF \"g\" - I!"), std::string::npos) << text;
}

} // namespace
