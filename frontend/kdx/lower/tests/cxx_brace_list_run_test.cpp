// Brace lists whose elements are computed (new, calls) or build objects: structures with
// members that have constructors, arrays of such structures, local, static and global,
// proved by running them as g++'s build does. Lists of constants for classes whose members
// need construction or destruction build and destroy them, on both routes, with and
// without exceptions; a member constructor that throws destroys what the list built.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row of a test table: a complete program and the label for its runs. Both tables in this file
// use this type. It holds no compiler options, so each test picks them: the first loop passes an
// empty string, while the constant-list test runs every row once without options and once with "
// --exceptions".
struct a_brace_list_program {
  // Used as the label of a run. The constant-list test appends " (exceptions)" and " (C text)" to
  // it, so it should still read well with those at its end.
  const char *what;
  // A whole translation unit in a raw string, so a \n inside it reaches the inner compiler as two
  // characters. The programs declare printf themselves and need no header.
  const char *source;
};

// What these programs print is the evidence, so each value that a list sets or leaves out should
// reach a printf. In the second program, H h = { {1, 2}, 3 } builds s from 3, zeroes k and
// default-builds t, so with H l = { {5}, 6, 7 } the first line of values is "2 3 0 -1 0 -1". In
// the fourth, make doubles its argument, so make(make(7)) gives 28 and the last line printed by
// main is "end 28 18 20 10".
const a_brace_list_program brace_list_programs[] = {
    {"new and calls in the brace lists of pointer arrays and structures", R"(extern "C" int printf(const char *, ...);
struct S { int v; S(int x) : v(x) {} };
static int *gp[2] = { new int(5), 0 };
S *gs[2] = { new S(6), new S(7) };
struct H { int *p; S *s; };
H gh = { new int(8), new S(9) };
int main() {
  static int *sp[2] = { new int(10), new int(11) };
  printf("%d %d %d %d %d %d %d\n", *gp[0], gs[0]->v, gs[1]->v, *gh.p, gh.s->v, *sp[0], *sp[1]);
  H h = { new int(12), new S(13) };
  H arr[2] = { { new int(14), 0 }, h };
  printf("%d %d %d %d\n", *h.p, h.s->v, *arr[0].p, arr[1].s->v);
  return 0;
}
)"},
    {"structures whose members have constructors, left-out members default-built or zero", R"(extern "C" int printf(const char *, ...);
struct S { int v; S() : v(-1) { printf("S()\n"); } S(int x) : v(x) { printf("S%d\n", x); } ~S() { printf("~S%d\n", v); } };
struct Str { const char *p; Str(const char *s) : p(s) {} };
struct H { int a[2]; S s; int k; S t; };
struct U { Str name; int id; };
H h = { {1, 2}, 3 };
U table[] = { { "one", 1 }, { "two", 2 }, { "three" } };
int f() { return 42; }
struct G { int x; int y; S s; };
G g = { f(), f() + 1 };
int main() {
  H l = { {5}, 6, 7 };
  printf("%d %d %d %d %d %d\n", h.a[1], h.s.v, h.k, h.t.v, l.a[1], l.t.v);
  for (int i = 0; i < 3; ++i) printf("%s %d\n", table[i].name.p, table[i].id);
  printf("%d %d %d\n", g.x, g.y, g.s.v);
  static G sg = { 1, 2, 3 };
  printf("%d\n", sg.s.v);
  return 0;
}
)"},
    {"structures built from lists are destroyed in reverse", R"(extern "C" int printf(const char *, ...);
struct S { int v; S(int x) : v(x) { printf("S%d\n", x); } ~S() { printf("~S%d\n", v); } };
struct H { S s; int k; };
H h = { 3, 4 };
int main() {
  H l = { 5, 6 };
  H arr[2] = { { 7, 8 }, { 9, 10 } };
  printf("%d %d %d %d\n", h.s.v, h.k, l.s.v, arr[1].k);
  return 0;
}
)"},
    {"temporaries made by the elements of a list live to the end of the whole initializer, in arrays and "
     "structures, local, static and global", R"(extern "C" int printf(const char *, ...);
struct S {
  int v;
  S(int x) : v(x) { printf("S(%d)\n", v); }
  S(const S &o) : v(o.v + 100) { printf("copy %d\n", v); }
  ~S() { printf("~S %d\n", v); }
};
S make(const S &a) { printf("make from %d\n", a.v); return S(a.v * 2); }
struct P { S a; S b; };
S g[2] = { make(1), make(S(2)) };
P gp = { make(3), 4 };
int main() {
  printf("main\n");
  S l[3] = { make(5), 6, make(make(7)) };
  P lp = { make(8), make(9) };
  static S st[1] = { make(10) };
  printf("end %d %d %d %d\n", l[2].v, lp.b.v, st[0].v, g[1].v + gp.a.v);
  return 0;
}
)"},
};

// Runs the table with default options and through the first helper only; the C text route is
// exercised by the constant-list test further down.
TEST(CxxBraceListRuns, ProgramsRunAsGppBuilds) {
  // GTEST_SKIP returns from the test body, so without the tools nothing below is built and the
  // test is reported as skipped, not failed.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The empty string is the options argument, and p.what names the row so that a failure can be
  // traced to its program.
  for (const a_brace_list_program &p : brace_list_programs)
    expect_cpp_program_runs_as_gpp(p.source, "", p.what);
}

// Lists of constants only, for classes without constructors of their own whose members
// (left out of the list, or nested deeper) need construction, table pointers or destruction.
const a_brace_list_program constant_list_programs[] = {
    {"a left-out member whose members have constructors, at namespace scope", R"(extern "C" int printf(const char*, ...);
int count;
struct M { int k; M() : k(++count) { printf("M(%d) ", k); } ~M() { printf("~M(%d) ", k); } };
struct D { M a; M b; };
struct Two { int x; D d; };
Two t = { 1 };
int main() { printf("main %d\n", t.x); return 0; }
)"},
    {"local, local static, array, nested and elided lists of constants build the left-out members", R"(extern "C" int printf(const char*, ...);
int count;
struct M { int k; M() : k(++count) { printf("M(%d) ", k); } ~M() { printf("~M(%d) ", k); } };
struct D { int q; M a; M b; };
struct Two { int x; D d; };
struct Three { Two t; int y; int z[2]; };
struct S { int a; static Two st; };
Two S::st = { 31 };
Two ga[2] = { { 11 } };
void local() { printf("\nlocal: "); Two t = { 1 }; printf("x=%d q=%d k=%d,%d ", t.x, t.d.q, t.d.a.k, t.d.b.k); }
void lstatic() { printf("\nstatic local: "); static Two s = { 2 }; printf("x=%d ", s.x); }
void array() { printf("\narray: "); Two a[2] = { {1}, {2} }; printf("%d %d ", a[0].x, a[1].x); }
void shortarray() { printf("\narray short: "); Two a[3] = { {1} }; printf("%d %d %d %d ", a[0].x, a[1].x, a[2].x, a[2].d.q); }
void nested() { printf("\nnested: "); Three z = { {5}, 6 }; printf("%d %d %d %d ", z.t.x, z.y, z.z[0], z.z[1]); }
void elided() { printf("\nelided: "); Three z = { 5 }; printf("%d %d ", z.t.x, z.y); }
void given() { printf("\ngiven: "); Two t = { 1, { 2 } }; printf("%d %d ", t.d.q, t.d.a.k); }
void empty() { printf("\nempty: "); M arr[2] = {}; D d = {}; printf("%d %d %d ", arr[1].k, d.q, d.b.k); }
void heap() { printf("\nnew: "); Two *a = new Two; Two *b = new Two(); printf("%d ", b->x); delete a; delete b; }
int main() {
  printf("main %d %d ", S::st.x, ga[1].x);
  local(); lstatic(); lstatic(); array(); shortarray(); nested(); elided(); given(); empty(); heap();
  printf("\nend ");
  return 0;
}
)"},
    {"objects whose members only need destruction or table pointers", R"(extern "C" int printf(const char*, ...);
struct N { int v; ~N() { printf("~N(%d) ", v); } };
struct P { N n; int w; };
struct V { int n; virtual int get() { return 10 + n; } };
struct WithV { int x; V v; };
struct Holder { WithV w; int z; };
struct S { static P sp; static N sn[2]; };
P gp = { { 7 }, 1 };
const P cp = { { 8 }, 9 };
N gn[2] = { { 3 } };
P S::sp = { { 11 }, 12 };
N S::sn[2] = { { 14 }, { 15 } };
namespace ns { P np = { { 16 } }; }
void local() { printf("\nlocal: "); P p = { { 3 }, 4 }; N n = { 5 }; printf("%d %d ", p.w, n.v); }
void lstatic() { printf("\nstatic local: "); static P p = { { 21 }, 22 }; printf("%d ", p.n.v); }
void vptr() {
  printf("\nvptr: ");
  WithV w = { 4 };
  Holder h = { { 5 } };
  static Holder sh = { { 6 } };
  printf("%d %d %d %d %d ", w.v.get(), h.w.v.get(), h.w.x, h.z, sh.w.v.get());
}
int main() {
  printf("main %d %d %d %d %d %d ", gp.n.v, cp.w, gn[1].v, S::sp.w, S::sn[1].v, ns::np.n.v);
  local(); lstatic(); lstatic(); vptr();
  printf("\nend ");
  return 0;
}
)"},
};

// qkfront's build of the program through the C text (gcc and the C++ runtime); its output.
std::string c_text_output(const a_scratch_folder &dir, const std::string &words, int *status) {
  // The script comes from the source tree named by the QK_SOURCE_DIR macro, which must be defined
  // as a string when this test is compiled.
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/ctext_run.sh";
  // The paths are in single quotes so that spaces in them survive the shell. The options follow
  // the closing quote directly, so a non-empty value must begin with a space: " --exceptions"
  // becomes an argument of its own, whereas "--exceptions" would be glued to the output path. The
  // two streams go to separate files, which keeps diagnostics out of the text that is compared.
  std::string cmd = "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                    dir.file("ct") + "'" + words + " >'" + dir.file("ct.out") + "' 2>'" + dir.file("ct.err") + "'";
  // std::system returns a wait status, not an exit code. WEXITSTATUS is meaningful only if
  // WIFEXITED holds; any other ending is reported as -1, which no normal exit can produce.
  int raw = std::system(cmd.c_str());
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // The output is returned even if the build or the run failed, so the caller has to check *status
  // as well. The error text stays in ct.err, inside the caller's folder, for use in a failure
  // message.
  return read_file_text(dir.file("ct.out"));
}

// Three programs, two option settings and two routes make twelve comparisons. The programs number
// their members from a counter, which makes the build order visible: Two t = { 1 } sets x and
// leaves out d, whose members a and b are then built in that order, so the first program prints
// "M(1) M(2) main 1" and, after main, "~M(2) ~M(1)".
TEST(CxxBraceListRuns, ConstantListsBuildAndDestroyMembersAsGppOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The second value keeps its leading space because option strings are appended to a command as
  // they are.
  for (const char *words : {"", " --exceptions"})
    for (const a_brace_list_program &p : constant_list_programs) {
      // Looks at the first character to see whether there are options; comparing words with ""
      // would compare addresses, not text.
      std::string what = std::string(p.what) + (*words != '\0' ? " (exceptions)" : "");
      expect_cpp_program_runs_as_gpp(p.source, words, what);
      // The same source and options again through the C text, with a longer label so that a
      // failure tells which route differed.
      expect_cpp_c_text_runs_as_gpp(p.source, words, what + " (C text)");
    }
}

// A member constructor that throws while a list builds its object: each part built so far
// is destroyed once, newest first (g++-12 destroys some of them twice, so the expected
// output is written out here).
TEST(CxxBraceListRuns, AThrowingMemberConstructorDestroysWhatTheListBuiltOnce) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Each T takes its number from ++count and throws, before printing "T(k)", when that number
  // equals throw_at; an object that failed therefore never shows as built. The functions reset
  // count on entry, so numbers start at 1 and throw_at 0 never throws. A local static whose
  // constructor threw counts as uninitialized, so the second "static" run builds it again, and the
  // third finds it built.
  const char *program = R"(extern "C" int printf(const char*, ...);
int count, throw_at;
struct T {
  int k;
  T() : k(++count) { if (k == throw_at) { printf("throw(%d) ", k); throw k; } printf("T(%d) ", k); }
  ~T() { printf("~T(%d) ", k); }
};
struct D { int q; T a; T b; };
struct Two { int x; D d; T c; };
struct Outer { Two t; int y; T z; };
void local(int at) { count = 0; throw_at = at; Two t = { 1 }; printf("built %d ", t.x); }
void nested(int at) { count = 0; throw_at = at; Outer o = { { 1 }, 2 }; printf("built %d ", o.y); }
void array(int at) { count = 0; throw_at = at; Two a[3] = { { 1 }, { 2 } }; printf("built %d ", a[1].x); }
void lstatic(int at) { count = 0; throw_at = at; static Two s = { 5 }; printf("built %d ", s.x); }
typedef void (*fn)(int);
void run(const char *name, fn f, int at) {
  printf("\n%s %d: ", name, at);
  try { f(at); } catch (int k) { printf("caught %d ", k); }
}
int main() {
  for (int at = 1; at <= 4; ++at) run("local", local, at);
  for (int at = 2; at <= 6; at += 2) run("nested", nested, at);
  for (int at = 3; at <= 9; at += 3) run("array", array, at);
  run("static", lstatic, 2);
  run("static", lstatic, 0);
  run("static", lstatic, 0);
  printf("\nend ");
  return 0;
}
)";
  // A Two holds three T objects (d.a, d.b, c), which gives the numbers their places. In "array 6"
  // the throw comes from c of the second element, so 5 down to 1 are destroyed across the element
  // boundary; "array 9" throws in the third element, which the list leaves out. In "nested 4" the
  // failing object is z, after all of t. The static object outlives main, so its destructors print
  // after "end ".
  const std::string expected = "\n"
                               "local 1: throw(1) caught 1 \n"
                               "local 2: T(1) throw(2) ~T(1) caught 2 \n"
                               "local 3: T(1) T(2) throw(3) ~T(2) ~T(1) caught 3 \n"
                               "local 4: T(1) T(2) T(3) built 1 ~T(3) ~T(2) ~T(1) \n"
                               "nested 2: T(1) throw(2) ~T(1) caught 2 \n"
                               "nested 4: T(1) T(2) T(3) throw(4) ~T(3) ~T(2) ~T(1) caught 4 \n"
                               "nested 6: T(1) T(2) T(3) T(4) built 2 ~T(4) ~T(3) ~T(2) ~T(1) \n"
                               "array 3: T(1) T(2) throw(3) ~T(2) ~T(1) caught 3 \n"
                               "array 6: T(1) T(2) T(3) T(4) T(5) throw(6) ~T(5) ~T(4) ~T(3) ~T(2) ~T(1) caught 6 \n"
                               "array 9: T(1) T(2) T(3) T(4) T(5) T(6) T(7) T(8) throw(9) ~T(8) ~T(7) ~T(6) ~T(5) "
                               "~T(4) ~T(3) ~T(2) ~T(1) caught 9 \n"
                               "static 2: T(1) throw(2) ~T(1) caught 2 \n"
                               "static 0: T(1) T(2) T(3) built 5 \n"
                               "static 0: built 5 \n"
                               "end ~T(3) ~T(2) ~T(1) ";
  // The source and the products of both builds share this folder. p.cpp has to be written before
  // either build starts, since both read it.
  a_scratch_folder dir(program);
  write_file_text(dir.file("p.cpp"), program);
  // Starts as a failure value, so a zero seen later must have been stored by a run.
  int status = -1;
  // The command names the compiler, the source, the executable to produce and the option, in that
  // order; the exit status comes back through the last argument.
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --exceptions", &status);
  // The comparison is exact, trailing spaces included; the error text of the run is added only to
  // the failure message.
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  // Output can match although the program ends badly, for instance after the last destructor has
  // printed. This check must stay ahead of the next run, which overwrites status.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c_text_output(dir, " --exceptions", &status), expected) << read_file_text(dir.file("ct.err"));
  EXPECT_EQ(status, 0);
}

// An object built from a list of constants is destroyed: its destructor must be
// accessible, at namespace scope, in a block and for a local static (g++ rejects all three).
TEST(CxxBraceLists, ObjectsBuiltFromConstantListsNeedAnAccessibleDestructor) {
  expect_cpp_snippet("private destructor", R"(struct N { int v; private: ~N() {} };
N g = { 1 };
void f() { N n = { 2 }; static N s = { 3 }; }
)",
                     "t.cpp(2):E0520330:Function \"N::~N()\" (declared at line 1) is inaccessible\n"
                     "t.cpp(3):E0520330:Function \"N::~N()\" (declared at line 1) is inaccessible\n"
                     "t.cpp(3):E0520330:Function \"N::~N()\" (declared at line 1) is inaccessible\n"
                     "t.cpp(3):W0520177:Variable \"s\" was declared but never referenced\n",
                     2);
}

} // namespace
