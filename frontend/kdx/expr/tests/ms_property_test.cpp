// Microsoft __declspec(property) members: reads call "get", assignments and ++/-- call "put"
// (compound forms read first), indexes are arguments, and the member has no storage.
#include <gtest/gtest.h>

#include <cctype>

#include "error.h"
#include "fe_run.h"

namespace {

const char *const property_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Box {\n"
    "  int v;\n"
    "  int cells[4];\n"
    "  int calls;\n"
    "  Box() : v(1), calls(0) { for (int i = 0; i < 4; ++i) cells[i] = i * 10; }\n"
    "  int get_v() { ++calls; return v; }\n"
    "  void put_v(int n) { v = n; }\n"
    "  int get_cell(int i) { return cells[i]; }\n"
    "  void put_cell(int i, int n) { cells[i] = n; }\n"
    "  __declspec(property(get = get_v, put = put_v)) int value;\n"
    "  __declspec(property(get = get_cell, put = put_cell)) int cell[];\n"
    "  int twice() { return value * 2; }\n"
    "  void bump() { value += 5; }\n"
    "};\n"
    "struct Derived : Box { int w; };\n"
    "Box boxes[2];\n"
    "int index_calls;\n"
    "int next() { return index_calls++; }\n"
    "int main() {\n"
    "  Box b;\n"
    "  Derived d;\n"
    "  Box *p = &b;\n"
    "  b.value = 7;\n"
    "  printf(\"%d %d\\n\", b.value, p->value);\n"
    "  p->value += 3;\n"
    "  ++b.value;\n"
    "  b.value++;\n"
    "  printf(\"%d %d\\n\", b.v, b.twice());\n"
    "  b.bump();\n"
    "  b.cell[2] = 99;\n"
    "  b.cell[1] *= 4;\n"
    "  printf(\"%d %d %d\\n\", b.v, b.cell[2], b.cells[1]);\n"
    "  d.value = 4;\n"
    "  printf(\"%d %d\\n\", d.value, (int)sizeof(Box));\n"
    "  boxes[next()].value += 2;\n"
    "  printf(\"%d %d %d\\n\", index_calls, boxes[0].v, boxes[1].v);\n"
    "  (b.value) = 1;\n"
    "  printf(\"%d\\n\", b.v);\n"
    "  return b.calls;\n"
    "}\n";

// The get calls: two reads, "+=", "++" twice, twice() and bump() each read once.
const char *const property_program_output =
    "7 7\n"
    "12 24\n"
    "17 99 40\n"
    "4 24\n"
    "1 3 1\n"
    "1\n";

// The exit status is b.calls: 2 reads in the first printf, 3 for += and the two ++, 1 in twice()
// and 1 in bump() make 7.
TEST(MicrosoftPropertyRun, GetAndPutCallsThroughBitcode) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir(property_program);
  write_file_text(dir.file("p.cpp"), property_program);
  int status = 0;
  std::string out = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --microsoft",
      &status);
  EXPECT_EQ(out, property_program_output) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 7);
}

// Sends the same program through the C text runner and expects the same output and status, so the
// two ways of generating code are held to one result.
TEST(MicrosoftPropertyRun, GetAndPutCallsThroughCText) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir(property_program);
  write_file_text(dir.file("p.cpp"), property_program);
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/ctext_run.sh";
  // Program output and messages go to separate files: the first is compared exactly, and the
  // second is shown only when that comparison fails.
  std::string cmd = "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                    dir.file("ours") + "' --microsoft >'" + dir.file("ours.out") + "' 2>'" +
                    dir.file("ours.err") + "'";
  int raw = std::system(cmd.c_str());
  EXPECT_EQ(read_file_text(dir.file("ours.out")), property_program_output)
      << read_file_text(dir.file("ours.err"));
  // std::system returns a wait status, not the exit code, so it has to be unpacked. A runner ended
  // by a signal gives -1, which cannot pass for the 7 expected.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 7);
}

const char *const property_class =
    "struct S {\n"
    "  int g();\n"
    "  void s(int);\n"
    "  int data;\n"
    "  __declspec(property(get = g)) int read_only;\n"
    "  __declspec(property(put = s)) int write_only;\n"
    "  __declspec(property(get = nothing, put = data)) int broken;\n"
    "};\n"
    "S object;\n";

// Builds one expected message. The kind carries the leading zero of the seven-digit number: row
// 11, "E0" and 910 give "t.cpp(11):E0520910:" and then the text.
std::string line(int row, const char *kind, int number, const std::string &text) {
  return "t.cpp(" + std::to_string(row) + "):" + kind + std::to_string(520000 + number) + ":" + text +
         "\n";
}

// The catalogue's text with its first letter in capitals, as the messages print it.
std::string text_of(int number) {
  // Works on a copy, so the catalogue's own text keeps its small first letter.
  std::string text = english_error_text(number);
  // std::toupper is undefined for a negative value other than EOF, which a plain char may hold;
  // hence the cast to unsigned char first.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Each faulty use gives one message, at the line of the use. An accessor left out of the
// declaration and one whose name finds no function have different numbers: 908 and 909 for get,
// 910 and 911 for put.
TEST(MicrosoftPropertyMessages, MissingOrUnfoundAccessorsAreReportedAtTheUse) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), std::string(property_class) +
                                         "void f() {\n"
                                         "  object.read_only = 1;\n"
                                         "  int a = object.write_only;\n"
                                         "  int b = object.broken;\n"
                                         "  object.broken = 2;\n"
                                         "  object.read_only += 1;\n"
                                         "  object.write_only++;\n"
                                         "  (void)a; (void)b;\n"
                                         "}\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --microsoft -n t.cpp");
  // The compound forms show which accessor is missed: read_only += 1 can read but not store, so it
  // gives 910, while write_only++ already lacks the read it starts with and gives 908 alone.
  EXPECT_EQ(run.err, line(11, "E0", 910, text_of(910)) + line(12, "E0", 908, text_of(908)) +
                         "t.cpp(13):E0520909:The __declspec(property) \"get\" function \"nothing\" "
                         "is missing\n"
                         "t.cpp(14):E0520911:The __declspec(property) \"put\" function \"data\" is "
                         "missing\n" +
                         line(15, "E0", 910, text_of(910)) + line(16, "E0", 908, text_of(908)));
  EXPECT_EQ(run.exit_code, 2);
}

TEST(MicrosoftPropertyMessages, AReadInAConstantContextIsNoConstant) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), std::string(property_class) +
                                         "void f(int n) { switch (n) { case object.read_only: break; } }\n"
                                         "enum { E = object.read_only };\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --microsoft -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(10):E0520028:Expression must have a constant value\n"
                     "t.cpp(11):E0520028:Expression must have a constant value\n");
  EXPECT_EQ(run.exit_code, 2);
}

// A property has no storage of its own, so a bit width has nothing to apply to; the declaration is
// refused even though its get function exists and nothing uses the member.
TEST(MicrosoftPropertyMessages, ABitFieldCannotBeAProperty) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "struct S {\n  int g();\n"
                                     "  __declspec(property(get = g)) int bits : 3;\n};\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --microsoft -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(3):E0520907:__declspec(property) is not allowed on this declaration\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
