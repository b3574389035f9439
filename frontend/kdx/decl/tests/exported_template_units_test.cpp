// Exported function and class templates defined in another source: the source that a
// template directory's exported template file names is compiled as a further unit, the
// instances are defined from its definitions, and the two units are checked against each other.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fe_run.h"
#include "host.h"

namespace {

// g++ builds ref.cpp (the definitions included) and prints `expected`; t.cpp, built with the
// template directory tdir, prints the same and ends the same way.
void expect_exported_program_runs_as_gpp(const a_scratch_folder &dir, const std::string &expected) {
  int expected_status = 0, status = 0;
  std::string reference = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(reference, expected);
  // The unit's own exported template file goes to its folder, not the test's working one.
  std::string ours = cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" +
                                                  dir.file("ours") + "' --export --exported_template_file='" +
                                                  dir.file("t.et") + "' --template_directory='" +
                                                  dir.file("tdir") + "'",
                                         &status);
  EXPECT_EQ(ours, reference) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

// Each unit defines the instances it uses: no prelinker assigns them here.
const char *const unit_code_options =
    "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk --filename t.fnm "
    "--obj_full_path t.obj -o t.bc --instantiate=used ";

void make_folder(const a_scratch_folder &dir, const char *name) {
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file(name) + "'").c_str()), 0);
}

// The exporting compilation of lib.cpp, run in tdir as its exported template file expects:
// it writes tdir/lib.et.
int compile_exporting_source(const a_scratch_folder &dir) {
  std::string cmd = "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
                    "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
                    "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export --instantiate=used "
                    "lib.cpp >'" + dir.file("l.err") + "' 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

a_front_end_run compile_using_source(const a_scratch_folder &dir) {
  return run_front_end(dir, std::string(unit_code_options) +
                                "--src_full_path t.cpp --export --template_directory=tdir t.cpp");
}

const char *const shapes_header =
    "#ifndef SHAPES_H\n"
    "#define SHAPES_H\n"
    "struct Point { int x, y; };\n"
    "inline Point operator+(const Point &a, const Point &b) {\n"
    "  Point r = { a.x + b.x, a.y + b.y };\n"
    "  return r;\n"
    "}\n"
    "template <class T> T square(T v) { return v * v; }\n"
    "export template <class T> T scale(T v, int k);\n"
    "export template <typename T> T total(const T *items, int n);\n"
    "export template <class T> T power(T b, int e);\n"
    "#endif\n";

// The definitions name their parameters otherwise than the declarations, call a template of
// the shared header and themselves, and add classes through the header's operator; the source
// defines a function of its own.
const char *const shapes_definitions =
    "export template <class U> U scale(U v, int k) { return square(v) * k + U(1); }\n"
    "export template <typename T> T total(const T *items, int n) {\n"
    "  T sum = T();\n"
    "  for (int i = 0; i < n; ++i)\n"
    "    sum = sum + items[i];\n"
    "  return sum;\n"
    "}\n"
    "export template <class V> V power(V b, int e) { return e == 0 ? V(1) : b * power(b, e - 1); }\n"
    "int lib_version() { return 3; }\n";

const char *const shapes_main =
    "int main() {\n"
    "  printf(\"%d %g %ld\\n\", scale(7, 2), scale(1.5, 4), power(3L, 5));\n"
    "  Point ps[3] = { {1, 2}, {3, 4}, {5, 6} };\n"
    "  Point p = total(ps, 3);\n"
    "  double ds[2] = { 0.25, 0.5 };\n"
    "  printf(\"%d %d %g %s\\n\", p.x, p.y, total(ds, 2), \"done\");\n"
    "  return p.x;\n"
    "}\n";

TEST(ExportedTemplateUnits, InstancesFromAnotherSourceRunAsGppBuildsTheDefinitionsIncluded) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  make_folder(dir, "inc");
  write_file_text(dir.file("inc/shapes.h"), shapes_header);
  write_file_text(dir.file("tdir/lib.cpp"),
                  std::string("#include \"../inc/shapes.h\"\n") + shapes_definitions);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  ASSERT_TRUE(file_exists(dir.file("tdir/lib.et")));
  write_file_text(dir.file("t.cpp"), std::string("extern \"C\" int printf(const char *, ...);\n"
                                                 "#include \"inc/shapes.h\"\n") +
                                         shapes_main);
  // g++ has no exported templates: its program has the definitions in the one source.
  std::string header = shapes_header;
  std::string plain_header;
  for (size_t at = 0, next; at < header.size(); at = next + 1) {
    next = header.find('\n', at);
    std::string line = header.substr(at, next - at);
    if (line.compare(0, 7, "export ") != 0)
      plain_header += line + "\n";
  }
  std::string definitions = shapes_definitions;
  for (size_t at; (at = definitions.find("export ")) != std::string::npos;)
    definitions.erase(at, 7);
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" + plain_header +
                                           definitions + shapes_main);
  expect_exported_program_runs_as_gpp(dir, "99 10 243\n9 12 0.75 done\n");
  if (::testing::Test::HasFatalFailure())
    return;
  // Each instance can be instantiated here; the files the further unit read are listed.
  std::string ti = read_file_text(dir.file("ours/t.ti"));
  EXPECT_NE(ti.find("flg:scale__tm__2_i__FiT1_i:TC:scale__FZ1Zi\n"), std::string::npos) << ti;
  EXPECT_NE(ti.find("flg:total__tm__7_5Point__FPC5Pointi_5Point:TC:total__FPCZ1Zi\n"), std::string::npos)
      << ti;
  EXPECT_NE(ti.find("dep:" + dir.file("tdir") + "/lib.cpp\ndep:" + dir.file("tdir") + "/../inc/shapes.h\n"),
            std::string::npos)
      << ti;
}

TEST(ExportedTemplateUnits, TheExportedTemplateFileGivesTheSourceItsMacros) {
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("t.cpp"), "export template <class T> T scale(T v);\n"
                                     "int use() { return scale(3); }\n");
  write_file_text(dir.file("tdir/lib.cpp"),
                  "export template <class T> T scale(T v) { return v * FACTOR; }\n");
  write_file_text(dir.file("tdir/lib.et"),
                  "fnm:lib.cpp\ntnm:scale__FZ1Z\nmid:abc\ndef:FACTOR=4\nend:\n");
  a_front_end_run run = compile_using_source(dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("t.ti")),
            "flg:scale__tm__2_i__Fi_i:TC:scale__FZ1Z\ndep:tdir/lib.cpp\n");
  EXPECT_TRUE(file_exists(dir.file("t.bc")));
  // Without the macro the instance cannot be read; the macros of this unit do not reach the
  // other source.
  std::remove(dir.file("t.bc").c_str());
  write_file_text(dir.file("t.cpp"), "#define FACTOR 4\n"
                                     "export template <class T> T scale(T v);\n"
                                     "int use() { return scale(3); }\n");
  write_file_text(dir.file("tdir/lib.et"), "fnm:lib.cpp\ntnm:scale__FZ1Z\nmid:abc\nend:\n");
  run = compile_using_source(dir);
  EXPECT_EQ(run.err, "lib.cpp(1):E0520020:Identifier \"FACTOR\" is undefined\n"
                     "          Instantiation of function \"scale<int>(int)\" at line 3 of \"t.cpp\"\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(file_exists(dir.file("t.bc")));
  EXPECT_FALSE(file_exists(dir.file("t.ti")));
}

// Two units: t.cpp and tdir/lib.cpp, each including shared.h and then its own lines; lib.cpp
// defines the exported template that t.cpp's main uses.
struct a_two_unit_case {
  const char *what;
  const char *primary;   // t.cpp, after #include "shared.h"
  const char *secondary; // tdir/lib.cpp, after #include "../shared.h"
  const char *macros;    // the exported template file's "def" lines
  const char *expected;  // standard error
  int exit_code;
  // The messages are given while lib.cpp is compiled (the line naming it follows them).
  bool in_secondary_unit = true;
};

// The further unit's declaration is reported, the compilation fails and leaves no output
// behind.
void expect_two_units_give(const a_two_unit_case &c) {
  const char *const context =
      "          Detected during compilation of secondary translation unit \"lib.cpp\"\n";
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("shared.h"),
                  "#ifndef PAIR_T\n#define PAIR_T int\n#endif\n"
                  "struct Pair { PAIR_T a, b; };\n"
                  "inline int half(int v) { return v / 2; }\n"
                  "#ifdef WITH_TWICE\nint twice(int v) { return v * 2; }\n#endif\n"
                  "export template <class T> T pick(T v);\n"
                  "#ifndef PUT_KIND\n#define PUT_KIND void put(T)\n#endif\n"
                  "struct Reg { template <class T> PUT_KIND; int v; };\n");
  write_file_text(dir.file("t.cpp"), std::string("#ifndef WITH_TWICE\n#define WITH_TWICE\n#endif\n") +
                                         "#include \"shared.h\"\n" + c.primary +
                                         "int main() { return pick(1); }\n");
  write_file_text(dir.file("tdir/lib.cpp"), std::string("#include \"../shared.h\"\n") + c.secondary +
                                                "export template <class T> T pick(T v) { return v; }\n");
  write_file_text(dir.file("tdir/lib.et"),
                  std::string("fnm:lib.cpp\ntnm:pick__FZ1Z\nmid:abc\n") + c.macros + "end:\n");
  a_front_end_run run = compile_using_source(dir);
  std::string expected = c.expected;
  // Line numbers in t.cpp count the three lines before the include.
  for (const char *line : {"2", "3"}) {
    std::string from = std::string("at line ") + line + " of \"t.cpp\"";
    std::string to = std::string("at line ") + (line[0] == '2' ? "5" : "6") + " of \"t.cpp\"";
    for (size_t at; (at = expected.find(from)) != std::string::npos;)
      expected.replace(at, from.size(), to);
  }
  if (!expected.empty() && c.in_secondary_unit)
    expected += context;
  EXPECT_EQ(run.err, expected) << c.what;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  EXPECT_EQ(file_exists(dir.file("t.bc")), c.exit_code == 0) << c.what;
}

// A header whose line 5 a macro that only the other source defines (the .et file's "def:")
// makes differ: 1066 for what it declares (what), and no output.
void expect_header_meaning_differs(const std::string &declarations, const std::string &argument,
                                   const std::string &define, const std::string &what) {
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("q.h"), "export template <class T> T pick(T v);\n" + declarations);
  write_file_text(dir.file("t.cpp"), "#include \"q.h\"\nint main() { return pick(" + argument + "); }\n");
  write_file_text(dir.file("tdir/lib.cpp"),
                  "#include \"../q.h\"\nexport template <class T> T pick(T v) { return v; }\n");
  write_file_text(dir.file("tdir/lib.et"),
                  "fnm:lib.cpp\ntnm:pick__FZ1Z\nmid:abc\ndef:" + define + "\nend:\n");
  a_front_end_run run = compile_using_source(dir);
  EXPECT_EQ(run.err, "../q.h(5):E0521066:Declaration of " + what + " had a different meaning during "
                     "compilation of \"t.cpp\"\n"
                     "          Detected during compilation of secondary translation unit \"lib.cpp\"\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(file_exists(dir.file("t.bc")));
}

TEST(ExportedTemplateUnits, UnitsThatDisagreeGiveTheirMessages) {
  const a_two_unit_case cases[] = {
      {"the same declarations", "struct Cell { int v; };\nint limit(int);\nextern int count;\n",
       "struct Cell { int v; };\nint limit(int);\nint count = 4;\n", "", "", 0},
      {"a class with other members", "struct Cell { int v; };\n", "struct Cell { double v; };\n", "",
       "lib.cpp(2):E0521061:Declaration of class \"Cell\" is incompatible with a declaration in another "
       "translation unit\n            The other declaration is at line 2 of \"t.cpp\"\n",
       2},
      {"a function with another result", "int limit(int);\n", "double limit(int);\n", "",
       "lib.cpp(2):E0521061:Declaration of function \"limit\" is incompatible with a declaration in "
       "another translation unit\n            The other declaration is at line 2 of \"t.cpp\"\n",
       2},
      {"a variable of another type", "extern int count;\n", "extern long count;\n", "",
       "lib.cpp(2):E0521061:Declaration of variable \"count\" is incompatible with a declaration in "
       "another translation unit\n            The other declaration is at line 2 of \"t.cpp\"\n",
       2},
      {"a function defined in both", "int helper(int x) { return x; }\n",
       "int helper(int x) { return x + 1; }\n", "",
       "lib.cpp(2):E0521076:Function \"helper\" already defined in another translation unit\n"
       "            The other declaration is at line 2 of \"t.cpp\"\n",
       2},
      {"a variable defined in both", "int count = 3;\n", "int count = 4;\n", "",
       "lib.cpp(2):E0521076:Variable \"count\" already defined in another translation unit\n"
       "            The other declaration is at line 2 of \"t.cpp\"\n",
       2},
      {"a member function defined in both", "struct Dev { int get(); };\nint Dev::get() { return 2; }\n",
       "struct Dev { int get(); };\nint Dev::get() { return 1; }\n", "",
       "lib.cpp(3):E0521076:Function \"Dev::get\" already defined in another translation unit\n"
       "            The other declaration is at line 3 of \"t.cpp\"\n",
       2},
      {"a header class that a macro changes", "", "", "def:PAIR_T=long long\n",
       "../shared.h(4):E0521066:Declaration of class \"Pair\" had a different meaning during "
       "compilation of \"t.cpp\"\n",
       2},
      {"a header function defined in both", "", "", "def:WITH_TWICE\n",
       "../shared.h(7):E0521075:Function \"twice\" already defined during compilation of \"t.cpp\"\n", 2},
  };
  for (const a_two_unit_case &c : cases)
    expect_two_units_give(c);
}

// Namespaces, enumerations, typedefs, templates and the members of classes.
TEST(ExportedTemplateUnits, UnitsThatDisagreeOnNamespacesEnumerationsTemplatesAndMembersGiveTheirMessages) {
  const std::string incompatible = " is incompatible with a declaration in another translation unit\n"
                                   "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string cases_text[][2] = {
      {"class \"io::Port\"", "namespace io { struct Port { int n; }; }\n|namespace io { struct Port { char n; }; }\n"},
      {"function \"io::get\"", "namespace io { int get(); }\n|namespace io { long get(); }\n"},
      {"variable \"io\"", "namespace io { int x; }\n|int io;\n"},
      {"namespace \"p\"", "namespace a { } namespace b { } namespace p = a;\n|namespace a { } namespace b { } namespace p = b;\n"},
      {"enum \"Mode\"", "enum Mode { idle, busy };\n|enum Mode { idle, run, busy };\n"},
      {"enum \"Mode\"", "enum Mode { idle = 1 };\n|enum Mode { idle = 2 };\n"},
      {"variable \"idle\"", "enum Mode { idle };\n|int idle;\n"},
      {"type \"word\"", "typedef int word;\n|typedef long word;\n"},
      {"class template \"Box\"", "template <class T> struct Box;\n|template <int N> struct Box;\n"},
      {"class \"Box\"", "template <class T> struct Box;\n|struct Box;\n"},
      {"function template \"io\"", "namespace io { }\n|template <class T> void io(T);\n"},
      {"class \"Dev\"", "struct Dev { int get(); };\n|struct Dev { long get(); };\n"},
      {"class \"Dev\"", "struct Dev { int get(); int v; };\n|struct Dev { static int get(); int v; };\n"},
      {"class \"Dev\"", "struct Dev { static int n; };\n|struct Dev { static long n; };\n"},
      {"class \"D\"", "struct B { }; struct D : B { int v; };\n|struct B { }; struct D { int v; };\n"},
      {"class \"F\"", "struct F { friend int peek(F); int v; };\n|struct F { int v; };\n"},
  };
  std::vector<a_two_unit_case> cases;
  std::vector<std::string> texts;
  texts.reserve(3 * (sizeof cases_text / sizeof cases_text[0]));
  for (const auto &row : cases_text) {
    size_t bar = row[1].find('|');
    texts.push_back(row[1].substr(0, bar));
    texts.push_back(row[1].substr(bar + 1));
    texts.push_back("lib.cpp(2):E0521061:Declaration of " + row[0] + incompatible);
    cases.push_back({row[0].c_str(), texts[texts.size() - 3].c_str(), texts[texts.size() - 2].c_str(), "",
                     texts.back().c_str(), 2});
  }
  // What may differ: an unnamed namespace's members, overloads, definitions and typedefs of
  // one unit only; aliases of one namespace, equal enumerations and templates agree.
  cases.push_back({"what may differ",
                   "namespace { int hidden = 1; }\nint f(int v) { return v + hidden; }\nnamespace n { enum E { a, b }; }\n"
                   "namespace m = n;\ntemplate <class T, int N> struct Arr;\ntypedef n::E kind;\nextern kind k1;\n"
                   "struct Dev { int get(); };\n",
                   "namespace { long hidden = 2; }\nint f(long v) { return v + hidden; }\nnamespace n { enum E { a, b }; }\n"
                   "namespace m = n;\ntemplate <class U, int M> struct Arr;\ntypedef n::E kind;\nkind k1;\n"
                   "struct Dev { int get(); };\nint Dev::get() { return 1; }\nint lib_only() { return 1; }\n"
                   "typedef struct Dev Dev;\n",
                   "", "", 0});
  const char *const agreeing = "struct Dev { virtual int get(); int set(int v) { return v; } static int n; };\n"
                               "namespace io { struct Port : Dev { int n; int read() const; }; }\n";
  cases.push_back({"classes and namespaces that agree", agreeing, agreeing, "", "", 0});
  cases.push_back({"member templates of different kinds", "", "", "def:PUT_KIND=struct put {}\n",
                   "../shared.h(13):E0521066:Declaration of class template \"Reg::put\" had a different meaning "
                   "during compilation of \"t.cpp\"\n",
                   2});
  const std::string member_put = "lib.cpp(2):E0521061:Declaration of function template \"Io::put\"" + incompatible;
  const std::string member_in = "lib.cpp(2):E0521061:Declaration of class template \"Io::In\"" + incompatible;
  // Member function templates are compared as function templates, member class templates as
  // class templates; overloads of one unit only are no disagreement.
  cases.push_back({"member function templates with other results", "struct Io { template <class T> T put(T); };\n",
                   "struct Io { template <class U> int put(U); };\n", "",
                   member_put.c_str(), 2});
  cases.push_back({"member function templates with other parameters",
                   "struct Io { template <class T> void put(T); };\n",
                   "struct Io { template <class T> void put(T *); };\n", "", member_put.c_str(), 2});
  cases.push_back({"member class templates defined otherwise", "struct Io { template <class T> struct In { T v; }; };\n",
                   "struct Io { template <class T> struct In { T *v; }; };\n", "",
                   member_in.c_str(), 2});
  cases.push_back({"member templates that agree",
                   "struct Io { template <class T> T put(T, int = 1); template <class T> void put(T *); "
                   "template <class T> struct In { T v; }; };\n",
                   "struct Io { template <class U> U put(U x, int); template <class T> struct In { T v; }; };\n", "",
                   "", 0});
  cases.push_back({"member templates of different kinds in two files",
                   "struct Io { template <class T> void put(T); };\n",
                   "struct Io { template <class T> struct put { }; };\n", "",
                   "lib.cpp(2):E0521161:A member template corresponding to \"Io::put\" is declared as a template of "
                   "a different kind in another translation unit\n"
                   "            The other declaration is at line 2 of \"t.cpp\"\n",
                   2});
  a_two_unit_case specialized = {"an instance specialized in the exporting unit", "",
                                 "template <> int pick<int>(int v) { return 7; }\n", "",
                                 "lib.cpp(2):E0521084:Function \"pick<int>\" cannot be instantiated -- it has been "
                                 "explicitly specialized in the translation unit containing the exported definition\n",
                                 2};
  specialized.in_secondary_unit = false;
  cases.push_back(specialized);
  for (const a_two_unit_case &c : cases)
    expect_two_units_give(c);
}

// Nested types of corresponding classes correspond to each other: a class whose members are
// of its nested types agrees with its twin, and a nested type that differs is reported itself.
TEST(ExportedTemplateUnits, NestedTypesOfCorrespondingClassesCorrespondAndAreCheckedThemselves) {
  const std::string incompatible = " is incompatible with a declaration in another translation unit\n"
                                   "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string nested = "struct Outer {\n"
                             "  struct In { int a; };\n"
                             "  enum Mode { off, on };\n"
                             "  typedef In Alias;\n"
                             "  In in; Mode m; In *next; Alias al;\n"
                             "  struct Deep { struct Core { int x; }; Core c; } deep;\n"
                             "};\n";
  const std::string texts[][3] = {
      {"struct Outer { struct In { int a; }; In in; };\n", "struct Outer { struct In { int b; }; In in; };\n",
       "lib.cpp(2):E0521061:Declaration of class \"Outer::In\"" + incompatible},
      {"struct Outer { struct In { int a; }; int v; };\n", "struct Outer { struct In { long a; }; int v; };\n",
       "lib.cpp(2):E0521061:Declaration of class \"Outer::In\"" + incompatible},
      {"struct Outer { enum Mode { off, on }; Mode m; };\n", "struct Outer { enum Mode { off, run }; Mode m; };\n",
       "lib.cpp(2):E0521061:Declaration of enum \"Outer::Mode\"" + incompatible},
      {"struct A { struct B { struct C { int x; }; C c; }; B b; };\n",
       "struct A { struct B { struct C { unsigned x; }; C c; }; B b; };\n",
       "lib.cpp(2):E0521061:Declaration of class \"A::B::C\"" + incompatible},
  };
  std::vector<a_two_unit_case> cases;
  cases.push_back({"classes with members of their nested types", nested.c_str(), nested.c_str(), "", "", 0});
  for (const auto &row : texts)
    cases.push_back({row[2].c_str(), row[0].c_str(), row[1].c_str(), "", row[2].c_str(), 2});
  for (const a_two_unit_case &c : cases)
    expect_two_units_give(c);
}

// Instances of one function template for the same arguments that both units make correspond
// (both define them: that is no error); one whose type differs between the units is reported.
TEST(ExportedTemplateUnits, InstancesBothUnitsMakeAreCheckedAgainstEachOther) {
  const a_two_unit_case cases[] = {
      {"instances of the same type", "template <class T> T twice_of(T v) { return v + v; }\nint use_p() { return twice_of(2); }\n",
       "template <class T> T twice_of(T v) { return v + v; }\nint use_s() { return twice_of(3); }\n", "", "", 0},
      // Instances of one template for other arguments are other entities, whatever their
      // parameters; so are instances of two overloads that agree in type.
      {"instances for other arguments",
       "template <class T> T conv(int v) { return T(v); }\nint use_p() { return conv<int>(1); }\n",
       "template <class T> T conv(int v) { return T(v); }\nlong use_s() { return conv<long>(1); }\n", "", "", 0},
      {"instances of other templates",
       "template <class T> long conv(T v) { return v; }\nlong use_p() { return conv<int>(1); }\n",
       "template <class T> long conv(int v) { return v + 1; }\nlong use_s() { return conv<int>(1); }\n", "", "", 0},
      {"member instances for other arguments",
       "struct S { template <class T> T get(int v) { return T(v); } };\nint use_p() { S s; return s.get<int>(1); }\n",
       "struct S { template <class T> T get(int v) { return T(v); } };\nlong use_s() { S s; return s.get<long>(1); }\n",
       "", "", 0},
      {"an instance whose result differs",
       "const int N = 1;\ntemplate <class T> char (*sized(T))[N] { return 0; }\nint use_p() { return sizeof *sized(1); }\n",
       "const int N = 2;\ntemplate <class T> char (*sized(T))[N] { return 0; }\nint use_s() { return sizeof *sized(1); }\n",
       "",
       "lib.cpp(3):E0521061:Declaration of function \"sized<int>\" is incompatible with a declaration in another "
       "translation unit\n            The other declaration is at line 3 of \"t.cpp\"\n",
       2},
  };
  for (const a_two_unit_case &c : cases)
    expect_two_units_give(c);
}

// An instance of a class template corresponds to the other unit's instance of the
// corresponding template for arguments that denote the same types and values, whatever they
// are named; instances for other arguments, of another namespace's template of that name, or
// of classes of each unit's unnamed namespace stay apart.
TEST(ExportedTemplateUnits, ClassTemplateInstancesCorrespondThroughTheirTemplatesAndArguments) {
  const std::string incompatible = " is incompatible with a declaration in another translation unit\n"
                                   "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string box = "template <class T> struct Box { T v; };\n";
  const std::string wider = "template <class T> struct Box { T v; int w; };\n";
  const std::string texts[][3] = {
      {box + "Box<int> bi;\n", box + "Box<int> bi2;\n", ""},
      {"namespace n { struct S { int q; }; }\n" + box + "Box<n::S> bs; Box<Box<n::S> > bb;\n",
       "namespace n { struct S { int q; }; }\n" + box + "Box<n::S> bs2; Box<Box<n::S> > bb2;\n", ""},
      {"namespace { struct H { int x; }; }\n" + box + "Box<H> bh;\n",
       "namespace { struct H { long x; int y; }; }\n" + box + "Box<H> bh2;\n", ""},
      {"namespace b { " + wider + "} b::Box<int> bb;\n",
       "namespace a { " + box + "} namespace b { " + wider + "} a::Box<int> ab; b::Box<int> bb2;\n", ""},
      // The instances stay apart; the templates' definitions differ.
      {box + "Box<long> bl;\n", wider + "Box<int> bi2;\n",
       "lib.cpp(2):E0521061:Declaration of class template \"Box\"" + incompatible},
      {box + "Box<int> bi; Box<long> bl;\n", wider + "Box<long> bl2;\n",
       "lib.cpp(2):E0521061:Declaration of class \"Box<long>\"" + incompatible},
      {box + "Box<int> bi;\n", wider + "typedef int I;\nBox<I> bi2;\n",
       "lib.cpp(2):E0521061:Declaration of class \"Box<int>\"" + incompatible},
      {"template <int N> struct Arr { int v[N]; }; Arr<3> a;\n",
       "template <int N> struct Arr { int v[N]; int w; };\nArr<1 + 2> a2;\n",
       "lib.cpp(2):E0521061:Declaration of class \"Arr<3>\"" + incompatible},
      {box + "Box<int> bi;\n", box + "template <> struct Box<int> { long q; };\nBox<int> bi2;\n",
       "lib.cpp(2):E0521061:Declaration of class \"Box<int>\"" + incompatible},
      {box + "Box<int> bi;\n", box + "template <> struct Box<int> { int v; };\nBox<int> bi2;\n",
       "lib.cpp(2):E0521061:Declaration of class \"Box<int>\"" + incompatible},
      {box + "template <> struct Box<int> { int v; };\nBox<int> bi;\n",
       box + "template <> struct Box<int> { int v; };\nBox<int> bi2;\n", ""},
      {"struct R { template <class T> struct In { T v; }; }; R::In<int> ri;\n",
       "struct R { template <class T> struct In { T v; char c; }; };\nR::In<int> ri2;\n",
       "lib.cpp(2):E0521061:Declaration of class \"R::In<int>\"" + incompatible},
  };
  for (const auto &row : texts)
    expect_two_units_give({row[2].empty() ? row[0].c_str() : row[2].c_str(), row[0].c_str(), row[1].c_str(), "",
                           row[2].c_str(), row[2].empty() ? 0 : 2});
}

// Fields, member functions and static data members of corresponding classes correspond to
// each other, and so do the entities of corresponding namespaces: what both units define is
// reported, what agrees (overloads, members that differ only in const, static data members
// with an initializer in the class, entities of nested namespaces) is not.
TEST(ExportedTemplateUnits, MembersAndNamespaceEntitiesCorrespondAndAreCheckedThemselves) {
  const std::string other_line_2 = "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string other_line_3 = "            The other declaration is at line 3 of \"t.cpp\"\n";
  const std::string cls = "struct S { static int n; static const int k = 3; int f(long); int f(long) const; int v; };\n";
  const std::string ns = "namespace a { namespace b { int get(); extern int cnt; enum E { x, y }; typedef long L; "
                         "L twice(E); } }\n";
  const std::string texts[][3] = {
      {cls + "int S::f(long) { return 1; }\n" + ns + "int a::b::get() { return 4; }\n",
       cls + "int S::f(long) const { return 2; }\nint S::n = 2;\nconst int S::k;\n" + ns +
           "int a::b::cnt = 3;\na::b::L a::b::twice(E e) { return e * 2; }\n",
       ""},
      {cls + "int S::n = 1;\n", cls + "int S::n = 2;\n",
       "lib.cpp(3):E0521076:Member \"S::n\" already defined in another translation unit\n" + other_line_3},
      {cls + "int S::n;\n", cls + "int S::n;\n",
       "lib.cpp(3):E0521076:Member \"S::n\" already defined in another translation unit\n" + other_line_3},
      {cls + "int S::f(long) const { return 1; }\n", cls + "int S::f(long) const { return 2; }\n",
       "lib.cpp(3):E0521076:Function \"S::f\" already defined in another translation unit\n"
       "            The other declaration is at line 3 of \"t.cpp\"\n"},
      {"struct S { int get(int) const; int v; };\n", "struct S { int get(int); int v; };\n",
       "lib.cpp(2):E0521061:Declaration of class \"S\" is incompatible with a declaration in another translation "
       "unit\n" + other_line_2},
      {"namespace a { namespace b { long get(); } }\n", "namespace a { namespace b { int get(); } }\n",
       "lib.cpp(2):E0521061:Declaration of function \"a::b::get\" is incompatible with a declaration in another "
       "translation unit\n" + other_line_2},
      {"namespace a { namespace b { int get() { return 1; } } }\n",
       "namespace a { namespace b { int get() { return 2; } } }\n",
       "lib.cpp(2):E0521076:Function \"a::b::get\" already defined in another translation unit\n" + other_line_2},
  };
  for (const auto &row : texts)
    expect_two_units_give({row[2].empty() ? "members and namespaces that agree" : row[2].c_str(), row[0].c_str(),
                           row[1].c_str(), "", row[2].c_str(), row[2].empty() ? 0 : 2});
  // A static data member that a header both units include defines.
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("q.h"), "export template <class T> T pick(T v);\n"
                                    "struct Counter { static int n; };\nint Counter::n = 1;\n");
  write_file_text(dir.file("t.cpp"), "#include \"q.h\"\nint main() { return pick(Counter::n); }\n");
  write_file_text(dir.file("tdir/lib.cpp"),
                  "#include \"../q.h\"\nexport template <class T> T pick(T v) { return v; }\n");
  write_file_text(dir.file("tdir/lib.et"), "fnm:lib.cpp\ntnm:pick__FZ1Z\nmid:abc\nend:\n");
  a_front_end_run run = compile_using_source(dir);
  EXPECT_EQ(run.err, "../q.h(3):E0521075:Member \"Counter::n\" already defined during compilation of \"t.cpp\"\n"
                     "          Detected during compilation of secondary translation unit \"lib.cpp\"\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(file_exists(dir.file("t.bc")));
}

// Declarations of one entity that agree in type but not in what else the units say of it:
// a routine's language linkage, inline, virtual and pure, explicit, static, mutable, bit fields, the
// values of const objects. A namespace's variable is named with its namespaces.
TEST(ExportedTemplateUnits, UnitsThatDisagreeOnTheFlagsOfAnEntityGiveTheirMessages) {
  const std::string incompatible = " is incompatible with a declaration in another translation unit\n"
                                   "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string texts[][3] = {
      {"extern \"C\" int lim(int);\n", "int lim(int);\n", "function \"lim\""},
      {"inline int tw(int v) { return v; }\n", "int tw(int);\n", "function \"tw\""},
      {"namespace io { inline int tw(int v) { return v; } }\n", "namespace io { int tw(int); }\n",
       "function \"io::tw\""},
      {"namespace io { extern const int k = 1; }\n", "namespace io { extern const int k = 2; }\n",
       "variable \"io::k\""},
      {"namespace io { namespace in { extern int v; } }\n", "namespace io { namespace in { extern long v; } }\n",
       "variable \"io::in::v\""},
      {"struct S { mutable int m; };\n", "struct S { int m; };\n", "class \"S\""},
      {"struct S { int a : 32; };\n", "struct S { int a; };\n", "class \"S\""},
      {"struct S { static const int k = 3; };\n", "struct S { static const int k = 4; };\n", "class \"S\""},
      {"struct S { explicit S(int); int v; };\n", "struct S { S(int); int v; };\n", "class \"S\""},
      {"struct S { virtual int get() = 0; };\n", "struct S { virtual int get(); };\n", "class \"S\""},
      {"struct S { int get(); };\n", "struct S { static int get(); };\n", "class \"S\""},
      {"struct S { int get() { return 1; } };\n", "struct S { int get(); };\n", "class \"S\""},
      {"struct S { protected: int get(); };\n", "struct S { int get(); };\n", "class \"S\""},
  };
  for (const auto &row : texts) {
    std::string expected = "lib.cpp(2):E0521061:Declaration of " + row[2] + incompatible;
    expect_two_units_give({row[2].c_str(), row[0].c_str(), row[1].c_str(), "", expected.c_str(), 2});
  }
  // What agrees: the same flags on both sides, overloads, const members, static data members
  // with their values, nested namespaces, a declaration without the value its definition gives,
  // templates with default arguments.
  const std::string both =
      "extern \"C\" int lim(int);\nextern \"C\" int cv;\ninline int tw(int v) { return v; }\n"
      "struct S { explicit S(int); mutable int m; int a : 3; static const int k = 3; virtual int get() = 0;\n"
      "  static int made(); int f(long); int f(long) const; int f(int); protected: int g(); };\n"
      "namespace io { namespace in { extern int v; int tw(int); } }\n"
      "template <class T, int N = 2> struct Def { T v[N]; };\n"
      "template <class T> T first(T v, int n = 1) { return v + n; }\n";
  expect_two_units_give({"declarations that agree", (both + "extern const int lk;\nextern Def<int> d1;\n").c_str(),
                         (both + "extern const int lk = 3;\nDef<int> d1;\nint use_first() { return first(2); }\n").c_str(),
                         "", "", 0});
}

// A variable's language linkage is part of it, and a C++ definition without an initializer is
// a definition: units that differ in the one or both define the variable are reported. Routines
// with C linkage of one name are one routine, whatever their parameters.
TEST(ExportedTemplateUnits, LanguageLinkageAndDefinitionsWithoutInitializersAreComparedBetweenUnits) {
  const std::string other = "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string incompatible = " is incompatible with a declaration in another translation unit\n" + other;
  const std::string texts[][3] = {
      {"extern \"C\" int cv;\n", "extern int cv;\n", "lib.cpp(2):E0521061:Declaration of variable \"cv\"" + incompatible},
      {"extern int cv;\n", "extern \"C\" { int cv = 1; }\n",
       "lib.cpp(2):E0521061:Declaration of variable \"cv\"" + incompatible},
      {"namespace io { extern \"C\" int cv; }\n", "namespace io { extern int cv; }\n",
       "lib.cpp(2):E0521061:Declaration of variable \"io::cv\"" + incompatible},
      {"extern \"C\" long cv;\n", "namespace io { extern \"C\" int cv; }\n",
       "lib.cpp(2):E0521061:Declaration of variable \"io::cv\"" + incompatible},
      {"namespace io { extern \"C\" int cv = 1; }\n", "extern \"C\" int cv = 2;\n",
       "lib.cpp(2):E0521076:Variable \"cv\" already defined in another translation unit\n" + other},
      {"extern \"C\" int lim(int);\n", "extern \"C\" int lim(long);\n",
       "lib.cpp(2):E0521061:Declaration of function \"lim\"" + incompatible},
      {"int count;\n", "int count;\n",
       "lib.cpp(2):E0521076:Variable \"count\" already defined in another translation unit\n" + other},
      {"int count;\n", "int count = 4;\n",
       "lib.cpp(2):E0521076:Variable \"count\" already defined in another translation unit\n" + other},
      {"int count = 4;\n", "extern int count;\nint count;\n",
       "lib.cpp(3):E0521076:Variable \"count\" already defined in another translation unit\n" + other},
      {"namespace io { struct P { int x; }; P port; }\n", "namespace io { struct P { int x; }; P port; }\n",
       "lib.cpp(2):E0521076:Variable \"io::port\" already defined in another translation unit\n" + other},
  };
  for (const auto &row : texts)
    expect_two_units_give({row[2].c_str(), row[0].c_str(), row[1].c_str(), "", row[2].c_str(), 2});
  // What agrees: one definition and declarations of the same linkage, C linkage given by a
  // block or by one declaration, overloads with C++ linkage, statics of each unit.
  expect_two_units_give({"linkage and definitions that agree",
                         "extern \"C\" { extern int cw; int cx; }\nextern \"C\" int lim(int);\nint count;\n"
                         "int ov(int);\nnamespace { int hid; }\nint ov(int v) { return v + hid; }\n"
                         "namespace io { extern \"C\" int cy; }\n",
                         "extern \"C\" int cw;\nextern \"C\" { extern int cx; }\nextern int count;\n"
                         "extern \"C\" { int lim(int v) { return v; } }\nint ov(long);\n"
                         "namespace { int hid; }\nint ov(long v) { return v + hid; }\nextern \"C\" int cy;\n",
                         "", "", 0});
  // One header, a macro making the variable's linkage differ.
  expect_header_meaning_differs("#ifdef C_LINK\nextern \"C\"\n#endif\nint shared_count;\n",
                                "shared_count", "C_LINK", "variable \"shared_count\"");
}

// What both units define through a qualified name is reported at the definitions.
TEST(ExportedTemplateUnits, DefinitionsThroughQualifiedNamesAreReportedWhereTheyStand) {
  const std::string cls = "struct S { static int n; };\nnamespace io { extern int v; }\n";
  const std::string texts[][3] = {
      {cls + "int S::n = 1;\n", cls + "\n\nint S::n = 2;\n",
       "lib.cpp(6):E0521076:Member \"S::n\" already defined in another translation unit\n"
       "            The other declaration is at line 7 of \"t.cpp\"\n"},
      {cls + "int io::v = 1;\n", cls + "\nint io::v = 2;\n",
       "lib.cpp(5):E0521076:Variable \"io::v\" already defined in another translation unit\n"
       "            The other declaration is at line 7 of \"t.cpp\"\n"},
  };
  for (const auto &row : texts)
    expect_two_units_give({row[2].c_str(), row[0].c_str(), row[1].c_str(), "", row[2].c_str(), 2});
}

// Class templates are compared as entities: their parameters and, where both units define
// them, their definitions, whatever the parameters are named and whether any instance is made.
TEST(ExportedTemplateUnits, ClassTemplatesDefinedDifferentlyInTwoUnitsAreReported) {
  const std::string incompatible = " is incompatible with a declaration in another translation unit\n"
                                   "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string same = "template <class T, int N = 2> struct Ring { T v[N]; enum { size = N * 2 }; Ring() { } };\n";
  const std::string texts[][3] = {
      {same, "template <class U, int M = 2> struct Ring { U v[M]; enum { size = M * 2 }; Ring() { } };\n", ""},
      {same, "template <class T, int N = 2> struct Ring;\n", ""},
      {same + "Ring<int> r;\n", same + "Ring<long, 3> r2;\n", ""},
      {"template <class T> struct Box { T v[2]; };\n", "template <class T> struct Box { T v[3]; };\n",
       "lib.cpp(2):E0521061:Declaration of class template \"Box\"" + incompatible},
      {"template <class T, class U> struct Two { T a; U b; };\n",
       "template <class T, class U> struct Two { U a; T b; };\n",
       "lib.cpp(2):E0521061:Declaration of class template \"Two\"" + incompatible},
      {"namespace io { template <class T> struct Box { T v; }; }\n",
       "namespace io { template <class T> struct Box { T *v; }; }\n",
       "lib.cpp(2):E0521061:Declaration of class template \"io::Box\"" + incompatible},
  };
  for (const auto &row : texts)
    expect_two_units_give({row[2].empty() ? row[0].c_str() : row[2].c_str(), row[0].c_str(), row[1].c_str(), "",
                           row[2].c_str(), row[2].empty() ? 0 : 2});
  // One header that a macro makes differ.
  expect_header_meaning_differs("#ifndef CELL_T\n#define CELL_T int\n#endif\n"
                                "template <class T> struct Cell { T v; CELL_T n; };\n",
                                "1", "CELL_T=long", "class template \"Cell\"");
}

// A function template of one name, template parameters and parameter types in both units
// declares the same result there; one whose parameters differ is an overload of its own.
TEST(ExportedTemplateUnits, FunctionTemplatesDeclaredDifferentlyInTwoUnitsAreReported) {
  const std::string incompatible = " is incompatible with a declaration in another translation unit\n"
                                   "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string texts[][3] = {
      {"template <class T> T tf(T v, int n = 1);\n", "template <class U> int tf(U x, int k);\n",
       "lib.cpp(2):E0521061:Declaration of function template \"tf\"" + incompatible},
      {"namespace io { template <class T> T *tf(const T &v); }\n",
       "namespace io { template <class T> const T *tf(const T &); }\n",
       "lib.cpp(2):E0521061:Declaration of function template \"io::tf\"" + incompatible},
      {"template <class T, int N> T tf(T (&a)[N]);\n", "template <class T, int N> long tf(T (&a)[N]);\n",
       "lib.cpp(2):E0521061:Declaration of function template \"tf\"" + incompatible},
      {"template <class T> T tf(const T &v, int n = 1);\ntemplate <class T> long tf(T *p);\n",
       "template <class U> U tf(const U &, int k);\ntemplate <class T> int tf(T *p, int);\n", ""},
      {"template <class T> T tf(T v) { return v; }\nint use_p() { return tf(1); }\n",
       "template <class U> U tf(U w);\ntemplate <class T> long tf(long v, T) { return v; }\n", ""},
  };
  for (const auto &row : texts)
    expect_two_units_give({row[2].empty() ? row[0].c_str() : row[2].c_str(), row[0].c_str(), row[1].c_str(), "",
                           row[2].c_str(), row[2].empty() ? 0 : 2});
}

// Units that share classes with overloaded and const members, static data members and
// nested namespaces run as g++'s build of one source.
TEST(ExportedTemplateUnits, UnitsSharingMembersAndNestedNamespacesRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  const std::string header =
      "struct Meter {\n"
      "  static int made;\n"
      "  static const int unit = 10;\n"
      "  int v;\n"
      "  int scaled(int k);\n"
      "  int scaled(int k) const;\n"
      "  long scaled(long k) const;\n"
      "};\n"
      "namespace dev { namespace io { int base(); extern int calls; enum Mode { off, on }; typedef long word; "
      "word shift(Mode m, word w); } }\n"
      "template <class T> struct Box { T v; T get() const { return v; } };\n"
      "typedef char box_fits[sizeof(Box<int>) == sizeof(int) ? 1 : -1];\n"
      "template <class T> T pick(T v, const Meter &m);\n";
  // lib.cpp defines the template only (its other definitions would be linked from its own
  // object); this source defines the members and the namespace's entities.
  const std::string definitions =
      "template <class T> T pick(T v, const Meter &m) {\n"
      "  Box<T> b = { v };\n"
      "  ++dev::io::calls;\n"
      "  return b.get() + T(m.scaled(2)) + T(m.scaled(3L)) + T(dev::io::shift(dev::io::on, dev::io::base()));\n"
      "}\n";
  const std::string own =
      "int Meter::scaled(int k) { return v + k; }\n"
      "int Meter::scaled(int k) const { return v * k + unit; }\n"
      "long Meter::scaled(long k) const { return v * k * 2L; }\n"
      "int Meter::made = 5;\n"
      "namespace dev { namespace io { int calls = 7; int base() { return 1; }\n"
      "word shift(Mode m, word w) { return m == on ? w << 3 : w; } } }\n";
  const std::string main_text =
      "int main() {\n"
      "  Meter m = { 4 };\n"
      "  Box<int> b = { 6 };\n"
      "  printf(\"%d %d %d %g\\n\", m.scaled(1), pick(3, m), b.get(), pick(0.5, m));\n"
      "  printf(\"%d %d %d\\n\", Meter::made, Meter::unit, dev::io::calls);\n"
      "  return Meter::made - 5;\n"
      "}\n";
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("m.h"), "export " + header.substr(header.rfind("template")));
  std::string shared = header.substr(0, header.rfind("template"));
  write_file_text(dir.file("shared.h"), shared);
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../shared.h\"\n#include \"../m.h\"\n" + definitions);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  write_file_text(dir.file("t.cpp"), "extern \"C\" int printf(const char *, ...);\n#include \"shared.h\"\n"
                                     "#include \"m.h\"\n" + own + main_text);
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" + header + definitions + own +
                                           main_text);
  expect_exported_program_runs_as_gpp(dir, "5 53 6 50.5\n5 10 9\n");
}

// Units that agree on linkage, inline, explicit, mutable, static and const members, bit fields,
// a namespace's variables and a template with default arguments run as g++'s build of one
// source.
TEST(ExportedTemplateUnits, UnitsAgreeingOnTheFlagsOfTheirEntitiesRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  const std::string header =
      "extern \"C\" int scale_c(int v);\n"
      "inline int plus_one(int v) { return v + 1; }\n"
      "struct Gauge {\n"
      "  explicit Gauge(int v) : v(v), hits(0), low(3) { }\n"
      "  static const int unit = 4;\n"
      "  static int made;\n"
      "  int read() const { ++hits; return v * unit; }\n"
      "  virtual int kind() const;\n"
      "  int v;\n"
      "  mutable int hits;\n"
      "  unsigned low : 3;\n"
      "};\n"
      "namespace dev { namespace io { extern int calls; extern const int limit; } }\n"
      "template <class T, int N = 2> struct Ring { T v[N]; int size() const { return N; } };\n"
      "template <class T> T measure(T v, const Gauge &g);\n";
  const std::string definitions =
      "template <class T> T measure(T v, const Gauge &g) {\n"
      "  Ring<T> r = { { v, v } };\n"
      "  ++dev::io::calls;\n"
      "  return T(r.size()) + T(g.read()) + T(plus_one(scale_c(int(v)))) + T(g.low) + T(dev::io::limit);\n"
      "}\n";
  const std::string own =
      "extern \"C\" int scale_c(int v) { return v * 10; }\n"
      "int Gauge::made = 2;\n"
      "int Gauge::kind() const { return 1; }\n"
      "namespace dev { namespace io { int calls = 0; extern const int limit = 100; } }\n";
  const std::string main_text =
      "int main() {\n"
      "  Gauge g(5);\n"
      "  Ring<int> r = { { 1, 2 } };\n"
      "  printf(\"%d %d %d\\n\", measure(1, g), measure(2L, g) > 0, r.size());\n"
      "  printf(\"%d %d %d %d\\n\", g.hits, dev::io::calls, Gauge::made + Gauge::unit, g.kind());\n"
      "  return 0;\n"
      "}\n";
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("m.h"), "export " + header.substr(header.rfind("template")));
  std::string shared = header.substr(0, header.rfind("template"));
  write_file_text(dir.file("shared.h"), shared);
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../shared.h\"\n#include \"../m.h\"\n" + definitions);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  write_file_text(dir.file("t.cpp"), "extern \"C\" int printf(const char *, ...);\n#include \"shared.h\"\n"
                                     "#include \"m.h\"\n" + own + main_text);
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" + header + definitions + own +
                                           main_text);
  expect_exported_program_runs_as_gpp(dir, "136 1 2\n2 2 6 1\n");
}

// The header of an exported class template in a namespace, with a non-type parameter, and
// members of every kind that lib.cpp defines outside the class.
const char *const box_header =
    "#ifndef BOX_H\n"
    "#define BOX_H\n"
    "namespace lib {\n"
    "export template <class T, int N> class Box {\n"
    "public:\n"
    "  Box();\n"
    "  ~Box();\n"
    "  void put(T v);\n"
    "  T sum() const;\n"
    "  T operator[](int i) const;\n"
    "  static int made();\n"
    "  template <class U> U scaled(U k) const;\n"
    "  static int count;\n"
    "private:\n"
    "  T items[N];\n"
    "  int used;\n"
    "};\n"
    "}\n"
    "#endif\n";

// The definitions; SCALE comes from a header of the template directory's system include
// directory, and the strings of the definitions are printed by the program.
const char *const box_definitions =
    "namespace lib {\n"
    "template <class T, int N> Box<T, N>::Box() : used(0) { ++count; }\n"
    "template <class T, int N> Box<T, N>::~Box() { printf(\"drop %d\\n\", used); }\n"
    "template <class T, int N> void Box<T, N>::put(T v) { if (used < N) items[used++] = v; }\n"
    "template <class T, int N> T Box<T, N>::sum() const {\n"
    "  T s = T();\n"
    "  for (int i = 0; i < used; ++i)\n"
    "    s = s + items[i];\n"
    "  return s;\n"
    "}\n"
    "template <class T, int N> T Box<T, N>::operator[](int i) const { return items[i]; }\n"
    "template <class T, int N> int Box<T, N>::made() { return count; }\n"
    "template <class T, int N> template <class U> U Box<T, N>::scaled(U k) const {\n"
    "  return U(sum()) * k * SCALE;\n"
    "}\n"
    "template <class T, int N> int Box<T, N>::count = 100;\n"
    "}\n";

const char *const box_main =
    "int main() {\n"
    "  {\n"
    "    lib::Box<int, 4> a;\n"
    "    a.put(3); a.put(4); a.put(5);\n"
    "    lib::Box<double, 2> d;\n"
    "    d.put(1.5); d.put(2.25); d.put(9.0);\n"
    "    printf(\"%d %g %d %g %d\\n\", a.sum(), d.sum(), a[1], d[0], lib::Box<int, 4>::made());\n"
    "    printf(\"%ld %g\\n\", a.scaled(10L), d.scaled(2.0));\n"
    "  }\n"
    "  printf(\"%d %d\\n\", lib::Box<int, 4>::count, lib::Box<double, 2>::count);\n"
    "  return lib::Box<char, 1>::count - 100;\n"
    "}\n";

// lib.cpp finds its headers only through the template directory's "export_info" file.
TEST(ExportedTemplateUnits, ClassTemplateMembersFromAnotherSourceRunAsGppBuildsThemIncluded) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  make_folder(dir, "tdir/sys");
  make_folder(dir, "inc");
  write_file_text(dir.file("inc/box.h"), box_header);
  write_file_text(dir.file("tdir/sys/scale.h"), "#define SCALE 3\n");
  write_file_text(dir.file("tdir/export_info"), "# headers of lib.cpp\n\ninclude = ../inc\nsys_include = sys\n");
  write_file_text(dir.file("tdir/lib.cpp"), std::string("extern \"C\" int printf(const char *, ...);\n"
                                                        "#include \"box.h\"\n#include <scale.h>\n") +
                                                box_definitions);
  std::string cmd = "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
                    "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
                    "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export --instantiate=used "
                    "-I../inc -Isys lib.cpp >'" + dir.file("l.err") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("l.err"));
  // Each member is named as a member of the template's own instance: a type parameter
  // "Z1Z", a non-type one "XZ2Z", a member template's parameter "Z1_2Z".
  const std::string names =
            "fnm:lib.cpp\n"
            "tnm:__ct__Q2_3lib18Box__tm__8_Z1ZXZ2ZFv\n"
            "tnm:__dt__Q2_3lib18Box__tm__8_Z1ZXZ2ZFv\n"
            "tnm:put__Q2_3lib18Box__tm__8_Z1ZXZ2ZFZ1Z\n"
            "tnm:sum__Q2_3lib18Box__tm__8_Z1ZXZ2ZCFv\n"
            "tnm:__vc__Q2_3lib18Box__tm__8_Z1ZXZ2ZCFi\n"
            "tnm:made__Q2_3lib18Box__tm__8_Z1ZXZ2ZSFv\n"
            "tnm:scaled__Q2_3lib18Box__tm__8_Z1ZXZ2ZCFZ1_2Z\n"
            "tnm:count__Q2_3lib18Box__tm__8_Z1ZXZ2Z\n"
            "mid:";
  EXPECT_EQ(read_file_text(dir.file("tdir/lib.et")).substr(0, names.size()), names);
  write_file_text(dir.file("t.cpp"), std::string("extern \"C\" int printf(const char *, ...);\n"
                                                 "#include \"inc/box.h\"\n") +
                                         box_main);
  std::string header = box_header;
  header.erase(header.find("export "), 7);
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n#define SCALE 3\n" +
                                           header + box_definitions + box_main);
  expect_exported_program_runs_as_gpp(dir, "12 3.75 4 1.5 101\n360 22.5\ndrop 2\ndrop 3\n101 101\n");
  if (::testing::Test::HasFatalFailure())
    return;
  std::string ti = read_file_text(dir.file("ours/t.ti"));
  EXPECT_NE(ti.find("flg:put__Q2_3lib21Box__tm__10_iXCiL_1_4Fi:TC:put__Q2_3lib18Box__tm__8_Z1ZXZ2ZFZ1Z\n"),
            std::string::npos)
      << ti;
  EXPECT_NE(ti.find("flg:count__Q2_3lib21Box__tm__10_dXCiL_1_2:TC:count__Q2_3lib18Box__tm__8_Z1ZXZ2Z\n"),
            std::string::npos)
      << ti;
  // Constructors, destructors and operators are found by their kind, not by name.
  for (const char *line : {"flg:__ct__Q2_3lib21Box__tm__10_iXCiL_1_4Fv:TC:__ct__Q2_3lib18Box__tm__8_Z1ZXZ2ZFv\n",
                           "flg:__dt__Q2_3lib21Box__tm__10_iXCiL_1_4Fv:TC:__dt__Q2_3lib18Box__tm__8_Z1ZXZ2ZFv\n",
                           "flg:__vc__Q2_3lib21Box__tm__10_iXCiL_1_4CFi:TC:__vc__Q2_3lib18Box__tm__8_Z1ZXZ2ZCFi\n"})
    EXPECT_NE(ti.find(line), std::string::npos) << line << ti;
  EXPECT_NE(ti.find("dep:" + dir.file("tdir") + "/lib.cpp\ndep:" + dir.file("tdir") + "/../inc/box.h\ndep:" +
                    dir.file("tdir") + "/sys/scale.h\n"),
            std::string::npos)
      << ti;
}

// An exported class template whose other source defines a member of a member class written in
// the class, conversion function templates and a member of a partial specialization: they are
// exported as members of the template's own instance, the member class's name (for the partial
// specialization "__ps" and its place) a further level, the conversion named by its type.
const char *const nested_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "export template <class T> class Q {\n"
    "public:\n"
    "  Q(T x) : v(x) {}\n"
    "  struct In {\n    int k;\n    int twice() const;\n    struct Deep { static T half(T x); };\n  };\n"
    "  T get() const;\n"
    "  template <class U> operator U() const;\n"
    "  T v;\n"
    "};\n"
    "export template <class T> class R {\n"
    "public:\n  template <class U> operator U *() const;\n};\n"
    "template <class T> class Q<T *> {\npublic:\n  Q(T *p) : p(p) {}\n  T get() const;\n  T *p;\n};\n";

const char *const nested_definitions =
    "template <class T> T Q<T>::get() const { return v + 1; }\n"
    "template <class T> int Q<T>::In::twice() const { return k * 2; }\n"
    "template <class T> T Q<T>::In::Deep::half(T x) { return x / 2; }\n"
    "template <class T> template <class U> Q<T>::operator U() const { return U(v) * 3; }\n"
    "template <class T> template <class V> R<T>::operator V *() const { return (V *)0; }\n"
    "template <class T> T Q<T *>::get() const { return *p + 100; }\n";

const char *const nested_main =
    "int main() {\n"
    "  Q<int> a(4);\n  Q<int>::In n;\n  n.k = 5;\n  long l = a;\n  double d = Q<double>(1.5);\n"
    "  R<int> r;\n  char *p = r;\n  int x = 6;\n  Q<int *> b(&x);\n"
    "  printf(\"%d %d %ld %g %d %d %d\\n\", a.get(), n.twice(), l, d, Q<int>::In::Deep::half(9), p == 0,\n"
    "         b.get());\n"
    "  return 0;\n"
    "}\n";

// An exported class template's header, the members another source defines and a main
// using them: the exported names that source lists (before its "mid:" line), and the
// program's output against g++'s build of the three without "export".
void expect_exported_members_run(const char *header_text, const char *definitions,
                                 const char *main_text, const std::string &names,
                                 const char *output) {
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("q.h"), header_text);
  write_file_text(dir.file("tdir/lib.cpp"), std::string("#include \"../q.h\"\n") + definitions);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  EXPECT_EQ(read_file_text(dir.file("tdir/lib.et")).substr(0, names.size() + 4), names + "mid:");
  write_file_text(dir.file("t.cpp"), std::string("#include \"q.h\"\n") + main_text);
  std::string header = header_text;
  for (size_t at; (at = header.find("export ")) != std::string::npos;)
    header.erase(at, 7);
  write_file_text(dir.file("ref.cpp"), header + definitions + main_text);
  expect_exported_program_runs_as_gpp(dir, output);
}

TEST(ExportedTemplateUnits, MembersOfMemberClassesAndConversionTemplatesFromAnotherSourceRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_exported_members_run(nested_header, nested_definitions, nested_main,
                              "fnm:lib.cpp\n"
                              "tnm:get__12Q__tm__4_Z1ZCFv\n"
                              "tnm:twice__Q2_12Q__tm__4_Z1Z2InCFv\n"
                              "tnm:half__Q3_12Q__tm__4_Z1Z2In4DeepSFZ1Z\n"
                              "tnm:__opZ1_2Z__12Q__tm__4_Z1ZCFv\n"
                              "tnm:__opZ1_2ZP__12R__tm__4_Z1ZCFv\n"
                              "tnm:get__Q2_12Q__tm__4_Z1Z5__ps1CFv\n",
                              "5 10 12 4.5 4 1 106\n");
}

// Members of an exported class template's member class templates ("Q<T>::Tm<U>::get") that
// another source defines are exported as members of the template's own instance, the member
// template a further level named as its own instance ("Tm__tm__6_Z1_2Z"); static member
// functions of member classes and member templates are marked static ("S").
const char *const member_template_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "export template <class T> class Q {\n"
    "public:\n"
    "  struct In { int k; struct Deep { static T half(T x); static int cnt; }; };\n"
    "  template <class U> struct Tm { U u; int get() const; static int s; static int st(); };\n"
    "  T v;\n"
    "};\n";

const char *const member_template_definitions =
    "template <class T> T Q<T>::In::Deep::half(T x) { return x / 2; }\n"
    "template <class T> int Q<T>::In::Deep::cnt = 17;\n"
    "template <class T> template <class U> int Q<T>::Tm<U>::get() const { return (int)u + (int)sizeof(T); }\n"
    "template <class T> template <class U> int Q<T>::Tm<U>::s = 33;\n"
    "template <class T> template <class U> int Q<T>::Tm<U>::st() { return 44 + (int)sizeof(U); }\n";

const char *const member_template_main =
    "int main() {\n"
    "  Q<int>::Tm<char> m; m.u = 3;\n"
    "  Q<short>::Tm<double> d; d.u = 1.5;\n"
    "  printf(\"%d %d %d %d %d %d\\n\", Q<int>::In::Deep::half(9), Q<int>::In::Deep::cnt, m.get(),\n"
    "         Q<int>::Tm<char>::s, Q<int>::Tm<char>::st(), d.get() + Q<short>::Tm<double>::st());\n"
    "  return 0;\n"
    "}\n";

TEST(ExportedTemplateUnits, MembersOfMemberClassTemplatesFromAnotherSourceRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_exported_members_run(member_template_header, member_template_definitions,
                              member_template_main,
                              "fnm:lib.cpp\n"
                              "tnm:half__Q3_12Q__tm__4_Z1Z2In4DeepSFZ1Z\n"
                              "tnm:cnt__Q3_12Q__tm__4_Z1Z2In4Deep\n"
                              "tnm:get__Q2_12Q__tm__4_Z1Z15Tm__tm__6_Z1_2ZCFv\n"
                              "tnm:s__Q2_12Q__tm__4_Z1Z15Tm__tm__6_Z1_2Z\n"
                              "tnm:st__Q2_12Q__tm__4_Z1Z15Tm__tm__6_Z1_2ZSFv\n",
                              "4 17 7 33 45 55\n");
}

// Member classes and member class templates of exported class templates that only the other
// source defines are listed for the using compilations ("__mc", "__mct") and read there for
// the instances, whether the members that need them complete come from that source or from
// the class; a template whose member class is all the other source defines is found too.
const char *const member_class_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace ns {\n"
    "export template <class T> struct A {\n"
    "  struct B;\n"
    "  template <class U> struct M;\n"
    "  B *p;\n"
    "  void f();\n"
    "  int g() { return p->sum(); }\n"
    "  int h() { M<char> m; return m.twice(4); }\n"
    "};\n"
    "}\n"
    "export template <class T> struct C { struct In; int get() { In i; i.v = 9; return i.v * (int)sizeof(T); } };\n";

const char *const member_class_definitions =
    "namespace ns {\n"
    "template <class T> struct A<T>::B { T v; int k; int sum() const { return v + k; } };\n"
    "template <class T> template <class U> struct A<T>::M {\n"
    "  int twice(int x) { return 2 * x + (int)sizeof(U); }\n"
    "};\n"
    "template <class T> void A<T>::f() { static B b; b.v = 30; b.k = 40; p = &b; }\n"
    "}\n"
    "template <class T> struct C<T>::In { T v; };\n";

const char *const member_class_main =
    "int main() {\n"
    "  ns::A<int> a; a.f();\n"
    "  C<short> c;\n"
    "  printf(\"%d %d %d\\n\", a.g(), a.h(), c.get());\n"
    "  return 0;\n"
    "}\n";

TEST(ExportedTemplateUnits, MemberClassesDefinedOnlyInTheOtherSourceRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_exported_members_run(member_class_header, member_class_definitions, member_class_main,
                              "fnm:lib.cpp\n"
                              "tnm:__mc__Q3_2ns12A__tm__4_Z1Z1B\n"
                              "tnm:__mct__Q3_2ns12A__tm__4_Z1Z1M\n"
                              "tnm:f__Q2_2ns12A__tm__4_Z1ZFv\n"
                              "tnm:__mc__Q2_12C__tm__4_Z1Z2In\n",
                              "70 9 18\n");
}

// What a unit that uses an exported class template gets when its members cannot all be read
// from the other source.
TEST(ExportedTemplateUnits, ClassTemplateMembersThatCannotBeReadGiveTheirMessages) {
  struct a_case {
    const char *what;
    const char *header;    // q.h, included by both sources
    const char *primary;   // t.cpp, after #include "q.h"
    const char *secondary; // tdir/lib.cpp, after #include "../q.h"; null: no such file
    const char *names;     // the "tnm" lines of tdir/lib.et
    const char *expected;  // standard error
    int exit_code;
    const char *ti;        // t.ti, when the unit has no error
  };
  const char *const exported = "export template <class T> class Q {\npublic:\n  void put(T x);\n"
                               "  T get() const;\n  T v;\n};\n";
  const char *const plain = "template <class T> class Q {\npublic:\n  void put(T x);\n"
                            "  T get() const;\n  T v;\n};\nexport template <class T> T twice(T v);\n";
  const char *const use = "int main() { Q<int> a; a.put(2); return a.get(); }\n";
  const char *const put = "template <class T> void Q<T>::put(T x) { v = x; }\n";
  const char *const get = "template <class T> T Q<T>::get() const { return v; }\n";
  const a_case cases[] = {
      {"both members in the other source", exported, use, "X",
       "tnm:put__12Q__tm__4_Z1ZFZ1Z\ntnm:get__12Q__tm__4_Z1ZCFv\n", "", 0,
       "flg:put__10Q__tm__2_iFi:TC:put__12Q__tm__4_Z1ZFZ1Z\n"
       "flg:get__10Q__tm__2_iCFv:TC:get__12Q__tm__4_Z1ZCFv\ndep:tdir/lib.cpp\ndep:tdir/../q.h\n"},
      {"a member the other source does not define", exported, use, put, "tnm:put__12Q__tm__4_Z1ZFZ1Z\n",
       "q.h(4):E0520489:Function \"Q<int>::get\" cannot be instantiated -- no template definition was "
       "supplied\n",
       2, nullptr},
      {"a member defined in both sources", exported,
       "template <class T> T Q<T>::get() const { return v + 1; }\nint main() { Q<int> a; a.put(2); return "
       "a.get(); }\n",
       "X", "tnm:put__12Q__tm__4_Z1ZFZ1Z\ntnm:get__12Q__tm__4_Z1ZCFv\n",
       "lib.cpp(3):E0521076:Function \"Q<T>::get\" already defined in another translation unit\n"
       "            The other declaration is at line 2 of \"t.cpp\"\n",
       2, nullptr},
      {"the other source missing", exported, use, nullptr, "tnm:put__12Q__tm__4_Z1ZFZ1Z\n",
       "F0520005:Could not open source file \"lib.cpp\"\n"
       "          Detected during compilation of secondary translation unit \"lib.cpp\"\n",
       3, nullptr},
      // A template that is not exported is not read from another source, even one compiled for
      // another template: its members are left to the link.
      {"a template that is not exported", plain,
       "int main() { Q<int> a; a.put(2); return a.get() + twice(1); }\n",
       "X\nexport template <class T> T twice(T v) { return v + v; }\n", "tnm:twice__FZ1Z\n", "", 0,
       "flg:twice__tm__2_i__Fi_i:TC:twice__FZ1Z\nflg:put__10Q__tm__2_iFi:T\nflg:get__10Q__tm__2_iCFv:T\n"
       "dep:tdir/lib.cpp\ndep:tdir/../q.h\n"},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    make_folder(dir, "tdir");
    write_file_text(dir.file("q.h"), c.header);
    write_file_text(dir.file("t.cpp"), std::string("#include \"q.h\"\n") + c.primary);
    if (c.secondary != nullptr) {
      std::string secondary = c.secondary;
      if (secondary.compare(0, 1, "X") == 0)
        secondary = put + std::string(get) + secondary.substr(1);
      write_file_text(dir.file("tdir/lib.cpp"), "#include \"../q.h\"\n" + secondary);
    }
    write_file_text(dir.file("tdir/lib.et"), std::string("fnm:lib.cpp\n") + c.names + "mid:abc\nend:\n");
    a_front_end_run run = compile_using_source(dir);
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(file_exists(dir.file("t.bc")), c.exit_code == 0) << c.what;
    if (c.ti != nullptr)
      EXPECT_EQ(read_file_text(dir.file("t.ti")), c.ti) << c.what;
  }
}

// The "export_info" file of the template directory gives the other source its include
// directories: "include" for quoted includes, "sys_include" for all, and a "-" value makes
// the directories before it serve quoted includes only. Without the file the command line's
// directories apply (none here).
TEST(ExportedTemplateUnits, TheExportInfoFileGivesTheOtherSourceItsIncludeDirectories) {
  struct a_case {
    const char *include; // the directive of lib.cpp
    const char *info;    // tdir/export_info; null: none
    bool found;
  };
  const a_case cases[] = {
      {"\"factor.h\"", nullptr, false},           {"\"factor.h\"", "include = hdr\n", true},
      {"<factor.h>", "include = hdr\n", true},     {"<factor.h>", "sys_include = hdr\n", true},
      {"<factor.h>", "include = hdr\ninclude = -\n", false},
      {"\"factor.h\"", "include = hdr\ninclude = -\n", true},
      {"<factor.h>", "include = -\ninclude = hdr\n", true},
  };
  for (const a_case &c : cases) {
    std::string what = std::string(c.include) + " with " + (c.info != nullptr ? c.info : "no export_info");
    a_scratch_folder dir;
    make_folder(dir, "tdir/hdr");
    write_file_text(dir.file("tdir/hdr/factor.h"), "#define FACTOR 4\n");
    if (c.info != nullptr)
      write_file_text(dir.file("tdir/export_info"), std::string("# where lib.cpp looks\n") + c.info);
    write_file_text(dir.file("t.cpp"), "export template <class T> T scale(T v);\n"
                                       "int use() { return scale(3); }\n");
    write_file_text(dir.file("tdir/lib.cpp"), std::string("#include ") + c.include +
                                                  "\nexport template <class T> T scale(T v) { return v * FACTOR; }\n");
    write_file_text(dir.file("tdir/lib.et"), "fnm:lib.cpp\ntnm:scale__FZ1Z\nmid:abc\nend:\n");
    a_front_end_run run = compile_using_source(dir);
    EXPECT_EQ(run.exit_code, c.found ? 0 : 3) << what << run.err;
    EXPECT_EQ(file_exists(dir.file("t.bc")), c.found) << what;
    if (c.found)
      EXPECT_EQ(run.err, "") << what;
    else { // at the other source's own first line (5, or 182 without directories to search)
      EXPECT_EQ(run.err.rfind("lib.cpp(1):F052", 0), 0u) << what << run.err;
      EXPECT_NE(run.err.find(":Could not open source file \"factor.h\""), std::string::npos) << what << run.err;
      EXPECT_NE(run.err.find("\n          Detected during compilation of secondary translation unit \"lib.cpp\"\n"),
                std::string::npos)
          << what << run.err;
    }
  }
}

// Compiling the other source left the bodies of this unit that wait for its file scope to be
// lowered unlowered (the converter's internal error "illegal operation" on "C c;").
TEST(ExportedTemplateUnits, BodiesWithConstructorsAreLoweredAfterTheOtherSourceIsCompiled) {
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("h.h"), "struct C { C() : v(1) {} int v; };\n"
                                   "export template <class T> T twice(T v);\n");
  write_file_text(dir.file("t.cpp"), "#include \"h.h\"\nint main() { C c; return twice(c.v); }\n");
  write_file_text(dir.file("tdir/lib.cpp"),
                  "#include \"../h.h\"\nexport template <class T> T twice(T v) { return v + v; }\n");
  write_file_text(dir.file("tdir/lib.et"), "fnm:lib.cpp\ntnm:twice__FZ1Z\nmid:abc\nend:\n");
  a_front_end_run run = compile_using_source(dir);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(file_exists(dir.file("t.bc")));
}

// A member whose parameter types name what only the class declares (a member typedef, a
// member class, the class itself without arguments) or need the class template's arguments is
// still named, with those types spelled, and the exporting compilation says nothing.
TEST(ExportedTemplateUnits, MembersWithParameterTypesOfTheClassAreNamedWithoutMessages) {
  a_scratch_folder dir;
  write_file_text(dir.file("lib.cpp"),
                  "export template <class T, int N> struct R {\n"
                  "  typedef T value_type;\n"
                  "  struct In { int k; };\n"
                  "  void a(typename R<T, N>::value_type v);\n"
                  "  void b(value_type v, const R &other);\n"
                  "  int c(T (&arr)[N], int (*f)(T), ...);\n"
                  "  void d(In i, R<T, N> *p) const;\n"
                  "  static T n[N];\n"
                  "};\n"
                  "template <class T, int N> void R<T, N>::a(typename R<T, N>::value_type v) {}\n"
                  "template <class T, int N> void R<T, N>::b(value_type v, const R &other) {}\n"
                  "template <class T, int N> int R<T, N>::c(T (&arr)[N], int (*f)(T), ...) { return N; }\n"
                  "template <class T, int N> void R<T, N>::d(In i, R<T, N> *p) const {}\n"
                  "template <class T, int N> T R<T, N>::n[N];\n");
  a_front_end_run run = run_front_end(dir, std::string(unit_code_options) + "--src_full_path lib.cpp --export lib.cpp");
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.exit_code, 0);
  std::string et = read_file_text(dir.file("lib.et"));
  EXPECT_EQ(et.substr(0, et.find("mid:")),
            "fnm:lib.cpp\n"
            "tnm:a__16R__tm__8_Z1ZXZ2ZF1RL1T1N_Q10value_type\n"
            "tnm:b__16R__tm__8_Z1ZXZ2ZF10value_typeC1RR\n"
            "tnm:c__16R__tm__8_Z1ZXZ2ZF1TFR_A1N_PFZ1Z_ie\n"
            "tnm:d__16R__tm__8_Z1ZXZ2ZCF2In1RL1T1N_P\n"
            "tnm:n__16R__tm__8_Z1ZXZ2Z\n");
}

// Static helpers of the exporting source: an overloaded routine, a variable and a routine
// that a class template member calls; a static of a member's name, which the member hides. The
// using source has a static routine of one of their names for itself; a helper no exported
// definition names stays the source's own.
const char *const helpers_header = "export template <class T> T scale(T v, int k);\n"
                                   "export template <class T> class Acc {\n"
                                   "public:\n"
                                   "  Acc() : sum(0) {}\n"
                                   "  void add(T v);\n"
                                   "  T sum;\n"
                                   "};\n"
                                   "int lib_calls();\n";
const char *const helpers_source =
    "static int calls = 0;\n"
    "static int sum = 100;\n"
    "static int twice(int v) { ++calls; return 2 * v; }\n"
    "static double twice(double v) { ++calls; return 2 * v; }\n"
    "static int weight(const int *w) { return w[0] + w[1]; }\n"
    "static int unused_helper() { return 7; }\n"
    "int lib_calls() { return calls + unused_helper() - 7; }\n"
    "export template <class T> T scale(T v, int k) { return twice(v) * k; }\n"
    "export template <class T> void Acc<T>::add(T v) {\n"
    "  static const int w[2] = { 1, 2 };\n"
    "  sum = sum + v * weight(w);\n"
    "  ++calls;\n"
    "}\n";
const char *const helpers_main =
    "static int twice(int v) { return 3 * v; }\n"
    "int main() {\n"
    "  Acc<int> a;\n"
    "  a.add(4);\n"
    "  a.add(5);\n"
    "  int s = scale(5, 3);\n"
    "  double d = scale(1.5, 2);\n"
    "  printf(\"%d %g %d %d %d\\n\", s, d, twice(1), a.sum, lib_calls());\n"
    "  return lib_calls();\n"
    "}\n";

// The unit identifier of lib.cpp: its first external definition is lib_calls().
std::string lib_unit_id() {
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08lx", crc32_of_text("lib_calls__Fv", 0));
  return std::string("_7_lib_cpp") + crc;
}

void write_helpers_program(const a_scratch_folder &dir) {
  make_folder(dir, "tdir");
  write_file_text(dir.file("scale.h"), helpers_header);
  write_file_text(dir.file("tdir/lib.cpp"),
                  std::string("#include \"../scale.h\"\n") + helpers_source);
  write_file_text(dir.file("t.cpp"), std::string("extern \"C\" int printf(const char *, ...);\n"
                                                 "#include \"scale.h\"\n") +
                                         helpers_main);
}

std::string bitcode_text(const a_scratch_folder &dir, const std::string &bc) {
  std::string cmd =
      "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file(bc) + "' >'" + dir.file(bc + ".ll") + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file(bc + ".ll"));
  return read_file_text(dir.file(bc + ".ll"));
}

// The line of a bitcode text that defines the routine of this name ("" for none: a line
// that cannot be without " internal ").
std::string definition_line(const std::string &text, const std::string &name) {
  for (size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\n', at);
    if (next == std::string::npos)
      next = text.size();
    std::string line = text.substr(at, next - at);
    if (line.compare(0, 7, "define ") == 0 && line.find(" @" + name + "(") != std::string::npos)
      return line;
  }
  return " internal : none";
}

TEST(ExportedTemplateUnits, StaticHelpersOfTheExportingSourceAreReachedUnderExternalizedNames) {
  a_scratch_folder dir;
  write_helpers_program(dir);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  std::string id = lib_unit_id();
  EXPECT_NE(read_file_text(dir.file("tdir/lib.et")).find("mid:" + id + "\n"), std::string::npos);
  // The exporting compilation defines the helpers the exported definitions name with
  // external linkage; the one they do not name stays internal.
  std::string lib = bitcode_text(dir, "tdir/l.bc");
  for (const std::string &name :
       {"__STF__twice__Fi__" + id, "__STF__twice__Fd__" + id, "__STF__weight__FPCi__" + id})
    EXPECT_EQ(definition_line(lib, name).find(" internal "), std::string::npos)
        << name << ": " << definition_line(lib, name) << "\n"
        << lib;
  EXPECT_NE(lib.find("@__STV__calls__" + id + " = global i32 0"), std::string::npos) << lib;
  EXPECT_NE(lib.find("define internal i32 @unused_helper__Fv.1("), std::string::npos) << lib;
  // The using compilation declares them under the same names; its own static routine of one
  // of their names stays apart.
  a_front_end_run run = compile_using_source(dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string t = bitcode_text(dir, "t.bc");
  EXPECT_NE(t.find("declare i32 @__STF__twice__Fi__" + id + "("), std::string::npos) << t;
  EXPECT_NE(t.find("declare double @__STF__twice__Fd__" + id + "("), std::string::npos) << t;
  EXPECT_NE(t.find("declare i32 @__STF__weight__FPCi__" + id + "("), std::string::npos) << t;
  EXPECT_NE(t.find("@__STV__calls__" + id + " = external global i32"), std::string::npos) << t;
  EXPECT_NE(t.find("define internal i32 @twice__Fi.1("), std::string::npos) << t;
  EXPECT_EQ(t.find("unused_helper"), std::string::npos) << t;
}

TEST(ExportedTemplateUnits, StaticHelpersOfTheExportingSourceRunAsGppBuildsThemShared) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_helpers_program(dir);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  // g++'s program: the templates in the header, the helpers not static, under other names
  // than the using source's own.
  std::string shared = text_without_export(helpers_source);
  for (size_t at; (at = shared.find("static int twice")) != std::string::npos;)
    shared.replace(at, 16, "int lib_twice");
  for (size_t at; (at = shared.find("static double twice")) != std::string::npos;)
    shared.replace(at, 19, "double lib_twice");
  for (size_t at; (at = shared.find("return twice(")) != std::string::npos;)
    shared.replace(at, 13, "return lib_twice(");
  for (const char *from : {"static int calls", "static int weight", "static int sum"})
    for (size_t at; (at = shared.find(from)) != std::string::npos;)
      shared.erase(at, 7);
  size_t templates = shared.find("template <class T> T scale");
  write_file_text(dir.file("refdefs.h"),
                  "int lib_twice(int);\ndouble lib_twice(double);\nint weight(const int *);\n"
                  "extern int calls;\n" +
                      text_without_export(helpers_header) + shared.substr(templates));
  write_file_text(dir.file("reflib.cpp"), "#include \"refdefs.h\"\n" + shared.substr(0, templates));
  write_file_text(dir.file("ref.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n#include \"refdefs.h\"\n" +
                      std::string(helpers_main));
  int expected_status = 0, status = 0;
  std::string expected =
      cpp_compile_and_run(dir,
                          "--reference --unit '" + dir.file("reflib.cpp") + "' '" + qk_bin_dir() +
                              "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
                          &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, "30 6 3 27 4\n");
  std::string ours = cpp_compile_and_run(
      dir,
      "--unit '" + dir.file("tdir/lib.cpp") + "' '" + qk_bin_dir() + "' '" + dir.file("t.cpp") +
          "' '" + dir.file("ours") + "' --export --template_directory='" + dir.file("tdir") +
          "' --exported_template_file='" + dir.file("ours/lib.et") + "'",
      &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

} // namespace

namespace {

// A static helper whose type only the exporting source declares: the type is declared in the
// using unit again from the source's tokens, and the helper under its externalized name.
TEST(ExportedTemplateUnits, StaticHelpersOfTypesOnlyTheExportingSourceDeclaresAreReachedWithTheirTypes) {
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("t.cpp"), "export template <class T> T scale(T v);\n"
                                     "int lib_version();\n"
                                     "int use() { return scale(3); }\n");
  write_file_text(dir.file("tdir/lib.cpp"),
                  "export template <class T> T scale(T v);\n"
                  "struct Local { int k; };\n"
                  "static Local make() { Local l = { 4 }; return l; }\n"
                  "int lib_version() { return 1; }\n"
                  "export template <class T> T scale(T v) { return v * make().k; }\n");
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  a_front_end_run run = compile_using_source(dir);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.exit_code, 0);
  std::string t = bitcode_text(dir, "t.bc");
  EXPECT_NE(t.find("declare void @__STF__make__Fv__"), std::string::npos) << t;
}

// Conversion functions are named "__op" and their type, as their instances are, so that the
// instances' "flg" lines name them; constructors, destructors and operators are found by kind.
TEST(ExportedTemplateUnits, ConversionsConstructorsAndOperatorsOfClassTemplatesGetTheirFlgLines) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  const std::string header =
      "export template <class T> class Q {\n"
      "public:\n"
      "  Q(T v);\n"
      "  ~Q();\n"
      "  T operator[](int i) const;\n"
      "  operator long() const;\n"
      "  static int count;\n"
      "private:\n"
      "  T v_;\n"
      "};\n";
  const std::string definitions =
      "template <class T> Q<T>::Q(T v) : v_(v) { ++count; }\n"
      "template <class T> Q<T>::~Q() { printf(\"drop\\n\"); }\n"
      "template <class T> T Q<T>::operator[](int i) const { return v_ + i; }\n"
      "template <class T> Q<T>::operator long() const { return 5; }\n"
      "template <class T> int Q<T>::count = 100;\n";
  const std::string main_code =
      "int main() { { Q<int> q(3); printf(\"%d %ld %d\\n\", q[2], (long)q, Q<int>::count); } return 0; }\n";
  write_file_text(dir.file("q.h"), header);
  write_file_text(dir.file("tdir/lib.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n#include \"../q.h\"\n" + definitions);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  EXPECT_NE(read_file_text(dir.file("tdir/lib.et")).find("tnm:__opl__12Q__tm__4_Z1ZCFv\n"), std::string::npos);
  write_file_text(dir.file("t.cpp"), "extern \"C\" int printf(const char *, ...);\n#include \"q.h\"\n" + main_code);
  std::string plain = header;
  plain.erase(plain.find("export "), 7);
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" + plain + definitions + main_code);
  expect_exported_program_runs_as_gpp(dir, "5 5 101\ndrop\n");
  if (::testing::Test::HasFatalFailure())
    return;
  std::string ti = read_file_text(dir.file("ours/t.ti"));
  for (const char *line : {"flg:__ct__10Q__tm__2_iFi:TC:__ct__12Q__tm__4_Z1ZFZ1Z\n",
                           "flg:__dt__10Q__tm__2_iFv:TC:__dt__12Q__tm__4_Z1ZFv\n",
                           "flg:__vc__10Q__tm__2_iCFi:TC:__vc__12Q__tm__4_Z1ZCFi\n",
                           "flg:__opl__10Q__tm__2_iCFv:TC:__opl__12Q__tm__4_Z1ZCFv\n",
                           "flg:count__10Q__tm__2_i:TC:count__12Q__tm__4_Z1Z\n"})
    EXPECT_NE(ti.find(line), std::string::npos) << line << ti;
}

} // namespace

namespace {

// Helpers with internal linkage in the exporting source's namespaces: a static routine and
// variable and a const object of a named namespace, spelled qualified from a template of the
// file scope and unqualified from a template of that namespace, and a routine of an unnamed
// namespace. The using source has a static routine of one of their names for itself.
const char *const namespace_helpers_header = "export template <class T> T scale(T v, int k);\n"
                                             "int lib_calls();\n"
                                             "namespace util { export template <class T> T shift(T v); }\n";
const char *const namespace_helpers_source =
    "namespace util {\n"
    "  static int twice(int v) { return 2 * v; }\n"
    "  const int bias = 5;\n"
    "  static int offset = 1;\n"
    "}\n"
    "namespace { int calls = 0; int bump() { return ++calls; } }\n"
    "int lib_calls() { return calls; }\n"
    "export template <class T> T scale(T v, int k) { bump(); return util::twice(v) * k + util::bias; }\n"
    "namespace util {\n"
    "export template <class T> T shift(T v) { bump(); return v + offset + bias + twice(1); }\n"
    "}\n";
const char *const namespace_helpers_main =
    "static int twice(int v) { return 3 * v; }\n"
    "int main() {\n"
    "  int a = scale(5, 3);\n"
    "  double b = util::shift(10.5);\n"
    "  int c = lib_calls();\n"
    "  printf(\"%d %g %d %d\\n\", a, b, twice(1), c);\n"
    "  return c;\n"
    "}\n";

void write_namespace_helpers_program(const a_scratch_folder &dir) {
  make_folder(dir, "tdir");
  write_file_text(dir.file("scale.h"), namespace_helpers_header);
  write_file_text(dir.file("tdir/lib.cpp"),
                  std::string("#include \"../scale.h\"\n") + namespace_helpers_source);
  write_file_text(dir.file("t.cpp"), std::string("extern \"C\" int printf(const char *, ...);\n"
                                                 "#include \"scale.h\"\n") +
                                         namespace_helpers_main);
}

TEST(ExportedTemplateUnits, HelpersOfTheExportingSourcesNamespacesAreReachedUnderExternalizedNames) {
  a_scratch_folder dir;
  write_namespace_helpers_program(dir);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  EXPECT_EQ(read_file_text(dir.file("l.err")), "");
  std::string id = lib_unit_id();
  std::string lib = bitcode_text(dir, "tdir/l.bc");
  for (const std::string &name :
       {"__STF__twice__4utilFi__" + id, "__STF__bump__21__N" + id + "Fv__" + id})
    EXPECT_EQ(definition_line(lib, name).find(" internal "), std::string::npos)
        << name << ": " << definition_line(lib, name) << "\n"
        << lib;
  EXPECT_NE(lib.find("@__STV__bias__4util__" + id + " = constant i32 5"), std::string::npos) << lib;
  EXPECT_NE(lib.find("@__STV__offset__4util__" + id + " = global i32 1"), std::string::npos) << lib;
  a_front_end_run run = compile_using_source(dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string t = bitcode_text(dir, "t.bc");
  EXPECT_NE(t.find("declare i32 @__STF__twice__4utilFi__" + id + "("), std::string::npos) << t;
  EXPECT_NE(t.find("declare i32 @__STF__bump__21__N" + id + "Fv__" + id + "("), std::string::npos) << t;
  EXPECT_NE(t.find("@__STV__bias__4util__" + id + " = external constant i32"), std::string::npos) << t;
  EXPECT_NE(t.find("@__STV__offset__4util__" + id + " = external global i32"), std::string::npos) << t;
  EXPECT_NE(t.find("define internal i32 @twice__Fi.1("), std::string::npos) << t;
}

TEST(ExportedTemplateUnits, HelpersOfTheExportingSourcesNamespacesRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_namespace_helpers_program(dir);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  // g++'s program: one source with the definitions (the helpers' names do not meet the using
  // source's own static there).
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" +
                                           text_without_export(namespace_helpers_header) +
                                           text_without_export(namespace_helpers_source) +
                                           namespace_helpers_main);
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, "35 18.5 3 2\n");
  std::string ours = cpp_compile_and_run(
      dir,
      "--unit '" + dir.file("tdir/lib.cpp") + "' '" + qk_bin_dir() + "' '" + dir.file("t.cpp") +
          "' '" + dir.file("ours") + "' --export --template_directory='" + dir.file("tdir") +
          "' --exported_template_file='" + dir.file("ours/lib.et") + "'",
      &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

// The same helpers spelled from the global scope ("::util::twice", "::base"); the using source
// has no namespace util, and a static "base" of its own.
TEST(ExportedTemplateUnits, HelpersSpelledFromTheGlobalScopeAreReachedUnderExternalizedNames) {
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  const std::string header = "export template <class T> T scale(T v, int k);\nint lib_calls();\n";
  const std::string source = "namespace util {\n"
                             "  static int twice(int v) { return 2 * v; }\n"
                             "  const int bias = 5;\n"
                             "}\n"
                             "static int base = 7;\n"
                             "int lib_calls() { return base; }\n"
                             "export template <class T> T scale(T v, int k) {\n"
                             "  return ::util::twice(v) * k + ::util::bias + ::base;\n"
                             "}\n";
  const std::string main_code = "static int base = 1000;\n"
                                "int main() {\n"
                                "  printf(\"%d %d %d\\n\", scale(5, 3), base, lib_calls());\n"
                                "  return scale(1, 1);\n"
                                "}\n";
  write_file_text(dir.file("scale.h"), header);
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../scale.h\"\n" + source);
  write_file_text(dir.file("t.cpp"), "extern \"C\" int printf(const char *, ...);\n#include \"scale.h\"\n" + main_code);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  std::string id = lib_unit_id();
  std::string lib = bitcode_text(dir, "tdir/l.bc");
  EXPECT_EQ(definition_line(lib, "__STF__twice__4utilFi__" + id).find(" internal "), std::string::npos) << lib;
  EXPECT_NE(lib.find("@__STV__bias__4util__" + id + " = constant i32 5"), std::string::npos) << lib;
  EXPECT_NE(lib.find("@__STV__base__" + id + " = global i32 7"), std::string::npos) << lib;
  a_front_end_run run = compile_using_source(dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string t = bitcode_text(dir, "t.bc");
  EXPECT_NE(t.find("declare i32 @__STF__twice__4utilFi__" + id + "("), std::string::npos) << t;
  EXPECT_NE(t.find("@__STV__bias__4util__" + id + " = external constant i32"), std::string::npos) << t;
  EXPECT_NE(t.find("@__STV__base__" + id + " = external global i32"), std::string::npos) << t;
  if (!cpp_run_tools_installed())
    return;
  // g++'s program: one source, the using source's own static renamed.
  std::string own = main_code;
  for (size_t at = 0; (at = own.find("base", at)) != std::string::npos; at += 8)
    own.replace(at, 4, "own_base");
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" + text_without_export(header) +
                                           text_without_export(source) + own);
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, "42 1000 7\n");
  std::string ours = cpp_compile_and_run(
      dir,
      "--unit '" + dir.file("tdir/lib.cpp") + "' '" + qk_bin_dir() + "' '" + dir.file("t.cpp") +
          "' '" + dir.file("ours") + "' --export --template_directory='" + dir.file("tdir") +
          "' --exported_template_file='" + dir.file("ours/lib.et") + "'",
      &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

} // namespace

namespace {

// Two units that both define class template instances (with a static data member and virtual
// functions), inline functions and a class with virtual functions: the exported definition
// is made in the using unit from its tokens, so the other unit's IL holds none of the
// program's instances and nothing of it is merged into the using unit's. The program runs as
// g++ builds it, and the using unit's bitcode defines each routine it needs once and nothing
// the other source defines for itself ("lib_only" and its instances).
TEST(ExportedTemplateUnits, WhatBothUnitsDefineReachesTheProgramOnceFromTheUsingUnit) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  const std::string header =
      "struct Shape {\n"
      "  virtual ~Shape() {}\n"
      "  virtual int area() const { return 1; }\n"
      "};\n"
      "struct Square : Shape {\n"
      "  int s;\n"
      "  Square(int v) : s(v) {}\n"
      "  int area() const { return s * s; }\n"
      "};\n"
      "inline int twice(int v) { return v + v; }\n"
      "template <class T> struct Stack {\n"
      "  T items[4];\n"
      "  int n;\n"
      "  static int made;\n"
      "  Stack() : n(0) { ++made; }\n"
      "  virtual ~Stack() {}\n"
      "  virtual int size() const { return n; }\n"
      "  void push(T v) { items[n++] = v; }\n"
      "  T top() const { return items[n - 1]; }\n"
      "};\n"
      "template <class T> int Stack<T>::made = 0;\n";
  const std::string declaration = "template <class T> T sum_of(const Shape &s, T k);\n";
  const std::string definition =
      "template <class T> T sum_of(const Shape &s, T k) {\n"
      "  Stack<T> st;\n"
      "  st.push(k);\n"
      "  st.push(T(s.area()));\n"
      "  Square q(2);\n"
      "  return st.top() + T(twice(st.size())) + T(q.area()) + T(Stack<T>::made);\n"
      "}\n";
  const std::string main_text =
      "int main() {\n"
      "  Square q(3);\n"
      "  Stack<int> a;\n"
      "  a.push(twice(4));\n"
      "  Stack<char> c;\n"
      "  c.push('x');\n"
      "  const Shape &s = q;\n"
      "  int first = sum_of(s, 5);\n"
      "  printf(\"%d %d %c %d\\n\", first, a.top(), c.top(), Stack<int>::made);\n"
      "  long second = sum_of(q, 7L);\n"
      "  printf(\"%ld %d %d\\n\", second, Stack<long>::made, Stack<char>::made);\n"
      "  return 0;\n"
      "}\n";
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  write_file_text(dir.file("shared.h"), header);
  write_file_text(dir.file("m.h"), "export " + declaration);
  write_file_text(dir.file("tdir/lib.cpp"),
                  "#include \"../shared.h\"\n#include \"../m.h\"\nexport " + definition +
                      "int lib_only() { Stack<int> a; Stack<long> b; Square q(3); "
                      "return a.size() + b.size() + q.area() + twice(1); }\n");
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  write_file_text(dir.file("t.cpp"), "extern \"C\" int printf(const char *, ...);\n#include \"shared.h\"\n"
                                     "#include \"m.h\"\n" + main_text);
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" + header + declaration +
                                           definition + main_text);
  expect_exported_program_runs_as_gpp(dir, "19 8 x 2\n18 1 1\n");
  a_front_end_run run = compile_using_source(dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = bitcode_text(dir, "t.bc");
  EXPECT_EQ(text.find("lib_only"), std::string::npos);
  for (const char *name : {"sum_of__tm__2_i__FRC5Shapei_i", "sum_of__tm__2_l__FRC5Shapel_l", "twice__Fi",
                           "area__6SquareCFv", "push__14Stack__tm__2_iFi", "push__14Stack__tm__2_lFl",
                           "size__14Stack__tm__2_lCFv", "top__14Stack__tm__2_cCFv"}) {
    size_t defines = 0;
    for (size_t at = text.find(std::string("@") + name); at != std::string::npos;
         at = text.find(std::string("@") + name, at + 1)) {
      size_t line = text.rfind('\n', at);
      line = line == std::string::npos ? 0 : line + 1;
      if (text.compare(line, 7, "define ") == 0)
        ++defines;
    }
    EXPECT_EQ(defines, 1u) << name;
  }
}

// An explicit specialization is a routine of its own: of a function template or of a member
// of a class instance, defined in both units it is 1076; a specialization in one unit and
// the instance made from the template in the other disagree (1061: the function, or the
// class whose member it is). Declared in one unit and defined in the other, or inline in
// both, it is no error.
TEST(ExportedTemplateUnits, ExplicitSpecializationsAreComparedAsRoutinesOfTheirOwn) {
  const std::string other_line_2 = "            The other declaration is at line 2 of \"t.cpp\"\n";
  const std::string other_line_3 = "            The other declaration is at line 3 of \"t.cpp\"\n";
  const std::string dbl = "template <class T> int dbl(T v) { return v; }\n";
  const std::string use_dbl = "int use_p() { return dbl(3); }\n";
  const std::string use_dbl_s = "int use_s() { return dbl(3); }\n";
  const std::string box = "template <class T> struct Box { T v; int get() { return v; } };\n";
  const std::string use_box = "int use_p() { Box<int> b; return b.get(); }\n";
  const std::string use_box_s = "int use_s() { Box<int> b; return b.get(); }\n";
  struct a_row {
    std::string what, primary, secondary, expected;
    int exit_code;
  };
  const a_row rows[] = {
      {"a function template's specialization defined in both",
       dbl + "template <> int dbl(int v) { return 1; }\n" + use_dbl,
       dbl + "template <> int dbl(int v) { return 2; }\n" + use_dbl_s,
       "lib.cpp(3):E0521076:Function \"dbl<int>\" already defined in another translation unit\n" + other_line_3, 2},
      {"a function template's specialization against its instance", dbl + use_dbl,
       dbl + "template <> int dbl(int v) { return 2; }\n" + use_dbl_s,
       "lib.cpp(3):E0521061:Declaration of function \"dbl<int>\" is incompatible with a declaration in another "
       "translation unit\n" + other_line_2, 2},
      {"a function template's specialization declared in one", dbl + "template <> int dbl(int v);\n" + use_dbl,
       dbl + "template <> int dbl(int v) { return 2; }\n" + use_dbl_s, "", 0},
      {"a function template's inline specialization in both",
       dbl + "template <> inline int dbl(int v) { return 1; }\n" + use_dbl,
       dbl + "template <> inline int dbl(int v) { return 1; }\n" + use_dbl_s, "", 0},
      {"a member's specialization defined in both", box + "template <> int Box<int>::get() { return 1; }\n" + use_box,
       box + "template <> int Box<int>::get() { return 2; }\n" + use_box_s,
       "lib.cpp(3):E0521076:Function \"Box<int>::get\" already defined in another translation unit\n" + other_line_3,
       2},
      {"a member's specialization against the instance's member", box + use_box,
       box + "template <> int Box<int>::get() { return 2; }\n" + use_box_s,
       "lib.cpp(2):E0521061:Declaration of class \"Box<int>\" is incompatible with a declaration in another "
       "translation unit\n" + other_line_2, 2},
      {"a member's specialization declared in one", box + "template <> int Box<int>::get();\n" + use_box,
       box + "template <> int Box<int>::get() { return 2; }\n" + use_box_s, "", 0},
      {"a member's inline specialization in both",
       box + "template <> inline int Box<int>::get() { return 1; }\n" + use_box,
       box + "template <> inline int Box<int>::get() { return 1; }\n" + use_box_s, "", 0},
  };
  for (const a_row &r : rows)
    expect_two_units_give({r.what.c_str(), r.primary.c_str(), r.secondary.c_str(), "", r.expected.c_str(), r.exit_code});
}

// Both units of a program run against g++'s build of one source: the exporting source's
// definitions and helpers after the header, its "export" words dropped. The exporting source
// defines lib_version, so that both its compilations give it one unit identifier.
struct a_two_unit_program {
  const char *what;
  const char *header;
  const char *definitions;
  const char *main_text;
  const char *output;
};

void expect_both_units_run_as_gpp(const a_two_unit_program &p) {
  SCOPED_TRACE(p.what);
  a_scratch_folder dir;
  make_folder(dir, "tdir");
  const std::string lib_version = "int lib_version() { return 1; }\n";
  write_file_text(dir.file("h.h"), std::string("extern \"C\" int printf(const char *, ...);\n") + p.header);
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../h.h\"\n" + lib_version + p.definitions);
  ASSERT_EQ(compile_exporting_source(dir), 0) << read_file_text(dir.file("l.err"));
  write_file_text(dir.file("t.cpp"), std::string("#include \"h.h\"\n") + p.main_text);
  write_file_text(dir.file("ref.cpp"), "extern \"C\" int printf(const char *, ...);\n" + text_without_export(p.header) +
                                           lib_version + text_without_export(p.definitions) + p.main_text);
  expect_exported_program_runs_as_reference(dir, p.output);
}

const char *const use_header = "export template <class T> T use(T v);\n";
const char *const use_main =
    "int main() { int a = use(1); int b = use(100); printf(\"%d %d\\n\", a, b); return 0; }\n";

// What an exported definition names of its own source reaches the instance the using unit
// makes: the source's statics and its external entities through their names, the classes,
// enumerations, typedefs, inline functions and templates that only that source declares read
// again in the using unit; the source's own objects are initialized once, by its own unit.
TEST(ExportedTemplateUnits, WhatTheDefinitionsNameOfTheirOwnSourceRunsAsGppBuildsIt) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  const a_two_unit_program programs[] = {
      {"the unnamed namespace: a routine, a variable, a class, an enumeration and a typedef",
       use_header,
       "namespace {\n"
       "int helper(int x) { return x * 3; }\n"
       "int counter = 5;\n"
       "struct Pair { int a, b; int sum() const { return a + b; } };\n"
       "enum Colour { red = 7, green = 11 };\n"
       "typedef long Wide;\n"
       "struct Pt { int x; };\n"
       "Pt origin() { Pt p = { 5 }; return p; }\n"
       "}\n"
       "export template <class T> T use(T v) {\n"
       "  Pair p = { 1, 2 };\n"
       "  Wide w = green;\n"
       "  ++counter;\n"
       "  return v + helper(p.sum()) + (T)w + counter + red + origin().x;\n"
       "}\n",
       use_main, "39 139\n"},
      {"classes, inline routines and external entities only the source declares",
       use_header,
       "struct Pair { int a, b; int sum() const { return a + b; } };\n"
       "inline int twice(int x) { return 2 * x; }\n"
       "int shared = 4;\n"
       "int triple(int x) { return 3 * x; }\n"
       "namespace lib { struct Box { int k; }; inline int get(const Box &b) { return b.k; } }\n"
       "export template <class T> T use(T v) {\n"
       "  Pair p = { 1, 2 };\n"
       "  lib::Box b = { 9 };\n"
       "  return v + twice(p.sum()) + triple(shared) + lib::get(b);\n"
       "}\n",
       use_main, "28 127\n"},
      {"a class only the source declares whose member calls one of its statics", use_header,
       "static int helper(int x) { return x + 100; }\n"
       "struct Wrap { int a; int sum() const { return helper(a); } };\n"
       "export template <class T> T use(T v) { Wrap w = { (int)v }; return w.sum(); }\n",
       use_main, "101 200\n"},
      {"a class of the unnamed namespace with member functions defined outside it", use_header,
       "namespace { struct Acc { int a; int twice() const; int plus(int k) const; }; }\n"
       "int Acc::twice() const { return 2 * a + plus(3); }\n"
       "int Acc::plus(int k) const { return a + k; }\n"
       "export template <class T> T use(T v) { Acc c = { (int)v }; return c.twice(); }\n",
       use_main, "6 303\n"},
      {"a static inline routine, and an inline routine whose static object both units share",
       use_header,
       "static inline int quad(int x) { return 4 * x; }\n"
       "inline int counted() { static int n = 0; return ++n; }\n"
       "int bump() { return counted(); }\n"
       "export template <class T> T use(T v) { bump(); return quad(v) + counted(); }\n",
       use_main, "6 404\n"},
      {"templates only the source declares", use_header,
       "template <class U> U thrice(U x) { return 3 * x; }\n"
       "template <class U> struct Holder { U v; U get() const { return v + 1; } };\n"
       "export template <class T> T use(T v) { Holder<T> b = { v }; return thrice(b.get()); }\n",
       use_main, "6 303\n"},
      {"static data members of an exported class template defined only in the source",
       "export template <class T> struct S { static int n; static T k; int next(); };\n"
       "template <class T> T use(T v) { S<T> s; return v + s.next(); }\n",
       "template <class T> int S<T>::n = 40;\n"
       "template <class T> T S<T>::k = T(2);\n"
       "template <class T> int S<T>::next() { return ++n + k; }\n",
       use_main, "44 144\n"},
      {"objects with dynamic initialization, of classes only the source declares", use_header,
       "static int start() { printf(\"start\\n\"); return 10; }\n"
       "static int base = start();\n"
       "struct Noisy { int k; Noisy(int v) : k(v) { printf(\"noisy %d\\n\", v); } };\n"
       "static Noisy loud(base + 1);\n"
       "namespace { Noisy quiet(2); }\n"
       "static Noisy make_noisy(int v) { return Noisy(v + base); }\n"
       "typedef int (*Fn)(int);\n"
       "static int inc(int v) { return v + 1; }\n"
       "Fn pick() { return inc; }\n"
       "export template <class T> T use(T v) {\n"
       "  Fn f = pick();\n"
       "  return f(v) + base + loud.k + quiet.k + make_noisy(0).k;\n"
       "}\n",
       use_main, "start\nnoisy 11\nnoisy 2\nnoisy 10\nnoisy 10\n35 134\n"},
      {"static data members of classes of the unnamed namespace, of a nested class too", use_header,
       "namespace { struct S { static int n; struct In { static const int k[2]; }; static int next(); }; }\n"
       "int S::n = 4;\n"
       "const int S::In::k[2] = { 10, 20 };\n"
       "int S::next() { return ++n; }\n"
       "export template <class T> T use(T v) { T a = v + S::n++; a += S::In::k[1]; return a + S::next(); }\n",
       use_main, "31 134\n"},
      {"main in the exporting source", "export template <class T> T use(T v);\nint run_all();\n",
       "export template <class T> T use(T v) { return v * 2; }\n"
       "int main() { printf(\"%d\\n\", run_all()); return 0; }\n",
       "int run_all() { return use(20) + use(1); }\n", "42\n"},
      {"a class the using source declares and only the exporting source completes",
       "struct Hidden;\nHidden *make_hidden();\nexport template <class T> T use(T v);\n",
       "struct Hidden { int a; int b; };\n"
       "Hidden *make_hidden() { static Hidden h = { 3, 4 }; return &h; }\n"
       "export template <class T> T use(T v) { Hidden *h = make_hidden(); return v + h->a * h->b; }\n",
       use_main, "13 112\n"},
  };
  for (const a_two_unit_program &p : programs)
    expect_both_units_run_as_gpp(p);
}

} // namespace
