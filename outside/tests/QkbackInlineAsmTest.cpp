// Inline-assembler functions end to end: the front end writes the body to the side file and
// names it in the function's pragma record; qkback copies it into the function.
#include "StandInRunner.h"

#include <unistd.h>

namespace {

const char *const kInlineAsmSource = "#pragma inline_asm addone\n"
                                     "int addone(int a) {\n"
                                     "  add 1, r10\n"
                                     "}\n"
                                     "int use(int x) { return addone(x); }\n";

std::string inlineAsmTextSection(const std::string &object) {
  std::string command = "llvm-readelf-14 -x .text '" + object + "' 2>&1";
  std::string text;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

} // namespace

TEST(QkbackInlineAsm, TheBodyGoesIntoTheObjectBeforeTheReturn) {
  if (std::system("command -v llvm-readelf-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-readelf-14 is not installed";
  ScratchFolder dir;
  writeFile(dir / "ia.c", kInlineAsmSource);
  auto run = runProgram("qkcc", {"-c", dir / "ia.c", "-o" + (dir / "ia.obj")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Only use is written as a bare return.
  EXPECT_NE(run.err.find("1 function written as a bare return"), std::string::npos) << run.err;
  // add 1, r10 (41 52), then the return of addone and the return of use (7f 00 each).
  EXPECT_NE(inlineAsmTextSection(dir / "ia.obj").find("41527f00 7f00"), std::string::npos)
      << inlineAsmTextSection(dir / "ia.obj");
}

TEST(QkbackInlineAsm, AMissingBodyFileIsAnError) {
  ScratchFolder dir;
  writeFile(dir / "ia.c", kInlineAsmSource);
  auto front = runProgram("qkfront", {"-n", "--cif", "--little_endian", "-m", "--cpu=qk500", "--init_data",
                                      dir / "ia.int", "--blk", dir / "ia.blk", "--filename", dir / "ia.fnm",
                                      "--inl_asm", dir / "ia.asl", "--src_full_path", dir / "ia.c", "--obj_full_path",
                                      dir / "ia.obj", "-o", dir / "ia.bc", dir / "ia.c"});
  ASSERT_EQ(front.exitCode, 0) << front.err;
  auto copied = runProgram("qkback", {"-o", dir / "ia.asm", dir / "ia.bc"});
  ASSERT_EQ(copied.exitCode, 0) << copied.err;
  EXPECT_NE(readFile(dir / "ia.asm").find("_addone:\n\n  add 1, r10\n\tjmp\t[lp]\n"), std::string::npos)
      << readFile(dir / "ia.asm");
  ASSERT_EQ(unlink((dir / "ia.asl").c_str()), 0);
  auto missing = runProgram("qkback", {"-o", dir / "ia2.asm", dir / "ia.bc"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("cannot read the inline-assembler body at offset 0 of '" + (dir / "ia.asl") + "'"),
            std::string::npos)
      << missing.err;
  EXPECT_NE(access((dir / "ia2.asm").c_str(), F_OK), 0);
}
