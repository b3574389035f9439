// What the units of one C++ program share: the local statics of inline routines (one object
// in the program, whatever unit calls the routine) and the template instances that a
// definition list assigns to one unit; proved by running the programs against g++'s builds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fe_run.h"

namespace {

// Local statics of inline routines: constant and dynamic initializations, statics of two
// nested blocks of one name, of static and non-static member functions, of an inline
// function template's instances, an array; a static inline function keeps one per unit.
const char *const statics_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Tracker {\n"
    "  int id;\n"
    "  Tracker(int i) : id(i) { printf(\"Tracker(%d)\\n\", i); }\n"
    "  ~Tracker() { printf(\"~Tracker(%d)\\n\", id); }\n"
    "};\n"
    "inline int counter() { static int n = 0; return ++n; }\n"
    "inline int tracked() { static Tracker t(7); return ++t.id; }\n"
    "inline int nested(int k) {\n"
    "  if (k) { static int a = 100; return ++a; }\n"
    "  else { static int a = 200; return ++a; }\n"
    "}\n"
    "inline int rotate() { static int table[3] = {1, 2, 3}; int t = table[0]; table[0] = table[1];\n"
    "  table[1] = table[2]; table[2] = t; return t; }\n"
    "struct Meter {\n"
    "  static int reading() { static int r = 10; return r += 5; }\n"
    "  int calls() { static int c; return ++c; }\n"
    "};\n"
    "template <class T> inline T &slot() { static T value; return value; }\n"
    "static inline int own() { static int o = 0; return ++o; }\n"
    "void use_b();\n"
    "void use_c();\n";

const char *const statics_main =
    "#include \"statics.h\"\n"
    "int main() {\n"
    "  counter(); counter();\n"
    "  tracked(); nested(1); nested(0); rotate();\n"
    "  Meter m; m.calls(); Meter::reading();\n"
    "  slot<int>() = 5; slot<char>() = 'x'; own();\n"
    "  use_b();\n"
    "  use_c();\n"
    "  printf(\"%d %d %d %d %d\\n\", counter(), tracked(), nested(1), nested(0), rotate());\n"
    "  printf(\"%d %d %d %c %d\\n\", m.calls(), Meter::reading(), slot<int>(), slot<char>(), own());\n"
    "  return 0;\n"
    "}\n";

const char *const statics_b =
    "#include \"statics.h\"\n"
    "void use_b() {\n"
    "  Meter m;\n"
    "  printf(\"b %d %d %d %d %d\\n\", counter(), tracked(), nested(1), rotate(), m.calls());\n"
    "  printf(\"b %d %d %d\\n\", Meter::reading(), slot<int>()++, own());\n"
    "}\n";

const char *const statics_c =
    "#include \"statics.h\"\n"
    "void use_c() {\n"
    "  printf(\"c %d %d %d %d\\n\", counter(), nested(0), rotate(), own());\n"
    "  slot<char>() = 'y';\n"
    "}\n";

TEST(CxxUnitSharingRuns, LocalStaticsOfInlineRoutinesAreOneObjectInTheProgram) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  for (const char *words : {"", " --exceptions"})
    expect_cpp_units_run_as_gpp(
        {{"a.cpp", statics_main}, {"statics.h", statics_header}, {"b.cpp", statics_b}, {"c.cpp", statics_c}},
        words, std::string("inline statics over three units") + words);
}

// Classes local to inline routines: a local static of a member function of a local class is
// one object in the program as the routine's own statics are (g++ shares both); a local
// static object of a local class with a constructor and a destructor, and a local class of
// a member function of a local class.
const char *const local_classes_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "inline int serial() {\n"
    "  struct Gen { static int next() { static int n = 0; return ++n; } };\n"
    "  return Gen::next();\n"
    "}\n"
    "inline int scaled(int v) {\n"
    "  struct Scale {\n"
    "    int k;\n"
    "    Scale(int f) : k(f) { printf(\"Scale(%d)\\n\", f); }\n"
    "    ~Scale() { printf(\"~Scale(%d)\\n\", k); }\n"
    "    int apply(int x) const { return x * k; }\n"
    "    int nested() const {\n"
    "      struct Tally { int hit() { static int h = 10; return ++h; } };\n"
    "      Tally t;\n"
    "      return t.hit();\n"
    "    }\n"
    "  };\n"
    "  static Scale s(3);\n"
    "  s.k += 1;\n"
    "  return s.apply(v) + 100 * s.nested();\n"
    "}\n"
    "int use_b();\n";

const char *const local_classes_main =
    "#include \"local.h\"\n"
    "int main() {\n"
    "  int a = serial();\n"
    "  int b = scaled(2);\n"
    "  int c = use_b();\n"
    "  int d = serial();\n"
    "  int e = scaled(1);\n"
    "  printf(\"%d %d %d %d %d\\n\", a, b, c, d, e);\n"
    "  return 0;\n"
    "}\n";

const char *const local_classes_b =
    "#include \"local.h\"\n"
    "int use_b() { int s = serial(); return s * 10000 + scaled(10); }\n";

TEST(CxxUnitSharingRuns, LocalStaticsOfLocalClassesOfInlineRoutinesAreOneObjectInTheProgram) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  for (const char *words : {"", " --exceptions"})
    expect_cpp_units_run_as_gpp(
        {{"a.cpp", local_classes_main}, {"local.h", local_classes_header}, {"b.cpp", local_classes_b}},
        words, std::string("local classes over two units") + words);
}

// The static objects of two units count through one inline routine's static before main,
// and a virtual class whose inline virtual functions (defined in the header) keep a static.
const char *const init_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "inline int &registered() { static int n = 0; return n; }\n"
    "struct Node {\n"
    "  int order;\n"
    "  Node() : order(++registered()) {}\n"
    "  virtual ~Node() {}\n"
    "  virtual int visits() { static int v = 0; return ++v; }\n"
    "};\n"
    "struct Leaf : Node {\n"
    "  int visits() { static int w = 50; return Node::visits() + ++w; }\n"
    "};\n"
    "Node *leaf_of_b();\n";

const char *const init_main =
    "#include \"init.h\"\n"
    "Node first, second;\n"
    "int main() {\n"
    "  Node *p = leaf_of_b();\n"
    "  Leaf l;\n"
    "  int v1 = p->visits();\n"
    "  int v2 = l.visits();\n"
    "  int v3 = first.visits();\n"
    "  int v4 = p->visits();\n"
    "  printf(\"%d %d %d %d %d\\n\", registered(), v1, v2, v3, v4);\n"
    "  return 0;\n"
    "}\n";

const char *const init_b =
    "#include \"init.h\"\n"
    "Leaf third;\n"
    "Node *leaf_of_b() { third.visits(); return &third; }\n";

TEST(CxxUnitSharingRuns, StaticObjectsOfSeveralUnitsShareTheStaticsOfInlineAndVirtualRoutines) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_cpp_units_run_as_gpp({{"a.cpp", init_main}, {"init.h", init_header}, {"b.cpp", init_b}}, "",
                              "static initialization and virtual inline statics");
}

// Function template instances, members of class template instances defined outside the
// class (virtual ones too) and a static data member of a class template, used by three
// units: with a definition list the first unit that needs an instance defines it and the
// others refer to it.
const char *const instances_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> T twice(T x) { return x + x; }\n"
    "template <class T> struct Reg {\n"
    "  static int count;\n"
    "  static void add();\n"
    "  T keep(T v);\n"
    "  virtual int size() const;\n"
    "};\n"
    "template <class T> int Reg<T>::count = 0;\n"
    "template <class T> void Reg<T>::add() { ++count; }\n"
    "template <class T> T Reg<T>::keep(T v) { add(); return twice(v); }\n"
    "template <class T> int Reg<T>::size() const { return (int)sizeof(T); }\n"
    "int from_b();\n"
    "int from_c();\n";

const char *const instances_main =
    "#include \"instances.h\"\n"
    "int main() {\n"
    "  Reg<int> r;\n"
    "  Reg<int>::add();\n"
    "  int b = from_b();\n"
    "  int c = from_c();\n"
    "  printf(\"%d %d %d %d\\n\", twice(3), r.keep(4), b, c);\n"
    "  printf(\"%d %d %d\\n\", Reg<int>::count, Reg<double>::count, r.size());\n"
    "  return 0;\n"
    "}\n";

const char *const instances_b =
    "#include \"instances.h\"\n"
    "int from_b() { Reg<int>::add(); Reg<double> d; d.keep(1.5); return twice(4) + d.size(); }\n";

const char *const instances_c =
    "#include \"instances.h\"\n"
    "int from_c() { Reg<int> r; Reg<int> *p = &r; return (int)twice(2.5) + p->keep(10) + p->size() +\n"
    "  Reg<double>::count; }\n";

TEST(CxxUnitSharingRuns, ADefinitionListGivesEachInstanceToOneUnit) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_cpp_units_run_as_gpp({{"a.cpp", instances_main},
                               {"instances.h", instances_header},
                               {"b.cpp", instances_b},
                               {"c.cpp", instances_c},
                               {"defs", ":add:\n"}},
                              " --instantiate=none --definition_list_file {dir}/defs", "instances over three units");
}

// Mode "local": every unit keeps its own copy of each instance it defines, the virtual
// tables of a class template instance whose key routine it defines too, and so its own
// static data members of class template instances (unlike g++'s build, where the units
// share them).
TEST(CxxUnitSharingRuns, InModeLocalEachUnitKeepsItsOwnInstancesAndTables) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_file_text(dir.file("instances.h"), instances_header);
  write_file_text(dir.file("a.cpp"), instances_main);
  write_file_text(dir.file("b.cpp"), instances_b);
  write_file_text(dir.file("c.cpp"), instances_c);
  int status = 0;
  std::string out = cpp_compile_and_run(dir,
                                        "--unit '" + dir.file("b.cpp") + "' --unit '" + dir.file("c.cpp") + "' '" +
                                            qk_bin_dir() + "' '" + dir.file("a.cpp") + "' '" + dir.file("ours") +
                                            "' --instantiate local",
                                        &status);
  // a.cpp's own Reg<int>::count is counted twice there (b.cpp and c.cpp count in copies of
  // their own) and its Reg<double>::count never moves.
  EXPECT_EQ(out, "6 8 16 29\n2 0 4\n") << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 0);
}

TEST(CxxUnitSharingRuns, ADefinitionListKeepsItsNamesAndGainsTheInstancesAUnitDefines) {
  a_scratch_folder dir;
  write_file_text(dir.file("instances.h"), instances_header);
  write_file_text(dir.file("a.cpp"), instances_main);
  write_file_text(dir.file("b.cpp"), instances_b);
  write_file_text(dir.file("defs"), ":add:\n");
  auto compile = [&](const std::string &unit) {
    return run_front_end(dir, "-n --cif --cpu=qk500 --definition_list_file '" + dir.file("defs") +
                                  "' --init_data '" + dir.file(unit + ".int") + "' --blk '" +
                                  dir.file(unit + ".blk") + "' --filename '" + dir.file(unit + ".fnm") +
                                  "' --src_full_path '" + dir.file(unit + ".cpp") + "' --obj_full_path '" +
                                  dir.file(unit + ".obj") + "' -o '" + dir.file(unit + ".bc") + "' '" +
                                  dir.file(unit + ".cpp") + "'");
  };
  a_front_end_run run = compile("a");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("defs")),
            ":add:\n"
            "twice__tm__2_i__Fi_i\n"
            "add__12Reg__tm__2_iSFv\n"
            "keep__12Reg__tm__2_iFi\n"
            "size__12Reg__tm__2_iCFv\n"
            "size__12Reg__tm__2_dCFv\n"
            "count__12Reg__tm__2_i\n"
            "count__12Reg__tm__2_d\n");
  // The second unit defines only what the list lacks; the list keeps what it held.
  run = compile("b");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("defs")),
            ":add:\n"
            "add__12Reg__tm__2_iSFv\n"
            "count__12Reg__tm__2_d\n"
            "count__12Reg__tm__2_i\n"
            "keep__12Reg__tm__2_iFi\n"
            "size__12Reg__tm__2_dCFv\n"
            "size__12Reg__tm__2_iCFv\n"
            "twice__tm__2_i__Fi_i\n"
            "twice__tm__2_d__Fd_d\n"
            "add__12Reg__tm__2_dSFv\n"
            "keep__12Reg__tm__2_dFd\n");
}

} // namespace

// Objects with C linkage: a declaration that "extern "C"" governs without braces declares the
// object only, as "extern" does (every unit including the header declares it, one defines it);
// "extern "C" { ... }" around a declaration without "extern" defines it; a namespace's object
// with C linkage keeps its own name.
TEST(CxxUnitSharingRuns, ObjectsWithCLinkageAreDeclaredByEveryUnitAndDefinedByOne) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  const char *const header = "extern \"C\" int printf(const char *, ...);\n"
                             "extern \"C\" int shared_count;\n"
                             "extern \"C\" const int limit;\n"
                             "extern \"C\" { extern int blocked; }\n"
                             "namespace io { extern \"C\" int spelled; }\n"
                             "void bump();\n";
  const char *const main_unit = "#include \"c.h\"\n"
                                "extern \"C\" { int shared_count = 3; int blocked; }\n"
                                "extern \"C\" const int limit = 9;\n"
                                "namespace io { extern \"C\" { int spelled = 20; } }\n"
                                "int main() {\n"
                                "  bump(); bump();\n"
                                "  printf(\"%d %d %d %d\\n\", shared_count, limit, blocked, io::spelled);\n"
                                "  return 0;\n"
                                "}\n";
  const char *const other_unit = "#include \"c.h\"\n"
                                 "void bump() { ++shared_count; blocked += limit; io::spelled *= 2; }\n";
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"c.h", header}, {"b.cpp", other_unit}}, "",
                              "objects with C linkage over two units");
}
