// The run route's library headers: <new> and <exception> (the terminate, unexpected and new
// handlers, what uncaught_exception says, std::bad_alloc and std::bad_exception thrown by the
// runtime, an exception that leaves a destructor run by the unwinding, the nothrow and
// placement forms of new), <string>, <stdexcept>, <iostream>, and the C++ forms of the
// compiler's <stdarg.h> and <stddef.h>, proved by running the programs against g++'s builds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Both members are plain pointers to string literals, which live for the whole run, so nothing
// here is owned or freed. The type stays an aggregate so that the table can be filled with braces.
// Since the two members have the same type, the compiler accepts a swapped pair, and only the
// order label, then program, keeps an entry right.
struct a_library_run_program {
  // Handed on with each program as its label, so it should tell the entries apart. Long labels are
  // split into adjacent literals that the compiler joins. The comma after the last piece matters:
  // without it the label and the program would merge into this one member and source would be left
  // null.
  const char *what;
  // A whole translation unit as one string. Each line needs its own newline escape, because an
  // include directive ends at the line's end and would otherwise swallow the declaration after it.
  // Escapes meant for the program are doubled, so that a backslash and an n reach its printf
  // format. Most programs declare printf and exit themselves, which keeps the headers they pull in
  // down to those being exercised. An entry must define main and should print only what is the
  // same in two separate builds, such as whether a pointer is null rather than its address.
  const char *source;
};

// The outcome often shows in the exit status too. In the first program the uncaught 2.0 must reach
// second, giving status 3; 7 would mean that first was still installed, and 1 that
// uncaught_exception stayed true after the catch. Where ends is the terminate handler it exits
// with 0, so the final return 1 is reached only if terminate was not called. In the array program
// the third Part constructor throws 3 with two elements built; destroying the first of those
// throws 4, which ends in terminate before the catch. In the last program the handler runs twice,
// removes itself on the second call, and the next failed attempt throws.
const a_library_run_program library_run_programs[] = {
    {"set_terminate returns the handler before it (at first a default one); an exception nothing catches, and std::terminate, call the "
     "handler installed; uncaught_exception is true while a destructor runs for the unwinding only",
     "#include <exception>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void exit(int);\n"
     "struct W { ~W() { printf(\"~W uncaught %d\\n\", std::uncaught_exception()); } };\n"
     "void first() { printf(\"first\\n\"); exit(7); }\n"
     "void second() { printf(\"second\\n\"); exit(3); }\n"
     "int main() {\n"
     "  printf(\"%d\\n\", std::set_terminate(first) != 0);\n"
     "  printf(\"%d\\n\", std::set_terminate(second) == first);\n"
     "  try { W w; throw 1; } catch (int) { printf(\"caught uncaught %d\\n\", std::uncaught_exception()); }\n"
     "  { W w; }\n"
     "  if (std::uncaught_exception()) return 1;\n"
     "  throw 2.0;\n"
     "}\n"},
    {"std::terminate called by the program runs the handler",
     "#include <exception>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void exit(int);\n"
     "void handler() { printf(\"handler\\n\"); exit(5); }\n"
     "int main() { std::set_terminate(handler); std::terminate(); return 0; }\n"},
    {"an exception a throw() list does not allow calls the unexpected handler as its handler: what it throws goes "
     "on when the list allows it, becomes std::bad_exception when the list has that (also a rethrow), and the "
     "handler of a list that allows neither calls terminate",
     "#include <exception>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void exit(int);\n"
     "struct G { int n; G(int k) : n(k) {} ~G() { printf(\"~G%d\\n\", n); } };\n"
     "int mode;\n"
     "void handler() {\n"
     "  printf(\"unexpected %d uncaught %d\\n\", mode, std::uncaught_exception());\n"
     "  if (mode == 0) throw 42;\n"
     "  if (mode == 1) throw;\n"
     "  throw 'c';\n"
     "}\n"
     "void ends() { printf(\"terminate\\n\"); exit(0); }\n"
     "void f() throw(int) { G g(1); throw \"text\"; }\n"
     "void h() throw(int, std::bad_exception) { G g(2); throw 1.5; }\n"
     "void k() throw(double) { throw 1L; }\n"
     "int main() {\n"
     "  printf(\"%d\\n\", std::set_unexpected(handler) != 0);\n"
     "  try { f(); } catch (int i) { printf(\"int %d\\n\", i); }\n"
     "  mode = 1;\n"
     "  try { h(); } catch (std::bad_exception &e) { printf(\"bad_exception %s\\n\", e.what()); }\n"
     "  mode = 2;\n"
     "  try { h(); } catch (std::exception &) { printf(\"exception\\n\"); }\n"
     "  std::set_terminate(ends);\n"
     "  try { k(); } catch (...) { printf(\"caught\\n\"); }\n"
     "  return 1;\n"
     "}\n"},
    {"a destructor that the unwinding runs may throw and catch inside itself; an exception that leaves it, from "
     "a routine it calls, calls terminate",
     "#include <exception>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void exit(int);\n"
     "struct Quiet { ~Quiet() { try { throw 1; } catch (int) { printf(\"caught inside\\n\"); } } };\n"
     "void thrower() { throw 2; }\n"
     "struct Loud { ~Loud() { thrower(); } };\n"
     "void ends() { printf(\"terminate\\n\"); exit(0); }\n"
     "int main() {\n"
     "  std::set_terminate(ends);\n"
     "  try { Quiet q; throw 5; } catch (int i) { printf(\"caught %d\\n\", i); }\n"
     "  try { Loud l; throw 6; } catch (...) { printf(\"wrongly caught\\n\"); }\n"
     "  return 1;\n"
     "}\n"},
    {"an exception that leaves the destructor of an array element destroyed for the unwinding calls terminate",
     "#include <exception>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void exit(int);\n"
     "int built;\n"
     "struct Part { Part() { if (++built == 3) throw 3; } ~Part() { throw 4; } };\n"
     "void ends() { printf(\"terminate\\n\"); exit(0); }\n"
     "int main() {\n"
     "  std::set_terminate(ends);\n"
     "  try { Part parts[4]; } catch (...) { printf(\"wrongly caught\\n\"); }\n"
     "  return 1;\n"
     "}\n"},
    {"the variable-argument forms of <stdarg.h> in C++: a virtual member function and a function template take "
     "integers, a POD class and a double through the ellipsis",
     "#include <stdarg.h>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct P { int a; double b; char c; };\n"
     "struct V { virtual int f(int n, ...); };\n"
     "int V::f(int n, ...) {\n"
     "  va_list ap;\n"
     "  va_start(ap, n);\n"
     "  int sum = 0;\n"
     "  for (int i = 0; i < n; i++) sum += va_arg(ap, int);\n"
     "  P p = va_arg(ap, P);\n"
     "  double d = va_arg(ap, double);\n"
     "  va_end(ap);\n"
     "  printf(\"%d %d %g %c %g\\n\", sum, p.a, p.b, p.c, d);\n"
     "  return sum;\n"
     "}\n"
     "template <class T> T first(int n, ...) {\n"
     "  va_list ap;\n"
     "  va_start(ap, n);\n"
     "  T t = va_arg(ap, T);\n"
     "  va_end(ap);\n"
     "  return t;\n"
     "}\n"
     "int main() {\n"
     "  P p = {7, 1.5, 'q'};\n"
     "  V v;\n"
     "  V *pv = &v;\n"
     "  int s = pv->f(3, 1, 2, 3, p, 2.25);\n"
     "  printf(\"%d %s\\n\", first<int>(1, 42), first<const char *>(1, \"text\"));\n"
     "  return s == 6 ? 0 : 1;\n"
     "}\n"},
    {"<stddef.h> in C++: size_t is qkfront's own, so a class's operator delete(void *, size_t) is its usual "
     "deallocation function and gets the object's size; offsetof passes over a member's own operator&",
     "#include <stddef.h>\n"
     "#include <new>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "struct Odd { int m; void *operator&() const { return 0; } };\n"
     "struct Holder { int prefix; Odd odd; char tail[3]; };\n"
     "size_t freed;\n"
     "struct Sized {\n"
     "  int a, b, c;\n"
     "  void *operator new(size_t size) { return ::operator new(size); }\n"
     "  void operator delete(void *p, size_t size) { freed = size; ::operator delete(p); }\n"
     "};\n"
     "int main() {\n"
     "  printf(\"%u %u\\n\", (unsigned)offsetof(Holder, odd), (unsigned)offsetof(Holder, tail));\n"
     "  delete new Sized;\n"
     "  printf(\"freed %u\\n\", (unsigned)freed);\n"
     "  return 0;\n"
     "}\n"},
    {"new[] of a class without a destructor whose own usual operator delete[] takes the size keeps the element "
     "count, so delete[] hands that operator the size new[] asked for (also for a derived class); with a one-"
     "parameter form beside it the size is not passed; ::new[] and ::delete[] use the global forms",
     "#include <new>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "std::size_t newsize, delsize;\n"
     "struct A {\n"
     "  int i;\n"
     "  void *operator new[](std::size_t n) { newsize = n; return ::operator new[](n); }\n"
     "  void operator delete[](void *p, std::size_t n) { delsize = n; ::operator delete[](p); }\n"
     "};\n"
     "struct B {\n"
     "  int i;\n"
     "  void *operator new[](std::size_t n) { newsize = n; return ::operator new[](n); }\n"
     "  void operator delete[](void *p) { delsize = 1; ::operator delete[](p); }\n"
     "  void operator delete[](void *p, std::size_t n) { delsize = n; ::operator delete[](p); }\n"
     "};\n"
     "struct C : A { char c[5]; };\n"
     "int main() {\n"
     "  A *a = new A[3];\n"
     "  a[2].i = 5;\n"
     "  delete[] a;\n"
     "  printf(\"A %d\\n\", newsize == delsize && newsize >= 3 * sizeof(A));\n"
     "  B *b = new B[2];\n"
     "  delete[] b;\n"
     "  printf(\"B %d\\n\", (int)delsize);\n"
     "  C *c = new C[4];\n"
     "  delete[] c;\n"
     "  printf(\"C %d\\n\", newsize == delsize && newsize >= 4 * sizeof(C));\n"
     "  delsize = 0;\n"
     "  A *g = ::new A[2];\n"
     "  ::delete[] g;\n"
     "  printf(\"global %d\\n\", (int)delsize);\n"
     "  return 0;\n"
     "}\n"},
    {"<string>, <stdexcept> and <iostream>: strings built, joined, compared and copied; the error classes keep "
     "their text; cout prints the fundamental types, strings, characters and the manipulators",
     "#include <iostream>\n"
     "#include <stdexcept>\n"
     "#include <string>\n"
     "struct E : public std::exception { std::string m; E() : m(\"inside\") {} ~E() throw() {} };\n"
     "int main() {\n"
     "  std::string a(\"abc\"), b = \"de\", c;\n"
     "  c = a + b + 'f';\n"
     "  c += \"gh\";\n"
     "  std::string d(c);\n"
     "  d = d;\n"
     "  std::cout << c << ' ' << c.size() << ' ' << (c == d) << (a < b) << (a != \"abc\") << ' ' << (\"x\" + a) << std::endl;\n"
     "  try { throw std::runtime_error(\"run \" + a); } catch (std::exception &e) { std::cout << e.what() << '\\n'; }\n"
     "  try { throw std::out_of_range(\"range\"); } catch (std::logic_error &e) { std::cout << e.what() << '\\n'; }\n"
     "  try { throw E(); } catch (E &e) { std::cout << e.m << (e.m.empty() ? \" empty\" : \" full\") << '\\n'; }\n"
     "  short s = -3; unsigned short us = 65535; long l = -123456L; unsigned long ul = 4000000000UL;\n"
     "  std::cout << s << ' ' << us << ' ' << l << ' ' << ul << ' ' << 1.0 / 3 << ' ' << 2.5f << ' ' << 1e20 << ' ' << true\n"
     "            << ' ' << (signed char)'s' << (unsigned char)'u' << (const char *)\"!\" << std::flush;\n"
     "  std::cout.put('\\n').write(\"written\\n\", 8);\n"
     "  return 0;\n"
     "}\n"},
    {"operator new throws std::bad_alloc when memory is short, after the new handler has run as long as it is "
     "installed; the nothrow forms give null; placement new builds in the place given",
     "#include <new>\n"
     "extern \"C\" int printf(const char *, ...);\n"
     "int calls;\n"
     "void short_of_memory() { ++calls; if (calls == 2) std::set_new_handler(0); }\n"
     "struct P { int v; P(int k) : v(k) {} };\n"
     "int main() {\n"
     "  volatile std::size_t huge = 0xf0000000u;\n"
     "  try { char *p = new char[huge]; printf(\"%d\\n\", p != 0); } catch (std::bad_alloc &e) {\n"
     "    printf(\"bad_alloc %s\\n\", e.what()); }\n"
     "  char *q = new (std::nothrow) char[huge];\n"
     "  printf(\"nothrow %d\\n\", q == 0);\n"
     "  int *r = new (std::nothrow) int(4);\n"
     "  printf(\"nothrow int %d\\n\", r != 0 && *r == 4);\n"
     "  delete r;\n"
     "  printf(\"%d\\n\", std::set_new_handler(short_of_memory) == 0);\n"
     "  try { (void)new char[huge]; } catch (std::exception &) { printf(\"exception after %d calls\\n\", calls); }\n"
     "  union { double align; char bytes[sizeof(P)]; } place;\n"
     "  P *p = new (place.bytes) P(9);\n"
     "  printf(\"placed %d %d\\n\", (void *)p == (void *)place.bytes, p->v);\n"
     "  return 0;\n"
     "}\n"},
};

// <new> takes size_t from the C library's <stddef.h>, as the programs that include both do:
// the compiler's own definitions come from the script that the suite runs build them with.
TEST(CxxLibraryHeaderRuns, ProgramsPrintAndReturnWhatGppBuildsDo) {
  // This comes before any folder or script is used. GTEST_SKIP returns from the test body, so on a
  // machine without the tools nothing below runs and the test is reported as skipped, not failed.
  // Because the macro is itself a return, it has to stand directly in the test body and not in a
  // helper, where it would leave only the helper.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Declared at the level of the test body, not inside the loop, so that one set of headers serves
  // all the programs and the object outlives each build that reads from it. The path below comes
  // from this object, so it must not go out of scope before the loop has ended.
  a_scratch_folder support;
  // Kept in a variable because the same path is needed twice: the script receives it as its only
  // argument, and the loop names it in the include option. If the two differed, the compiler would
  // search a place that the script had not filled.
  const std::string headers = support.file("sup");
  // The shell sees the script's path and the target path, each in single quotes, so spaces in
  // either stay within one argument; a single quote inside a path would end the quoting early. The
  // first piece is wrapped in std::string so that plus joins text instead of adding pointers, and
  // the temporary behind c_str lives until the full expression ends, after system has returned.
  // Only standard output is dropped, so error messages still reach the test log. ASSERT_EQ, not
  // EXPECT_EQ, stops the test here, since without the headers the programs would fail for reasons
  // unrelated to what they check.
  ASSERT_EQ(std::system(("'" + std::string(QK_SOURCE_DIR) + "/frontend/tools/csmith_support_headers.sh' '" +
                         headers + "' >/dev/null")
                            .c_str()),
            0);
  // All entries share one set of options, so a new program needs only a new table entry.
  // Exceptions and type information are both switched on because most of the programs throw and
  // catch by type, including through base classes such as std::exception. The macro is the include
  // guard of the C library's stdc-predef.h, so defining it beforehand makes that header expand to
  // nothing. The include path is quoted for the same reason as in the script's command. The
  // options are built anew for each program, while headers itself stays unchanged.
  for (const a_library_run_program &p : library_run_programs)
    expect_cpp_program_runs_as_gpp(p.source, " --rtti --exceptions -D_STDC_PREDEF_H -I'" + headers + "'", p.what);
}

} // namespace
