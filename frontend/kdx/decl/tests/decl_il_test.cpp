// Declarations as the IL receives them: the type each declaration forms and the constant
// each initializer produces, read back from the declared variable after the real lexer and
// the declaration parser ran over a small unit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cmd_line.h"
#include "constants.h"
#include "decls.h"
#include "il_alloc.h"
#include "decl_parse.h"
#include "const_ints.h"
#include "fe_init.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

// Indexed directly by int_kind, so the order must match the enumeration of integer kinds. Plain
// char and signed char are separate entries, as they are separate types in C.
const char *const int_kind_names[] = {"char",        "signed char",   "unsigned char", "short",
                                      "unsigned short", "int",        "unsigned int",  "long",
                                      "unsigned long", "long long",   "unsigned long long"};

// Spells a type in words from the outside in, calling itself for the type underneath: "int *a[3]"
// gives "array[3] of pointer to int", and "int (*a)[3]" gives "pointer to array[3] of int". The
// tables compare this text exactly, so a change of wording here changes their expected strings
// too.
std::string describe(a_type_ptr type) {
  if (type == nullptr)
    return "<none>";
  switch (type->kind) {
  case tk_error:
    return "error";
  case tk_void:
    return "void";
  // Enumerations and _Bool are integer types in the IL. Both flags are tested before the kind is
  // looked up, or they would be printed under the name of an integer kind.
  case tk_integer:
    if (type->variant.integer.is_enum)
      return "enum";
    if (type->variant.integer.bool_kind != 0)
      return "_Bool";
    return int_kind_names[type->variant.integer.int_kind];
  case tk_float:
    return type->variant.floating.float_kind == fk_float    ? "float"
           : type->variant.floating.float_kind == fk_double ? "double"
                                                            : "long double";
  case tk_pointer:
    return "pointer to " + describe(type->variant.pointer.type);
  case tk_array:
    return "array[" + std::to_string(type->variant.array.number_of_elements) + "] of " +
           describe(type->variant.array.element_type);
  // The parameter part keeps the difference between "int f()" and "int f(void)": without a
  // prototype the parentheses stay empty, and a prototype with neither parameters nor an ellipsis
  // prints "void".
  case tk_routine: {
    a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
    std::string text = "function(";
    if (extra->prototyped) {
      a_param_type_ptr p = extra->param_type_list;
      if (p == nullptr && !extra->has_ellipsis)
        text += "void";
      // A comma follows a parameter when another one or the ellipsis comes after it. For "int
      // f(int, char *, ...)" the loop leaves "int, pointer to char, " and the ellipsis completes
      // it.
      for (; p != nullptr; p = p->next)
        text += describe(p->type) + (p->next != nullptr || extra->has_ellipsis ? ", " : "");
      if (extra->has_ellipsis)
        text += "...";
    }
    return text + ") returning " + describe(type->variant.routine.return_type);
  }
  // Only the size is shown, which is enough to check the layout. A char and an int take 1 + 3
  // bytes of padding + 4 = 8; a union of char[5] and short takes 5, rounded up to 6 by the
  // alignment of short.
  case tk_struct:
  case tk_union:
    return std::string(type->kind == tk_struct ? "struct" : "union") + "(size " +
           std::to_string(type->size) + ")";
  // A typeref carries qualifiers, a typedef name or both. One without qualifiers adds no text, so
  // "typedef int T; T t;" reads "int". The qualifiers are printed in a fixed order, whatever their
  // order in the source.
  case tk_typeref: {
    a_type_qualifier_set q = type->variant.typeref.qualifiers;
    std::string text;
    if (q & TQ_CONST)
      text += "const ";
    if (q & TQ_VOLATILE)
      text += "volatile ";
    if (q & TQ_RESTRICT)
      text += "restrict ";
    return text + describe(type->variant.typeref.type);
  }
  default:
    return "kind " + std::to_string(type->kind);
  }
}

std::string constant_text(a_constant_ptr c) {
  if (c == nullptr)
    return "<none>";
  switch (c->kind) {
  case ck_integer: {
    // The conversion to a signed type is what makes "int n = -7;" print as -7.
    long long value = static_cast<long long>(integer_constant_bits(c));
    return std::to_string(value);
  }
  case ck_string: {
    std::string text = "\"";
    // Runs over the stored length and does not stop at a null, so the terminator is visible as \0.
    // That tells "char s[4]", which keeps it, from "char s3[3]", which has no room for it.
    for (a_targ_size_t i = 0; i < c->variant.string.length; ++i)
      text += c->variant.string.value[i] == '\0' ? std::string("\\0")
                                                  : std::string(1, c->variant.string.value[i]);
    return text + "\"";
  }
  // A designator is an element of its own in the list, placed before the value it applies to. A
  // field means a member; without one it is an array index.
  case ck_designator:
    return c->variant.designator.field != nullptr
               ? std::string(".") + c->variant.designator.field->source_corresp.name + "="
               : "[" + std::to_string(c->variant.designator.index) + "]=";
  case ck_aggregate: {
    // Braces stand for an aggregate written with braces in the source, parentheses for one formed
    // by brace elision: "int m[2][2] = { 1, 2, 3 }" gives "{(1,2),(3)}". Elements without an
    // initializer are not listed.
    std::string text = c->brace_enclosed ? "{" : "(";
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next) {
      text += constant_text(e);
      // No comma after a designator, because its value follows directly, as in "{[2]=7,8}".
      if (e->next != nullptr && e->kind != ck_designator)
        text += ",";
    }
    return text + (c->brace_enclosed ? "}" : ")");
  }
  case ck_error:
    return "error";
  default:
    return "kind " + std::to_string(c->kind);
  }
}

// Parses the unit (the fixture keeps its state alive) and returns the symbol of a
// file-scope name.
a_symbol *declare(std::unique_ptr<a_lexer_fixture> *fixture, const std::string &source,
                  const char *name, int c99_mode = 1) {
  // The QK500 target model in C, with its keywords.
  *fixture = std::make_unique<a_lexer_fixture>(source, c99_mode, [] {
    // The language settings are assigned after the family defaults, so they hold whatever those
    // defaults put there. The keywords are entered last, when the language mode and restrict are
    // already set.
    select_cpu("qk500");
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    microsoft = 0;
    restrict = 1;
    target_init();
    init_integer_limits();
    enter_keywords();
  });
  // The whole unit is parsed, not just the first declaration, since many rows declare a type first
  // and then the variable that uses it.
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header(name, std::strlen(name), &locator);
  // Symbols of the same spelling are chained across name spaces. Tags and other names are passed
  // over until an ordinary identifier is found; the result is null when there is none.
  while (symbol != nullptr && name_space_class_of(symbol) != nsc_ordinary)
    symbol = symbol->next;
  return symbol;
}

a_type_ptr declared_type(a_symbol *symbol) {
  if (symbol == nullptr)
    return nullptr;
  switch (symbol->kind) {
  case sk_variable:
    return symbol->kind_data.variable->type;
  case sk_routine:
    return symbol->kind_data.routine->type;
  case sk_type:
    // Steps past the typedef's own typeref to the type it names.
    return symbol->kind_data.type->variant.typeref.type;
  default:
    return nullptr;
  }
}

struct a_type_form_case {
  // May hold several declarations; name picks the one whose type is read.
  const char *source;
  const char *name;
  const char *type;
};

class DeclaredTypeForms : public ::testing::TestWithParam<a_type_form_case> {};

TEST_P(DeclaredTypeForms, ReachTheIl) {
  const a_type_form_case &c = GetParam();
  // Owned by the test, not by declare, because the symbol and its type are used after declare has
  // returned.
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *symbol = declare(&fixture, c.source, c.name);
  ASSERT_NE(symbol, nullptr) << c.source;
  // A row must parse without a message; a right type reached with a warning still fails. The
  // source is added to each failure because the tests of this table have no names of their own.
  EXPECT_EQ(fixture->env.output(), "") << c.source;
  EXPECT_EQ(describe(declared_type(symbol)), c.type) << c.source;
}

// Besides plain spelling, the rows cover types the parser has to adjust: array and function
// parameters become pointers, and an open bound is taken from the initializer, 3 for "{ 1, 2, 3 }"
// and 4 for "abc" with its null.
const a_type_form_case type_form_cases[] = {
    {"unsigned x;", "x", "unsigned int"},
    {"signed char c;", "c", "signed char"},
    {"long unsigned int lu;", "lu", "unsigned long"},
    {"long long ll;", "ll", "long long"},
    {"long double ld;", "ld", "long double"},
    {"typedef int T; T t;", "t", "int"},
    {"int T;", "T", "int"},
    {"int *a[3];", "a", "array[3] of pointer to int"},
    {"int (*a)[3];", "a", "pointer to array[3] of int"},
    {"int (*f(void))[4];", "f", "function(void) returning pointer to array[4] of int"},
    {"int f();", "f", "function() returning int"},
    {"int f(int, char *, ...);", "f", "function(int, pointer to char, ...) returning int"},
    {"void (*signal(int, void (*)(int)))(int);", "signal",
     "function(int, pointer to function(int) returning void) returning pointer to function(int) "
     "returning void"},
    {"void g(int a[5], int h(void));", "g",
     "function(pointer to int, pointer to function(void) returning int) returning void"},
    {"char **argv;", "argv", "pointer to pointer to char"},
    {"const int *pc;", "pc", "pointer to const int"},
    {"int * const cp = 0;", "cp", "const pointer to int"},
    {"int * restrict rp;", "rp", "restrict pointer to int"},
    {"const volatile int cv;", "cv", "const volatile int"},
    {"int m[2][3];", "m", "array[2] of array[3] of int"},
    {"int u[] = { 1, 2, 3 };", "u", "array[3] of int"},
    {"char s[] = \"abc\";", "s", "array[4] of char"},
    {"struct S { char c; int i; } s;", "s", "struct(size 8)"},
    {"union U { char c[5]; short s; } u;", "u", "union(size 6)"},
    {"enum E { A, B } e;", "e", "enum"},
    {"_Bool b;", "b", "_Bool"},
    {"typedef int F(void); F *fp;", "fp", "pointer to function(void) returning int"},
    {"int (*(*pf)(int))[2];", "pf", "pointer to function(int) returning pointer to array[2] of int"},
};

// Without a name generator the tests are numbered by position, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, DeclaredTypeForms, ::testing::ValuesIn(type_form_cases));

struct an_initializer_case {
  const char *source;
  const char *name;
  // The text constant_text gives, not C source: the outer braces of a scalar or string are gone,
  // so "{ 3 }" is expected as "3".
  const char *constant;
};

class InitializerConstants : public ::testing::TestWithParam<an_initializer_case> {};

TEST_P(InitializerConstants, ReachTheIl) {
  const an_initializer_case &c = GetParam();
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *symbol = declare(&fixture, c.source, c.name);
  ASSERT_NE(symbol, nullptr) << c.source;
  EXPECT_EQ(fixture->env.output(), "") << c.source;
  // Has to stop the test here, since kind_data.variable is read next and is meaningful only for a
  // variable.
  ASSERT_EQ(symbol->kind, sk_variable) << c.source;
  a_variable_ptr variable = symbol->kind_data.variable;
  a_constant_ptr constant =
      variable->init_kind == initk_constant ? variable->initializer.constant : nullptr;
  EXPECT_EQ(constant_text(constant), c.constant) << c.source;
}

// The enumerator row shows a value already folded: A is 3, so B is the constant 4.
const an_initializer_case initializer_cases[] = {
    {"int i = 5;", "i", "5"},
    {"int n = -7;", "n", "-7"},
    {"int b = { 3 };", "b", "3"},
    {"int a[3] = { 1, 2 };", "a", "{1,2}"},
    {"int m[2][2] = { 1, 2, 3 };", "m", "{(1,2),(3)}"},
    {"int m[2][2] = { { 1 }, { 2, 3 } };", "m", "{{1},{2,3}}"},
    {"struct P { int x, y; } p = { 1, 2 };", "p", "{1,2}"},
    {"struct P { int x, y; } ps[] = { 1, 2, 3 };", "ps", "{(1,2),(3)}"},
    {"char s[4] = \"abc\";", "s", "\"abc\\0\"" },
    {"char s3[3] = \"abc\";", "s3", "\"abc\""},
    {"char t[] = { \"hi\" };", "t", "\"hi\\0\""},
    {"int d[5] = { [2] = 7, 8 };", "d", "{[2]=7,8}"},
    {"struct Q { int a, b; } q = { .b = 1, .a = 2 };", "q", "{.b=1,.a=2}"},
    {"union U { int i; char c; } u = { 4 };", "u", "{4}"},
    {"struct R { int a; char s[3]; int b; } r = { 1, \"xy\", 2 };", "r", "{1,\"xy\\0\",2}"},
    {"enum E { A = 3, B } e = B;", "e", "4"},
};

INSTANTIATE_TEST_SUITE_P(Table, InitializerConstants, ::testing::ValuesIn(initializer_cases));

} // namespace

namespace {

// Declarations inside a block (as the statement parser will hand them over): the messages
// of each case.
struct a_block_case {
  const char *source;
  // The complete output, compared exactly; empty means the declarations are accepted silently.
  const char *messages;
};

class BlockDeclarations : public ::testing::TestWithParam<a_block_case> {};

TEST_P(BlockDeclarations, GiveTheirMessages) {
  const a_block_case &c = GetParam();
  // The fixture is built here and not through declare, which parses at file scope: these
  // declarations need the routine and block scopes to be open before the first one is read.
  auto fixture = std::make_unique<a_lexer_fixture>(c.source, 1, [] {
    select_cpu("qk500");
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    microsoft = 0;
    target_init();
    enter_keywords();
  });
  // A routine's body: its scope and a block in it.
  a_type_ptr routine_type = alloc_type(tk_routine);
  routine_type->variant.routine.return_type = void_type();
  a_routine_ptr routine = make_routine_entry(routine_type, sc_unspecified, 0);
  // The routine scope goes first and the block is opened inside it, which makes the declarations
  // local ones.
  push_scope(ssk_routine, new_scope_number(), nullptr, routine);
  push_block_scope_with_lifetime(nullptr);
  while (curr_token != tok_end_of_source)
    block_scope_declaration();
  // Both scopes are still open at this point. The row "int x; int x;" accordingly expects the
  // redeclaration error alone, without the messages on unused variables that the same code gives
  // in a complete function.
  EXPECT_EQ(fixture->env.output(), c.messages) << c.source;
}

// The const rows mark the limits of the rule: static does not excuse a missing initializer, extern
// does, and a const member is reported for a struct but not for a union.
const a_block_case block_cases[] = {
    {"int x; int y = 2; static int s = 1; register int r; auto int a;", ""},
    {"int x; int x;", "t.c(1):E0520101:\"x\" has already been declared in the current scope\n"},
    {"extern int e; extern int e;", ""},
    {"extern int e = 1;", "t.c(1):E0520145:Variable \"e\" may not be initialized\n"},
    {"static int f(void);", ""},
    {"auto int f(void);", "t.c(1):E0520086:Invalid storage class for a function\n"},
    {"int f(void); extern int g(int);", ""},
    {"struct S { int a; } s; struct S t;", ""},
    {"int a[];", "t.c(1):E0520070:Incomplete type is not allowed\n"},
    {"typedef int T; T v = 3;", ""},
    {"const int c;", "t.c(1):W0520257:Const variable \"c\" requires an initializer\n"},
    {"extern const int c;", ""},
    {"static const int d;", "t.c(1):W0520257:Const variable \"d\" requires an initializer\n"},
    {"struct K { const int k; } k;",
     "t.c(1):W0520370:Variable \"k\" has an uninitialized const field\n"},
    {"union U { const int k; } u;", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, BlockDeclarations, ::testing::ValuesIn(block_cases));

} // namespace

namespace {

// Labels of goto and labelled statements: one label per name and routine; a label that is
// only referenced is reported when the routine's scope ends.
TEST(LabelNames, OneLabelPerNameAndUndefinedOnesAreReported) {
  // The source is four bare names and no statements; each scan_label_name call below takes one of
  // them, so the calls must stay in step with the text.
  auto fixture = std::make_unique<a_lexer_fixture>("L L M M", 1, [] {
    select_cpu("qk500");
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    microsoft = 0;
    target_init();
    enter_keywords();
  });
  a_type_ptr routine_type = alloc_type(tk_routine);
  routine_type->variant.routine.return_type = void_type();
  a_routine_ptr routine = make_routine_entry(routine_type, sc_unspecified, 0);
  // Labels belong to a routine, so its scope must be open before the first name is scanned.
  push_scope(ssk_routine, new_scope_number(), nullptr, routine);
  a_label_ptr goto_l = scan_label_name(false);
  // The argument true marks a definition. It must find the label that the earlier reference
  // created, as a goto may come before its label.
  a_label_ptr defined_l = scan_label_name(true);
  a_label_ptr goto_m = scan_label_name(false);
  EXPECT_EQ(goto_l, defined_l);
  EXPECT_NE(goto_l, goto_m);
  // The last M is a second reference to a label still undefined: it yields the same entry, and the
  // single message expected below shows that references are not reported one by one.
  EXPECT_EQ(scan_label_name(false), goto_m);
  // Undefined labels are reported as the scope closes, so this has to come before the output is
  // compared. L was defined and stays silent.
  pop_scope();
  EXPECT_EQ(fixture->env.output(), "t.c(1):E0520114:Label \"M\" was referenced but not defined\n");
}

} // namespace
