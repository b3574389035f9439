// C++ class layout: the size, alignment, member offsets, base subobject offsets and the
// place of the virtual function information pointer of a table of classes. Each case runs
// qkfront's main in a child process on the source, then reads the laid-out classes from
// the IL the run leaves behind. Classes without virtual functions and virtual bases are
// also checked against g++ -m32, whose layout agrees with the target's for them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fe_run.h"
#include "cmd_line.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"
#include "il.h"
#include "il_scopes.h"
#include "trans_unit.h"

namespace {

struct a_class_layout_end {
  int code;
};

[[noreturn]] void class_layout_end_run(int code) {
  throw a_class_layout_end{code};
}

// "size/alignment f:name@offset b:Base@offset v@offset" for the class named.
std::string class_layout_text(a_type_ptr t) {
  std::string text = std::to_string(t->size) + "/" + std::to_string(t->alignment);
  for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    text += " f:" + std::string(f->source_corresp.name != nullptr ? f->source_corresp.name : "?") +
            "@" + std::to_string(f->offset);
  a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
  if (extra != nullptr) {
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      text += std::string(b->is_direct ? " b:" : " i:") + (b->is_virtual ? "virtual " : "") +
              b->type->source_corresp.name + "@" + std::to_string(b->offset);
    if (extra->has_virtual_function_info)
      text += " v@" + std::to_string(extra->virtual_function_info_offset);
  }
  return text;
}

// Each base record of the class in list order: "b:" direct or "i:" indirect, "virtual",
// the class, the offset of a direct or virtual base, the access along its path
// ("/protected", "/private") and "dup" for a base also reached another way.
std::string base_records_text(a_type_ptr t) {
  std::string text;
  a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
    text += std::string(text.empty() ? "" : " ") + (b->is_direct ? "b:" : "i:") +
            (b->is_virtual ? "virtual " : "") + b->type->source_corresp.name;
    if (b->is_direct || b->is_virtual)
      text += "@" + std::to_string(b->offset);
    if (b->access != 0)
      text += b->access == 1 ? "/protected" : "/private";
    if (b->duplicate_indirect)
      text += " dup";
  }
  return text;
}

// Compiles the source in a child process and returns the layout text of the class named,
// or the exit code as "exit N" when the run failed.
std::string class_layout_of(const std::string &source, const char *name,
                            std::string (*text_of)(a_type_ptr) = class_layout_text) {
  a_scratch_folder dir;
  // A variable keeps the class in the IL through the wrap-up's pruning.
  write_file_text(dir.file("t.cpp"), source + "\n" + name + " *layout_probe;\n");
  std::string out = dir.file("layout.txt");
  pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
      _exit(2);
    std::string in = dir.file("t.cpp");
    std::vector<std::string> words = {"qkfront", "--cpu=qk500", "-n", in};
    std::vector<char *> argv;
    for (std::string &w : words)
      argv.push_back(&w[0]);
    argv.push_back(nullptr);
    set_exit_hook(class_layout_end_run);
    int code = -1;
    // The run's first steps only: the wrap-up frees the IL this reads.
    try {
      error_output = stderr;
      fe_preinit();
      process_command_line(static_cast<int>(words.size()), argv.data());
      fe_one_time_init();
      init_trans_unit_module();
      process_trans_unit(primary_source_file_name, 1, nullptr);
      code = error_count != 0 ? 2 : 0;
    } catch (const a_class_layout_end &end) {
      code = end.code;
    }
    std::string text = "exit " + std::to_string(code);
    if (code == 0)
      for (a_type_ptr t = il_header.file_scope->types; t != nullptr; t = t->next)
        if ((t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union) &&
            t->source_corresp.name != nullptr && std::strcmp(t->source_corresp.name, name) == 0)
          text = text_of(t);
    write_file_text(out, text);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return read_file_text(out);
}

// Classes named in a chain: "struct P0 { int p0; }; struct P1 : P0 { int p1; }; ...".
std::string chain(const char *prefix, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) {
    std::string n = prefix + std::to_string(i);
    s += "struct " + n + (i == 0 ? "" : " : " + std::string(prefix) + std::to_string(i - 1)) +
         " { int m" + n + "; };\n";
  }
  return s;
}

struct a_class_layout_case {
  std::string source;
  const char *name;
  const char *layout;
  bool i386_agrees; // g++ -m32 gives the same size and offsets
};

const a_class_layout_case class_layout_cases[] = {
    {"class C { char c; int i; public: short s; };", "C", "12/4 f:c@0 f:i@4 f:s@8", true},
    {"struct E {};", "E", "1/1", true},
    {"struct B { int b; }; struct D : B { char d; };", "D", "8/4 f:d@4 b:B@0", true},
    {"struct A { char a; }; struct B { int b; }; struct D : A, B { char d; };", "D",
     "12/4 f:d@8 b:A@0 b:B@4", true},
    // An empty base shares the offset of the first member.
    {"struct E {}; struct D : E { int i; };", "D", "4/4 f:i@0 b:E@0", true},
    // Two empty bases of different classes share offset 0.
    {"struct E {}; struct F {}; struct D : E, F { char c; };", "D", "1/1 f:c@0 b:E@0 b:F@0",
     true},
    // Two empty bases whose own empty base is the same class: its two subobjects keep
    // distinct addresses, as do a base's and a first member's.
    {"struct A {}; struct B : A {}; struct C : A {}; struct D : B, C {};", "D", "2/1 b:B@0 i:A@0 b:C@1 i:A@1",
     true},
    {"struct A {}; struct B : A {}; struct C : A {}; struct G : B { C c; };", "G", "2/1 f:c@1 b:B@0 i:A@0",
     true},
    {"struct B { int b; }; struct M : B { int m; }; struct D : M { int d; };", "D",
     "12/4 f:d@8 b:M@0 i:B@0", true},
    // The virtual function information pointer follows the members of the first
    // polymorphic class and is shared by its derived classes through the primary base.
    {"struct P { char c; virtual void f(); };", "P", "8/4 f:c@0 v@4", false},
    {"struct P { virtual void f(); };", "P", "4/4 v@0", false},
    {"struct P { int p; virtual void f(); }; struct Q : P { char q; void f(); };", "Q",
     "12/4 f:q@8 b:P@0 v@4", false},
    {"struct A { int a; }; struct P { int p; virtual void f(); };"
     " struct Q : A, P { virtual void g(); };",
     "Q", "12/4 b:A@0 b:P@4 v@8", false},
    // Virtual bases come after the non-virtual part and its virtual base pointer.
    {"struct V { int v; }; struct L : virtual V { int l; };", "L",
     "12/4 f:l@0 b:virtual V@8", false},
    {"struct V { int v; }; struct L : virtual V { int l; }; struct R : virtual V { int r; };"
     " struct M : L, R { int m; };",
     "M", "24/4 f:m@16 b:L@0 i:virtual V@20 b:R@8", false},
    {"union U { char c; int i; short s; };", "U", "4/4 f:c@0 f:i@0 f:s@0", true},
    {"struct S { double d; char c; };", "S", "12/4 f:d@0 f:c@8", true},
    // Indirect bases sit where their direct base holds them, through long chains too.
    {chain("P", 10) + chain("Q", 10) + "struct M : P9, Q9 { int m; };", "M",
     "84/4 f:m@80 b:P9@0 i:P8@0 i:P7@0 i:P6@0 i:P5@0 i:P4@0 i:P3@0 i:P2@0 i:P1@0 i:P0@0 "
     "b:Q9@40 i:Q8@40 i:Q7@40 i:Q6@40 i:Q5@40 i:Q4@40 i:Q3@40 i:Q2@40 i:Q1@40 i:Q0@40",
     true},
    {chain("P", 10) + "struct N : P9, P3 { int n; };", "N",
     "60/4 f:n@56 b:P9@0 i:P8@0 i:P7@0 i:P6@0 i:P5@0 i:P4@0 i:P3@0 i:P2@0 i:P1@0 i:P0@0 "
     "b:P3@40 i:P2@40 i:P1@40 i:P0@40",
     true},
    {chain("P", 3) + "typedef P2 T; template <class X> struct H : X { int h; };"
     " struct D : H<T> { int d; };",
     "D", "20/4 f:d@16 b:H<P2>@0 i:P2@0 i:P1@0 i:P0@0", true},
};

class ClassLayout : public ::testing::TestWithParam<a_class_layout_case> {};

TEST_P(ClassLayout, IsWhatTheTargetModelGives) {
  const a_class_layout_case &c = GetParam();
  EXPECT_EQ(class_layout_of(c.source, c.name), c.layout) << c.source;
}

TEST_P(ClassLayout, AgreesWithGppForI386WhereTheModelsMeet) {
  const a_class_layout_case &c = GetParam();
  if (!c.i386_agrees)
    GTEST_SKIP() << "the target places virtual function and base pointers its own way";
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The expected size from the layout text: the number before "/".
  std::string layout = c.layout;
  std::string size = layout.substr(0, layout.find('/'));
  std::string alignment = layout.substr(layout.find('/') + 1, layout.find(' ') - layout.find('/') - 1);
  a_scratch_folder dir;
  std::string source = c.source + "\ntypedef char size_check[sizeof(" + c.name +
                       ") == " + size + " ? 1 : -1];\ntypedef char alignment_check[__alignof__(" +
                       c.name + ") == " + alignment + " ? 1 : -1];\n";
  write_file_text(dir.file("g.cpp"), source);
  std::string cmd = "cd '" + dir.path() +
                    "' && g++-12 -m32 -std=c++98 -fsyntax-only g.cpp >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << source;
}

INSTANTIATE_TEST_SUITE_P(Classes, ClassLayout, ::testing::ValuesIn(class_layout_cases));

struct a_base_records_case {
  std::string source;
  const char *name;
  const char *records;
};

const a_base_records_case base_records_cases[] = {
    {chain("P", 3), "P2", "b:P1@0 i:P0"},
    // A base reached twice is two subobjects; through virtual bases it is one.
    {"struct A { int a; }; struct B : A { int b; }; struct C : A { int c; };"
     " struct D : B, C { int d; };",
     "D", "b:B@0 i:A dup b:C@8 i:A"},
    {"struct A { int a; }; struct B : virtual A { int b; }; struct C : virtual A { int c; };"
     " struct D : B, C { int d; };",
     "D", "b:B@0 i:virtual A@20 b:C@8"},
    {"struct A { int a; }; struct B : A { int b; }; struct D : B, A { int d; };", "D",
     "b:B@0 i:A dup b:A@8"},
    // A class that is both a virtual and a non-virtual base: every record of it is marked.
    {"struct A { int a; }; struct V : virtual A { int v; }; struct N : A { int n; };"
     " struct D : V, N { int d; };",
     "D", "b:V@0 i:virtual A@20 dup b:N@8 i:A dup"},
    // What lies within a virtual base is shared with it: recorded along each path, one
    // subobject; within two different virtual bases, two.
    {"struct A { int a; }; struct V : A { int v; }; struct B1 : virtual V { int b1; };"
     " struct B2 : virtual V { int b2; }; struct D : B1, B2 { int d; };",
     "D", "b:B1@0 i:virtual V@20 i:A b:B2@8 i:A"},
    {"struct A { int a; }; struct V1 : A { int v; }; struct V2 : A { int v; };"
     " struct B1 : virtual V1 { int b1; }; struct B2 : virtual V2 { int b2; };"
     " struct D : B1, B2 { int d; };",
     "D", "b:B1@0 i:virtual V1@20 i:A dup b:B2@8 i:virtual V2@28 i:A"},
    // The access along a path is the most restrictive of its steps.
    {"struct A { int a; }; class B : protected A { int b; }; struct C : private B { int c; };"
     " struct D : C { int d; };",
     "D", "b:C@0 i:B/private i:A/private"},
    // A class below a repeated base takes over both of its records.
    {"struct A { int a; }; struct B : A { int b; }; struct C : A { int c; };"
     " struct D : B, C { int d; }; struct E : D { int e; };",
     "E", "b:D@0 i:B i:A dup i:C i:A"},
    // Two long chains under one class, and direct bases that a chain holds already.
    {chain("P", 10) + chain("Q", 10) + "struct M : P9, Q9 { int m; };", "M",
     "b:P9@0 i:P8 i:P7 i:P6 i:P5 i:P4 i:P3 i:P2 i:P1 i:P0 b:Q9@40 i:Q8 i:Q7 i:Q6 i:Q5 i:Q4 i:Q3 "
     "i:Q2 i:Q1 i:Q0"},
    {chain("P", 10) + "struct N : P9, P3 { int n; };", "N",
     "b:P9@0 i:P8 i:P7 i:P6 i:P5 i:P4 i:P3 dup i:P2 dup i:P1 dup i:P0 dup b:P3@40 i:P2 i:P1 i:P0"},
    {chain("P", 10) + "struct V : virtual P9 { int v; }; struct W : V, P4 { int w; };", "W",
     "b:V@0 i:virtual P9@32 i:P8 i:P7 i:P6 i:P5 i:P4 dup i:P3 dup i:P2 dup i:P1 dup i:P0 dup "
     "b:P4@8 i:P3 i:P2 i:P1 i:P0"},
    // A base named through a typedef, and an instance of a class template as a base.
    {chain("P", 3) + "typedef P2 T; template <class X> struct H : X { int h; };"
     " struct D : H<T> { int d; };",
     "D", "b:H<P2>@0 i:P2 i:P1 i:P0"},
};

class BaseRecords : public ::testing::TestWithParam<a_base_records_case> {};

TEST_P(BaseRecords, ListEveryBaseWithItsOffsetAccessAndRepeats) {
  const a_base_records_case &c = GetParam();
  EXPECT_EQ(class_layout_of(c.source, c.name, base_records_text), c.records) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Hierarchies, BaseRecords, ::testing::ValuesIn(base_records_cases));

} // namespace
