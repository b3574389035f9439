// C++: assignments, compound assignments, ++x and --x designate their left object, and the
// comma of an lvalue its right object: references bind to them, their address is taken, they
// are assigned again; their value is unchanged.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// The values to expect: x goes 1, 5 and 6 through r1, then 7 and 17 through p; (x = 3) = 4 leaves
// 4, ++(++x) gives 6, and (x += 2) *= 3 gives 8 * 3 = 24. For k, bump(bump(k)) makes 3, twice 6
// and the final += 1 gives 7. With c zero only y = 3 is evaluated, so r3 changes y to 30 and x
// stays 24. The loop adds 3 until u is 12, which leaves cnt at 3.
const char *const assignment_lvalue_program = R"(extern "C" int printf(const char*, ...);
int x = 1, y = 2;
int arr[4] = { 0, 0, 0, 0 };
struct P { int a; double d; int& seta(int v) { return a = v; } };
enum Flag { F0 = 0, F1 = 1, F2 = 2 };
inline Flag operator|(Flag a, Flag b) { return Flag((int)a | (int)b); }
inline Flag& operator|=(Flag& a, Flag b) { return a = a | b; }
int& bump(int& r) { return ++r; }
int& twice(int& r) { return r *= 2; }
int main() {
  int& r1 = (x = 5); r1++; printf("%d\n", x);
  int* p = &++x; *p += 10; printf("%d\n", x);
  (x = 3) = 4; printf("%d\n", x);
  ++(++x); printf("%d\n", x);
  (x += 2) *= 3; printf("%d\n", x);
  int i = 2; (arr[i] = 7)++; int& r2 = (arr[i + 1] = 9); r2 = 11; printf("%d %d %d\n", arr[2], arr[3], i);
  P s = { 0, 1.5 }; s.seta(4)++; (s.d = 2.5) += 1.0; printf("%d %.1f\n", s.a, s.d);
  int* q = &(s.a = 8); *q = 20; printf("%d\n", s.a);
  Flag f = F1; f |= F2; printf("%d\n", (int)f);
  int k = 1; bump(bump(k)); twice(k) += 1; printf("%d\n", k);
  int c = 0; int& r3 = c ? (x = 1) : (y = 3); r3 = 30; printf("%d %d\n", x, y);
  volatile int v = 0; int w = (v = 6); printf("%d %d\n", w, (int)v);
  int z = (x = y = 12); printf("%d %d %d\n", x, y, z);
  unsigned u = 0; int cnt = 0; while ((u += 3) < 10) cnt++; printf("%d %u\n", cnt, u);
  int* pp = arr; *pp++ = 5; printf("%d %d\n", arr[0], (int)(pp - arr));
  return 0;
}
)";

// Assignments in references returned and chained, and the comma of an lvalue: an lvalue too,
// an array one staying an array (its size, a reference to it, its address).
const char *const comma_lvalue_program = R"(extern "C" int printf(const char*, ...);
template <class T> T& clamp_in_place(T& v, T lo, T hi) { return v < lo ? v = lo : v > hi ? v = hi : v; }
struct Acc { int total; Acc() : total(0) {} Acc& add(int v) { (total += v) %= 1000; return *this; } };
int& pick(int* a, int i) { return a[i]; }
int comma_forms();
int array_commas();
int main() {
  int x = 150, y = -3, z = 42;
  clamp_in_place(x, 0, 100) += 1; clamp_in_place(y, 0, 100); clamp_in_place(z, 0, 100) *= 2;
  printf("%d %d %d\n", x, y, z);
  Acc a; a.add(600).add(700).add(5); printf("%d\n", a.total);
  int arr[5] = { 1, 2, 3, 4, 5 };
  int* p = arr; int& second = *++p; second = 20; ++(*++p) ; printf("%d %d %d\n", arr[1], arr[2], (int)(p - arr));
  pick(arr, 4) = 9; pick(arr, 4) += 1; printf("%d\n", arr[4]);
  int m = 0; int& mm = (m = 3, m); mm++; printf("%d\n", m);
  unsigned char c = 250; (c += 10) /= 2; printf("%d\n", c);
  double d = 1.5; (d *= 2) -= 0.5; printf("%.2f\n", d);
  printf("%d\n", comma_forms());
  array_commas();
  return 0;
}
struct S { int a; int b; };
int comma_forms() {
  S s = { 1, 2 }; int i = 0;
  int* pa = &(i++, s.a); *pa = 7;
  (i, s.b) = 8;
  int& r = (s.a, s.b); r += 1;
  int v = (i = 5, s.a) + (s.b, 1);
  static int g; int& gr = (v, g); gr = 3;
  return s.a * 1000 + s.b * 100 + i * 10 + v + g;
}
char g_name[10] = "global";
int array_commas() {
  char a[10] = "hello"; int k = 0;
  printf("%d %d %d\n", (int)sizeof(0, a), (int)sizeof(k++, g_name), k);
  char* p = (k, a); char (&r)[10] = (k, g_name); char (*pa)[10] = &(k++, a);
  S s = { 1, 2 }; int* pb = (k++, &s.b); const char* lit = (k, "lit");
  printf("%s %s %s %s %c %c %d %d\n", p, r, *pa, lit, (k, a)[1], *(0, g_name), *pb, k);
  return 0;
}
)";

// The third operand of "?:" is an assignment expression in C++; an assignment designates its
// object with its qualifiers, so two such branches make an lvalue.
const char *const conditional_assignment_program = R"(extern "C" int printf(const char*, ...);
int x = 0, y = 0;
volatile unsigned ctrl = 0;
void irq(bool on) { on ? ctrl |= 8u : ctrl &= ~8u; }
int main() {
  int c = 1;
  c ? x = 1 : y = 2; printf("%d %d\n", x, y);
  c = 0; c ? x = 3 : y = 4; printf("%d %d\n", x, y);
  irq(true); printf("%u\n", ctrl); irq(false); printf("%u\n", ctrl);
  (c ? x : y) = 9; printf("%d %d\n", x, y);
  (c ? x = 5 : y = 6) += 10; printf("%d %d\n", x, y);
  return 0;
}
)";

// The programs carry no expected output: each is held against g++'s build of the same text. A
// statement can thus be added without updating a stored result, but its behaviour must not depend
// on the compiler, or the two builds may differ for reasons unrelated to lvalues.
TEST(CppAssignmentLvalues, AssignmentsAndPrefixIncrementsDesignateTheirObjectAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(assignment_lvalue_program);
  // Here clamp_in_place returns the object assigned in a branch, so x goes from 150 to 100 and
  // then 101, y becomes 0 and z 84. In Acc::add, 600 + 700 is reduced to 300 before 5 is added,
  // giving 305. The unsigned char wraps from 260 to 4 before the division, giving 2. comma_forms
  // returns 7000 + 900 + 50 + 8 + 3 = 7961. In array_commas both sizeof results are 10, as the
  // array does not decay to a pointer, and k stays 0 because an operand of sizeof is not
  // evaluated.
  expect_cpp_program_runs_as_gpp(comma_lvalue_program, "", "references to assignments and commas");
  // Grouping matters in "c ? x = 1 : y = 2". C++ reads the last part as the assignment y = 2, so
  // with c at 1 the program prints "1 0"; read as (c ? x = 1 : y) = 2, it would print "2 0". The
  // last line, with c at 0, runs y = 6 and then adds 10 to y itself, giving "1 16". In irq the
  // branches are volatile, and ctrl goes to 8 and back to 0.
  expect_cpp_program_runs_as_gpp(conditional_assignment_program, "", "assignments as branches of ?:");
}

// In C an assignment, a prefix increment and a comma expression give values, so forms such as &++x
// or (x = 3) = 4 cannot be carried over into C text as they stand. The same three programs as in
// the test above hold this route to the same results.
TEST(CppAssignmentLvalues, AssignmentsDesignateTheirObjectOnTheCTextRoute) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_c_text_runs_as_gpp(assignment_lvalue_program);
  expect_cpp_c_text_runs_as_gpp(comma_lvalue_program, "", "references to assignments and commas");
  expect_cpp_c_text_runs_as_gpp(conditional_assignment_program, "", "assignments as branches of ?:");
}

// Assignments, compound assignments and ++x whose object is reached through an address with
// side effects ("*p++", "a[i++]", "f().m", "*next()") used as lvalues: each side effect
// happens once, and the reference, address, parameter or further operation gets the object.
const char *const side_effect_address_program = R"(extern "C" int printf(const char*, ...);
struct S { int m; int n; };
S objs[4];
int calls = 0, counter = 0, picks = 0;
int arr[10];
S& f() { ++calls; return objs[calls % 4]; }
int* next() { ++counter; return &arr[counter]; }
int pick() { return ++picks; }
void add(int& r, int v) { r += v; }
int& same(int& r) { return r; }
void show(const char* what) {
  printf("%s:", what);
  for (int k = 0; k < 10; ++k) printf(" %d", arr[k]);
  printf(" | %d %d %d %d | calls %d counter %d picks %d\n", objs[0].m, objs[1].m, objs[2].m, objs[3].m,
         calls, counter, picks);
}
int main() {
  int* p = arr;
  (*p++ = 5) += 2;
  show("compound on assignment");
  int i = 2;
  int& r = (arr[i++] = 5);
  r = 9;
  printf("i %d\n", i);
  show("reference bound");
  int* q = &(f().m = 4);
  *q += 1;
  show("address of member assignment");
  add(*next() = 10, 3);
  show("reference parameter");
  ++(*p++ = 3);
  show("increment of assignment");
  int* pi = &++*next();
  *pi += 100;
  show("address of prefix increment");
  same(arr[pick()] += 20) *= 2;
  show("compound assignment through a call");
  int v = (*next() = 7) * 2;
  printf("value %d\n", v);
  show("value of an assignment");
  int& rr = (f().n = 2, f().m = 6);
  rr++;
  show("comma of assignments");
  int c = 1;
  (c ? arr[i++] = 1 : arr[pick()] = 2) += 5;
  c = 0;
  (c ? arr[i++] = 1 : arr[pick()] = 2) += 5;
  printf("i %d\n", i);
  show("conditional of assignments");
  int** pp = &p;
  ((*(*pp)++ = 8) += 1) *= 3;
  show("chain");
  int& last = (*next() += 4) = 40;
  last--;
  show("assignment of compound assignment");
  return 0;
}
)";

// The same through objects of other types (volatile, double, char, pointer, bool), members of
// objects that calls with temporaries return, bit-fields (their assignments stay values), in a
// namespace-scope reference, a template, a constructor's member initializer and a default
// argument.
const char *const side_effect_address_forms_program = R"(extern "C" int printf(const char*, ...);
struct T { int v; T(int x) : v(x) { printf("T%d ", v); } ~T() { printf("~T%d ", v); } };
struct S { int m; unsigned bf : 4; double d; int* ptr; };
S objs[3];
int arr[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
int gi = 0;
int& gr = (arr[gi++] = 50);
int hits = 0;
S& at(const T& t) { ++hits; return objs[t.v % 3]; }
template <class U> U& twice_first(U* p, U v) { U* q = p; ((*q++ = v) += v) *= 1; U* r = p; return (*r++ = *p + 1); }
struct Holder { int& r; Holder(int* p) : r(*p++ = 77) {} };
int dflt = 0;
int bump(int& r = (arr[dflt++] += 1000)) { return r; }
int main() {
  printf("gr %d gi %d\n", gr, gi);
  volatile int vv[3] = { 0, 0, 0 };
  volatile int* vp = vv;
  volatile int& vr = (*vp++ = 3);
  vr += 1;
  printf("vol %d %d %d\n", vv[0], vv[1], (int)(vp - vv));
  double ds[3] = { 1, 2, 3 }; double* dp = ds;
  ((*dp++ *= 2.5) += 1) -= 0.25;
  printf("dbl %.2f %.2f %d\n", ds[0], ds[1], (int)(dp - ds));
  char cs[3] = { 10, 20, 30 }; char* cp = cs;
  (*cp++ += 100) -= 5;
  printf("chr %d %d\n", cs[0], (int)(cp - cs));
  int* ps[3] = { arr, arr, arr }; int** pp = ps;
  (*pp++ += 2) += 1;
  printf("ptr %d %d\n", (int)(ps[0] - arr), (int)(pp - ps));
  bool bs[3] = { false, false, false }; bool* bp = bs;
  (*bp++ = true) = false;
  bool& br = (*bp++ |= true);
  printf("bool %d %d %d %d\n", bs[0], bs[1], br, (int)(bp - bs));
  (at(T(4)).m = 8) += 1;
  printf("\nmember %d hits %d\n", objs[1].m, hits);
  int& mr = (at(T(5)).d = 2.0, at(T(2)).m = 6);
  mr *= 7;
  printf("\ncomma %d hits %d\n", objs[2].m, hits);
  int k = 0;
  (objs[k++].bf = 3);
  int bv = (objs[k++].bf = 5) + 1;
  printf("bf %d %d %d k %d\n", objs[0].bf, objs[1].bf, bv, k);
  (void)(arr[k++] = 9);
  if ((arr[k++] = 0) == 0) printf("cond k %d\n", k);
  int* ip = arr + 4;
  twice_first(ip, 3);
  printf("tmpl %d %d\n", arr[4], arr[5]);
  Holder h(arr + 6);
  h.r++;
  printf("holder %d\n", arr[6]);
  int b1 = bump();
  int b2 = bump();
  printf("dflt %d %d %d\n", b1, b2, dflt);
  int n = 0;
  int* q = &(arr[n++] = 1);
  int* q2 = &--arr[n++];
  int& q3 = ++++arr[n++];
  printf("pre %d %d %d n %d\n", *q, *q2, q3, n);
  S* sp = objs;
  int*& pr = ((sp++)->ptr = arr);
  pr++;
  printf("sptr %d %d\n", (int)(objs[0].ptr - arr), (int)(sp - objs));
  return 0;
}
)";

// Conditionals and commas of lvalues reached through addresses with side effects ("c ? *p++ :
// *q++", "(x, *next())", "c ? objs[i++] : objs[j++]"), and "++" of such objects, used as
// lvalues: assigned, bound to references, their address taken, incremented again.
const char *const conditional_comma_address_program = R"(extern "C" int printf(const char*, ...);
int arr[10], brr[10];
int counter = 0;
int* next() { ++counter; return &arr[counter]; }
void add(int& r, int v) { r += v; }
void show(const char* what) {
  printf("%s:", what);
  for (int k = 0; k < 10; ++k) printf(" %d", arr[k]);
  printf(" |");
  for (int k = 0; k < 10; ++k) printf(" %d", brr[k]);
  printf(" | counter %d\n", counter);
}
int main() {
  int* p = arr; int* q = brr; int c = 1;
  (c ? *p++ : *q++) = 5;
  show("cond assign");
  int& r1 = ((c ? *p++ : *q++) = 6);
  r1 += 10;
  show("cond assign as lvalue");
  c = 0;
  int* a1 = &((c ? *p++ : *q++) += 3);
  *a1 += 100;
  show("cond compound as lvalue");
  int x = 0;
  int* a2 = &(x, *next());
  *a2 = 7;
  show("address of comma");
  int& r2 = ((x, *next()) = 8);
  r2 += 1;
  show("comma assign as lvalue");
  int* a3 = &++(*p++);
  *a3 += 50;
  show("address of pre-increment");
  ++ ++(*p++);
  show("double pre-increment");
  int* a4 = &++ ++(*q++);
  *a4 += 1000;
  show("address of double pre-increment");
  add(++(c ? *p++ : *q++), 20);
  show("pre-increment of cond as reference");
  add((x++, *next()) -= 2, 30);
  show("comma compound as reference");
  --(*next() = 40);
  show("decrement of assignment");
  int* a5 = &(++*p++ = 9);
  *a5 += 1;
  show("assignment to pre-increment");
  printf("x %d\n", x);
  return 0;
}
)";

// The same through objects of class, double, pointer and member type and through calls.
const char *const conditional_comma_address_forms_program = R"(extern "C" int printf(const char*, ...);
struct S { int m; double d; unsigned bf : 5; S* link; };
S objs[6];
int calls = 0;
S* pick() { ++calls; return &objs[calls % 6]; }
double darr[6];
int* parr[6];
int ints[6];
void show(const char* what) {
  printf("%s:", what);
  for (int k = 0; k < 6; ++k) printf(" [%d %.1f %u %d]", objs[k].m, objs[k].d, objs[k].bf, (int)(objs[k].link ? objs[k].link - objs : -1));
  for (int k = 0; k < 6; ++k) printf(" %.1f", darr[k]);
  for (int k = 0; k < 6; ++k) printf(" %d", parr[k] ? (int)(parr[k] - ints) : -1);
  printf(" calls %d\n", calls);
}
int main() {
  int c = 1, i = 0, j = 3;
  S tmp; tmp.m = 77; tmp.d = 1.5; tmp.bf = 3; tmp.link = 0;
  ((c ? objs[i++] : objs[j++]) = tmp).m += 1;
  show("struct assign through cond, member selected");
  (pick()->d = 2.5) *= 2;
  show("double through call");
  double* dp = &(c ? darr[i++] : darr[j++]);
  *dp = 9.0;
  double& dr = ((c ? darr[i++] : darr[j++]) -= 1.0);
  dr += 0.5;
  show("double cond");
  int** pp = &(parr[i++] = &ints[2]);
  *pp += 1;
  show("pointer assignment address");
  (pick()->link = &objs[1])->m = 44;
  show("pointer assignment then member");
  ++(pick()->bf);
  show("bit field pre-increment");
  c = 0;
  int& mr = (c ? pick()->m : objs[j++].m) += 5;
  mr *= 2;
  show("member through cond, reference");
  (c, pick()->m) = 12;
  show("comma of call member");
  int k2 = ((i++, objs[i]).m = 3) + 1;
  printf("k2 %d i %d\n", k2, i);
  int* ip = &(++(c ? ints[i++] : ints[j++]) += 2);
  *ip += 10;
  for (int k = 0; k < 6; ++k) printf(" %d", ints[k]); printf(" i %d j %d\n", i, j);
  return 0;
}
)";

// Pointer steps, indices and call counters are printed next to the stored values, so an address
// computed twice shows up even where the value happens to be right. Each program goes through both
// routes, and the label in the last argument tells which one was used.
TEST(CppAssignmentLvalues, AddressesWithSideEffectsAreComputedOnceAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // In (*p++ = 5) += 2, arr[0] must end as 7 with p one step on; computing the address again would
  // add the 2 to arr[1]. Later arr[pick()] += 20 calls pick once, so arr[1] goes from 4 to 24 and
  // is then doubled to 48. The chain through pp stores 8, adds 1 and multiplies by 3, which leaves
  // 27 in arr[2] and moves p a single step to arr + 3.
  expect_cpp_program_runs_as_gpp(side_effect_address_program, "", "the bitcode route");
  expect_cpp_c_text_runs_as_gpp(side_effect_address_program, "", "the C-text route");
  // The reference gr is bound while namespace-scope objects are initialized, so arr[0] is 50 and
  // gi is 1 before main prints. A default argument is evaluated anew at each call: the first
  // bump() returns 50 + 1000 = 1050, the second 2 + 1000 = 1002, and dflt ends at 2. T prints when
  // it is built and destroyed, so a temporary made twice or destroyed at another moment changes
  // the output. The double case computes 1 * 2.5 + 1 - 0.25 = 3.25 in ds[0] and leaves ds[1]
  // alone.
  expect_cpp_program_runs_as_gpp(side_effect_address_forms_program, "", "other forms, bitcode");
  expect_cpp_c_text_runs_as_gpp(side_effect_address_forms_program, "", "other forms, C text");
  // Only the pointer of the chosen branch may move. With c at 1 the first two assignments use
  // arr[0] and arr[1] while q stays at brr; with c at 0 the next one adds 3 to brr[0], and a1
  // raises it to 103. In the comma compound, x++ and next() run once each: arr[3] goes from 2 to 0
  // and add makes it 30. The last case increments arr[4] from 39 to 40, overwrites it with 9 and
  // reaches 10 through a5.
  expect_cpp_program_runs_as_gpp(conditional_comma_address_program, "", "?: and comma, bitcode");
  expect_cpp_c_text_runs_as_gpp(conditional_comma_address_program, "", "?: and comma, C text");
  // The class assignment copies tmp into objs[0] and then changes the copy, so m is 78 there while
  // tmp keeps 77. For (pick()->link = &objs[1])->m = 44, the pointer just stored is followed, so
  // objs[1].m changes and not the object that pick returned. In the last case ints[4] becomes 1,
  // then 3, then 13, and i and j both end at 5.
  expect_cpp_program_runs_as_gpp(conditional_comma_address_forms_program, "", "?: and comma forms, bitcode");
  expect_cpp_c_text_runs_as_gpp(conditional_comma_address_forms_program, "", "?: and comma forms, C text");
}

// Conditionals of two bit fields (or of a bit field and another object) of one type, and commas
// whose right operand is a bit field, are lvalues: assigned, compound-assigned, incremented
// and decremented, nested, in a template; the condition, the left operand and the value are
// evaluated once. Their values read as g++ reads them.
const char *const bit_field_conditional_program = R"(extern "C" int printf(const char*, ...);
struct S { int a : 3; unsigned b : 5; int c : 7; int plain; unsigned d : 5; bool f : 1; };
S s, t, u;
S arr[3];
int n = 0, calls = 0;
int cond() { ++n; return n & 1; }
int val(int v) { ++calls; return v; }
int take(int v) { return v + 1; }
void show(const char *w) {
  printf("%s: s %d %u %d %d %u t %d %u %d %d %u u %d %u %d | %u %u %u n %d calls %d\n", w, s.a, s.b, s.c, s.plain, s.d,
         t.a, t.b, t.c, t.plain, t.d, u.a, u.b, u.c, arr[0].b, arr[1].b, arr[2].b, n, calls);
}
template <class T> void tset(T &x, T &y, int c) { (c ? x.b : y.b) = 17; (c ? y.d : x.d) += 1; }
int main() {
  (cond() ? s.a : t.c) = 5; show("widths");
  (cond() ? s.a : t.c) = 5; show("widths2");
  (cond() ? s.c : t.plain) = 40; show("plain");
  (cond() ? s.c : t.plain) = 41; show("plain2");
  (cond() ? t.plain : s.c) += 100; show("plain3");
  (cond() ? s.b : t.b)++; show("post");
  (cond() ? s.b : t.b)--; show("post2");
  int pv = (cond() ? s.b : t.b)++; printf("pv %d\n", pv);
  (cond() ? (cond() ? s.b : t.b) : u.b) = 21; show("nested");
  (cond() ? (cond() ? s.b : t.b) : u.b) = 22; show("nested2");
  (cond() ? (cond() ? s.plain : t.plain) : u.a) = 1; show("nested mixed");
  (cond() ? (cond() ? s.a : t.plain) : u.c) += 3; show("nested mixed2");
  int nv = cond() ? (cond() ? s.a : t.a) : u.c; printf("nv %d\n", nv);
  (cond() ? s.b : t.b) = val(3); show("side value");
  (cond() ? s.b : t.b) -= val(1); show("side compound");
  (cond() ? s.b : t.b) *= 2.5; show("double");
  int i = 0, j = 2;
  (cond() ? arr[i++].b : arr[j--].b) = 9; printf("i %d j %d\n", i, j); show("index");
  (cond() ? arr[i++].b : arr[j--].b) += 4; printf("i %d j %d\n", i, j); show("index2");
  ++(val(0), cond() ? s.d : t.d); show("comma cond");
  (val(1) ? s.d : t.d) <<= 1; show("shift");
  (n++, (cond() ? s.d : t.d)) |= 16; show("or");
  const int &cr = cond() ? s.a : t.a; s.a = 1; t.a = 1; printf("cr %d\n", cr);
  const unsigned &cr2 = (n, s.b); s.b = 2; printf("cr2 %u\n", cr2);
  s.b = 7; t.b = 7;
  printf("%d %d\n", (int)((cond() ? s.b : t.b) - 10 < 0), (int)((n, s.b) - 10 < 0));
  int rv = cond() ? s.b : t.plain; printf("rv %d\n", rv);
  tset(s, t, 1); tset(s, t, 0); show("template");
  volatile S vs, vt; vs.b = 1; vt.b = 2; (cond() ? vs.b : vt.b) = 30; printf("vs %u %u\n", (unsigned)vs.b, (unsigned)vt.b);
  int c = n & 2;
  c ? s.b : t.b;
  (n, s.b);
  (void)(c ? s.b : t.b);
  printf("take %d %d\n", take(c ? s.b : t.b), take((n, t.b)));
  (cond() ? s.f : t.f) = true; printf("bool %d %d\n", s.f, t.f);
  if (c ? s.b : t.b) printf("test\n");
  unsigned long long w = (c ? s.b : t.b); printf("wide %u\n", (unsigned)w);
  s.b = 31; printf("negated %d\n", (int)(-(c ? s.b : t.b) < 0));
  return 0;
}
)";

// cond() counts its calls in n and is true on odd ones, so successive calls alternate between the
// branches, and a second evaluation would both change n and pick the other object. The first line
// stores 5 in the three-bit s.a, the second in the seven-bit t.c, so the store must use the width
// of the field chosen at run time. "post2" decrements the five-bit unsigned s.b from 0, which
// wraps to 31. In "nested" the outer call is the ninth and the inner one the tenth, so 21 goes to
// t.b.
TEST(CppAssignmentLvalues, BitFieldConditionalsAndCommasAreAssignedAsGppAssignsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(bit_field_conditional_program, "", "the bitcode route");
  expect_cpp_c_text_runs_as_gpp(bit_field_conditional_program, "", "the C-text route");
}

// The rows are shared by two tests: one compares messages and exit code with the front end's, the
// other asks g++ only whether it accepts the program.
struct a_bit_field_lvalue_case {
  const char *what;
  const char *source;
  const char *expected;
  // A row with both an error and a warning has 2, as the const object row shows.
  int exit_code;
};

const char *const bit_field_declarations =
    "struct S { int a : 3; unsigned b : 5; int c : 7; int plain; };\nS s, t;\n";

// A bit field's lvalue has no address: a plain reference does not bind to it and "&" refuses
// it; a const reference binds to its value. Branches of different types give no lvalue.
const a_bit_field_lvalue_case bit_field_lvalue_cases[] = {
    {"branches of one type with different widths, and a bit field with a plain member",
     "void f(int c) { (c ? s.a : t.c) = 5; (c ? s.c : t.plain) += 1; ++(c ? t.plain : s.a); (c, s.b)--; }\n",
     "", 0},
    {"branches of different signedness",
     "void f(int c) { (c ? s.a : t.b) = 5; }\n",
     "t.cpp(3):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"a plain reference to a conditional of bit fields",
     "void f(int c) { int &r = c ? s.a : t.a; r = 1; }\n",
     "t.cpp(3):E0520139:Taking the address of a bit field is not allowed\n", 2},
    {"a plain reference to a conditional of a bit field and a plain member",
     "void f(int c) { int &r = c ? s.a : t.plain; r = 1; }\n",
     "t.cpp(3):E0520139:Taking the address of a bit field is not allowed\n", 2},
    {"a plain reference to a comma ending in a bit field",
     "void f(int c) { int &r = (c, s.a); r = 1; }\n",
     "t.cpp(3):E0520139:Taking the address of a bit field is not allowed\n", 2},
    {"a const reference binds to the value",
     "int f(int c) { const int &r = c ? s.a : t.a; const unsigned &u = (c, s.b); return r + u; }\n",
     "", 0},
    {"the address of a conditional of bit fields",
     "void f(int c) { int *p = &(c ? s.a : t.a); *p = 1; }\n",
     "t.cpp(3):E0520139:Taking the address of a bit field is not allowed\n", 2},
    {"a bit field of a const object",
     "const S k = { 1, 2, 3, 4 };\nvoid f(int c) { (c ? k.a : t.a) = 1; }\n",
     "t.cpp(4):E0520137:Expression must be a modifiable lvalue\n"
     "t.cpp(3):W0520177:Variable \"k\" was declared but never referenced\n", 2},
    {"sizeof of a conditional of bit fields",
     "int f(int c) { return sizeof(c ? s.a : t.a); }\n",
     "t.cpp(3):E0520071:Operand of sizeof may not be a bit field\n", 2},
};

TEST(CppAssignmentLvalues, BitFieldLvaluesOfConditionalsAndCommasGiveTheirMessages) {
  // The joined text is a temporary string that lives until the end of this full expression, so the
  // pointer from c_str() is valid during the call but must not be kept after it.
  for (const a_bit_field_lvalue_case &c : bit_field_lvalue_cases)
    expect_cpp_snippet(c.what, (std::string(bit_field_declarations) + c.source).c_str(), c.expected,
                       c.exit_code);
}

TEST(CppAssignmentLvalues, GppJudgesTheBitFieldLvalueRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The declarations are put in front here as well, since the rows use s and t without declaring
  // them. An exit code of 0 or 1 stands for acceptance, so a row that expects 2 must also be an
  // error for g++.
  for (const a_bit_field_lvalue_case &c : bit_field_lvalue_cases)
    EXPECT_EQ(gpp_accepts(std::string(bit_field_declarations) + c.source), c.exit_code <= 1) << c.what;
}

// A bool compound assignment whose right operand changes the bool ("b |= f(b)") reads the
// bool after the right operand, as the other compound assignments do.
const char *const bool_compound_program = R"(extern "C" int printf(const char*, ...);
bool set(bool &b) { b = true; return false; }
double clear(bool &b) { b = false; return 0.5; }
int main() {
  bool b = false, c = true, d = true, e = false;
  b |= set(b);
  c += clear(c);
  d &= set(d);
  e ^= set(e) ? 1 : 0;
  int i = 1;
  b |= i++ > 5;
  printf("%d %d %d %d %d\n", b, c, d, e, i);
  return 0;
}
)";

// In b |= set(b) the call makes b true and returns false, so b ends true only if it is read after
// the call; read before, it would end false. e ^= set(e) ? 1 : 0 tells the orders apart in the
// same way: 1 ^ 0 against 0 ^ 0. For c the sum is 0 + 0.5, and any nonzero double converts to
// true, so cutting it to an integer first would give the wrong result. d becomes false in either
// order. The program prints "1 1 0 1 2".
TEST(CppAssignmentLvalues, BoolCompoundAssignmentsReadTheBoolAfterTheRightOperand) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(bool_compound_program, "", "the bitcode route");
  expect_cpp_c_text_runs_as_gpp(bool_compound_program, "", "the C text route");
}

// A postfix increment is a value; in C an assignment is a value too.
TEST(CppAssignmentLvalues, PostfixIncrementsStayValues) {
  // x++ gives the old value of x, which is not the object x, so there is nothing to take the
  // address of. The prefix form &++x is accepted in assignment_lvalue_program, and the two must
  // stay distinct.
  expect_cpp_snippet("postfix increment", "int x;\nint *p = &x++;\n",
                     "t.cpp(2):E0520158:Expression must be an lvalue or a function designator\n", 2);
  // This run is written out by hand because the text has to be compiled as C, from a file named
  // t.c, with its own options. The assignment whose address is taken here is legal as an lvalue in
  // the C++ programs above, so a change that makes assignments lvalues must stay limited to C++.
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int x;\nint *f(void) { return &(x = 1); }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m -n t.c");
  // The message is the one given for the postfix increment, with the C file's name, and the exit
  // code is that of an error.
  EXPECT_EQ(run.err, "t.c(2):E0520158:Expression must be an lvalue or a function designator\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
