// typeid and covariant results proved by running the programs against g++'s builds, the
// identity variables of classes and their "tid:" lines, and C++ units written as C text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fe_run.h"

namespace {

// Plain aggregate of string literals, so the table below owns nothing and is filled without
// running code. It holds no expected output: the result a program must match comes from building
// the same source with g++, so an entry needs a complete program that prints or returns whatever
// it wants to prove.
struct an_rtti_run_program {
  // Label handed to the check along with the program. It says which language rule the entry
  // covers, so that a mismatch can be read without working through the source text.
  const char *what;
  const char *source;
  // An entry that needs no option holds an empty string. The C-text test below appends this text
  // directly after a quoted path in a shell command, so the leading space is what keeps the first
  // option apart from that path.
  const char *words; // qkfront options, each after a space
};

// The C-text test below picks entries from here by position, so inserting or reordering changes
// what it runs, while appending does not. The programs print values that expose a wrong lowering.
// In the comma-expression program probe<Poly> sets evaluated to 1 before the null object is found,
// so its handler returns 10 + 1 = 11, while probe<int> and probe<Plain> do not evaluate the
// operand and return 0. There k becomes 2 and then 12 in the handler, which gives "0 0 11 12".
const an_rtti_run_program rtti_run_programs[] = {
    {"typeid of polymorphic objects through pointers and references (the class of the complete object, also "
     "through a second base), of types and of non-polymorphic expressions (not evaluated); equality, name(), before()",
     "#include <typeinfo>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" int strcmp(const char *, const char *);\n"
     "struct B { virtual ~B() {} int b; };\n"
     "struct D : B { int d; };\n"
     "struct E : D { };\n"
     "struct X { int x; };\n"
     "struct M1 { virtual void m() {} int a; };\n"
     "struct M2 { virtual void n() {} int c; };\n"
     "struct MM : M1, M2 { };\n"
     "int main() {\n"
     "  D d; E e; B b; X x; MM mm;\n"
     "  B *p = &d;\n"
     "  printf(\"%d\\n\", typeid(*p) == typeid(D));\n"
     "  printf(\"%d\\n\", typeid(*p) == typeid(B));\n"
     "  p = &e;\n"
     "  printf(\"%d %d\\n\", typeid(*p) == typeid(E), typeid(*p) != typeid(D));\n"
     "  p = &b;\n"
     "  printf(\"%d\\n\", typeid(*p) == typeid(B));\n"
     "  B &r = d;\n"
     "  printf(\"%d\\n\", typeid(r) == typeid(D));\n"
     "  printf(\"%d\\n\", typeid(x) == typeid(X));\n"
     "  printf(\"%d %d\\n\", typeid(int) == typeid(int), typeid(int) == typeid(long));\n"
     "  printf(\"%d\\n\", typeid(const int) == typeid(int));\n"
     "  printf(\"%d\\n\", typeid(p) == typeid(B *));\n"
     "  M2 *q = &mm;\n"
     "  printf(\"%d %d\\n\", typeid(*q) == typeid(MM), typeid(*q) == typeid(M2));\n"
     "  printf(\"%d\\n\", strcmp(typeid(*q).name(), typeid(MM).name()) == 0);\n"
     "  printf(\"%d\\n\", typeid(int).before(typeid(long)) != typeid(long).before(typeid(int)));\n"
     "  const std::type_info &ti = typeid(*p);\n"
     "  printf(\"%d\\n\", &ti == &typeid(B));\n"
     "  int n = 0;\n"
     "  B *z = 0;\n"
     "  (void)typeid(n++);\n"
     "  printf(\"%d\\n\", n);\n"
     "  return 0;\n"
     "}\n",
     " --rtti"},
    {"a comma expression whose right operand is a polymorphic lvalue is an lvalue that typeid evaluates, also "
     "when that operand is \"*(T *)0\" (std::bad_typeid); ending in a non-polymorphic one it is not evaluated",
     "#include <typeinfo>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct Plain { int i; };\n"
     "struct Poly { virtual ~Poly() {} };\n"
     "struct Derived : Poly {};\n"
     "template <class T> int probe() {\n"
     "  int evaluated = 0;\n"
     "  try { (void)typeid((evaluated = 1), *(T *)0); } catch (std::bad_typeid &) { return 10 + evaluated; }\n"
     "  return evaluated;\n"
     "}\n"
     "int main() {\n"
     "  int k = 0;\n"
     "  Poly *none = 0;\n"
     "  try { (void)typeid((k = 2), *(Poly *)0); } catch (std::bad_typeid &) { k += 10; }\n"
     "  printf(\"%d %d %d %d\\n\", probe<int>(), probe<Plain>(), probe<Poly>(), k);\n"
     "  Derived d;\n"
     "  Poly *p = &d;\n"
     "  printf(\"%d\\n\", typeid((k = 3), *p) == typeid(Derived));\n"
     "  try { (void)typeid((k = 4), *none); } catch (std::bad_typeid &) { printf(\"bad %d\\n\", k); }\n"
     "  return 0;\n"
     "}\n",
     " --rtti --exceptions"},
    {"typeid of *this and of objects, the operand evaluated once; typeid of a null pointer throws std::bad_typeid, "
     "caught as itself and as std::exception",
     "#include <typeinfo>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct B { virtual ~B() {} virtual bool is(const std::type_info &t) const { return typeid(*this) == t; } int b; };\n"
     "struct D : B { int d; };\n"
     "B *make(int k) { static B b; static D d; return k ? (B *)&d : &b; }\n"
     "int calls;\n"
     "B *counted(B *p) { ++calls; return p; }\n"
     "int main() {\n"
     "  D d;\n"
     "  printf(\"%d %d\\n\", typeid(d) == typeid(D), typeid(d) == typeid(B));\n"
     "  printf(\"%d %d\\n\", d.is(typeid(D)), make(0)->is(typeid(D)));\n"
     "  printf(\"%d\\n\", typeid(*counted(&d)) == typeid(D));\n"
     "  printf(\"calls %d\\n\", calls);\n"
     "  const B &cr = *make(1);\n"
     "  printf(\"%d\\n\", typeid(cr) == typeid(const D));\n"
     "  B *null = 0;\n"
     "  try {\n"
     "    printf(\"%d\\n\", typeid(*null) == typeid(B));\n"
     "  } catch (std::bad_typeid &e) {\n"
     "    printf(\"caught bad_typeid: %s\\n\", e.what());\n"
     "  }\n"
     "  try {\n"
     "    (void)typeid(*make(0));\n"
     "    (void)typeid(*null);\n"
     "  } catch (std::exception &e) {\n"
     "    printf(\"caught exception: %s\\n\", e.what());\n"
     "  }\n"
     "  printf(\"done\\n\");\n"
     "  return 0;\n"
     "}\n",
     " --rtti --exceptions"},
    {"dynamic_cast to a reference that finds no such object throws std::bad_cast, caught by its class, by "
     "std::exception and by catch (...); a cast that succeeds returns the object",
     "#include <typeinfo>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct B { virtual ~B() {} int b; B() : b(1) {} };\n"
     "struct D : B { int d; D() : d(2) {} };\n"
     "struct O : B { };\n"
     "struct T { const char *n; T(const char *s) : n(s) {} ~T() { printf(\"~T %s\\n\", n); } };\n"
     "int get(B &r) { T t(\"get\"); return dynamic_cast<D &>(r).d; }\n"
     "int main() {\n"
     "  D d; O o;\n"
     "  printf(\"%d\\n\", get(d));\n"
     "  try { get(o); } catch (std::bad_cast &e) { printf(\"bad_cast: %s\\n\", e.what()); }\n"
     "  try { get(o); } catch (std::exception &e) { printf(\"exception: %s\\n\", e.what()); }\n"
     "  try { (void)dynamic_cast<const D &>(static_cast<const B &>(o)); } catch (...) { printf(\"caught\\n\"); }\n"
     "  return 0;\n"
     "}\n",
     " --rtti --exceptions"},
    {"typeid of an object of a class local to a routine",
     "#include <typeinfo>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct A { virtual ~A() {} virtual int k() { return 1; } };\n"
     "int f(A *p) {\n"
     "  struct L : A { int k() { return 7; } };\n"
     "  L l;\n"
     "  A *q = &l;\n"
     "  return (typeid(*q) == typeid(l)) * 10 + q->k() + (typeid(*p) == typeid(l));\n"
     "}\n"
     "int main() { A a; printf(\"%d\\n\", f(&a)); return 0; }\n",
     " --rtti"},
    {"covariant results through a second base: the table of the second base converts the result, calls through "
     "the derived class and further derived overriders too",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct B1 { virtual ~B1() {} int x; B1() : x(1) {} };\n"
     "struct B2 { int y; B2() : y(2) {} virtual B2 *me() { printf(\"B2::me\\n\"); return this; } virtual int val() { return y; } };\n"
     "struct D : B1, B2 {\n"
     "  int z;\n"
     "  D() : z(3) {}\n"
     "  D *me() { printf(\"D::me\\n\"); return this; }\n"
     "  int val() { return z * 10; }\n"
     "};\n"
     "struct E : D { E *me() { printf(\"E::me\\n\"); return this; } };\n"
     "int main() {\n"
     "  D d;\n"
     "  B2 *p = &d;\n"
     "  B2 *q = p->me();\n"
     "  printf(\"%d %d\\n\", q == p, q->y);\n"
     "  D *r = d.me();\n"
     "  printf(\"%d %d\\n\", r == &d, r->z);\n"
     "  B2 b;\n"
     "  printf(\"%d\\n\", b.me() == &b);\n"
     "  E e;\n"
     "  B2 *pe = &e;\n"
     "  printf(\"%d %d\\n\", pe->me() == pe, pe->me()->val());\n"
     "  D *pd = &e;\n"
     "  printf(\"%d\\n\", pd->me() == pd);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"a covariant result through a second base with arguments and a null result",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct P { int p; virtual ~P() {} };\n"
     "struct Q { int q; virtual Q *pick(int k, Q *other) { return k ? this : other; } };\n"
     "struct R : P, Q { int r; R *pick(int k, Q *other) { return k > 1 ? this : 0; } };\n"
     "int main() {\n"
     "  R r; r.q = 4; Q *via = &r;\n"
     "  Q *a = via->pick(2, 0); Q *b = via->pick(1, via);\n"
     "  printf(\"%d %d %d\\n\", a == via, b == 0, a->q);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"a covariant result by reference through a second base is moved to that base",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct A { int a; A() : a(1) {} virtual ~A() {} };\n"
     "struct B { int b; B() : b(2) {} virtual ~B() {} virtual B &self() { printf(\"B::self\\n\"); return *this; } };\n"
     "struct C : A, B { int c; C() : c(3) {} C &self() { printf(\"C::self\\n\"); return *this; } };\n"
     "int main() {\n"
     "  C c;\n"
     "  B &r = c;\n"
     "  B &s = r.self();\n"
     "  printf(\"%d %d\\n\", s.b, &s == static_cast<B *>(&c));\n"
     "  C &t = c.self();\n"
     "  printf(\"%d\\n\", t.c);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"dynamic_cast down and across at run time, to void *, and up to a base as an ordinary conversion (also of a "
     "class without virtual functions); a failed one gives a null pointer or throws std::bad_cast",
     "#include <typeinfo>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct A { virtual ~A() {} int a; };\nstruct B : A { int b; };\n"
     "struct C { virtual ~C() {} int c; };\nstruct D : C, B { int d; };\n"
     "struct P { int p; };\nstruct Q : P { int q; };\n"
     "int main() {\n"
     "  D d; d.a = 1; d.b = 2; d.c = 3; d.d = 4;\n"
     "  A *a = &d; C *c = &d;\n"
     "  B *b = dynamic_cast<B *>(a); D *dd = dynamic_cast<D *>(c); C *across = dynamic_cast<C *>(a);\n"
     "  printf(\"%d %d %d %d\\n\", b->b, dd->d, across->c, dynamic_cast<void *>(a) == (void *)&d);\n"
     "  A &ra = d; B &rb = dynamic_cast<B &>(ra); printf(\"%d\\n\", rb.b);\n"
     "  Q q; q.p = 5; q.q = 6; P *pp = dynamic_cast<P *>(&q); P &rp = dynamic_cast<P &>(q);\n"
     "  printf(\"%d %d\\n\", pp->p, rp.p);\n"
     "  A plain; printf(\"%d\\n\", dynamic_cast<B *>(&plain) == 0);\n"
     "  try { dynamic_cast<B &>(plain); } catch (std::bad_cast &) { printf(\"bad_cast\\n\"); }\n"
     "  const A *ca = &d; const B *cb = dynamic_cast<const B *>(ca); printf(\"%d\\n\", cb->b);\n"
     "  return 0;\n"
     "}\n",
         " --rtti --exceptions"},
    {"typeid of an array or a function is of that type, not of a pointer, and of \"&f<int>\" the pointer; "
     "pointers to data members and to member functions are told apart by class and member type, also once "
     "they are lowered",
     "#include <typeinfo>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct XX { int a; float f; int g() { return 0; } int h(int) { return 0; } };\n"
     "struct YY { int b; int g() { return 1; } };\n"
     "int *pi; int ai[10]; int bi[10]; int aj[3];\n"
     "int f1() { return 0; } int f2() { return 1; } short f3() { return 2; }\n"
     "template <class T> int ft() { return 3; }\n"
     "int XX::*d1 = &XX::a; int XX::*d2; float XX::*d3; int YY::*d4;\n"
     "int (XX::*m1)() = &XX::g; int (XX::*m2)(); int (XX::*m3)(int); int (YY::*m4)();\n"
     "int main() {\n"
     "  printf(\"%d %d %d %d\\n\", typeid(pi) == typeid(ai), typeid(ai) == typeid(bi), typeid(ai) == typeid(aj),\n"
     "         typeid(ai) == typeid(int[10]));\n"
     "  printf(\"%d %d %d\\n\", typeid(f1) == typeid(f2), typeid(f1) == typeid(f3), typeid(f1) == typeid(int()));\n"
     "  printf(\"%d %d\\n\", typeid(&ft<char>) == typeid(&f1), typeid(&ft<char>) == typeid(int (*)()));\n"
     "  printf(\"%d %d %d %d\\n\", typeid(d1) == typeid(d2), typeid(d1) == typeid(d3), typeid(d1) == typeid(d4),\n"
     "         typeid(d1) == typeid(int));\n"
     "  printf(\"%d %d %d\\n\", typeid(m1) == typeid(m2), typeid(m2) == typeid(m3), typeid(m1) == typeid(m4));\n"
     "  return 0;\n"
     "}\n",
     " --rtti"},
    {"dynamic_cast finds the target only where the source is a public base of it (down-cast) or of the complete "
     "object with the target a public unambiguous base (cross-cast); a private or protected path or an ambiguous "
     "target gives null",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct A { virtual ~A() {} int a; };\n"
     "struct B : A { int b; };\n"
     "class C : B { int c; };\n"
     "struct D : C { int d; };\n"
     "struct CC : B { int e; };\n"
     "struct E : D, CC { int f; };\n"
     "struct X { virtual ~X() {} int x; };\n"
     "struct Y : private X { int y; X *self() { return this; } };\n"
     "struct Z : Y, CC { int z; };\n"
     "struct P { virtual ~P() {} };\n"
     "struct Q1 : P {}; struct Q2 : P {};\n"
     "struct R : Q1, Q2 {};\n"
     "int main() {\n"
     "  D d; E e; Z z; R r;\n"
     "  printf(\"%d %d\\n\", dynamic_cast<D *>((A *)&d) != 0, dynamic_cast<D *>((C *)&d) == &d);\n"
     "  printf(\"%d %d %d\\n\", dynamic_cast<E *>((A *)(D *)&e) != 0, dynamic_cast<E *>((A *)(CC *)&e) == &e,\n"
     "         dynamic_cast<CC *>((C *)(D *)&e) == (CC *)&e);\n"
     "  printf(\"%d %d\\n\", dynamic_cast<Z *>(z.self()) != 0, dynamic_cast<CC *>(z.self()) != 0);\n"
     "  printf(\"%d %d\\n\", dynamic_cast<P *>((A *)(CC *)&e) != 0, dynamic_cast<Q2 *>((P *)(Q1 *)&r) == (Q2 *)&r);\n"
     "  A *ambiguous = (A *)(CC *)&e;\n"
     "  printf(\"%d\\n\", dynamic_cast<B *>(ambiguous) == (B *)(CC *)&e);\n"
     "  return 0;\n"
     "}\n",
     " --rtti"},
};

// Two more traces show what the comparison catches. The covariant pick returns a null R * for k =
// 1, and the conversion to Q * must keep it null: adding the base's offset without a test would
// make "b == 0" print 0 instead of 1. In the typeid(*counted(&d)) program the pointer is needed
// both for the null test and for finding the class, and "calls 1" shows that the operand was still
// evaluated a single time.
TEST(CxxRttiRuns, ProgramsPrintAndReturnWhatGppBuildsDo) {
  // GTEST_SKIP returns from the test body, so nothing below it runs and the test is reported as
  // skipped instead of failed on a machine without the tools. It has to come before the first
  // build.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The label is passed with each program because they share this one loop, and a mismatch would
  // otherwise not tell which entry it belongs to.
  for (const an_rtti_run_program &p : rtti_run_programs)
    expect_cpp_program_runs_as_gpp(p.source, p.words, p.what);
}

// typeid of a null pointer without a handler ends the program through terminate, as g++'s
// build does (both abort).
TEST(CxxRttiRuns, TypeidOfANullPointerWithoutAHandlerEndsTheProgram) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Both builds below share this folder. The executables have different names, "ref" and "ours",
  // but the error text of each run goes to the same run.err.
  a_scratch_folder dir;
  // The typeid throws before the comparison yields a value, so the return statement never
  // completes and the exit status cannot be the 0 or 1 of an ordinary end. The program has no try
  // block, which leaves the exception without a handler.
  write_file_text(dir.file("p.cpp"), "#include <typeinfo>\n"
                                     "extern \"C\" int printf(const char *, ...);\n"
                                     "struct B { virtual ~B() {} };\n"
                                     "int main() { B *p = 0; printf(\"before\\n\"); return typeid(*p) == typeid(B); }\n");
  int expected_status = 0, status = 0;
  // The reference run comes first to supply the status to compare with. The output that
  // cpp_compile_and_run returns is not used in this test; the error text and the exit status are
  // what count here.
  cpp_compile_and_run(dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
                      &expected_status);
  // Must be read before the second run, which writes run.err again. It confirms that the reference
  // program really ended through the uncaught std::bad_typeid; were it to stop for another reason,
  // equal statuses would prove nothing, so the test ends here instead of going on.
  ASSERT_NE(read_file_text(dir.file("run.err")).find("bad_typeid"), std::string::npos);
  // Needs --exceptions although the source has no try or throw of its own, because typeid of a
  // null pointer raises one.
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --rtti --exceptions",
                      &status);
  // Looks for the words of the terminate message alone, not for the name of the exception, so this
  // is looser than the check on the reference run. The whole error text is added to the failure
  // message.
  EXPECT_NE(read_file_text(dir.file("run.err")).find("terminate called"), std::string::npos)
      << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

// With option "rtti" a class with external linkage gets an identity variable "__TID_" + its
// encoding, written as a "tid:" line; a class of an unnamed namespace has none. Without
// option "tentative_info_file" nothing is written, and a unit with errors leaves no file.
TEST(CxxTypeIdentities, ClassesWithExternalLinkageAreListedAsTidLines) {
  // Holds one class of each kind that matters: A at global scope, n::B in a named namespace and U
  // in an unnamed one. The routine creates objects of the derived classes and applies typeid to
  // them, so U is really used and its absence from the list cannot come from being unused. The
  // test runs the front end and reads its files without building a program, hence no check for g++
  // or qemu.
  const std::string source = "#include <typeinfo>\n"
                             "struct A { virtual ~A() {} };\n"
                             "namespace n { struct B : A { }; }\n"
                             "namespace { struct U : A { }; }\n"
                             "int f(A *p) { n::B b; U u; A *q = &b; A *r = &u;\n"
                             "  return typeid(*p) == typeid(*q) || typeid(*r) == typeid(u); }\n";
  // Shared by the three runs below, which differ in the source or in --tentative_info_file. The
  // text ends in a space because further options or the file name are appended to it directly. The
  // include folder supplies the <typeinfo> that the source includes.
  const std::string options = "--rtti --cpu=qk500 -n --cif --little_endian --init_data t.int --blk t.blk "
                              "--filename t.fnm --src_full_path t.cpp --obj_full_path t.obj -o t.bc -I '" +
                              std::string(QK_SOURCE_DIR) + "/conformance/include' ";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  // The output name is relative and is read back through dir.file below, so the file is expected
  // in the scratch folder beside the source.
  a_front_end_run run = run_front_end(dir, options + "--tentative_info_file t.tid t.cpp");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string lines = read_file_text(dir.file("t.tid"));
  std::string own; // the lines of the classes of this unit, not of <typeinfo>'s
  // Walks the file line by line without an increment in the loop head; the position moves past the
  // newline at the end of the body. An empty file skips the loop, leaves own empty and so fails
  // the comparison after it.
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    // A last line without its newline stops the test here. Going on would compute a length from
    // npos and then set the position from it.
    ASSERT_NE(end, std::string::npos) << lines;
    std::string line = lines.substr(at, end - at);
    // Applied before the filter, so lines for the classes of <typeinfo> must have this form too.
    // The 10 is the length of "tid:__TID_"; for a shorter line compare works on what is there and
    // reports a difference.
    EXPECT_EQ(line.compare(0, 10, "tid:__TID_"), 0) << lines;
    // Names are encoded with their length in front, so a class of namespace std carries "3std" in
    // its line. Dropping those lines keeps the expected text independent of how many classes the
    // header brings in.
    if (line.find("3std") == std::string::npos)
      own += line + "\n";
    at = end + 1;
  }
  // The encoding of A is "1A", a name of one character. For n::B it is "Q2_1n1B": a qualified name
  // of two parts, "n" and "B", each one character long. The comparison is exact, so it fixes the
  // order of the two lines as well, and any line for U would make it fail.
  EXPECT_EQ(own, "tid:__TID_1A\ntid:__TID_Q2_1n1B\n");

  // A fresh folder, since the t.tid of the first run would otherwise still be there and be taken
  // for output of this one.
  a_scratch_folder plain;
  write_file_text(plain.file("t.cpp"), source);
  run = run_front_end(plain, options + "t.cpp");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(file_exists(plain.file("t.tid")));

  a_scratch_folder failed;
  // The added routine names something undeclared, which is an error, while the rest of the unit
  // stays the same as in the run that wrote its file. The missing file can therefore be put down
  // to the error and not to a unit without classes to list.
  write_file_text(failed.file("t.cpp"), source + "int g() { return undeclared; }\n");
  run = run_front_end(failed, options + "--tentative_info_file t.tid t.cpp");
  // Pins the status of a unit with errors at exactly 2, so a crash or another way of ending is not
  // mistaken for an ordinary rejection.
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_FALSE(file_exists(failed.file("t.tid")));
}

// C++ units through the C-text back end: classes with member routines, namespaces and
// their classes, virtual calls, covariant results and typeid, built by gcc from
// the C text with the test runtime and run against g++'s build.
TEST(CxxCText, UnitsWithMembersAndNamespacesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Values to expect, for some of the programs. In the one with T, check throws 60 and twice
  // throws 120, both with live back at 0, and the last line is 1 * 10 + 4 = "14 live 0". In the
  // one testing H and S as conditions, n goes 1, 2, 12, 14, 15, 115 and more gives 0 + 2 + 8 = 10.
  // In the S program the copy constructor adds 100 so that copies show: 1 + 100 + 2 + 100 = 203.
  const struct {
    // Also serves as the failure message below, so these entries carry no label. For the
    // singletons it matters that three statics are called s: with one guard between them, building
    // the first would mark the others as built, and their "make" lines would be missing.
    const char *source;
    const char *words;
  } programs[] = {
      {"extern \"C\" int printf(const char *, ...);\n"
       "struct A { int v; int get() const { return v; } A(int x) : v(x) {} void add(int k) { v += k; } };\n"
       "namespace N { int k = 3; int twice(int x) { return 2 * x; } namespace M { int three() { return 3; } }\n"
       "  struct P { int p; P() : p(5) {} }; }\n"
       "int main() { A a(4); a.add(N::M::three()); N::P q;\n"
       "  printf(\"%d %d %d\\n\", a.get(), N::twice(N::k), q.p); return 0; }\n",
       ""},
      // The covariant-result and typeid programs of the run table above.
      {rtti_run_programs[3].source, rtti_run_programs[3].words},
      {rtti_run_programs[0].source, rtti_run_programs[0].words},
      // Cleanup regions of routines, try blocks, rethrow and catch-all: the routines' region
      // and array tables are written with them.
      {
       "extern \"C\" int printf(const char *, ...);\n"
       "struct G { int n; G(int k = 0) : n(k) { printf(\"G%d\\n\", n); } ~G() { printf(\"~G%d\\n\", n); } };\n"
       "struct B { virtual ~B() { printf(\"~B\\n\"); } virtual int v() { return 1; } };\n"
       "struct D : B { G g; D() : g(4) {} ~D() { printf(\"~D\\n\"); } int v() { return 2; } };\n"
       "struct Err { const char *m; Err(const char *s) : m(s) {} };\n"
       "int risky(int k) {\n"
       "  G a(k);\n"
       "  G *arr = new G[2];\n"
       "  B *p = new D;\n"
       "  try {\n"
       "    G inner(k + 10);\n"
       "    if (k > 1) throw Err(\"deep\");\n"
       "    if (k == 1) throw k;\n"
       "  } catch (int x) {\n"
       "    printf(\"int %d\\n\", x);\n"
       "    delete p; delete[] arr;\n"
       "    throw;\n"
       "  }\n"
       "  delete p; delete[] arr;\n"
       "  return k;\n"
       "}\n"
       "int main() {\n"
       "  for (int k = 0; k < 3; ++k) {\n"
       "    try {\n"
       "      printf(\"ret %d\\n\", risky(k));\n"
       "    } catch (Err &e) {\n"
       "      printf(\"err %s\\n\", e.m);\n"
       "    } catch (...) {\n"
       "      printf(\"other\\n\");\n"
       "    }\n"
       "  }\n"
       "  G arr2[3] = {G(1), G(2), G(3)};\n"
       "  return 0;\n"
       "}\n",
       " --exceptions"},
      // A thrown class with a destructor: the runtime is given the destructor, which it
      // calls when the last handler ends.
      {"extern \"C\" int printf(const char *, ...);\n"
       "struct E { int code; E(int c) : code(c) {} virtual ~E() { printf(\"~E %d\\n\", code); }\n"
       "  virtual const char *what() const { return \"E\"; } };\n"
       "struct E2 : E { E2(int c) : E(c) {} const char *what() const { return \"E2\"; } };\n"
       "int run(int k) { if (k > 1) throw E2(k); return k; }\n"
       "int main() {\n"
       "  for (int k = 1; k <= 2; k++) {\n"
       "    try { printf(\"ok %d\\n\", run(k)); } catch (const E &e) { printf(\"caught %s %d\\n\", e.what(), e.code); }\n"
       "  }\n"
       "  try { try { throw E2(9); } catch (E &e) { printf(\"first %s\\n\", e.what()); throw; } }\n"
       "  catch (E2 &e) { printf(\"again %s %d\\n\", e.what(), e.code); }\n"
       "  return 0;\n"
       "}\n",
       " --exceptions"},
      // Arguments that build temporaries are evaluated left to right, the order their
      // cleanup regions nest in: a throw from the second destroys only what was built.
      {"extern \"C\" int printf(const char *, ...);\n"
       "struct T { static int live; int v; T(int x) : v(x) { ++live; } T(const T &o) : v(o.v) { ++live; }\n"
       "  ~T() { --live; } T operator+(const T &o) const { return T(v + o.v); } };\n"
       "int T::live = 0;\n"
       "int check(const T &t) { if (t.v > 50) throw t.v; return t.v; }\n"
       "int use(const T &a, int b) { return a.v * 10 + b; }\n"
       "T twice(const T &t) { T r(t.v * 2); if (r.v > 100) throw r.v; return r; }\n"
       "int main() {\n"
       "  try { printf(\"%d\\n\", use(T(2), check(T(60)))); } catch (int e) { printf(\"caught %d live %d\\n\", e, T::live); }\n"
       "  try { T s = T(2) + twice(T(60)); printf(\"%d\\n\", s.v); } catch (int e) { printf(\"caught %d live %d\\n\", e, T::live); }\n"
       "  int k = use(T(1), check(T(4)));\n"
       "  printf(\"%d live %d\\n\", k, T::live);\n"
       "  return 0;\n"
       "}\n",
       " --exceptions"},
      // Virtual bases: the structure of a class used as a base has a name of its own.
      {"extern \"C\" int printf(const char *, ...);\n"
       "struct A { int a; A(int x) : a(x) { printf(\"A %d\\n\", a); } virtual ~A() { printf(\"~A\\n\"); }\n"
       "  virtual int f() { return a; } };\n"
       "struct B : virtual A { B() : A(1) { printf(\"B\\n\"); } int f() { return 10 + a; } };\n"
       "struct C : virtual A { C() : A(2) { printf(\"C\\n\"); } };\n"
       "struct D : B, C { D() : A(7) { printf(\"D\\n\"); } };\n"
       "int main() { D d; A *p = &d; C *c = &d; printf(\"%d %d\\n\", p->f(), c->a); return 0; }\n",
       ""},
      // Class objects tested as conditions (if, loops, switch, ?:, && and ||, condition
      // declarations) pass their address to the conversion function; destructors called by
      // name take the flag the lowered destructor has.
      {
       "extern \"C\" int printf(const char *, ...);\n"
       "inline void *operator new(unsigned, void *p) throw() { return p; }\n"
       "struct H { int fd; H(int f) : fd(f) {} operator bool() const { return fd >= 0; } };\n"
       "H open_it(int k) { return H(k); }\n"
       "struct Msg { int n; Msg() : n(3) {} virtual ~Msg() { printf(\"~Msg %d\\n\", n); } };\n"
       "int main() {\n"
       "    if (H h = open_it(4)) printf(\"open %d\\n\", h.fd);\n"
       "    if (H h = open_it(-1)) printf(\"no\\n\"); else printf(\"closed %d\\n\", h.fd);\n"
       "    double buf[4];\n"
       "    Msg *m = new (buf) Msg;\n"
       "    m->~Msg();\n"
       "    Msg arr[2];\n"
       "    arr[1].~Msg();\n"
       "    arr[1].n = 9;\n"
       "    return 0;\n"
       "}\n",
       ""},
      {
       "extern \"C\" int printf(const char *, ...);\n"
       "struct H { int fd; H(int f) : fd(f) {} operator bool() const { return fd >= 0; } };\n"
       "struct S { int v; S(int x) : v(x) {} operator int() const { return v; } };\n"
       "int more(H a, H b);\n"
       "int main() {\n"
       "    H h(3), bad(-1);\n"
       "    S s(2);\n"
       "    int n = 0;\n"
       "    if (h && !bad) ++n;\n"
       "    if (bad || h) ++n;\n"
       "    n += h ? 10 : 20;\n"
       "    for (int i = 0; h && i < 2; ++i) ++n;\n"
       "    do { ++n; } while (bad);\n"
       "    switch (s) { case 2: n += 100; break; default: break; }\n"
       "    printf(\"%d %d\\n\", n, more(h, bad));\n"
       "    return 0;\n"
       "}\n"
       "int more(H a, H b) { return (a && b) + (b || a) * 2 + (!a ? 4 : 8); }\n",
       ""},
      // Members of unnamed namespaces are named with "__N" and the unit's identifier.
      {
       "extern \"C\" int printf(const char *, ...);\n"
       "namespace hw {\n"
       "  namespace { int ports[2]; int counter = 0; namespace { int inner = 5; } }\n"
       "  int *port(int i) { ++counter; return &ports[i]; }\n"
       "}\n"
       "namespace { int file_local = 7; int bump() { return ++file_local; } }\n"
       "int main() {\n"
       "  *hw::port(1) = 3;\n"
       "  hw::port(0);\n"
       "  printf(\"%d %d %d %d %d\\n\", hw::ports[1], hw::counter, hw::inner, bump(), file_local);\n"
       "  return 0;\n"
       "}\n",
       ""},
      // A member function called on a call's class result, and references bound to class
      // values: the values go to temporaries whose addresses are taken.
      {
       "extern \"C\" int printf(const char *, ...);\n"
       "struct S {\n"
       "    int v;\n"
       "    S(int x) : v(x) {}\n"
       "    S(const S &o) : v(o.v + 100) { printf(\"copy\\n\"); }\n"
       "    ~S() { printf(\"~S %d\\n\", v); }\n"
       "};\n"
       "S operator+(S a, const S &b) { a.v += b.v; return a; }\n"
       "struct R { int *p; R(int *q) : p(q) {} R &operator=(int x) { *p = x; return *this; } };\n"
       "R at(int *q) { return R(q); }\n"
       "int main() {\n"
       "    S a(1), b(2);\n"
       "    S c = a + b;\n"
       "    int k = 0;\n"
       "    at(&k) = 5;\n"
       "    int *q = &(at(&k) = 6).p[0];\n"
       "    printf(\"%d %d %d\\n\", c.v, k, *q);\n"
       "    return 0;\n"
       "}\n",
       ""},
      // A mutable member changed by a const member function and read through a const
      // reference.
      {"extern \"C\" int printf(const char *, ...);\n"
       "struct Cache { int key; mutable int hits; mutable int last; Cache(int k) : key(k), hits(0), last(-1) {}\n"
       "  int lookup(int k) const { ++hits; last = k; return k == key; } };\n"
       "int probe(const Cache &c) { return c.lookup(3) + c.lookup(4); }\n"
       "int main() { Cache c(4); int found = probe(c); const Cache *p = &c; p->lookup(9);\n"
       "  printf(\"%d %d %d\\n\", found, c.hits, p->last); return 0; }\n",
       ""},
      // Singletons: local statics of one name in several routines, each built on its
      // routine's first call (each guard its own variable).
      {"extern \"C\" int printf(const char *, ...);\n"
       "struct State { const char *n; State(const char *s) : n(s) { printf(\"make %s\\n\", n); }\n"
       "  virtual const char *name() const { return n; } };\n"
       "struct Idle : State { Idle() : State(\"idle\") {} static Idle &get() { static Idle s; return s; } };\n"
       "struct Run : State { Run() : State(\"run\") {} const char *name() const { return \"running\"; }\n"
       "  static Run &get() { static Run s; return s; } };\n"
       "int counter() { static int s = 0; return ++s; }\n"
       "State &pick(int k) { static State s(\"fault\"); return k == 0 ? (State &)Idle::get() : k == 1 ? (State &)Run::get() : s; }\n"
       "int main() {\n"
       "  for (int k = 0; k < 4; ++k) printf(\"%s %d\\n\", pick(k % 3).name(), counter());\n"
       "  return 0;\n"
       "}\n",
       ""},
  };
  for (const auto &program : programs) {
    // One folder for each program, because the file names p.cpp, ref and ours are the same in
    // every round and must not meet the files of an earlier program.
    a_scratch_folder dir(program.source);
    write_file_text(dir.file("p.cpp"), program.source);
    int expected_status = 0;
    // Builds and runs the source with g++ first and keeps both its output and its exit status. The
    // options in words are left out here because they are meant for the front end under test, not
    // for the reference.
    std::string expected = cpp_compile_and_run(
        dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
        &expected_status);
    std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/ctext_run.sh";
    // Paths are put in single quotes so that the shell keeps them whole, while words stays outside
    // the quotes so that it is split into separate options. Output and errors go to separate
    // files: messages on the error stream then cannot disturb the output comparison and are kept
    // to explain a failure.
    std::string cmd = "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                      dir.file("ours") + "'" + program.words + " >'" + dir.file("ours.out") + "' 2>'" +
                      dir.file("ours.err") + "'";
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: a program ending with 3 gives 768 on
    // Linux, from which WEXITSTATUS takes the 3. If the shell itself was ended by a signal there
    // is no exit code, and -1 stands for that, a value outside the 0 to 255 of a normal exit.
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // EXPECT instead of ASSERT, so the status is still compared after differing output and the
    // remaining programs still run.
    EXPECT_EQ(read_file_text(dir.file("ours.out")), expected) << program.source << read_file_text(dir.file("ours.err"));
    EXPECT_EQ(status, expected_status) << program.source;
  }
}

// Routines whose bodies are dropped (an unused static routine, an unused inline member)
// take their region tables with them: the C text holds only the tables of the routines it
// writes, and the tables of dropped bodies were made in memory that is given back (the C
// text was written from it: a crash). The second program is the reduced form of that crash.
TEST(CxxCText, DroppedRoutineBodiesLeaveNoCleanupTablesBehind) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Three routines here have a Lock to destroy: unused, Dev::idle and main. The first two are
  // never called and their bodies are dropped, so one region table should be left. When run, the
  // program prints "unlock" once, from the object in main.
  const std::string locks = "extern \"C\" int printf(const char *, ...);\n"
                            "struct Lock { Lock() {} ~Lock() { printf(\"unlock\\n\"); } };\n"
                            "static void unused() { Lock a; printf(\"x\\n\"); }\n"
                            "struct Dev { void idle() { Lock b; printf(\"idle\\n\"); } };\n"
                            "int main() { Lock c; return 0; }\n";
  {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), locks);
    // Asks for the C text itself, so that the tables can be counted in it; the run further down
    // shows only that the program behaves correctly and could not reveal a table left over.
    a_front_end_run run = run_front_end(dir, "--little_endian --signed_chars --cpu=qk500 --exceptions "
                                             "--gen_c_file_name t.int.c t.cpp");
    // Accepts 1 as well as 0, unlike the other runs in these tests that must succeed; a unit with
    // errors ends with 2 and stops here.
    ASSERT_LE(run.exit_code, 1) << run.err;
    std::string text = read_file_text(dir.file("t.int.c"));
    // Only main's table is named.
    std::set<std::string> tables;
    // Collects the distinct table names. The prefix "__region_table_" is 15 characters long, so
    // the search for the end of the number starts at at + 15, and the name is cut where the digits
    // stop. A set is used because a table is named where it is defined and again where it is
    // referred to, and those must count as one.
    for (size_t at = text.find("__region_table_"); at != std::string::npos; at = text.find("__region_table_", at + 1))
      tables.insert(text.substr(at, text.find_first_not_of("0123456789", at + 15) - at));
    // Exactly one: zero would mean that main lost the cleanup of its object, two or more that a
    // dropped routine left its table behind.
    EXPECT_EQ(tables.size(), 1u) << text;
  }
  expect_cpp_c_text_runs_as_gpp(locks, " --exceptions", "unused routines with cleanup regions");
  // describe is static and never called, yet it contains casts and three local objects, so much is
  // built for it before its body is dropped. What remains must still work: main calls power
  // through the second base Powered, which prints "power off", and returns f.mode_. FastSpi passes
  // 3 as the mode, so the program ends with 3 and not with the 0 of a plain success.
  expect_cpp_c_text_runs_as_gpp(
      "#include <typeinfo>\n"
      "extern \"C\" int printf(const char *, ...);\n"
      "struct Driver { Driver(int id) : id_(id) {} virtual const char *kind() const { return \"driver\"; } int id_; };\n"
      "struct Powered { virtual void power(bool on) { on_ = on; printf(\"power %s\\n\", on ? \"on\" : \"off\"); }\n"
      "  bool on_; };\n"
      "struct Uart : Driver { Uart(int id, unsigned baud) : Driver(id), baud_(baud) {} unsigned baud_; };\n"
      "struct Spi : Driver, Powered { Spi(int id, int mode) : Driver(id), mode_(mode) {} int mode_; };\n"
      "struct FastSpi : Spi { FastSpi(int id) : Spi(id, 3) {} };\n"
      "static void describe(Driver *d) {\n"
      "  if (Spi *s = dynamic_cast<Spi *>(d))\n"
      "    if (Powered *p = dynamic_cast<Powered *>(d)) p->power(true);\n"
      "  Uart u(1, 115200); Spi s(2, 1); FastSpi f(3);\n"
      "}\n"
      "int main() { FastSpi f(3); Powered *p = &f; p->power(false); return f.mode_; }\n",
      " --exceptions --rtti", "an unused routine with casts and objects");
}

// The type-information records of a unit compiled with --rtti --exceptions: each record's
// table pointer holds the address of the unit's "__vtbl__9type_info", never null.
TEST(CxxRttiRuns, TypeInformationRecordsPointAtTheTypeInfoTable) {
  // Works on the front end's output alone and runs no program, so the check for the run tools is
  // not needed here.
  a_scratch_folder dir;
  // Brings in records from two sources: the throw and the handler need one for double, and the
  // typeid expressions need those of the polymorphic classes. Both language options must be on for
  // this unit to compile as intended.
  write_file_text(dir.file("t.cpp"),
                  "#include <typeinfo>\n"
                  "struct A { virtual ~A() {} };\n"
                  "struct B : A { };\n"
                  "int f(A *p) { try { throw 2.5; } catch (double) { } return typeid(*p) == typeid(B); }\n");
  a_front_end_run run = run_front_end(dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk "
                                           "--filename t.fnm --src_full_path t.cpp --obj_full_path t.obj -o t.bc "
                                           "--rtti --exceptions -I '" + std::string(QK_SOURCE_DIR) +
                                           "/conformance/include' t.cpp");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Turns the bitcode into readable text, which the checks below search. The status is asserted
  // because an empty or partial dump would give misleading results further on.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" + dir.file("t.ll") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string ir = read_file_text(dir.file("t.ll"));
  // The newline before the @ ties the match to the start of a line, where a global is declared or
  // defined. A mere use of the table inside another line would not satisfy it.
  EXPECT_NE(ir.find("\n@__vtbl__9type_info"), std::string::npos) << ir;
  size_t records = 0;
  // Visits the globals whose names begin with "__T_"; identity variables, which begin with
  // "__TID_", do not match. The search resumes at at + 1, which is enough to leave the current
  // match without passing over the next line.
  for (size_t at = ir.find("\n@__T_"); at != std::string::npos; at = ir.find("\n@__T_", at + 1)) {
    // Cuts out the line without its newlines: at is the newline in front, so the text begins at at
    // + 1 and its length runs up to the next newline.
    std::string line = ir.substr(at + 1, ir.find('\n', at + 1) - at - 1);
    // The prefix alone is not enough to tell a record, so globals of another type are passed over
    // and not counted.
    if (line.find("%struct.__type_info_record {") == std::string::npos)
      continue;
    ++records;
    // Matches the record's first member as printed, with the table's address cast to i8 *. A null
    // pointer would print as "null" in that place and fail. The match includes the type of the
    // table, an array of one entry, so a change of its length or of the structure names has to be
    // followed here.
    EXPECT_NE(line.find("%struct.__type_info { i8* bitcast ([1 x %struct.__mptr]* @__vtbl__9type_info"),
              std::string::npos)
        << line;
  }
  // Guards the loop: if the names or the record type changed, it would find nothing to check and
  // pass. It is a lower bound and not an exact count, so additional records do not break the test.
  EXPECT_GE(records, 4u) << ir;
}

} // namespace

// typeid of a type_info object (a polymorphic class): the table of the records holds the type
// information of their class, so the program neither ends nor confuses it with the classes
// the records describe.
TEST(CxxRttiRuns, TypeidOfATypeInfoObjectRunsAsGppOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // type_info has virtual functions, so typeid(t) gives the class of the type_info object itself
  // and not the class it describes. In same, typeid(b) is Base or Derived while typeid(t) is a
  // type-information class, so both calls give 0, and so do the comparisons in main. A table that
  // led to the described class would print 1 for same(base, typeid(Base)).
  const char *source = "#include <typeinfo>\n"
                       "extern \"C\" int printf(const char *, ...);\n"
                       "struct Base { virtual ~Base() {} };\n"
                       "struct Derived : Base { };\n"
                       "int same(const Base &b, const std::type_info &t) { return typeid(b) == typeid(t); }\n"
                       "int main() {\n"
                       "  Base base; Derived derived;\n"
                       "  const std::type_info *p = &typeid(Derived);\n"
                       "  printf(\"%d %d\\n\", same(base, typeid(Base)), same(derived, typeid(Derived)));\n"
                       "  printf(\"%d %d\\n\", typeid(*p) == typeid(Derived), typeid(*p) == typeid(Base));\n"
                       "  printf(\"%d\\n\", typeid(typeid(Base)) == typeid(Base));\n"
                       "  return 0;\n"
                       "}\n";
  // The same source goes through both routes with the same options, and the labels name the route,
  // since a mismatch in one need not show in the other. --exceptions is given because typeid(*p)
  // can throw for a null pointer, even though p is not null here.
  expect_cpp_program_runs_as_gpp(source, " --rtti --exceptions", "typeid of a type_info (bitcode)");
  expect_cpp_c_text_runs_as_gpp(source, " --rtti --exceptions", "typeid of a type_info (C text)");
}
