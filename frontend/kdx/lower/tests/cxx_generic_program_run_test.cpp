// C++ programs written as an embedded engineer writes them (generic code, exceptions,
// allocation functions), built by qkfront on the bitcode and the C-text routes and by g++:
// both builds must print the same and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_generic_program {
  const char *name;
  const char *source;
};

const a_generic_program generic_programs[] = {
    // Non-type template arguments with relational, equality, logical and conditional
    // operators: a ">" outside parentheses closes the list.
    {"greater_than_in_template_arguments",
    "extern \"C\" int printf(const char*, ...);\n"
    "template <unsigned Size, unsigned Count> struct Pool {\n"
    "    static unsigned size() { return Size; }\n"
    "    static unsigned count() { return Count; }\n"
    "};\n"
    "template <class T> struct Blocks {\n"
    "    typedef Pool<sizeof(T) < 16 ? 16 : sizeof(T), 4> type;\n"
    "};\n"
    "template <int N> struct Clamp {\n"
    "    enum { value = N < 0 ? 0 : N > 100 ? 100 : N };\n"
    "};\n"
    "template <bool B> struct Flag { static const char* text() { return B ? \"yes\" : \"no\"; } };\n"
    "struct Big { char bytes[40]; };\n"
    "int main() {\n"
    "    printf(\"%u %u\\n\", Blocks<char>::type::size(), Blocks<Big>::type::size());\n"
    "    printf(\"%d %d %d\\n\", Clamp<-5>::value, Clamp<50>::value, Clamp<500>::value);\n"
    "    printf(\"%s %s %s\\n\", Flag<(3 > 2)>::text(), Flag<1 == 2>::text(), Flag<2 <= 2 && 1 != 0>::text());\n"
    "    printf(\"%u\\n\", Pool<(8 > 4 ? 8 : 4), 2 >= 1>::count());\n"
    "    return 0;\n"
    "}\n"},
    // A constructor or destructor body that starts with a try statement is no function try
    // block: its handlers end without rethrowing, also while an exception unwinds.
    {"try_statement_in_constructor_and_destructor_bodies",
    "extern \"C\" int printf(const char*, ...);\n"
    "struct E { int v; E(int x) : v(x) {} };\n"
    "struct Quiet {\n"
    "    int id;\n"
    "    Quiet(int i) : id(i) {\n"
    "        try { if (i > 1) throw E(i * 10); } catch (E& e) { printf(\"ctor of %d handled %d\\n\", id, e.v); }\n"
    "    }\n"
    "    ~Quiet() {\n"
    "        try { throw E(id); } catch (E& e) { printf(\"dtor of %d handled %d\\n\", id, e.v); }\n"
    "    }\n"
    "};\n"
    "void work(int n) { Quiet q(n); if (n == 3) throw E(300); printf(\"work %d done\\n\", n); }\n"
    "int main() {\n"
    "    try { work(2); work(3); } catch (E& e) { printf(\"main caught %d\\n\", e.v); }\n"
    "    { Quiet a(1); }\n"
    "    return 0;\n"
    "}\n"},
    // A class with operator delete(void*) and a placement form: delete uses the usual one,
    // a constructor that throws after placement new the placement one.
    {"usual_and_placement_operator_delete",
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" void* malloc(unsigned);\n"
    "extern \"C\" void free(void*);\n"
    "struct Tagged {\n"
    "    static void* operator new(unsigned size, int tag) { printf(\"new tag %d\\n\", tag); return malloc(size); }\n"
    "    static void* operator new(unsigned size) { printf(\"plain new\\n\"); return malloc(size); }\n"
    "    static void operator delete(void* p, int) { printf(\"placement delete\\n\"); free(p); }\n"
    "    static void operator delete(void* p) { printf(\"usual delete\\n\"); free(p); }\n"
    "    int v;\n"
    "    Tagged(int x) : v(x) { if (x < 0) throw x; }\n"
    "};\n"
    "int main() {\n"
    "    Tagged* t = new (5) Tagged(1);\n"
    "    delete t;\n"
    "    try { Tagged* u = new (6) Tagged(-1); delete u; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "    try { Tagged* u = new Tagged(-2); delete u; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "    return 0;\n"
    "}\n"},
    // Member operator new, delete, new[] and delete[] written without "static" are static;
    // an element that throws in new[] leaves the elements built destroyed and the memory
    // freed by the class's operator delete[].
    {"class_allocation_operators_without_static",
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" void* malloc(unsigned);\n"
    "extern \"C\" void free(void*);\n"
    "struct Elem {\n"
    "    static int made;\n"
    "    int n;\n"
    "    Elem() : n(made) {\n"
    "        if (made == 2) { printf(\"Elem %d throws\\n\", n); throw 100 + n; }\n"
    "        ++made;\n"
    "        printf(\"Elem %d\\n\", n);\n"
    "    }\n"
    "    ~Elem() { printf(\"~Elem %d\\n\", n); }\n"
    "    void* operator new[](unsigned size) { printf(\"Elem new[]\\n\"); return malloc(size); }\n"
    "    void operator delete[](void* p) { printf(\"Elem delete[] %d\\n\", p != 0); free(p); }\n"
    "    void* operator new(unsigned size) { printf(\"Elem new\\n\"); return malloc(size); }\n"
    "    void operator delete(void* p) { printf(\"Elem delete %d\\n\", p != 0); free(p); }\n"
    "};\n"
    "int Elem::made = 0;\n"
    "int main() {\n"
    "    Elem* two = new Elem[2];\n"
    "    delete[] two;\n"
    "    Elem::made = 5;\n"
    "    Elem* one = new Elem;\n"
    "    delete one;\n"
    "    Elem::made = 0;\n"
    "    try {\n"
    "        Elem* e = new Elem[5];\n"
    "        delete[] e;\n"
    "    } catch (int v) {\n"
    "        printf(\"caught %d\\n\", v);\n"
    "    }\n"
    "    return 0;\n"
    "}\n"},
    // A compiler-made copy constructor whose later member's or base's copy throws destroys the
    // bases and members already copied (on the stack and through new).
    {"compiler_made_copy_constructors_destroy_the_parts_copied_when_a_later_copy_throws",
    "extern \"C\" int printf(const char*, ...);\n"
    "struct M {\n"
    "  int id;\n"
    "  M(int i) : id(i) { printf(\"M(%d)\\n\", id); }\n"
    "  M(const M &o) : id(o.id) { if (o.id == 3) { printf(\"copy M(%d) throws\\n\", id); throw 3; } printf(\"copy M(%d)\\n\", id); }\n"
    "  ~M() { printf(\"~M(%d)\\n\", id); }\n"
    "};\n"
    "struct B {\n"
    "  int b;\n"
    "  B() : b(9) { printf(\"B()\\n\"); }\n"
    "  B(const B &o) : b(o.b) { printf(\"copy B\\n\"); }\n"
    "  ~B() { printf(\"~B\\n\"); }\n"
    "};\n"
    "struct C : B {   /* compiler-made copy constructor */\n"
    "  M x;\n"
    "  M y;\n"
    "  M z;\n"
    "  C() : x(1), y(2), z(3) {}\n"
    "};\n"
    "struct D {   /* base copy throws */\n"
    "  M m;\n"
    "  D() : m(3) {}\n"
    "};\n"
    "struct E : D {\n"
    "  M n;\n"
    "  E() : n(4) {}\n"
    "};\n"
    "struct F { M a; M b; F() : a(5), b(3) {} };\n"
    "int main() {\n"
    "  {\n"
    "    C c;\n"
    "    try { C d(c); printf(\"no\\n\"); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  }\n"
    "  {\n"
    "    F f;\n"
    "    try { F g = f; printf(\"no\\n\"); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  }\n"
    "  {\n"
    "    F arr[2];\n"
    "    try { F *p = new F(arr[1]); delete p; printf(\"no\\n\"); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  }\n"
    "  return 0;\n"
    "}\n"},
    // The same with virtual bases: a base copied as part of a larger object, or the complete
    // object's virtual bases, are destroyed when a later copy throws (on the stack, through new
    // and in a brace list), the virtual bases once.
    {"compiler_made_copy_constructors_with_virtual_bases_destroy_the_parts_copied_when_a_later_copy_throws",
    "extern \"C\" int printf(const char*, ...);\n"
    "static int fail_at = 0;\n"
    "struct M {\n"
    "  int id;\n"
    "  M(int i) : id(i) { printf(\"M(%d)\\n\", id); }\n"
    "  M(const M &o) : id(o.id) { if (o.id == fail_at) { printf(\"copy M(%d) throws\\n\", id); throw id; } printf(\"copy M(%d)\\n\", id); }\n"
    "  ~M() { printf(\"~M(%d)\\n\", id); }\n"
    "};\n"
    "struct V { M v; V() : v(1) {} virtual ~V() { printf(\"~V\\n\"); } virtual int who() const { return 1; } };\n"
    "struct W : virtual V { M w; W() : w(2) {} int who() const { return 2; } };\n"
    "struct A : virtual W { M a; A() : a(3) {} };\n"
    "struct B : virtual W { M b; B() : b(4) {} };\n"
    "struct C : A, B { M c; M d; C() : c(5), d(6) {} };\n"
    "void run(int at) {\n"
    "  fail_at = at;\n"
    "  printf(\"-- %d\\n\", at);\n"
    "  C c;\n"
    "  try {\n"
    "    C d(c);\n"
    "    printf(\"copied %d %d\\n\", d.who(), d.b.id);\n"
    "  } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  try {\n"
    "    A *p = new C(c);\n"
    "    printf(\"copied %d\\n\", p->who());\n"
    "    delete static_cast<C*>(p);\n"
    "  } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  try {\n"
    "    C arr[2] = { c, c };\n"
    "    printf(\"copied %d\\n\", arr[1].who());\n"
    "  } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "}\n"
    "int main() {\n"
    "  for (int at = 0; at <= 6; ++at) run(at);\n"
    "  return 0;\n"
    "}\n"},
    // A compiler-made default construction whose second member throws destroys the first, on the
    // stack and through new.
    {"compiler_made_default_constructors_destroy_the_built_members_when_one_throws",
    "extern \"C\" int printf(const char*, ...);\n"
    "static int n;\n"
    "struct M {\n"
    "  int id;\n"
    "  M() : id(++n) { if (id == 2 || id == 6) { printf(\"M(%d) throws\\n\", id); throw id; } printf(\"M(%d)\\n\", id); }\n"
    "  ~M() { printf(\"~M(%d)\\n\", id); }\n"
    "};\n"
    "struct B { B() { printf(\"B()\\n\"); } ~B() { printf(\"~B\\n\"); } };\n"
    "struct C : B { M a; M b; M c; };    /* compiler-made default constructor */\n"
    "struct D { M a; M b; };\n"
    "int main() {\n"
    "  try { C c; printf(\"no\\n\"); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  try { D *d = new D; delete d; printf(\"no\\n\"); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  try { D *d = new D; printf(\"made %d %d\\n\", d->a.id, d->b.id); delete d; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  try { D *d = new D; printf(\"made %d %d\\n\", d->a.id, d->b.id); delete d; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  return 0;\n"
    "}\n"},
    // Objects of classes without constructors whose members need construction, built in place
    // (blocks, new, new[], members of other classes, statics): a part that throws destroys
    // the parts built before it.
    {"classes_without_constructors_built_in_place_destroy_their_parts_when_one_throws",
    "extern \"C\" int printf(const char*, ...);\n"
    "static int n, when;\n"
    "struct M {\n"
    "  int id;\n"
    "  M() : id(++n) { if (id == when) { printf(\"M(%d) throws\\n\", id); throw id; } printf(\"M(%d)\\n\", id); }\n"
    "  ~M() { printf(\"~M(%d)\\n\", id); }\n"
    "};\n"
    "struct D { M a; M b; };\n"
    "struct H { int k; D d; H() : k(1) {} };\n"
    "struct G { D d; M c; };\n"
    "struct Two { int x; D d; };\n"
    "void test(int k) {\n"
    "  n = 0; when = 2;\n"
    "  printf(\"-- %d\\n\", k);\n"
    "  try {\n"
    "    switch (k) {\n"
    "    case 0: { D d; break; }\n"
    "    case 1: { D *p = new D; delete p; break; }\n"
    "    case 2: { D *p = new D(); delete p; break; }\n"
    "    case 3: { D *p = new D[2]; delete[] p; break; }\n"
    "    case 4: { when = 3; D *p = new D[2]; delete[] p; break; }\n"
    "    case 5: { H h; break; }\n"
    "    case 6: { when = 3; G g; break; }\n"
    "    case 7: { when = 3; H *h = new H; delete h; break; }\n"
    "    case 9: { when = 3; static D s[2]; break; }\n"
    "    }\n"
    "  } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "}\n"
    "int main() { for (int k = 0; k < 10; ++k) test(k); return 0; }\n"},
    // Value initialization ("D()", "new D[2]()") of a class without constructors whose members
    // have them: zeros, then the members built; "D d = D();" builds d itself.
    {"value_initialized_classes_without_constructors_build_their_parts",
    "extern \"C\" int printf(const char*, ...);\n"
    "static int n, when;\n"
    "struct M {\n"
    "  int id;\n"
    "  M() : id(++n) { if (id == when) { printf(\"M(%d) throws\\n\", id); throw id; } printf(\"M(%d)\\n\", id); }\n"
    "  ~M() { printf(\"~M(%d)\\n\", id); }\n"
    "};\n"
    "struct D { M a; M b; int z; };\n"
    "int peek(const D &d) { return d.a.id * 10 + d.b.id; }\n"
    "void test(int k) {\n"
    "  n = 0; when = 9;\n"
    "  printf(\"-- %d\\n\", k);\n"
    "  try {\n"
    "    switch (k) {\n"
    "    case 0: { printf(\"peek %d\\n\", peek(D())); break; }\n"
    "    case 1: { D d = D(); printf(\"%d %d %d\\n\", d.a.id, d.b.id, d.z); break; }\n"
    "    case 2: { D *p = new D[2](); printf(\"%d %d\\n\", p[1].a.id, p[1].z); delete[] p; break; }\n"
    "    case 3: { when = 2; printf(\"peek %d\\n\", peek(D())); break; }\n"
    "    }\n"
    "  } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "}\n"
    "int main() { for (int k = 0; k < 4; ++k) test(k); return 0; }\n"},
    // A placement new whose constructor throws frees the memory through the matching placement
    // delete, with the same extra arguments as the allocation.
    {"placement_delete_after_a_throwing_construction_gets_the_placement_arguments",
    "extern \"C\" int printf(const char*, ...);\n"
    "typedef unsigned int size_t;\n"
    "static char pool[64];\n"
    "void *operator new(size_t s, char *buf, int tag) { printf(\"new %u tag %d\\n\", (unsigned)s, tag); return buf; }\n"
    "void operator delete(void *p, char *buf, int tag) { printf(\"delete %d same %d tag %d\\n\", p == pool, buf == pool, tag); }\n"
    "struct T {\n"
    "  int v;\n"
    "  T(int x) : v(x) { if (x > 5) { printf(\"T(%d) throws\\n\", x); throw x; } printf(\"T(%d)\\n\", x); }\n"
    "  ~T() { printf(\"~T\\n\"); }\n"
    "};\n"
    "struct U {\n"
    "  int v;\n"
    "  static void *operator new(size_t s, int a, double d) { printf(\"U new %u %d %g\\n\", (unsigned)s, a, d); return pool; }\n"
    "  static void operator delete(void *p, int a, double d) { printf(\"U delete %d %d %g\\n\", p == pool, a, d); }\n"
    "  static void operator delete(void *p) { printf(\"U plain delete\\n\"); }\n"
    "  U(int x) : v(x) { if (x) throw x; }\n"
    "};\n"
    "int main() {\n"
    "  try { T *t = new (pool, 7) T(9); printf(\"no %d\\n\", t->v); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  try { T *t = new (pool, 8) T(2); printf(\"yes %d\\n\", t->v); t->~T(); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  try { U *u = new (42, 2.5) U(1); printf(\"no %d\\n\", u->v); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  return 0;\n"
    "}\n"},
    // A handler's class object whose compiler-declared copy constructor must run member copy
    // constructors is built by it, not copied by its bytes.
    {"caught_objects_are_copied_by_compiler_made_copy_constructors",
    "extern \"C\" int printf(const char*, ...);\n"
    "struct M {\n"
    "  int id;\n"
    "  M(int i) : id(i) { printf(\"M(%d)\\n\", id); }\n"
    "  M(const M &o) : id(o.id + 100) { printf(\"copy M(%d)\\n\", id); }\n"
    "  ~M() { printf(\"~M(%d)\\n\", id); }\n"
    "};\n"
    "struct T {   /* compiler-declared copy constructor that copies m by M's */\n"
    "  int k;\n"
    "  M m;\n"
    "  T(int i) : k(i), m(i) {}\n"
    "};\n"
    "struct V : M { int w; V(int i) : M(i), w(i) {} };\n"
    "int main() {\n"
    "  try { throw T(5); } catch (T t) { printf(\"caught k %d id %d\\n\", t.k, t.m.id); }\n"
    "  try { throw V(7); } catch (V v) { printf(\"caught w %d id %d\\n\", v.w, v.id); }\n"
    "  try { T t(8); throw t; } catch (T t) { printf(\"caught k %d id %d\\n\", t.k, t.m.id); }\n"
    "  return 0;\n"
    "}\n"},
    // A class rvalue of a derived class initializes, or is passed as, an object of its base
    // class: the base part of its temporary is copied. A derived class with an implicit
    // trivial default constructor is made by "D()" without a call.
    {"class_rvalues_of_derived_classes_slice_into_their_bases",
    "extern \"C\" int printf(const char *, ...);\n"
    "struct F { int x; int get() const { return x; } };\n"
    "struct D : F { D() { x = 5; } };\n"
    "struct E : F {};\n"
    "struct tag_base {};\n"
    "struct tag_derived : tag_base {};\n"
    "D make() { return D(); }\n"
    "int by_value(F a) { return a.x; }\n"
    "int by_ref(const F &a) { return a.x + 1; }\n"
    "int dispatch(tag_base) { return 7; }\n"
    "template <class T> int chosen(T v, tag_base) { return v * 2; }\n"
    "int main() {\n"
    "  F a = D();\n"
    "  F b(make());\n"
    "  E e = E();\n"
    "  printf(\"%d %d %d %d %d\\n\", by_value(D()), by_value(make()), a.x, b.x, e.x);\n"
    "  printf(\"%d %d %d %d\\n\", by_ref(E()), E().get(), dispatch(tag_derived()), chosen(4, tag_derived()));\n"
    "  return 0;\n"
    "}\n"},
    // "T()" of a class whose default constructor the compiler declared zeroes the object
    // before the constructor runs: temporaries, placement and array new, members and bases
    // named in a constructor's initializers.
    {"value_initialization_zeroes_classes_with_compiler_declared_constructors",
    "extern \"C\" int printf(const char *, ...);\n"
    "inline void *operator new(unsigned, void *p) throw() { return p; }\n"
    "inline void *operator new[](unsigned, void *p) throw() { return p; }\n"
    "static void fill(void *p, unsigned n) { unsigned char *c = (unsigned char *)p; while (n--) *c++ = 0x22; }\n"
    "struct N { int a; N() : a(7) {} };\n"
    "struct P { int x; N n; int y; };\n"
    "struct V { virtual int f() const { return k + 1; } int k; };\n"
    "struct W : V { int j; };\n"
    "struct Holder { V v; W w; int n; Holder() : v(), w() {} };\n"
    "int main() {\n"
    "  char buf[128];\n"
    "  fill(buf, sizeof buf);\n"
    "  P *p = new (buf) P();\n"
    "  printf(\"%d %d %d\\n\", p->x, p->n.a, p->y);\n"
    "  fill(buf, sizeof buf);\n"
    "  V *v = new (buf) V();\n"
    "  printf(\"%d %d\\n\", v->k, v->f());\n"
    "  fill(buf, sizeof buf);\n"
    "  Holder *h = new (buf) Holder;\n"
    "  printf(\"%d %d %d %d\\n\", h->v.k, h->w.k, h->w.j, h->w.f());\n"
    "  fill(buf, sizeof buf);\n"
    "  V *a = new (buf) V[3]();\n"
    "  printf(\"%d %d\\n\", a[0].k, a[2].f());\n"
    "  W *heap = new W[2]();\n"
    "  printf(\"%d %d %d\\n\", V().f(), W().f(), heap[1].j + heap[1].f());\n"
    "  delete[] heap;\n"
    "  return 0;\n"
    "}\n"},
    // Unary + and - promote an operand of enumeration type as an integer is promoted.
    {"unary_plus_and_minus_promote_enumerations",
    "extern \"C\" int printf(const char *, ...);\n"
    "enum Color { RED = 1, BLUE = 4 };\n"
    "const char *n(int) { return \"int\"; }\n"
    "const char *n(Color) { return \"Color\"; }\n"
    "const char *n(unsigned) { return \"unsigned\"; }\n"
    "int main() {\n"
    "  Color c = BLUE;\n"
    "  printf(\"%s %s %s %s %s %d %d\\n\", n(+c), n(-c), n(~c), n(+RED), n(+(Color)2), +c, -c);\n"
    "  return 0;\n"
    "}\n"},
    // A function without locals whose body starts with a loop: the slots of its temporaries
    // go before the entry block's branch.
    {"temporaries_of_a_loop_that_starts_a_function_without_locals",
    "extern \"C\" int printf(const char *, ...);\n"
    "struct It { int *p; };\n"
    "bool ne(It a, It b) { return a.p != b.p; }\n"
    "It &dec(It &x) { --x.p; return x; }\n"
    "void swap(int &a, int &b) { int t = a; a = b; b = t; }\n"
    "void rev(It f, It l) {\n"
    "  while (ne(f, l) && ne(f, dec(l)))\n"
    "    swap(*f.p++, *l.p);\n"
    "}\n"
    "int main() {\n"
    "  int a[] = { 1, 2, 3, 4, 5 };\n"
    "  It f = { a }, l = { a + 5 };\n"
    "  rev(f, l);\n"
    "  printf(\"%d %d %d %d %d\\n\", a[0], a[1], a[2], a[3], a[4]);\n"
    "  return 0;\n"
    "}\n"},
    // Parameter types of function types written as a type name alone in parentheses,
    // "void (T::*)(Level)" and "void (*)(Level)" with a typedef or a class: the type is kept
    // for deduction (it was taken for a parameter's name and dropped).
    {"function_type_parameters_named_by_a_type_alone",
    "extern \"C\" int printf(const char *, ...);\n"
    "typedef int Level;\n"
    "struct Tag {};\n"
    "struct Motor { int v; void set(Level l) { v = l; } void mark(Tag) { v += 100; } int get() const { return v; } };\n"
    "void log_level(Level l) { printf(\"level %d\\n\", l); }\n"
    "template <class T> int apply(T *obj, void (T::*fn)(Level), Level l) { (obj->*fn)(l); return obj->v; }\n"
    "template <class T> int tag(T *obj, void (T::*fn)(Tag)) { (obj->*fn)(Tag()); return obj->v; }\n"
    "template <class T> void call(T v, void (*fn)(Level)) { fn(v * 2); }\n"
    "template <class T> T add(T a, const Level b) { return a + b; }\n"
    "template <class T> int read(const T &o, int (T::*fn)() const) { return (o.*fn)(); }\n"
    "template <class A> struct Signal {\n"
    "  typedef void (*Slot)(A);\n"
    "  Slot slots[4]; int n;\n"
    "  Signal() : n(0) {}\n"
    "  template <class T> void connect_member(T *obj, void (T::*fn)(A)) { (obj->*fn)(A()); }\n"
    "  void connect(Slot s) { slots[n++] = s; }\n"
    "  void emit(A a) { for (int i = 0; i < n; ++i) slots[i](a); }\n"
    "};\n"
    "int main() {\n"
    "  Motor m = { 1 };\n"
    "  printf(\"%d\\n\", apply(&m, &Motor::set, 7));\n"
    "  printf(\"%d\\n\", tag(&m, &Motor::mark));\n"
    "  call(3, log_level);\n"
    "  printf(\"%d %g\\n\", add(2, 5), add(1.5, 2));\n"
    "  printf(\"%d\\n\", read(m, &Motor::get));\n"
    "  Signal<Level> s; s.connect(log_level); s.emit(9);\n"
    "  s.connect_member(&m, &Motor::set); printf(\"%d\\n\", m.v);\n"
    "  return 0;\n"
    "}\n"},
    // A class template's default constructor is instantiated only when an object is
    // default-constructed: a pair of a type without a default constructor is made from its
    // parts, and one held in a class whose implicit constructor builds it is.
    {"default_constructor_of_an_instance_only_when_used",
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Name { const char *s; Name(const char *t) : s(t) {} };\n"
    "template <class A, class B> struct Pair {\n"
    "  A first; B second;\n"
    "  Pair() : first(), second() {}\n"
    "  Pair(const A &a, const B &b) : first(a), second(b) {}\n"
    "  template <class C, class D> Pair(const Pair<C, D> &p) : first(p.first), second(p.second) {}\n"
    "};\n"
    "template <class T> struct Count { int n; Count() : n(sizeof(T)) {} };\n"
    "template <class T> struct Wrap { Count<T> c; };\n"
    "struct Holder { Wrap<double> w; };\n"
    "int main() {\n"
    "  Pair<Name, int> p(Name(\"one\"), 1);\n"
    "  Pair<const Name, long> q(p);\n"
    "  Holder h;\n"
    "  Pair<int, char> z;\n"
    "  printf(\"%s %ld %d %d %d\\n\", q.first.s, q.second, h.w.c.n, z.first, z.second);\n"
    "  return 0;\n"
    "}\n"},
    // An explicit specialization of a class template defined in a namespace overrides the
    // virtual functions of its base, its destructor too.
    {"explicit_specialization_in_a_namespace_overrides",
    "extern \"C\" int printf(const char*, ...);\n"
    "namespace io {\n"
    "struct Sink {\n"
    "  virtual ~Sink() { printf(\"~Sink\\n\"); }\n"
    "  int put(int c) { return write(c); }\n"
    "protected:\n"
    "  virtual int write(int) { return -1; }\n"
    "};\n"
    "template <class T> class Buffer;\n"
    "typedef Buffer<char> CharBuffer;\n"
    "template <> class Buffer<char> : public Sink {\n"
    "public:\n"
    "  ~Buffer() { printf(\"~Buffer\\n\"); }\n"
    "protected:\n"
    "  virtual int write(int c) { return c + 1; }\n"
    "};\n"
    "}\n"
    "namespace io {\n"
    "template <> class Buffer<int> : public Sink {\n"
    "protected:\n"
    "  virtual int write(int c) { return c + 2; }\n"
    "};\n"
    "}\n"
    "int main() {\n"
    "  io::Sink *s = new io::CharBuffer;\n"
    "  io::Buffer<int> b;\n"
    "  io::Sink &r = b;\n"
    "  printf(\"%d %d\\n\", s->put('a'), r.put('a'));\n"
    "  delete s;\n"
    "  return 0;\n"
    "}\n"},
    // A conditional expression as the last template argument: the ">" after its third
    // operand closes the list, in a declaration, a base clause and a qualified name; inside
    // parentheses it compares.
    {"conditional_expression_as_last_template_argument",
    "extern \"C\" int printf(const char*, ...);\n"
    "template <bool B, int N> struct Pick { enum { value = B ? N : -N }; };\n"
    "template <int N> struct Size { enum { value = N }; };\n"
    "template <class T> struct Bits : Pick<true, sizeof(T) < 4 ? 16 : 32> {};\n"
    "struct Signedness : Pick<(char)-1 < 0, (char)-1 < 0 ? 7 : 8> {};\n"
    "int main() {\n"
    "  Size<1 ? 7 : 8> s;\n"
    "  (void)s;\n"
    "  printf(\"%d %d %d %d %d\\n\", Size<1 ? 7 : 8>::value, Bits<char>::value, Bits<long>::value, Signedness::value,\n"
    "         Size<0 ? 1 : (3 > 2)>::value);\n"
    "  return 0;\n"
    "}\n"},
    // A qualified class template name as an explicit argument of a function template's
    // template template parameter: through namespaces, from the global one, a member template.
    {"qualified_template_as_function_template_argument",
    "extern \"C\" int printf(const char*, ...);\n"
    "namespace lib {\n"
    "template <class T> struct Box { enum { n = sizeof(T) }; };\n"
    "namespace deep { template <class T> struct Pair { enum { n = 2 * sizeof(T) }; }; }\n"
    "}\n"
    "struct Outer { template <class T> struct Inner { enum { n = 5 }; }; };\n"
    "template <template <class> class C> int size_of_char() { return C<char>::n; }\n"
    "template <template <class> class C, class T> int size_of(const T &) { return C<T>::n; }\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d %d\\n\", size_of_char<lib::Box>(), size_of_char< ::lib::deep::Pair>(),\n"
    "         size_of_char<Outer::Inner>(), size_of<lib::deep::Pair>(1.0), size_of<lib::Box>('c'));\n"
    "  return 0;\n"
    "}\n"},
};

class CxxGenericPrograms : public ::testing::TestWithParam<a_generic_program> {};

TEST_P(CxxGenericPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_generic_program &p = GetParam();
  expect_cpp_program_runs_as_gpp(p.source, " --exceptions", std::string(p.name) + " (bitcode)");
  expect_cpp_c_text_runs_as_gpp(p.source, " --exceptions", std::string(p.name) + " (C text)");
}

INSTANTIATE_TEST_SUITE_P(Programs, CxxGenericPrograms, ::testing::ValuesIn(generic_programs),
                         [](const ::testing::TestParamInfo<a_generic_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
