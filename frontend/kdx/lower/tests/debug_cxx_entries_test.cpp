// C++ debug information: the entries of classes, bases, member functions, static data members,
// template parameters and pointers to members in the front end's debug-information file, read
// back with llvm-dwarfdump-14 and gdb; a C++ program built through qkbcdump, llvm-as-14 and
// llc-14 that gdb stops in by a member function's name; the address classes of pointers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fe_run.h"

namespace {

// Compiles small C++ and C sources with the front end, has llvm-dwarfdump-14 or gdb read the debug
// information it writes, and checks their text output with plain substring searches and
// comparisons. Two table-driven suites cover single entries and the address classes of pointers;
// the remaining tests cover the order of a class's children, the verifier, gdb's view of the
// classes and complete i386 builds. Each test works in a scratch folder of its own, where run_in
// executes shell commands and leaves their output in one capture file that the next command
// overwrites. A test whose tools are not installed skips itself before it compiles anything.
bool debug_tool_installed(const char *tool) {
  // command -v is built into the shell, so the check needs no helper program; the status is 0 just
  // when the name resolves.
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command in the folder: its standard output and error together, and its status.
int run_in(const a_scratch_folder &dir, const std::string &command, std::string *output) {
  // The parentheses make the redirection cover the whole command, even a list or a pipeline, and
  // not just its last part. The && keeps the command from running in the wrong folder if the cd
  // fails.
  std::string cmd =
      "cd '" + dir.path() + "' && (" + command + ") >'" + dir.file(".shell") + "' 2>&1";
  // system gives a wait status, not an exit code, so the macros below have to unpack it. A shell
  // ended by a signal yields -1, which no ordinary exit can produce.
  int status = std::system(cmd.c_str());
  *output = read_file_text(dir.file(".shell"));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The entries of llvm-dwarfdump's text: each from its offset line up to the blank line.
std::vector<std::string> dumped_entries(const std::string &dump) {
  std::vector<std::string> entries;
  size_t at = 0;
  // The newline in the pattern ties the match to the first column: offsets start a line there,
  // while attribute lines are indented and a value such as (0x01) sits inside its line.
  while ((at = dump.find("\n0x", at)) != std::string::npos) {
    size_t end = dump.find("\n\n", at + 1);
    // The entry keeps neither the newline before it nor the blank line after it. In "\n0x1:
    // A\n\n0x2: B" the first match is at 0 and the blank line at 7, so the entry is the 6
    // characters from 1, "0x1: A".
    entries.push_back(
        dump.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    // Resuming at the first newline of the blank line leaves the second one to serve as the
    // newline before the next 0x. Without a blank line the entry ran to the end of the text, and
    // starting from its size ends the loop.
    at = end == std::string::npos ? dump.size() : end;
  }
  return entries;
}

// Compiles t.cpp with --debug and returns llvm-dwarfdump-14's --debug-info text of t.db1.
std::string debug_info_dump(const a_scratch_folder &dir, const std::string &source,
                            const std::string &words) {
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "-n --little_endian " + words + " --debug t.db1 t.cpp");
  // An ASSERT would not compile here, because it returns nothing and this function returns a
  // string. A failed compile is therefore only reported, and the caller goes on with whatever the
  // dump gives.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Any text in err fails the test even with exit code 0, so the snippets must compile without
  // diagnostics.
  EXPECT_EQ(run.err, "");
  std::string dump;
  // The status is dropped: if the dump fails, its message becomes the returned text, and the
  // callers then find no entry in it.
  run_in(dir, "llvm-dwarfdump-14 --debug-info t.db1", &dump);
  return dump;
}

// One row of the table: a snippet, and what a single entry of its dump must and must not hold. The
// last member has a default, so a row names its options only when they differ from --cpu=qk500.
struct a_debug_entry_case {
  const char *what;
  const char *source;
  const char *tag;
  std::vector<const char *> present; // texts of one entry with the tag
  std::vector<const char *> absent;  // none of which that entry has
  const char *words = "--cpu=qk500";
};

// The texts follow llvm-dwarfdump-14's layout, with a tab between an attribute and its value.
// Offsets come from the 4-byte int: a second base after struct A { int a; } lies at 0x4. In the
// virtual function's row, 0x4 steps over v to the table pointer, the deref loads it, and 0xc is
// added to the table's address. The absent texts pin down what an entry leaves to another one,
// such as the name that an out-of-line definition takes from its declaration.
const a_debug_entry_case debug_entry_cases[] = {
    {"a public base: its inheritance entry with the base's offset and type",
     "struct B { int b; };\nstruct D : B { int d; };\nD x;\n",
     "DW_TAG_inheritance",
     {"DW_ACCESS_public", "(DW_OP_plus_uconst 0x0)", "\"B\""},
     {"DW_AT_virtuality"}},
    {"a private second base lies past the first",
     "struct A { int a; };\nstruct B { int b; };\nclass D : A, private B { int d; };\nD x;\n",
     "DW_TAG_inheritance",
     {"DW_ACCESS_private", "(DW_OP_plus_uconst 0x4)", "\"B\""},
     {}},
    {"a virtual base is reached through the base pointer",
     "struct V { int v; };\nstruct L : virtual V { int l; };\nL x;\n",
     "DW_TAG_inheritance",
     {"DW_ACCESS_public", "DW_VIRTUALITY_virtual", "DW_OP_deref)", "\"V\""},
     {}},
    {"a protected data member carries its access",
     "class C { protected: int p; public: int q; };\nC c;\n",
     "DW_TAG_member",
     {"DW_AT_accessibility\t(DW_ACCESS_protected)", "DW_AT_name\t(\"p\")", "DW_OP_plus_uconst 0x0"},
     {}},
    {"a class is a class entry, a struct a structure entry",
     "class C { int p; };\nC c;\n",
     "DW_TAG_class_type",
     {"DW_AT_name\t(\"C\")", "DW_AT_byte_size\t(4)"},
     {}},
    {"a class only declared is a declaration",
     "class F;\nF *p;\n",
     "DW_TAG_class_type",
     {"DW_AT_name\t(\"F\")", "DW_AT_declaration\t(0x01)"},
     {"DW_AT_byte_size"}},
    {"a member function is declared in its class",
     "struct S { int m(int k); };\nint S::m(int k) { return k; }\n",
     "DW_TAG_subprogram",
     {"DW_AT_accessibility\t(DW_ACCESS_public)", "DW_AT_name\t(\"m\")", "DW_AT_declaration\t(0x01)",
      "DW_AT_type\t(0x"},
     {"DW_AT_decl_line", "DW_AT_virtuality"}},
    {"an out-of-line definition refers to the declaration and has its own position",
     "struct S {\n  int m(int k);\n};\nint S::m(int k) { return k; }\n",
     "DW_TAG_subprogram",
     {"DW_AT_call_origin\t(0xffffffff)", "DW_AT_specification\t(0x", "\"m\")",
      "DW_AT_decl_line\t(4)"},
     {"DW_AT_name"}},
    {"the declaration's this parameter is artificial and points to the class",
     "struct S { int m(); };\nint S::m() { return 1; }\n",
     "DW_TAG_formal_parameter",
     {"DW_AT_call_origin\t(0xfffffffe)", "DW_AT_artificial\t(0x01)", "\"S *\""},
     {"DW_AT_name"}},
    {"a const member function's this points to a const class",
     "struct S { int v; int get() const { return v; } };\nint f(const S &s) { return s.get(); }\n",
     "DW_TAG_formal_parameter",
     {"DW_AT_artificial\t(0x01)", "\"const S *\""},
     {}},
    {"the definition's this parameter is named and takes a symbol id",
     "struct S { int v; int get() { return v; } };\nint f(S &s) { return s.get(); }\n",
     "DW_TAG_formal_parameter",
     {"DW_AT_call_origin\t(0xffffffff)", "DW_AT_name\t(\"this\")", "DW_AT_artificial\t(0x01)"},
     {}},
    {"a virtual function: its virtuality and its slot in the table",
     "struct S { int v; virtual int f() { return v; } };\nS s;\n",
     "DW_TAG_subprogram",
     {"DW_AT_name\t(\"f\")", "DW_VIRTUALITY_virtual",
      "DW_AT_vtable_elem_location\t(DW_OP_plus_uconst 0x4, DW_OP_deref, DW_OP_plus_uconst 0xc)"},
     {}},
    {"a pure virtual function",
     "struct S { virtual int f() = 0; int g(); };\nint S::g() { return f(); }\n",
     "DW_TAG_subprogram",
     {"DW_AT_name\t(\"f\")", "DW_VIRTUALITY_pure_virtual"},
     {}},
    {"a static member function has no this parameter",
     "struct S { static int twice(int v) { return 2 * v; } };\nint f() { return S::twice(2); }\n",
     "DW_TAG_subprogram",
     {"DW_AT_name\t(\"twice\")", "DW_AT_declaration"},
     {}},
    {"a static data member is declared in its class",
     "struct S { static int count; };\nint S::count = 3;\n",
     "DW_TAG_member",
     {"DW_AT_accessibility\t(DW_ACCESS_public)", "DW_AT_declaration\t(0x01)",
      "DW_AT_external\t(0x01)", "DW_AT_name\t(\"count\")"},
     {"DW_AT_data_member_location"}},
    {"a static data member's definition refers to its declaration",
     "struct S { static int count; };\nint S::count = 3;\n",
     "DW_TAG_variable",
     {"DW_AT_call_origin\t(0xffffffff)", "DW_AT_specification\t(0x", "\"count\")"},
     {"DW_AT_name", "DW_AT_MIPS_linkage_name"}},
    {"in gdb-compatible mode the definition carries the linkage name",
     "struct S { static int count; };\nint S::count = 3;\n",
     "DW_TAG_variable",
     {"DW_AT_specification\t(0x", "DW_AT_MIPS_linkage_name\t(\"count\")"},
     {},
     "--cpu=qk500 --gdb_compatible"},
    {"a class instance's type parameter",
     "template <class T, int N> struct Box { T items[N]; };\nBox<char, 3> box;\n",
     "DW_TAG_template_type_parameter",
     {"DW_AT_name\t(\"T\")", "\"char\""},
     {}},
    {"a class instance's value parameter",
     "template <class T, int N> struct Box { T items[N]; };\nBox<char, 3> box;\n",
     "DW_TAG_template_value_parameter",
     {"DW_AT_name\t(\"N\")", "\"int\"", "DW_AT_const_value\t(0x00000003)"},
     {}},
    {"a pointer to a data member",
     "struct S { int a; int b; };\nint S::*pm = &S::b;\n",
     "DW_TAG_ptr_to_member_type",
     {"DW_AT_containing_type\t(0x", "DW_AT_type\t(0x", "\"int\"",
      "DW_AT_use_location\t(DW_OP_plus)"},
     {}},
    {"a pointer to a member function has no use location",
     "struct S { int f(int k) { return k; } };\nint (S::*pf)(int) = &S::f;\n",
     "DW_TAG_ptr_to_member_type",
     {"DW_AT_containing_type\t(0x", "\"int (int)\""},
     {"DW_AT_use_location"}},
    {"a reference", "int g;\nint &r = g;\n", "DW_TAG_reference_type", {"\"int\""}, {}},
    {"an access declaration has the access the class gives the member",
     "struct A { int f(int); protected: int h; };\n"
     "struct B : A { protected: using A::f; public: using A::h; };\nB b;\n",
     "DW_TAG_access_declaration",
     {"DW_AT_accessibility\t(DW_ACCESS_protected)", "DW_AT_name\t(\"f\")"},
     {}},
    {"an access declaration that makes a protected member public",
     "struct A { int f(int); protected: int h; };\n"
     "struct B : A { protected: using A::f; public: using A::h; };\nB b;\n",
     "DW_TAG_access_declaration",
     {"DW_AT_accessibility\t(DW_ACCESS_public)", "DW_AT_name\t(\"h\")"},
     {}},
    // The indentation of llvm-dwarfdump's offset line shows the depth: a child of the class.
    {"a nested class is a child of its class",
     "struct O { struct In { int x; }; In in; };\nO o;\n",
     "DW_TAG_structure_type",
     {":     DW_TAG_structure_type", "DW_AT_name\t(\"In\")"},
     {}},
    {"a class's typedef is a child of its class",
     "struct O { typedef int Count; Count n; };\nO o;\n",
     "DW_TAG_typedef",
     {":     DW_TAG_typedef", "DW_AT_name\t(\"Count\")"},
     {}},
    {"an enumeration of a nested class is that class's child",
     "struct O { struct In { enum E { e1 } e; }; In in; };\nO o;\n",
     "DW_TAG_enumeration_type",
     {":       DW_TAG_enumeration_type", "DW_AT_name\t(\"E\")"},
     {}},
};

class CxxDebugEntries : public ::testing::TestWithParam<a_debug_entry_case> {};

// Passes when at least one entry with the row's tag holds every present text and no absent one.
// Entries are judged one at a time, so texts spread over two entries do not add up to a match.
// Other entries with the same tag may differ: an out-of-line member function gives both a
// declaration and a definition.
TEST_P(CxxDebugEntries, SnippetGivesTheEntry) {
  if (!debug_tool_installed("llvm-dwarfdump-14"))
    GTEST_SKIP() << "llvm-dwarfdump-14 is not installed";
  const a_debug_entry_case &c = GetParam();
  a_scratch_folder dir;
  std::string dump = debug_info_dump(dir, c.source, c.words);
  bool found = false;
  for (const std::string &entry : dumped_entries(dump)) {
    // The space and the newline make the tag match as a whole word at the end of its line, so a
    // longer tag that starts alike is passed over. An entry that is only a tag line is passed over
    // too, as dumped_entries cuts its newline off.
    if (entry.find(std::string(" ") + c.tag + "\n") == std::string::npos)
      continue;
    // Starting from true means that an empty list asks for nothing.
    bool all = true;
    for (const char *text : c.present)
      all = all && entry.find(text) != std::string::npos;
    for (const char *text : c.absent)
      all = all && entry.find(text) == std::string::npos;
    found = found || all;
  }
  // The test's name gives only an index, so the message has to carry the row's description and
  // source along with the dump.
  EXPECT_TRUE(found) << c.what << "\n" << c.source << "\n" << dump;
}

INSTANTIATE_TEST_SUITE_P(Snippets, CxxDebugEntries, ::testing::ValuesIn(debug_entry_cases),
                         [](const ::testing::TestParamInfo<a_debug_entry_case> &info) {
                           // gtest allows no spaces or punctuation in these names, so the row's
                           // description cannot serve. The first row is Case0, and a row put in
                           // the middle renumbers those after it.
                           return "Case" + std::to_string(info.index);
                         });

// Compares positions in the dump, which prints entries in the order the file holds them. The
// source declares f, s and d in that order, while the entries must come as base, d, s, f, so
// declaration order alone would fail.
TEST(CxxDebugEntryOrder, ClassChildrenComeInOrderBasesMembersFunctions) {
  if (!debug_tool_installed("llvm-dwarfdump-14"))
    GTEST_SKIP() << "llvm-dwarfdump-14 is not installed";
  a_scratch_folder dir;
  std::string dump = debug_info_dump(dir,
                                     "struct B { int b; };\n"
                                     "struct D : B { int f(); static int s; int d; };\n"
                                     "int D::s;\nint D::f() { return d; }\n",
                                     "--cpu=qk500");
  // Searching from D's own name keeps the earlier entries of B from matching. The ASSERT stops
  // here because a start of npos would make all later searches fail too and hide the cause.
  size_t at = dump.find("DW_AT_name\t(\"D\")");
  ASSERT_NE(at, std::string::npos) << dump;
  size_t inheritance = dump.find("DW_TAG_inheritance", at),
         member = dump.find("DW_AT_name\t(\"d\")", at),
         static_member = dump.find("DW_AT_name\t(\"s\")", at),
         function = dump.find("DW_AT_name\t(\"f\")", at);
  // A text that is not found gives npos, the largest size_t, so a missing base, d or s fails as
  // the left side of its comparison.
  EXPECT_LT(inheritance, member) << dump;
  EXPECT_LT(member, static_member) << dump;
  // A missing f would pass this comparison, as every position is below npos. The search for
  // DW_AT_specification then starts at npos, finds nothing and fails, so that case is caught as
  // well.
  EXPECT_LT(static_member, function) << dump;
  // The definition of f follows the class, which it completes.
  EXPECT_NE(dump.find("DW_AT_specification", function), std::string::npos) << dump;
}

// The pointer entries' address classes by family and mode (C, where the far keyword is).
struct a_pointer_class_case {
  // The expected texts are complete: each runs from the newline after the type to the end of the
  // entry, indentation included.
  const char *words;
  const char *near_data;    // the int * entry's text after its type
  const char *near_routine; // void (*)(void)
  const char *far_data;     // int __far *
};

class PointerAddressClass : public ::testing::TestWithParam<a_pointer_class_case> {};

TEST_P(PointerAddressClass, FollowsTheFamilyAndSize) {
  if (!debug_tool_installed("llvm-dwarfdump-14"))
    GTEST_SKIP() << "llvm-dwarfdump-14 is not installed";
  const a_pointer_class_case &c = GetParam();
  a_scratch_folder dir;
  // The declaration order of p, f and q matters, since the pointer entries are checked by index:
  // int * first, void (*)(void) second, int __far * third.
  write_file_text(dir.file("t.c"),
                  "int g;\nint *p = &g;\nvoid h(void) {}\nvoid (*f)(void) = h;\nint __far *q;\n");
  a_front_end_run run =
      run_front_end(dir, std::string("-m -n --little_endian ") + c.words + " --debug t.db1 t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string dump;
  run_in(dir, "llvm-dwarfdump-14 --debug-info t.db1", &dump);
  // Keeps the part of each pointer entry after its type, whose line is the first to end in ")" and
  // a newline. An entry with nothing after that line has no such newline: npos + 1 wraps to 0 and
  // the whole entry is kept, which equals none of the expected texts.
  std::vector<std::string> pointers;
  for (const std::string &entry : dumped_entries(dump))
    if (entry.find(" DW_TAG_pointer_type\n") != std::string::npos)
      pointers.push_back(entry.substr(entry.find(")\n") + 1));
  // The three indexes below hold only for exactly three entries; another pointer type in the
  // source would shift them or fail here.
  ASSERT_EQ(pointers.size(), 3u) << dump;
  // Equality, not a search, so an additional attribute fails: a byte size beside the address class
  // in the plain mode, or an address class on a near pointer in the gdb-compatible one.
  EXPECT_EQ(pointers[0], c.near_data) << dump;
  EXPECT_EQ(pointers[1], c.near_routine) << dump;
  EXPECT_EQ(pointers[2], c.far_data) << dump;
}

// Both rows use one family. With --gdb_compatible the near pointers carry a byte size of 2 in
// place of an address class, while the far pointer gets a size of 4 and its class changes from
// 0x03 to 0x01.
INSTANTIATE_TEST_SUITE_P(
    Families, PointerAddressClass,
    ::testing::Values(a_pointer_class_case{"--cpu=zm16_s1",
                                           "\n                DW_AT_address_class\t(0x04)",
                                           "\n                DW_AT_address_class\t(0x01)",
                                           "\n                DW_AT_address_class\t(0x03)"},
                      a_pointer_class_case{"--cpu=zm16_s1 --gdb_compatible",
                                           "\n                DW_AT_byte_size\t(0x02)",
                                           "\n                DW_AT_byte_size\t(0x02)",
                                           "\n                DW_AT_byte_size\t(0x04)\n"
                                           "                DW_AT_address_class\t(0x01)"}));

const char *const debug_cxx_program = R"(extern "C" int printf(const char *, ...);
struct Shape {
  int id;
  virtual int area() const { return 0; }
  int ident() const { return id; }
};
class Square : public Shape {
public:
  int side;
  int area() const;
};
int Square::area() const { return side * side; }
template <class T, int N> struct Stack {
  T items[N];
  int top;
  void push(T v) { items[top++] = v; }
};
int main() {
  Square sq; sq.id = 7; sq.side = 3;
  Shape *s = &sq;
  Stack<int, 4> st; st.top = 0; st.push(s->area());
  printf("%d %d\n", st.items[0], sq.ident());
  return 0;
}
)";

// The debug-information file of a C++ program holds no line table (its entries name files by
// number and carry no addresses): the verifier's only complaints may be about that.
TEST(CxxDebugProgram, DebugFileVerifiesApartFromTheAbsentLineTable) {
  if (!debug_tool_installed("llvm-dwarfdump-14"))
    GTEST_SKIP() << "llvm-dwarfdump-14 is not installed";
  a_scratch_folder dir;
  // Called for its effect of compiling the program and leaving t.db1 in the folder; the returned
  // text is not used.
  debug_info_dump(dir, debug_cxx_program, "--cpu=qk500");
  std::string output;
  // The first grep picks the error lines and the second drops the expected complaint, so empty
  // output means that nothing else was reported. The status is not checked because grep exits with
  // 1 when no line is left, which is the good case.
  run_in(dir,
         "llvm-dwarfdump-14 --verify t.db1 2>&1 | grep '^error:' | grep -v 'and the compile unit "
         "has no line table'",
         &output);
  EXPECT_EQ(output, "");
  // Empty output above could also come from a verifier that printed no error line at all. Counting
  // without the filter must therefore give at least one, so the test relies on the line-table
  // complaint being there.
  run_in(dir, "llvm-dwarfdump-14 --verify t.db1 2>&1 | grep -c '^error:'", &output);
  EXPECT_NE(output, "0\n") << "the file was not read";
}

// gdb opens the debug-information file itself and runs no program, so ptype answers from the type
// entries alone.
TEST(CxxDebugProgram, GdbShowsTheClassesOfTheDebugFile) {
  if (!debug_tool_installed("gdb"))
    GTEST_SKIP() << "gdb is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), debug_cxx_program);
  a_front_end_run run = run_front_end(dir, "-n --little_endian --cpu=qk500 --debug t.db1 t.cpp");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string output;
  // The -nx option keeps a user's gdb settings from changing the output, -batch makes gdb exit
  // after the commands, and timeout ends a gdb that hangs.
  run_in(dir,
         "timeout 60 gdb -batch -nx -ex 'ptype Square' -ex 'ptype Shape' -ex \"ptype Stack<int, "
         "4>\" t.db1",
         &output);
  // Each class is compared as one block, so the base, the access labels and the order of the
  // members are checked together.
  EXPECT_NE(output.find("type = class Square : public Shape {\n"
                        "  public:\n"
                        "    int side;\n"
                        "\n"
                        "    int area() const;\n"
                        "}"),
            std::string::npos)
      << output;
  // Shape has a virtual function, yet no table pointer may show among its members; one printed
  // there would break the match.
  EXPECT_NE(output.find("type = struct Shape {\n"
                        "    int id;\n"
                        "  public:\n"
                        "    int area() const;\n"
                        "    int ident() const;\n"
                        "}"),
            std::string::npos)
      << output;
  // gdb writes each int of the instance as its parameter T.
  EXPECT_NE(output.find("type = struct Stack<int, 4> [with T = int] {\n"
                        "    T items[4];\n"
                        "    T top;\n"
                        "  public:\n"
                        "    void push(T);\n"
                        "}"),
            std::string::npos)
      << output;
}

// A function template's instances: their template parameters carry the template's names.
TEST(CxxDebugProgram, FunctionTemplateInstancesNameTheirParameters) {
  if (!cpp_run_tools_installed() || !debug_tool_installed("llvm-dwarfdump-14"))
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // The differing names T and U tell the two templates apart in the dump. The results are 3 + 3 =
  // 6 and 2 * 4 = 8, and the 4 has to appear again as the value of N.
  write_file_text(dir.file("p.cpp"), "extern \"C\" int printf(const char *, ...);\n"
                                     "template <class T> T twice(T t) { return t + t; }\n"
                                     "template <class U, int N> U times(U u) { return u * N; }\n"
                                     "int main() { printf(\"%d %d\\n\", twice(3), times<int, 4>(2)); return 0; }\n");
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh";
  std::string output;
  int status = run_in(dir,
                      "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") +
                          "' '" + dir.file("w") + "' --debug '" + dir.file("w/p.db1") + "'",
                      &output);
  ASSERT_EQ(status, 0) << output;
  // The capture holds standard output and error of the whole run, so this also requires that the
  // tools printed nothing of their own.
  EXPECT_EQ(output, "6 8\n");
  std::string dump;
  run_in(dir, "llvm-dwarfdump-14 --debug-info w/p.db1", &dump);
  // The three parameters lie in separate entries, hence one flag for each. A flag only ever turns
  // true, so neither order nor repeated entries matter.
  bool type_param = false, value_param = false, second_type_param = false;
  for (const std::string &entry : dumped_entries(dump)) {
    if (entry.find("DW_TAG_template_type_parameter") != std::string::npos) {
      type_param = type_param || entry.find("DW_AT_name\t(\"T\")") != std::string::npos;
      second_type_param = second_type_param || entry.find("DW_AT_name\t(\"U\")") != std::string::npos;
    }
    // Name and value are looked for in the same entry, so an N with another value does not count.
    if (entry.find("DW_TAG_template_value_parameter") != std::string::npos)
      value_param = value_param || (entry.find("DW_AT_name\t(\"N\")") != std::string::npos &&
                                    entry.find("DW_AT_const_value\t(0x00000004)") != std::string::npos);
  }
  EXPECT_TRUE(type_param && second_type_param && value_param) << dump;
}

// Through qkbcdump, llvm-as-14 and llc-14: the program runs as g++'s build, its DWARF verifies,
// and gdb, attached to it under qemu-i386, stops in a member function named by its external
// name.
TEST(CxxDebugProgram, GdbStopsInAMemberFunctionOfTheI386Build) {
  if (!cpp_run_tools_installed() || !debug_tool_installed("gdb") ||
      !debug_tool_installed("llvm-dwarfdump-14"))
    GTEST_SKIP() << "g++-12, LLVM 14, qemu-i386 or gdb is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), debug_cxx_program);
  // Output and messages to one file: the run is built, not replayed from the kept runs.
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh";
  std::string output;
  int status = run_in(dir,
                      "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") +
                          "' '" + dir.file("w") + "' --debug '" + dir.file("w/p.db1") + "'",
                      &output);
  // The steps below need w/p.exe, so a failed build ends the test here.
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(output, "9 7\n");
  // This checks the linked program and not p.db1, so here no complaint at all is accepted.
  run_in(dir, "llvm-dwarfdump-14 --verify w/p.exe", &output);
  EXPECT_NE(output.find("No errors."), std::string::npos) << output;
  // Taking the port from the process id keeps tests in parallel processes apart unless their ids
  // differ by a multiple of 20000. Process 45123 gets 21000 + 5123 = 26123, and the range is 21000
  // to 40999.
  std::string port = std::to_string(21000 + getpid() % 20000);
  // With -g, qemu-i386 waits for a debugger before it runs the program, so it has to go to the
  // background, and the sleep gives it time to open the port. Its output is thrown away to keep
  // the program's own text out of gdb's capture. The kill ends the waiting program, and the
  // timeouts bound both sides if the connection fails.
  status = run_in(dir,
                  "(timeout 60 qemu-i386 -g " + port +
                      " w/p.exe >/dev/null &) ; sleep 1; timeout 60 gdb -batch -nx"
                      " -ex 'target remote :" +
                      port + "' -ex 'break area__6SquareCFv' -ex continue -ex bt -ex kill w/p.exe",
                  &output);
  // The status is that of gdb, the last command of the list; how qemu-i386 ended is not seen.
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("#0  area__6SquareCFv () at p.cpp:12"), std::string::npos) << output;
  EXPECT_NE(output.find("in main () at p.cpp:21"), std::string::npos) << output;
}

} // namespace
