// C++ constructor initializer lists and the destruction of bases and members: the messages
// of bad lists (g++ -std=c++98 rejects the same rows), and the items a constructor's or
// destructor's scope holds, read from the IL of a run in a child process: which bases and
// members are initialized, how, in which order, and which destructors run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fe_parse_in_child.h"
#include "il.h"
#include "il_scopes.h"
#include "mem.h"

namespace {

// Constructor and destructor items are checked in two ways here: as a short text made from the IL,
// and through the messages that bad initializer lists give. For the first, ctor_items_of stores a
// class name and parses the source in a child, where the callback finds the class and
// ctor_items_text writes its items, using this function for the kind of initialization. The
// message tests run the front end on t.cpp instead. The sources of both tables then go to g++, and
// a last program is run to show that repeated bases are built and destroyed as separate objects.
const char *ctor_items_init_kind(a_dynamic_init_ptr init) {
  if (init == nullptr)
    return "?";
  switch (init->kind) {
  case dik_none: return "none";
  case dik_zero: return "zero";
  case dik_expression: return "expr";
  case dik_constructor: return "ctor";
  // Class arrays come in this form: an aggregate whose first element repeats one dynamic
  // initialization count times. E e[3] with a default constructor gives "array3(ctor)". Any other
  // shape gives "aggregate?", which matches no expected text and so makes the row fail.
  case dik_nonconstant_constant: {
    a_constant_ptr c = init->variant.constant;
    a_constant_ptr r = c != nullptr && c->kind == ck_aggregate ? c->variant.aggregate.first : nullptr;
    if (r == nullptr || r->kind != ck_init_repeat ||
        r->variant.init_repeat.constant->kind != ck_dynamic_init)
      return "aggregate?";
    // Static, so that the pointer returned stays valid after the return. It lasts only until the
    // next call that reaches this case, so a caller must copy the text at once, as ctor_items_text
    // does by appending it to a string. The inner call may use the same buffer, since its result
    // is copied into the new string before text is assigned.
    static std::string text;
    text = "array" + std::to_string(r->variant.init_repeat.count) + "(" +
           ctor_items_init_kind(r->variant.init_repeat.constant->variant.dynamic_init) + ")";
    return text.c_str();
  }
  default: return "other";
  }
}

// "name: item item ..." for each constructor and destructor of the class; an item is
// "kind:entity=initialization" with "~" when a destructor is named.
std::string ctor_items_text(a_type_ptr class_type) {
  std::string text;
  an_il_scope_ptr members = class_type->variant.class_struct_union.extra_info->member_scope;
  std::vector<a_routine_ptr> routines;
  // Routines of the class are looked for in its own member scope and in the file scope, and the
  // parent test drops those that belong to other classes or to none. The member scope comes first,
  // which settles the order of the output.
  for (an_il_scope_ptr s : {members, il_header.file_scope})
    for (a_routine_ptr r = s != nullptr ? s->routines : nullptr; r != nullptr; r = r->next)
      if (r->source_corresp.parent == class_type)
        routines.push_back(r);
  for (a_routine_ptr r : routines) {
    // Special kind 1 is written as a constructor and 2 as a destructor; other routines are passed
    // over. A routine whose memory region is 0 is left out before the region is used as an index
    // below.
    if ((r->special_kind != 1 && r->special_kind != 2) || r->memory_region == 0)
      continue;
    // The items hang on the scope of the routine's own region. A null scope or an empty list still
    // gives the heading, as in "dtor:;", which tells a destructor without items from one that is
    // not listed.
    an_il_scope_ptr scope = region_il_scope_table[r->memory_region];
    text += r->special_kind == 1 ? "ctor:" : "dtor:";
    for (a_ctor_init_ptr c = scope != nullptr ? scope->ctor_inits : nullptr; c != nullptr; c = c->next) {
      // The kind decides what entity points to, so it must be tested before the cast: 2 is a
      // field, and the others are base classes, with 0 for a virtual base and 1 for a direct one
      // in the expected texts. A base has no name of its own here and is shown by the name of its
      // type.
      const char *name = c->kind == 2 ? static_cast<a_field_ptr>(c->entity)->source_corresp.name
                                      : static_cast<a_base_class_ptr>(c->entity)->type->source_corresp.name;
      text += " " + std::to_string(c->kind) + ":" + name + "=" + ctor_items_init_kind(c->initializer);
      if (c->initializer != nullptr && c->initializer->destructor != nullptr)
        text += "~";
    }
    text += ";";
  }
  return text;
}

// The items of the class named by ctor_items_class.
const char *ctor_items_class = nullptr;

std::string ctor_items_of_named_class() {
  // Only types directly in the file scope are searched, and the first match wins. The name is
  // tested for null before strcmp, which cannot take a null pointer.
  for (a_type_ptr t = il_header.file_scope->types; t != nullptr; t = t->next)
    if ((t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union) &&
        t->source_corresp.name != nullptr &&
        std::strcmp(t->source_corresp.name, ctor_items_class) == 0)
      return ctor_items_text(t);
  // An ordinary text instead of a failure here, so a class that is not found shows up as a
  // mismatch in the row.
  return "no class";
}

std::string ctor_items_of(const std::string &source, const char *name) {
  // Must be set before parse_in_child runs the callback, which reads it.
  ctor_items_class = name;
  return parse_in_child(source, ctor_items_of_named_class);
}

struct a_ctor_items_case {
  const char *what;
  const char *source;
  const char *name;
  // Compared as a whole, including the space before each item and the ";" after each routine, so
  // the order of items is checked too.
  const char *items;
};

// In the first row the list is written m, x, B, yet the items are V, B, x, m: V is added although
// it is not named, and x comes before m because it is declared first. Only B has "~", being the
// only one there with a destructor. In the second row i has no item, since a scalar that is not
// named is not initialized. The last row lists A twice, as 0 and as 1, and its destructor gives
// the exact reverse of the constructor's order.
const a_ctor_items_case ctor_items_cases[] = {
    {"virtual bases first, then direct bases, then members in declaration order, whatever "
     "the order written",
     "struct V { V(); }; struct B { B(int); ~B(); }; struct M { M(int, int); };\n"
     "struct D : virtual V, B { int x; M m; D() : m(1, 2), x(3), B(4) {} };\n",
     "D", "ctor: 0:V=ctor 1:B=ctor~ 2:x=expr 2:m=ctor;"},
    {"members not named are default-constructed; scalars are left alone",
     "struct M { M(); ~M(); }; struct T { T(); };\n"
     "struct D { int i; M m; T t; int j; D() : j(1) {} };\n",
     "D", "ctor: 2:m=ctor~ 2:t=ctor 2:j=expr;"},
    {"\"()\" value-initializes a scalar or an array; an array of class objects is constructed "
     "element by element",
     "struct E { E(); ~E(); };\n"
     "struct D { int i; int a[2]; E e[3]; D() : i(), a(), e() {} };\n",
     "D", "ctor: 2:i=zero 2:a=zero 2:e=array3(ctor)~;"},
    {"a reference member binds to its value; a member with only a destructor still gets an item",
     "struct K { int k; ~K(); };\nstruct D { int &r; K k; D(int &q) : r(q) {} };\n",
     "D", "ctor: 2:r=expr 2:k=none~;"},
    {"a destructor destroys members in reverse order, then direct bases, then virtual bases",
     "struct V { ~V(); }; struct B { ~B(); }; struct C { ~C(); }; struct M { ~M(); };\n"
     "struct D : virtual V, B, C { M m1; int i; M m2[2]; ~D() {} };\n",
     "D", "dtor: 2:m2=none~ 2:m1=none~ 1:C=none~ 1:B=none~ 0:V=none~;"},
    {"a class whose bases and members need nothing has no items",
     "struct P { int p; }; struct D : P { int i; D() : i(1) {} ~D() {} };\n", "D",
     "ctor: 2:i=expr;dtor:;"},
    {"a class that is a virtual base and also a direct base is two subobjects, each built and "
     "destroyed",
     "struct A { A(); A(int); ~A(); }; struct B : virtual A { B(); };\n"
     "struct D : A, B { D() {} ~D() {} };\n",
     "D", "ctor: 0:A=ctor~ 1:A=ctor~ 1:B=ctor~;dtor: 1:B=none~ 1:A=none~ 0:A=none~;"},
};

TEST(CppCtorInit, ConstructorsAndDestructorsRecordTheirBasesAndMembers) {
  for (const a_ctor_items_case &c : ctor_items_cases)
    EXPECT_EQ(ctor_items_of(c.source, c.name), c.items) << c.what << "\n" << c.source;
}

struct a_ctor_message_case {
  const char *what;
  const char *source;
  const char *expected;
  int exit_code;
  // False for a row on which g++ and the front end differ; the g++ test then skips it. The default
  // lets the other rows leave it out, which needs C++14 or later, as the table is initialized with
  // braces.
  bool gpp_agrees = true;
};

const char ctor_message_classes[] =
    "struct B { B(int); };\n"
    "struct C : B { int x; int &r; C(); C(int); C(char); C(long); C(short); };\n";

// Rows that test one mistake initialize everything else, to keep other messages away. Where two
// messages are expected, one cause leads to both: "(3)" names nothing, so B is also left without
// an initializer. The rows on repeated bases show how a name is resolved. A direct non-virtual B
// is chosen over one inside another base, and a virtual B over a non-virtual one further down, but
// a direct B beside an inherited virtual B is ambiguous.
const a_ctor_message_case ctor_message_cases[] = {
    {"a member named twice", "C::C() : B(1), x(1), x(2), r(x) {}\n",
     "t.cpp(3):E0520359:Member \"C::x\" has already been initialized\n", 2},
    {"a base named twice", "C::C(int) : B(1), B(2), r(x) {}\n",
     "t.cpp(3):E0520357:Base class \"B\" has already been initialized\n", 2},
    {"a name that is neither a member nor a base", "C::C(char) : B(1), z(3), r(x) {}\n",
     "t.cpp(3):E0520292:\"z\" is not a nonstatic data member or base class of class \"C\"\n", 2},
    {"a list without a name (the base it leaves out has no default constructor)",
     "C::C(long) : (3), r(x) {}\n",
     "t.cpp(3):E0520360:Name of member or base class is missing\n"
     "t.cpp(3):E0520291:No default constructor exists for class \"B\"\n",
     2},
    {"a base without default constructor left out", "C::C(short) : r(x) {}\n",
     "t.cpp(3):E0520291:No default constructor exists for class \"B\"\n", 2},
    {"two members of a union",
     "union U { int a; float b; U(); };\nU::U() : a(1), b(2) {}\n",
     "t.cpp(4):E0520827:Only one member of a union may be specified in a constructor "
     "initializer list\n",
     2},
    {"a reference member left out", "struct E { int &r; E() {} };\n",
     "t.cpp(3):E0520808:Default-initialization of reference is not allowed\n", 2},
    {"a member whose class leaves a const member uninitialized",
     "struct K { const int k; };\nstruct F { K k; F() {} };\n",
     "t.cpp(3):W0520368:Class \"K\" defines no constructor to initialize the following:\n"
     "            Const member \"K::k\"\n"
     "t.cpp(4):E0520809:Uninitialized member \"F::k\" has a const member\n", 2},
    {"a base whose class leaves a const member uninitialized",
     "struct K { const int k; };\nstruct G : K { G() {} };\n",
     "t.cpp(3):W0520368:Class \"K\" defines no constructor to initialize the following:\n"
     "            Const member \"K::k\"\n"
     "t.cpp(4):E0520810:Uninitialized base class \"K\" has a const member\n", 2,
     false},  // g++ leaves such a base uninitialized
    {"an array member with a value", "struct A3 { int a[3]; A3() : a(1) {} };\n",
     "t.cpp(3):E0520773:Only \"()\" is allowed as initializer for array member \"A3::a\"\n", 2},
    {"a virtual destructor whose operator delete two bases declare",
     "struct D1 { void operator delete(void *); };\nstruct D2 { void operator delete(void *); };\n"
     "struct D : D1, D2 { virtual ~D(); };\nD::~D() {}\n",
     "t.cpp(6):E0520769:\"D1::operator delete\", implicitly called from function \"D::~D()\", is "
     "ambiguous\n",
     2},
    {"a correct list", "C::C() : B(1), x(2), r(x) {}\n", "", 0},
    // A base named in the list is a direct non-virtual base or a virtual base.
    {"a base that is both a direct base and an inherited virtual base",
     "struct VB : virtual B { VB(); };\nstruct D : B, VB { D() : B(1) {} };\n",
     "t.cpp(4):E0520286:Base class \"B\" is ambiguous\n", 2},
    {"a base that is both a direct virtual base and a direct base of a base: the virtual one",
     "struct NB : B { NB(); };\nstruct D : virtual B, NB { D() : B(1) {} };\n", "", 0},
    {"a direct base that another base also holds: the direct one",
     "struct NB : B { NB(); };\nstruct D : B, NB { D() : B(1) {} };\n", "", 0},
    {"a virtual base that another base holds as a non-virtual base: the virtual one",
     "struct VB : virtual B { VB(); };\nstruct NB : B { NB(); };\n"
     "struct D : VB, NB { D() : B(1) {} };\n",
     "", 0},
    {"a virtual base reached through two bases",
     "struct V1 : virtual B { V1(); };\nstruct V2 : virtual B { V2(); };\n"
     "struct D : V1, V2 { D() : B(1) {} };\n",
     "", 0},
    {"a base reached only through two non-virtual bases is neither direct nor virtual",
     "struct N1 : B { N1(); };\nstruct N2 : B { N2(); };\nstruct D : N1, N2 { D() : B(1) {} };\n",
     "t.cpp(5):E0520292:\"B\" is not a nonstatic data member or base class of class \"D\"\n", 2},
};

TEST(CppCtorInit, BadListsGiveTheirMessages) {
  for (const a_ctor_message_case &c : ctor_message_cases) {
    a_scratch_folder dir;
    // The two shared lines and the row's text become one file, so a row can define constructors
    // that C only declares.
    write_file_text(dir.file("t.cpp"), std::string(ctor_message_classes) + c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Thirty levels of classes that each hold two of the level below: the checks of the implicit
// constructors and destructors look at each class once, not once per path (2 to the 30th),
// and the one inaccessible destructor at the bottom is still reported.
TEST(CppCtorInit, RepeatedMembersAreCheckedOncePerClass) {
  // Members of a class are private until told otherwise, so the second text makes the destructor
  // private and then opens the public part for the constructor that follows. The first text makes
  // both public.
  for (const char *destructor : {"public: ~L0() {}", "~L0() {} public:"}) {
    std::string source = std::string("class L0 { int v; ") + destructor + " L0() : v(1) {} };\n";
    // Each class holds two objects of the level below, so L30 contains 2 to the 30th objects of
    // L0. A check that followed every path would not finish in reasonable time.
    for (int i = 1; i <= 30; ++i)
      source += "struct L" + std::to_string(i) + " { L" + std::to_string(i - 1) + " a, b; };\n";
    source += "L30 *make() { return new L30; }\nvoid drop(L30 *p) { delete p; }\n";
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    // With position 0, rfind matches only at the start of the text. The word "public" occurs in
    // both texts, so searching for it anywhere would take the private destructor for an accessible
    // one.
    bool accessible = std::string(destructor).rfind("public", 0) == 0;
    EXPECT_EQ(run.err, accessible ? "" : "t.cpp(33):E0520330:Function \"L0::~L0()\" (declared at line 1) is inaccessible\n");
    EXPECT_EQ(run.exit_code, accessible ? 0 : 2);
  }
}

TEST(CppCtorInit, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_ctor_message_case &c : ctor_message_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(std::string(ctor_message_classes) + c.source), c.exit_code == 0)
        << c.what;
  // These rows test the order and kind of items, not errors, so g++ must accept each source;
  // otherwise the expected items would describe an invalid program.
  for (const a_ctor_items_case &c : ctor_items_cases)
    EXPECT_TRUE(gpp_accepts(c.source)) << c.what;
}

// A class held as a direct base and again inside another base, or as a virtual base and again
// as a non-virtual one: each subobject is built from its own initializer, reached, copied,
// assigned and destroyed as itself.
const char *const repeated_base_program = R"(extern "C" int printf(const char *, ...);
int counter;
struct A {
  int v;
  A() : v(++counter) { printf("A() %d\n", v); }
  A(int x) : v(x) { printf("A(%d)\n", x); }
  A(const A &o) : v(o.v + 100) { printf("A copy %d\n", v); }
  A &operator=(const A &o) { printf("A = %d to %d\n", o.v, v); v = o.v; return *this; }
  ~A() { printf("~A %d\n", v); }
};
struct B : A { B() : A(1) { printf("B %d\n", v); } };
struct Z : A, B { Z() : A(2) { printf("Z %d\n", static_cast<B *>(this)->v); } };
struct V : virtual A { V() : A(3) {} };
struct W : virtual A { W() : A(4) {} };
struct Y : V, W { Y() : A(5) { printf("Y %d\n", v); } };
struct R : virtual A { R() { printf("R %d\n", v); } };
struct Q : A, R { Q() { printf("Q %d\n", static_cast<R *>(this)->v); } };
struct N : A { N() : A(8) {} };
struct M : N, virtual A { M() : A(6) { printf("M %d\n", static_cast<N *>(this)->v); } };
int main() {
  { Z z; }
  { Y y; }
  { Q q; Q c(q); printf("copy %d %d\n", static_cast<A &>(static_cast<R &>(c)).v, static_cast<R &>(c).v); }
  { M m; M c(m); printf("copy %d %d\n", static_cast<N &>(c).v, static_cast<V *>(0) == 0); m = c; }
  return 0;
}
)";

// The numbers printed tell the subobjects apart. In Z the direct A is 2 and the one inside B is 1,
// so the output ends with "~A 1" and "~A 2". In Y the single virtual A is built by Y with 5, and
// the initializers 3 and 4 are not used. In Q the virtual A is built first and gets 1, the direct
// one gets 2, and a copy adds 100 to each, so the copy line reads "copy 101 101".
TEST(CppCtorInit, RepeatedBasesRunAsGpp) {
  expect_cpp_program_runs_as_gpp(repeated_base_program, "", "bitcode route");
  // The same program goes through a second route, so an error in only one of them still shows.
  expect_cpp_c_text_runs_as_gpp(repeated_base_program, "", "C-text route");
}

} // namespace
