// __uuidof in C++ Microsoft mode: its messages and exit codes, and a program that reads the
// GUID it designates.
#include <gtest/gtest.h>

#include <cctype>

#include "fe_run.h"

namespace {

struct a_uuidof_case {
  const char *name;
  const char *options;
  const char *source;
  const char *messages; // stderr, exactly
  int exit_code;
};

const char *const uuidof_enum =
    "enum __declspec(uuid(\"12345678-9ABC-DEF0-1234-56789abcdef0\")) E { e1 };\n";

const a_uuidof_case uuidof_cases[] = {
    {"a type and an expression of the type, through pointers and arrays", "",
     "E values[2];\nE *pointer;\n"
     "unsigned long a = __uuidof(E).Data1;\nunsigned long b = __uuidof(values).Data1;\n"
     "unsigned long c = __uuidof(pointer).Data1;\nunsigned long d = __uuidof(E *).Data1;\n",
     "", 0},
    {"a class takes the one uuid its bases agree on", "",
     "struct S { int s; };\nint n = sizeof(__uuidof(S));\nint m = sizeof(__uuidof(int));\n",
     "t.cpp(3):E0520887:Operand of __uuidof must have a class or enum type for which "
     "__declspec(uuid(\"...\")) has been specified\n"
     "t.cpp(4):E0520887:Operand of __uuidof must have a class or enum type for which "
     "__declspec(uuid(\"...\")) has been specified\n",
     2},
    {"the GUID is no constant", "",
     "int bound[sizeof(int)];\nenum F { f1 = __uuidof(E).Data2 };\n",
     "t.cpp(3):E0520028:Expression must have a constant value\n", 2},
    {"a parenthesized operand is required", "", "int x = __uuidof;\n",
     "t.cpp(2):E0520125:Expected a \"(\"\n", 2},
    {"outside Microsoft mode __uuidof is an ordinary name", "--cpu=qk500",
     "int __uuidof = 1;\n", "", 0},
};

class MicrosoftUuidof : public ::testing::TestWithParam<a_uuidof_case> {};

TEST_P(MicrosoftUuidof, GivesTheGuidOrTheMessage) {
  const a_uuidof_case &c = GetParam();
  a_scratch_folder dir;
  std::string source = c.source;
  if (std::string(c.options).empty())
    source = uuidof_enum + source;
  else
    source = "\n" + source;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, std::string(c.options) + " -n t.cpp");
  EXPECT_EQ(run.err, c.messages) << c.name;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, MicrosoftUuidof, ::testing::ValuesIn(uuidof_cases),
                         [](const ::testing::TestParamInfo<a_uuidof_case> &info) {
                           std::string name;
                           for (const char *p = info.param.name; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The GUID's fields hold the uuid's groups; one object serves every use of a uuid.
TEST(MicrosoftUuidofRun, ProgramReadsTheGuidFields) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"),
                  std::string("extern \"C\" int printf(const char *, ...);\n") + uuidof_enum +
                      "E last;\n"
                      "int main() {\n"
                      "  printf(\"%08lx %04x %04x\", __uuidof(E).Data1, __uuidof(E).Data2,\n"
                      "         __uuidof(last).Data3);\n"
                      "  for (int i = 0; i < 8; ++i) printf(\" %02x\", __uuidof(E).Data4[i]);\n"
                      "  printf(\"\\n\");\n"
                      "  return &__uuidof(E) == &__uuidof(last) ? 3 : 4;\n"
                      "}\n");
  int status = 0;
  std::string out = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --microsoft",
      &status);
  EXPECT_EQ(out, "12345678 9abc def0 12 34 56 78 9a bc de f0\n") << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 3);
}

} // namespace
