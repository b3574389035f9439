// Two further units compiled for two exported templates: what both declare with external
// linkage is one entity, checked between them as against the primary unit, whether or not
// the primary unit declares it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// The cases fill this by position, so the field order matters. The expected text is a std::string
// because most failing cases join it from shared pieces at run time, while the other texts are
// plain literals.
struct a_two_further_units_case {
  const char *what;
  const char *first;  // lib1.cpp after its include
  const char *second; // lib2.cpp after its include
  const char *defs;   // the .et file's "def:" lines of both further units
  std::string expected;
  int exit_code;
};

// This line closes each expected error. The errors are reported against lib2.cpp, with lib1.cpp as
// the side already seen, so a case with two errors repeats it after both.
const char *const further_unit_context =
    "          Detected during compilation of secondary translation unit \"lib2.cpp\"\n";

// t.cpp calls pick (defined in lib1.cpp) and take (defined in lib2.cpp); both include
// shared.h, whose twice() only a WITH_TWICE both further units define declares.
void expect_further_units_give(const a_two_further_units_case &c) {
  // A new folder for each case keeps an earlier case's t.bc from satisfying or spoiling the check
  // for the output file at the end.
  a_scratch_folder dir;
  // The folder must exist before the files below are written into it. A failed ASSERT leaves this
  // function but not the caller's loop, so the remaining cases still run.
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("shared.h"), "#ifdef WITH_TWICE\n"
                                        "int twice(int v) { return v * 2; }\n"
                                        "#endif\n"
                                        "export template <class T> T pick(T v);\n"
                                        "export template <class T> T take(T v);\n");
  // Both calls pass an int, so one compilation needs an instance from each of the two further
  // units.
  write_file_text(dir.file("t.cpp"), "#include \"shared.h\"\nint main() { return pick(1) + take(2); }\n");
  write_file_text(dir.file("tdir/lib1.cpp"), std::string("#include \"../shared.h\"\n") + c.first +
                                                 "export template <class T> T pick(T v) { return v; }\n");
  // The include goes up one folder because this file lies in tdir, which is why the message about
  // twice names ../shared.h.
  write_file_text(dir.file("tdir/lib2.cpp"), std::string("#include \"../shared.h\"\n") + c.second +
                                                 "export template <class T> T take(T v) { return v; }\n");
  // The file holds two records, each running from its fnm: line to end:. The same defs go into
  // both, so a macro such as WITH_TWICE is set for the two units alike; an empty defs adds no
  // line.
  write_file_text(dir.file("tdir/lib.et"), std::string("fnm:lib1.cpp\ntnm:pick__FZ1Z\nmid:abc\n") + c.defs +
                                               "end:\nfnm:lib2.cpp\ntnm:take__FZ1Z\nmid:abd\n" + c.defs + "end:\n");
  // The command names t.cpp alone; the two libraries come in through the template directory. The
  // -o name is the one checked for existence below.
  a_front_end_run run = run_front_end(
      dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk --filename t.fnm "
           "--obj_full_path t.obj -o t.bc --instantiate=used --src_full_path t.cpp --export "
           "--template_directory=tdir t.cpp");
  // These checks do not stop at the first failure, so a bad case shows its text, exit code and
  // output state together. The case's description is added because all cases run inside one test.
  EXPECT_EQ(run.err, c.expected) << c.what;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  // The output file must exist exactly when the exit code is 0, so a run that fails must leave
  // none behind.
  EXPECT_EQ(file_exists(dir.file("t.bc")), c.exit_code == 0) << c.what;
}

TEST(FurtherUnitsCorrespondence, EntitiesOfTwoFurtherUnitsAreComparedWithEachOther) {
  const std::string other_line_2 = "            The other declaration is at line 2 of \"lib1.cpp\"\n";
  const std::string other_line_3 = "            The other declaration is at line 3 of \"lib1.cpp\"\n";
  // Conflicting declarations give 1061 and double definitions give 1076, or 1075 when the function
  // comes from the shared header. Declarations may repeat freely: with Dev::f defined in the first
  // unit and Dev::n in the second there is no message. In the failing namespace case the class is
  // reported before the function, although read comes first in the source, so the order of the
  // expected text is not source order.
  const a_two_further_units_case cases[] = {
      {"the same declarations", "struct Cell { int v; };\ninline int half(int v) { return v / 2; }\n",
       "struct Cell { int v; };\ninline int half(int v) { return v / 2; }\n", "", "", 0},
      {"nested classes, static members, enumerations, typedefs and C routines declared alike",
       "struct In { int a; };\nstruct Out { In in; int get() const { return in.a; } static int count; };\n"
       "enum Mode { idle, busy };\ntypedef Out OutT;\nextern \"C\" int cfun(int);\nint Out::count = 1;\n",
       "struct In { int a; };\nstruct Out { In in; int get() const { return in.a; } static int count; };\n"
       "enum Mode { idle, busy };\ntypedef Out OutT;\nextern \"C\" int cfun(int);\nstruct Local { Mode m; };\n",
       "", "", 0},
      {"a class with other members", "struct Cell { int v; };\n", "struct Cell { long v; };\n", "",
       "lib2.cpp(2):E0521061:Declaration of class \"Cell\" is incompatible with a declaration in another "
        "translation unit\n" + other_line_2 + further_unit_context,
       2},
      {"a function with another result", "int limit(int);\n", "long limit(int);\n", "",
       "lib2.cpp(2):E0521061:Declaration of function \"limit\" is incompatible with a declaration in "
        "another translation unit\n" + other_line_2 + further_unit_context,
       2},
      {"a function defined in both", "struct Cell { int v; };\nint helper(int x) { return x; }\n",
       "struct Cell { int v; };\nint helper(int x) { return x + 1; }\n", "",
       "lib2.cpp(3):E0521076:Function \"helper\" already defined in another translation unit\n" + other_line_3 +
        further_unit_context,
       2},
      {"a variable defined in both", "int count = 3;\n", "int count = 4;\n", "",
       "lib2.cpp(2):E0521076:Variable \"count\" already defined in another translation unit\n" + other_line_2 +
        further_unit_context,
       2},
      {"a class whose member function has another this", "struct Dev { int get() const { return 1; } };\n",
       "struct Dev { int get() { return 1; } };\n", "",
       "lib2.cpp(2):E0521061:Declaration of class \"Dev\" is incompatible with a declaration in another "
       "translation unit\n" + other_line_2 + further_unit_context,
       2},
      {"a member function defined outside its class in both", "struct Dev { int f(); };\nint Dev::f() { return 1; }\n",
       "struct Dev { int f(); };\nint Dev::f() { return 2; }\n", "",
       "lib2.cpp(3):E0521076:Function \"Dev::f\" already defined in another translation unit\n" + other_line_3 +
           further_unit_context,
       2},
      {"a static data member defined in both", "struct Dev { static int n; };\nint Dev::n = 1;\n",
       "struct Dev { static int n; };\nint Dev::n = 2;\n", "",
       "lib2.cpp(3):E0521076:Member \"Dev::n\" already defined in another translation unit\n" + other_line_3 +
           further_unit_context,
       2},
      {"members defined in one further unit only", "struct Dev { int f(); static int n; };\nint Dev::f() { return 1; }\n",
       "struct Dev { int f(); static int n; };\nint Dev::n = 2;\n", "", "", 0},
      {"a namespace's class and function",
       "namespace io { int read(int x) { return x; } struct P { int a; }; }\n",
       "namespace io { int read(int x) { return x; } struct P { long a; }; }\n", "",
       "lib2.cpp(2):E0521061:Declaration of class \"io::P\" is incompatible with a declaration in another "
       "translation unit\n" + other_line_2 + further_unit_context +
           "lib2.cpp(2):E0521076:Function \"io::read\" already defined in another translation unit\n" +
           other_line_2 + further_unit_context,
       2},
      {"a namespace's entities declared alike",
       "namespace io { int read(int x); struct P { int a; int g() const; static int s; }; int v; }\n",
       "namespace io { int read(int x); struct P { int a; int g() const; static int s; }; extern int v; }\n", "",
       "", 0},
      {"a header function both further units define", "", "", "def:WITH_TWICE\n",
       std::string("../shared.h(2):E0521075:Function \"twice\" already defined during compilation of "
                    "\"lib1.cpp\"\n") + further_unit_context,
       2},
  };
  for (const a_two_further_units_case &c : cases)
    expect_further_units_give(c);
}

} // namespace
