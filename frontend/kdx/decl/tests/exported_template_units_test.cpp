// Exported function templates defined in another source: the source that a template
// directory's exported template file names is compiled as a further unit, the instances
// are defined from its definitions, and the two units are checked against each other.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fe_run.h"

namespace {

const char *const unit_code_options =
    "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk --filename t.fnm "
    "--obj_full_path t.obj -o t.bc ";

void make_folder(const a_scratch_folder &dir, const char *name) {
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file(name) + "'").c_str()), 0);
}

// The exporting compilation of lib.cpp, run in tdir as its exported template file expects:
// it writes tdir/lib.et.
int compile_exporting_source(const a_scratch_folder &dir) {
  std::string cmd = "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
                    "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
                    "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export "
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
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, "99 10 243\n9 12 0.75 done\n");
  std::string ours = cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" +
                                                  dir.file("ours") + "' --export --template_directory='" +
                                                  dir.file("tdir") + "'",
                                         &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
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
  EXPECT_EQ(run.err, "t.cpp(3):E0520020:Identifier \"FACTOR\" is undefined\n");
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
       "lib.cpp(2):E0521076:Function \"Dev::get\" already defined in another translation unit\n"
       "            The other declaration is at line 2 of \"t.cpp\"\n",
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
                   "namespace { int hidden = 1; }\nint f(int);\nnamespace n { enum E { a, b }; }\n"
                   "namespace m = n;\ntemplate <class T, int N> struct Arr;\ntypedef n::E kind;\nextern kind k1;\n"
                   "struct Dev { int get(); };\n",
                   "namespace { long hidden = 2; }\nint f(long);\nnamespace n { enum E { a, b }; }\n"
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

} // namespace
