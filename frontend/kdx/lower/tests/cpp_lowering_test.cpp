// The C++ lowering through qkfront (no "-m"): external names of routines, members and
// namespace entities as the bitcode defines them, and C++ programs built from our bitcode
// that print and return what g++-12 -m32 -std=c++98 builds of them print and return.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// The naming tests write C++ source into a scratch folder, run the front end on it and search what
// qkbcdump shows of the resulting t.bc for expected external names; one of them checks only the
// exit code and the diagnostics. The last test instead builds complete programs twice, by the
// reference compiler and from our bitcode, and compares output and exit status. Cases sit in
// tables, and each case gets a scratch folder of its own, so that no t.bc or list of names from
// one can satisfy the next.
a_front_end_run cpp_lowering_compile(const a_scratch_folder &dir, const std::string &source) {
  write_file_text(dir.file("t.cpp"), source);
  // Mode "used": the instances used are defined here (no prelinker assigns them).
  return run_front_end(dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk "
                            "--filename t.fnm --src_full_path t.cpp --obj_full_path t.obj -o t.bc "
                            "--instantiate=used t.cpp");
}

// The names of the functions and variables the bitcode defines, one a line.
std::string cpp_lowering_defined_names(const a_scratch_folder &dir) {
  // The first sed expression keeps what stands between the first @ and the "(" of a define line,
  // so "define i32 @f__1AFiT1(i32 ..." gives f__1AFiT1. The second keeps variables whose line goes
  // straight from "=" to global or constant; one with a linkage word in between is not listed.
  // Lines that start with declare match neither, so routines that are merely declared stay out.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") +
                    "' | sed -n -e 's/^define [^@]*@\\([^(]*\\)(.*/\\1/p' -e 's/^@\\([A-Za-z_0-9]*\\) = \\(global\\|constant\\).*/\\1/p' >'" +
                    dir.file("names") + "'";
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  return read_file_text(dir.file("names"));
}

struct a_cpp_name_case {
  const char *what;
  // Must not define main, since the test appends one to every row.
  const char *declarations;
  const char *name; // a line of the defined names
};

// The rows show how repeated parameters are written: T1 stands for the type of parameter 1, so
// f(int, int) ends in FiT1, and N21 for two more parameters of the type of parameter 1, so three
// ints give FiN21. Positions count parameters, so k(A, int, int) refers to its second one with T2.
// In the template row, 11 is the length of the argument text "_lXCiL_2_12", and the 2 before 12 is
// the number of digits in that value. Member functions put C (const) or S (static) before the F.
const a_cpp_name_case cpp_name_cases[] = {
    {"a member function with two int parameters", "struct A { int f(int, int); };\nint A::f(int, int) { return 0; }\n",
     "f__1AFiT1"},
    {"a namespace function without parameters", "namespace N { int g() { return 0; } }\n", "g__1NFv"},
    {"three parameters of one type", "void h(int, int, int) {}\n", "h__FiN21"},
    {"a class parameter followed by two ints", "struct A { int x; };\nvoid k(A, int, int) {}\n", "k__F1AiT2"},
    {"a member operator +=", "struct A { int x; void operator+=(int v); };\nvoid A::operator+=(int v) { x += v; }\n"
                             "void use(A &a) { a += 1; }\n",
     "__apl__1AFi"},
    {"a const member function", "struct A { int x; int get() const; };\nint A::get() const { return x; }\n"
                                "int use(const A &a) { return a.get(); }\n",
     "get__1ACFv"},
    {"a static member function", "struct A { static int make(char); };\nint A::make(char) { return 1; }\n"
                                "int use() { return A::make('a'); }\n",
     "make__1ASFc"},
    {"nested namespaces", "namespace O { namespace I { void f(long) {} } }\n", "f__Q2_1O1IFl"},
    {"pointers, references and qualifiers",
     "void p(const char *, unsigned short &, double *, ...) {}\n", "p__FPCcRUsPde"},
    {"a static data member", "struct A { static int count; };\nint A::count = 3;\n", "count__1A"},
    {"a namespace variable", "namespace N { int v = 9; }\nint use() { return N::v; }\n", "v__1N"},
    {"a function template instance carries its arguments and return type",
     "template <class T, int N> T mul(T v) { return v * N; }\nlong use() { return mul<long, 12>(2); }\n",
     "mul__tm__11_lXCiL_2_12__Fl_l"},
    {"main and an extern \"C\" routine keep their names", "extern \"C\" int c_side(int x) { return x; }\n",
     "c_side"},
    {"a class with virtual functions defines its table", "struct S { int k; virtual int f() { return k; } };\n"
                                                        "struct T : S { int f(); };\nint T::f() { return 2; }\n",
     "__vtbl__1T"},
    {"the table of a second base in a class names the base first",
     "struct S { int k; virtual int f() { return k; } };\nstruct U { virtual int g() { return 1; } };\n"
     "struct T : S, U { int g(); };\nint T::g() { return 2; }\n",
     "__vtbl__1U__1T"},
    {"overloads differ by their parameters", "int over(int a) { return a; }\nint over(double) { return 1; }\n",
     "over__Fd"},
};

TEST(CppExternalNames, DeclarationsGetTheirEncodedNames) {
  for (const a_cpp_name_case &c : cpp_name_cases) {
    a_scratch_folder dir;
    a_front_end_run run = cpp_lowering_compile(dir, std::string(c.declarations) + "int main() { return 0; }\n");
    // Exit code 1 passes because a run that only warns returns it, as the theme_map test below
    // shows. A higher code ends the whole test, so later rows are not tried.
    ASSERT_LE(run.exit_code, 1) << c.what << "\n" << run.err;
    std::string names = cpp_lowering_defined_names(dir);
    // The newlines on both sides make this a match of a whole line, so a longer name that merely
    // contains the expected one does not count. The one put before the list lets its first line
    // match too.
    EXPECT_NE(("\n" + names).find(std::string("\n") + c.name + "\n"), std::string::npos)
        << c.what << ": " << c.name << " not among\n" << names;
    EXPECT_NE(("\n" + names).find("\nmain\n"), std::string::npos) << c.what;
  }
}

// An inline function (or function template instance) that the unit calls but never defines
// is declared under its external name, for the linker to report; llvm-as-14 takes the module.
TEST(CppExternalNames, InlineRoutinesNeverDefinedAreDeclaredExternal) {
  a_scratch_folder dir;
  a_front_end_run run = cpp_lowering_compile(
      dir, "inline void once();\ntemplate <class T> inline void each(T);\nvoid use() { once(); each(1); }\n");
  ASSERT_LE(run.exit_code, 1) << run.err;
  // The whole dump is needed here, since the list of defined names leaves out declare lines.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" + dir.file("t.ll") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string ir = read_file_text(dir.file("t.ll"));
  EXPECT_NE(ir.find("declare void @once__Fv()"), std::string::npos) << ir;
  // T is deduced as int from each(1). The 2 is the length of the argument text "_i", and "Fi_v"
  // gives the int parameter and the void return type.
  EXPECT_NE(ir.find("declare void @each__tm__2_i__Fi_v(i32)"), std::string::npos) << ir;
  // Without llvm-as-14 on the path this check is left out and the test can still pass.
  if (std::system("command -v llvm-as-14 >/dev/null 2>&1") == 0)
    EXPECT_EQ(std::system(("llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "'").c_str()), 0);
}

// The copy assignment that the compiler declares for a class copied bitwise is a member
// that "&P::operator=" names, but assignments of such objects stay plain copies: its
// routine is defined only where its address is taken.
TEST(CppExternalNames, TrivialCopyAssignmentIsDefinedOnlyWhereItsAddressIsTaken) {
  // C declares an operator= that takes an int, which does not stop the compiler from declaring the
  // copy assignment as well; "c = d" uses that one and "c = 1" the user's.
  const char *const classes = "struct P { int x, y; };\nstruct Q : P { int z; };\n"
                              "struct C { int c; C &operator=(int v) { c = v; return *this; } };\n";
  const struct {
    const char *what;
    const char *use;
    // Speaks of P's copy assignment alone; those of Q and C must be absent in both rows.
    bool defined;
  } cases[] = {
      {"assignments of the class, of a derived object and next to another operator=",
       "void use(P &a, const P &b, Q &q, C &c, C &d) { a = b; a = q; q = q; c = 1; c = d; }\n", false},
      {"the address taken", "P &(P::*take())(const P &) { return &P::operator=; }\n", true},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    a_front_end_run run = cpp_lowering_compile(dir, std::string(classes) + c.use);
    ASSERT_LE(run.exit_code, 1) << c.what << "\n" << run.err;
    std::string names = "\n" + cpp_lowering_defined_names(dir);
    // Comparing two truth values makes the test fail both when the routine is missing where its
    // address is taken and when it is defined for plain assignments.
    EXPECT_EQ(names.find("\n__as__1PFRC1P") != std::string::npos, c.defined) << c.what << names;
    EXPECT_EQ(names.find("\n__as__1QFRC1Q"), std::string::npos) << c.what << names;
    EXPECT_EQ(names.find("\n__as__1CFRC1C"), std::string::npos) << c.what << names;
  }
}

// A static member whose type is a class instance nothing completes, named only as a
// reference argument: the walk after the parse leaves the instance incomplete (it does not
// instantiate it), and the member's global is the converter's placeholder (warning 70).
TEST(CppExternalNames, StaticMemberOfAnInstanceNeverCompleted) {
  a_scratch_folder dir;
  // The call update(W::themes) takes S and B from the member's type and binds a reference, neither
  // of which needs a complete class. So nothing forces theme_map<int, W> to be instantiated,
  // although its template has a body.
  a_front_end_run run = cpp_lowering_compile(
      dir, "template <class S, class B> class theme_map { };\nclass W {\nprotected:\n"
           "  virtual void *list(const char *) const;\npublic:\n  static theme_map<int, W> themes;\n"
           "protected:\n  virtual void redraw() { update(W::themes); }\n"
           "  template <class S, class B> void update(theme_map<S, B> &) { }\n};\n"
           "void *W::list(const char *) const { return 0; }\n");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  // The static member stands on the sixth line of the source, hence t.cpp(6). Comparing the whole
  // text also rules out a second diagnostic, so keep the line breaks of the source when editing
  // it.
  EXPECT_EQ(run.err, "t.cpp(6):W0520070:Incomplete type is not allowed\n");
}

// A name over 59 characters is compressed when the back-references to the components it
// repeats make it shorter; in the near/far pointer model a name over 240 characters is cut to
// 240, the last ten being "__" and the CRC-32 of the whole name.
TEST(CppExternalNames, LongNamesAreCompressedOrCutToTheTargetsLimit) {
  const char *const geometry =
      "namespace Geometry { struct PolygonOutline { int n; }; struct PolygonVertex { int v; }; }\n"
      "struct Canvas {\n"
      "  int draw(Geometry::PolygonOutline *, int, Geometry::PolygonVertex &, const Geometry::PolygonOutline &,\n"
      "           Geometry::PolygonVertex *);\n"
      "};\n"
      "int Canvas::draw(Geometry::PolygonOutline *, int, Geometry::PolygonVertex &, const Geometry::PolygonOutline &,\n"
      "                 Geometry::PolygonVertex *) { return 1; }\n"
      "int use(Canvas &c, Geometry::PolygonOutline *o, Geometry::PolygonVertex &v) { return c.draw(o, 1, v, *o, &v); }\n"
      "int main() { return 0; }\n";
  a_scratch_folder dir;
  a_front_end_run run = cpp_lowering_compile(dir, geometry);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string names = "\n" + cpp_lowering_defined_names(dir);
  // The full name has 130 characters, the number after __CPR. A reference between two J's is the
  // offset, counted from 0 in the full name, where the repeated component first begins:
  // "8Geometry" at 18, "14PolygonOutline" at 27 and "13PolygonVertex" at 57. Offsets ignore the
  // shortening already done; in the compressed text after its prefix, PolygonVertex begins earlier
  // than 57.
  EXPECT_NE(names.find("\n__CPR130__draw__6CanvasFPQ2_8Geometry14PolygonOutlineiRQ2_J18J13PolygonVertexRCQ2_J18JJ27JPQ2_"
                       "J18JJ57J\n"),
            std::string::npos)
      << names;
  // Compressed it would be longer: it stays.
  EXPECT_NE(names.find("\nuse__FR6CanvasPQ2_8Geometry14PolygonOutlineRQ2_8Geometry13PolygonVertex\n"), std::string::npos)
      << names;

  std::string components, params;
  // The digit makes the eight names differ, so no component repeats an earlier one. Each parameter
  // adds 48 characters (P, the length 45 and the name) to the 10 of "consume__F", 394 in all and
  // well over 240.
  for (int i = 0; i < 8; ++i) {
    std::string name = std::string("Component0") + char('0' + i) + "WithAnUnusuallyLongDescriptiveName";
    components += "struct " + name + " { int v; };\n";
    params += (i ? ", " : "") + name + " *";
  }
  a_scratch_folder far_dir;
  write_file_text(far_dir.file("t.cpp"), components + "int consume(" + params + ") { return 0; }\nint main() { return 0; }\n");
  // Calls run_front_end directly because cpp_lowering_compile fixes another --cpu.
  run = run_front_end(far_dir, "-n --cif --cpu=zm16_s1 --init_data t.int --blk t.blk --filename t.fnm "
                               "--src_full_path t.cpp --obj_full_path t.obj -o t.bc t.cpp");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  names = "\n" + cpp_lowering_defined_names(far_dir);
  // The cut leaves 230 characters of the full name: 10 for "consume__F", four whole parameters of
  // 48, and 28 of the fifth, which ends at "WithAnUnusuall". Two underscores and eight hexadecimal
  // digits bring it to 240.
  EXPECT_NE(names.find("\nconsume__FP45Component00WithAnUnusuallyLongDescriptiveNameP45Component01WithAnUnusuallyLong"
                       "DescriptiveNameP45Component02WithAnUnusuallyLongDescriptiveNameP45Component03WithAnUnusually"
                       "LongDescriptiveNameP45Component04WithAnUnusuall__7c3d6ab4\n"),
            std::string::npos)
      << names;
}

struct a_cpp_program_case {
  const char *what;
  // A complete program with main; the value it returns is compared as well as its output.
  const char *source;
};

// Declares printf by hand so that the programs need no header.
#define CPP_LOWERING_PRINTF "extern \"C\" int printf(const char *, ...);\n"

// Programs print or return values that betray a wrong step. In the first, n goes 1, 5, 7, so it
// prints "7 14" and returns 7. In the inheritance row, a null D pointer converted to C must stay
// null, without the offset of C being added, for readc to give -1. In the Shape row, describe()
// must reach the overriders through this: 64 for the Rect, 254 for the Square and 143 for the Tri,
// 461 in total.
const a_cpp_program_case cpp_program_cases[] = {
    {"member functions, this and data members",
     CPP_LOWERING_PRINTF
     "struct Counter { int n; void add(int v) { n += v; } int twice() const { return n * 2; } };\n"
     "int main() { Counter c; c.n = 1; c.add(4); Counter *p = &c; p->add(2);\n"
     "  printf(\"%d %d\\n\", c.n, p->twice()); return c.n; }\n"},
    {"overloaded functions and operators",
     CPP_LOWERING_PRINTF
     "struct V { int x, y; V &operator+=(const V &o) { x += o.x; y += o.y; return *this; }\n"
     "  bool operator==(const V &o) const { return x == o.x && y == o.y; } };\n"
     "int over(int a) { return a + 1; }\nint over(double d) { return (int)(d * 10); }\n"
     "int over(const char *s) { return s[0]; }\n"
     "int main() { V a = {1, 2}, b = {3, 4}; a += b; a += b;\n"
     "  printf(\"%d %d %d %d %d %d\\n\", a.x, a.y, a == b, over(3), over(2.5), over(\"A\"));\n"
     "  return 0; }\n"},
    {"references as parameters and locals",
     CPP_LOWERING_PRINTF
     "struct P { int v; };\nvoid bump(int &r, P &p) { r *= 3; p.v++; }\n"
     "int get(const P &p) { return p.v; }\n"
     "int main() { int k = 2; P p; p.v = 7; bump(k, p); int &q = k; q += 1;\n"
     "  printf(\"%d %d\\n\", k, get(p)); return 0; }\n"},
    {"static members and namespaces",
     CPP_LOWERING_PRINTF
     "struct A { static int count; static int next() { return ++count; } int id; };\nint A::count = 10;\n"
     "namespace geo { int scale = 3; namespace inner { int area(int w, int h) { return w * h * scale; } } }\n"
     "namespace { int hidden(int v) { return v - 1; } }\n"
     "int main() { A a; a.id = A::next(); A::next();\n"
     "  printf(\"%d %d %d %d\\n\", a.id, A::count, geo::inner::area(2, 5), hidden(8)); return 0; }\n"},
    {"single and multiple inheritance with conversions to and from the bases",
     CPP_LOWERING_PRINTF
     "struct B { int b; int getb() const { return b; } };\nstruct C { short c; int getc() const { return c; } };\n"
     "struct D : B, C { int d; };\nstruct E : D { char e; };\n"
     "int readc(const C *p) { return p ? p->c : -1; }\n"
     "int main() { E x; x.b = 1; x.c = 2; x.d = 3; x.e = 4; B *pb = &x; C *pc = &x; D *pd = &x;\n"
     "  D *back = static_cast<D *>(pc); C *none = (D *)0;\n"
     "  printf(\"%d %d %d %d %d %d %d %d %d\\n\", x.getb(), x.getc(), pb->b, pc->c, readc(pd),\n"
     "         back->d, readc(none), (int)sizeof(D), (int)sizeof(E));\n"
     "  return back == pd; }\n"},
    {"unnamed parameters still take their arguments",
     CPP_LOWERING_PRINTF
     "struct S { int v; int pick(int, int w) const { return v + w; } };\n"
     "int second(char, int b, double) { return b; }\n"
     "int main() { S s; s.v = 1; printf(\"%d %d\\n\", s.pick(5, 6), second('x', 7, 0.5)); return 0; }\n"},
    {"virtual calls through base pointers, an abstract base and overriders along the chain",
     CPP_LOWERING_PRINTF
     "struct Shape { int id; virtual int area() const = 0; virtual int sides() const { return 0; }\n"
     "  int describe() const { return area() * 10 + sides(); } };\n"
     "struct Rect : Shape { int w, h; int area() const { return w * h; } int sides() const { return 4; } };\n"
     "struct Square : Rect { int area() const { return w * w; } };\n"
     "struct Tri : Shape { int b; int area() const { return b * 2; } int sides() const { return 3; } };\n"
     "int total(Shape **all, int n) { int sum = 0; for (int i = 0; i < n; ++i) sum += all[i]->describe(); return sum; }\n"
     "int main() { {\n"
     "  Rect r; r.w = 2; r.h = 3; Square q; q.w = 5; q.h = 1; Tri t; t.b = 7;\n"
     "  Shape *all[3]; all[0] = &r; all[1] = &q; all[2] = &t; Rect *pr = &q;\n"
     "  printf(\"%d %d %d %d %d\\n\", all[0]->area(), all[1]->area(), pr->area(), total(all, 3), t.sides());\n"
     "  return (int)sizeof(Square); } }\n"},
    {"objects with virtual functions in a routine's outermost block, built by implicit constructors",
     CPP_LOWERING_PRINTF
     "struct S { virtual int f() const { return 1; } };\nstruct T : S { int k; int f() const { return 2; } };\n"
     "int main() { T t; S *q = &t; S s; t.k = 5;\n"
     "  printf(\"%d %d %d\\n\", q->f(), s.f(), ((const S &)t).f()); return q->f() + t.k; }\n"},
    {"function templates next to classes",
     CPP_LOWERING_PRINTF
     "template <class T> T larger(T a, T b) { return a > b ? a : b; }\n"
     "struct Box { int w; int width() const { return w; } };\n"
     "int main() { Box b; b.w = 4; printf(\"%d %g\\n\", larger(b.width(), 3), larger(1.5, 0.5));\n"
     "  return larger('a', 'b'); }\n"},
};

TEST(CppLoweringRuns, ProgramsPrintAndReturnWhatGppBuildsDo) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const a_cpp_program_case &c : cpp_program_cases) {
    a_scratch_folder dir(c.source);
    write_file_text(dir.file("p.cpp"), c.source);
    int expected_status = 0, status = 0;
    std::string expected = cpp_compile_and_run(
        dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
        &expected_status);
    // Checked before our own build runs, because a reference that failed to build gives nothing to
    // compare with. Any text in run.err ends the test here.
    ASSERT_EQ(read_file_text(dir.file("run.err")), "") << c.what << ": the reference build failed";
    std::string ours = cpp_compile_and_run(
        dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
    // A mismatch is recorded and the loop goes on, so one run reports every program that differs.
    EXPECT_EQ(ours, expected) << c.what << "\n" << read_file_text(dir.file("run.err"));
    EXPECT_EQ(status, expected_status) << c.what;
  }
}

} // namespace
