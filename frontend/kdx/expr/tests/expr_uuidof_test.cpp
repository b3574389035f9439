// __uuidof in C++ Microsoft mode: its operand rules, messages and exit codes, and programs
// that read the GUID it designates on both routes.
#include <gtest/gtest.h>

#include <cctype>

#include "fe_run.h"

namespace {

// One row of the table: a source to compile, the options, and the exact stderr text and exit code
// expected. In the rows below an empty message text goes with exit code 0 and a text with errors
// with exit code 2.
struct a_uuidof_case {
  // Shown when a check fails and also turned into the row's test name, so two names must differ in
  // more than punctuation: other characters all become underscores and gtest refuses duplicate
  // names.
  const char *name;
  // Also searched for "--microsoft", which decides whether the source gets the prelude.
  const char *options;
  const char *source; // after the prelude, which fills line 1 to 3
  const char *messages; // stderr, exactly
  int exit_code;
};

// The layout a source gives the unit's _GUID, and types with uuids.
const char *const uuidof_prelude =
    "struct _GUID { unsigned long Data1; unsigned short Data2, Data3; unsigned char Data4[8]; };\n"
    "enum __declspec(uuid(\"12345678-9ABC-DEF0-1234-56789abcdef0\")) E { e1 };\n"
    "struct __declspec(uuid(\"00000000-0000-0000-c000-000000000046\")) I { virtual int q() = 0; };\n";

const a_uuidof_case uuidof_cases[] = {
    {"a type and an expression of the type, through pointers, arrays and references",
     "--cpu=qk500 --microsoft",
     "E values[2];\nE *pointer;\nI &ref();\n"
     "unsigned long a = __uuidof(E).Data1;\nunsigned long b = __uuidof(values).Data1;\n"
     "unsigned long c = __uuidof(pointer).Data1;\nunsigned long d = __uuidof(E *).Data1;\n"
     "const _GUID *g = &__uuidof(I);\nconst _GUID *h = &__uuidof(ref());\n"
     "const _GUID &i = __uuidof(I &);\nconst _GUID *z = &__uuidof(0);\n",
     "", 0},
    {"a class without its own uuid takes the one its bases agree on", "--cpu=qk500 --microsoft",
     "struct __declspec(uuid(\"00000000-0000-0000-c000-000000000046\")) J { };\n"
     "struct __declspec(uuid(\"00000000-0000-0000-c000-000000000047\")) K { };\n"
     "struct Same : I, J { int q(); };\nstruct Differ : I, K { int q(); };\n"
     "struct Plain { int s; };\n"
     "const _GUID *a = &__uuidof(Same);\nconst _GUID *b = &__uuidof(Differ);\n"
     "const _GUID *c = &__uuidof(Plain);\nconst _GUID *d = &__uuidof(int);\n"
     "const _GUID *e = &__uuidof(1);\n",
     "t.cpp(10):E0520887:Operand of __uuidof must have a class or enum type for which "
     "__declspec(uuid(\"...\")) has been specified\n"
     "t.cpp(11):E0520887:Operand of __uuidof must have a class or enum type for which "
     "__declspec(uuid(\"...\")) has been specified\n"
     "t.cpp(12):E0520887:Operand of __uuidof must have a class or enum type for which "
     "__declspec(uuid(\"...\")) has been specified\n"
     "t.cpp(13):E0520887:Operand of __uuidof must have a class or enum type for which "
     "__declspec(uuid(\"...\")) has been specified\n",
     2},
    {"the GUID is a const lvalue and no constant value", "--cpu=qk500 --microsoft",
     "enum F { f1 = __uuidof(E).Data2 };\nvoid f() { __uuidof(E).Data1 = 1; }\n"
     "_GUID *p = &__uuidof(E);\n",
     "t.cpp(4):E0520028:Expression must have a constant value\n"
     "t.cpp(5):E0520137:Expression must be a modifiable lvalue\n"
     "t.cpp(6):E0520144:A value of type \"const _GUID *\" cannot be used to initialize an "
     "entity of type \"_GUID *\"\n",
     2},
    {"a parenthesized operand is required", "--cpu=qk500 --microsoft", "int x = __uuidof;\n",
     "t.cpp(4):E0520125:Expected a \"(\"\n", 2},
    {"outside Microsoft mode __uuidof is an ordinary name", "--cpu=qk500",
     "int __uuidof = 1;\n", "", 0},
};

class MicrosoftUuidof : public ::testing::TestWithParam<a_uuidof_case> {};

// Compiles one row in a folder of its own and compares stderr as a whole, so an extra message
// fails the row just as a missing one does.
TEST_P(MicrosoftUuidof, GivesTheGuidOrTheMessage) {
  const a_uuidof_case &c = GetParam();
  a_scratch_folder dir;
  std::string prelude = std::string(c.options).find("--microsoft") != std::string::npos
                            ? uuidof_prelude
                            : "\n\n\n";
  write_file_text(dir.file("t.cpp"), prelude + c.source);
  // The source is passed by its bare name, and the expected messages name it the same way, so they
  // don't depend on where the scratch folder lies.
  a_front_end_run run = run_front_end(dir, std::string(c.options) + " -n t.cpp");
  EXPECT_EQ(run.err, c.messages) << c.name;
  // The messages are printed with a wrong exit code, as the code alone doesn't tell which error
  // caused it.
  EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, MicrosoftUuidof, ::testing::ValuesIn(uuidof_cases),
                         [](const ::testing::TestParamInfo<a_uuidof_case> &info) {
                           // gtest takes only letters, digits and underscores in these names: "a
                           // parenthesized operand is required" becomes
                           // a_parenthesized_operand_is_required. The cast to unsigned char is
                           // needed because isalnum is undefined for negative values other than
                           // EOF.
                           std::string name;
                           for (const char *p = info.param.name; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Without a definition of _GUID the object has an incomplete type: its address is taken, its
// members are not read.
TEST(MicrosoftUuidofGuidType, IsTheUnitsIncompleteGuidUntilASourceDefinesIt) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "struct __declspec(uuid(\"00000000-0000-0000-c000-000000000046\")) I { };\n"
                  "const _GUID *p = &__uuidof(I);\n"
                  "unsigned long d = __uuidof(I).Data1;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --microsoft -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(3):E0520070:Incomplete type is not allowed\n");
  EXPECT_EQ(run.exit_code, 2) << run.err;
}

// A program that reads the GUIDs __uuidof designates: the uuid's groups in Data1 to Data4,
// one object per uuid text (also in a constant table), the all-zero GUID of a null pointer
// constant.
const char *const uuidof_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "typedef struct _GUID { unsigned long Data1; unsigned short Data2; unsigned short Data3;\n"
    "                       unsigned char Data4[8]; } GUID;\n"
    "struct __declspec(uuid(\"00000000-0000-0000-c000-000000000046\")) IUnknown {\n"
    "  virtual int q() = 0;\n"
    "};\n"
    "struct __declspec(uuid(\"{6B29FC40-CA47-1067-B31D-00DD010662DA}\")) Widget : IUnknown {\n"
    "  int q() { return 7; }\n"
    "};\n"
    "struct Derived : Widget { };\n"
    "enum __declspec(uuid(\"6b29fc40-ca47-1067-b31d-00dd010662da\")) Color { red };\n"
    "const GUID *unknown = &__uuidof(IUnknown);\n"
    "const GUID &widget = __uuidof(Widget);\n"
    "static const void *none = &__uuidof(0);\n"
    "struct Entry { const GUID *iid; int n; };\n"
    "static const Entry table[] = {{&__uuidof(IUnknown), 1}, {&__uuidof(Color), 2}, {0, 0}};\n"
    "int find(const GUID &iid) {\n"
    "  for (const Entry *e = table; e->iid; ++e)\n"
    "    if (e->iid == &iid) return e->n;\n"
    "  return -1;\n"
    "}\n"
    "void show(const GUID &g) {\n"
    "  printf(\"%08lx-%04x-%04x-\", g.Data1, g.Data2, g.Data3);\n"
    "  for (int i = 0; i < 8; ++i) printf(i == 2 ? \"-%02x\" : \"%02x\", g.Data4[i]);\n"
    "  printf(\"\\n\");\n"
    "}\n"
    "int main() {\n"
    "  Derived d;\n"
    "  Color colors[3];\n"
    "  show(*unknown);\n"
    "  show(__uuidof(d));\n"
    "  show(*(const GUID *)none);\n"
    "  printf(\"%d %d %d %d\\n\", &widget == &__uuidof(Color), &__uuidof(colors) == &__uuidof(Derived *),\n"
    "         unknown != &widget, sizeof __uuidof(Widget));\n"
    "  printf(\"%d %d\\n\", find(__uuidof(Widget)), find(__uuidof(IUnknown *)));\n"
    "  return d.q();\n"
    "}\n";

// Derived has no uuid, so __uuidof(d) shows the one of its base Widget, in lower case because of
// the %x conversions. In the fourth line the leading 1 says that Widget and Color share one object
// although their uuid texts differ in braces and case; 16 is 4 + 2 + 2 + 8 bytes. In the last line
// find(Widget) gives 2, as it meets Color's table entry at the same address, and IUnknown gives 1.
const char *const uuidof_program_output =
    "00000000-0000-0000-c000-000000000046\n"
    "6b29fc40-ca47-1067-b31d-00dd010662da\n"
    "00000000-0000-0000-0000-000000000000\n"
    "1 1 1 16\n"
    "2 1\n";

// Builds and runs the program through cpp_compile_and_run. Output and exit status are both
// checked: the output covers the GUID contents and addresses, the status a virtual function
// inherited from Widget.
TEST(MicrosoftUuidofRun, ProgramReadsTheGuidFieldsThroughBitcode) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir(uuidof_program);
  write_file_text(dir.file("p.cpp"), uuidof_program);
  // Starts at a value the last check rejects, so a status that is never filled in can't pass for
  // the expected 7.
  int status = 0;
  // The single quotes keep each path one shell word even if it contains spaces.
  std::string out = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --microsoft",
      &status);
  EXPECT_EQ(out, uuidof_program_output) << read_file_text(dir.file("run.err"));
  // main returns d.q(), which Derived inherits from Widget, where it returns 7.
  EXPECT_EQ(status, 7);
}

// The same program and the same expected output as in the bitcode test, run through the
// ctext_run.sh script, so both routes have to agree on layout, object identity and exit status.
TEST(MicrosoftUuidofRun, ProgramReadsTheGuidFieldsThroughCText) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir(uuidof_program);
  write_file_text(dir.file("p.cpp"), uuidof_program);
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/ctext_run.sh";
  // stdout and stderr go to separate files: only stdout is compared, and the other text is shown
  // when the comparison fails.
  std::string cmd = "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                    dir.file("ours") + "' --microsoft >'" + dir.file("ours.out") + "' 2>'" +
                    dir.file("ours.err") + "'";
  int raw = std::system(cmd.c_str());
  EXPECT_EQ(read_file_text(dir.file("ours.out")), uuidof_program_output)
      << read_file_text(dir.file("ours.err"));
  // std::system returns a wait status, not an exit code, so it has to be unpacked first. If the
  // shell did not exit normally the value is -1, which can't be mistaken for 7.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 7);
}

} // namespace
