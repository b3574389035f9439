// Special names (operators, conversions, constructors, destructors, unnamed entities),
// the declarations the front end makes itself, va_list, and the macro-name argument of
// push_macro and pop_macro.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"
#include "decls.h"
#include "diag_text.h"
#include "host.h"
#include "lexical.h"
#include "macro.h"
#include "preproc.h"
#include "sym_env.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the tests here don't share an
// environment. Front-end globals are not members of it, though: a test that sets one, such as
// diag_type_printer, has to think of the tests that run after it.
class SpecialNames : public ::testing::Test {
protected:
  void SetUp() override { env.start(); }
  a_symbol_test_env env;
};

class CppSpecialNames : public ::testing::Test {
protected:
  // The language mode goes in through start(), and microsoft is cleared after that call, so the
  // zero holds whatever start() sets. A test that wants Microsoft behaviour sets the flag itself
  // in its body.
  void SetUp() override {
    env.start(lm_cplusplus);
    microsoft = 0;
  }
  a_symbol_test_env env;
};

// Follows a chain of typedef nodes down to the first type of another kind. A null argument, or a
// chain that ends in null, gives null, so callers must check the result before reading its kind.
a_type_ptr skip_typerefs(a_type_ptr t) {
  while (t != nullptr && t->kind == tk_typeref)
    t = t->variant.typeref.type;
  return t;
}

// Typedefs are stripped from the outer type here, so a typedef of void * counts as well. The
// pointed-to type goes to is_void_type as it stands. Null gives false.
a_boolean is_pointer_to_void(a_type_ptr t) {
  t = skip_typerefs(t);
  return t != nullptr && t->kind == tk_pointer && is_void_type(t->variant.pointer.type);
}

// Callback for diag_type_printer. It appends a word and then the int_kind number, so two integer
// types of different kinds give different texts, and a test can work out the expected name from
// the kind alone.
void print_type_kind(a_type *type, a_diag_text *out) {
  append_diag_text(out, type->kind == tk_integer ? "integer" : "other");
  append_diag_text(out, std::to_string(type->variant.integer.int_kind).c_str());
}

} // namespace

TEST_F(SpecialNames, OperatorNamesHaveOneUnhashedHeaderPerKind) {
  struct {
    int kind;
    const char *text;
  } cases[] = {{1, "operator new"}, {3, "operator new[]"}, {4, "operator delete[]"},
               {5, "operator+"},    {29, "operator<<="},   {38, "operator,"},
               {41, "operator()"},  {42, "operator[]"},    {45, "operator>?"}};
  for (const auto &c : cases) {
    // The locator is reset in each round, so a field that make_operator_locator failed to set
    // would show up as empty rather than keep the value of the case before.
    a_locator l = empty_locator;
    a_source_position pos = line_pos(4);
    make_operator_locator(c.kind, &l, &pos);
    ASSERT_NE(l.header, nullptr) << c.text;
    EXPECT_STREQ(l.header->name, c.text);
    // The string comparison stops at the terminator, so the stored length is checked separately:
    // for "operator new" it has to be 12, without the terminator.
    EXPECT_EQ(l.header->length, std::strlen(c.text));
    EXPECT_EQ(l.qual_flags, LQ_OPERATOR_NAME) << c.text;
    // For an operator name, special carries the kind number itself, for example 29 for
    // operator<<=. Conversion names use the same field for a type pointer.
    EXPECT_EQ(l.special, static_cast<unsigned long>(c.kind));
    EXPECT_EQ(l.position.seq, 4u);
    EXPECT_EQ(operator_name_header(c.kind), l.header) << "made once";
    // The spelled text is a different (hashed) name.
    a_locator spelled = empty_locator;
    EXPECT_NE(find_symbol_header(c.text, std::strlen(c.text), &spelled), l.header);
  }
}

TEST_F(SpecialNames, ConversionNamesAreSharedByCompatibleTypesAndMovedToTheFront) {
  // Must be installed before the first conversion name is requested, since the expected header
  // text is "operator " followed by what this printer writes.
  diag_type_printer = print_type_kind;
  a_symbol_header *to_int = conversion_function_name_header(integer_type(ik_int));
  a_symbol_header *to_long = conversion_function_name_header(integer_type(ik_long));
  a_symbol_header *to_char = conversion_function_name_header(integer_type(ik_char));
  EXPECT_NE(to_int, to_long);
  EXPECT_EQ(std::string(to_int->name), "operator integer" + std::to_string(ik_int));
  // Found again after other names were used.
  EXPECT_EQ(conversion_function_name_header(integer_type(ik_int)), to_int);
  // The names were made in the order int, long, char. In a list with the latest name in front, int
  // is last; once it is found and moved forward, long is last, and after that char. The three
  // lookups therefore take their entry from the far end each time, and a wrong relinking would
  // lose a name.
  EXPECT_EQ(conversion_function_name_header(integer_type(ik_long)), to_long);
  EXPECT_EQ(conversion_function_name_header(integer_type(ik_char)), to_char);
  // A typedef of int is compatible with int.
  a_type_ptr typedef_int = alloc_type(tk_typeref);
  typedef_int->variant.typeref.type = integer_type(ik_int);
  EXPECT_EQ(conversion_function_name_header(typedef_int), to_int);

  a_locator l = empty_locator;
  a_source_position pos = line_pos(7);
  make_conversion_function_locator(integer_type(ik_long), &l, &pos);
  EXPECT_EQ(l.header, to_long);
  EXPECT_EQ(l.qual_flags, LQ_CONVERSION_NAME);
  // The type travels in special as a pointer cast to unsigned long, so this check relies on
  // integer_type returning the same node for the same kind.
  EXPECT_EQ(l.special, reinterpret_cast<unsigned long>(integer_type(ik_long)));
  EXPECT_FALSE(is_error_locator(&l));

  // The error type gives an error locator at the current diagnostic position.
  current_diag_position = line_pos(9);
  make_conversion_function_locator(error_type(), &l, &pos);
  EXPECT_TRUE(is_error_locator(&l));
  EXPECT_EQ(l.position.seq, 9u);
  EXPECT_EQ(l.qual_flags, LQ_CONVERSION_NAME);
  // The printer is a global that outlives the fixture. The checks above are EXPECTs, which don't
  // leave the test on failure, so this reset is reached even when one of them fails.
  diag_type_printer = nullptr;
}

TEST_F(SpecialNames, UnnamedEntitiesShareTheirHeadersButStayOutOfTheTable) {
  a_source_position pos = line_pos(3);
  // A class tag and a union tag are used on purpose: the shared header doesn't depend on the kind
  // of tag. The symbols are told apart by their own nodes, not by name.
  a_symbol *tag1 = make_unnamed_tag_symbol(sk_class_or_struct_tag, &pos);
  a_symbol *tag2 = make_unnamed_tag_symbol(sk_union_tag, &pos);
  EXPECT_EQ(tag1->header, tag2->header);
  EXPECT_STREQ(tag1->header->name, "<unnamed>");
  EXPECT_TRUE(is_unnamed_tag_symbol(tag1));
  EXPECT_EQ(tag1->scope_number, file_scope_number);

  a_symbol *ns = make_unnamed_namespace_symbol(&pos);
  EXPECT_EQ(ns->kind, sk_namespace);
  EXPECT_TRUE(is_unnamed_namespace_symbol(ns));
  EXPECT_FALSE(is_unnamed_namespace_symbol(tag1));
  EXPECT_FALSE(is_unnamed_tag_symbol(ns));

  // Unlike tags, two unnamed variables get two different headers. The unnamed field goes the other
  // way: the whole symbol is shared, not just its header.
  EXPECT_NE(make_unnamed_symbol(sk_variable, &pos)->header,
            make_unnamed_symbol(sk_variable, &pos)->header);
  EXPECT_EQ(get_unnamed_field_symbol(), get_unnamed_field_symbol());
  EXPECT_EQ(make_unnamed_symbol_in_scope(sk_union_tag, &pos, 42)->scope_number, 42);

  a_locator spelled = empty_locator;
  EXPECT_NE(find_symbol_header("<unnamed>", 9, &spelled), tag1->header);

  // A class named through the unnamed-tag header keeps it as its constructor header;
  // a named class gets a header of its own that is not the class name's.
  a_locator l = empty_locator;
  // The class is handed over in l.symbol, the one field filled in. The call replaces it:
  // afterwards header holds the constructor's name and symbol is null, so the locator no longer
  // refers to the class.
  l.symbol = tag1;
  change_class_locator_into_constructor_locator(&l, &pos);
  EXPECT_EQ(l.header, tag1->header);
  EXPECT_EQ(l.symbol, nullptr);
  a_locator named = locator_for("Widget", 2);
  a_boolean quiet = false;
  a_symbol *widget = enter_symbol_for_locator(sk_class_or_struct_tag, &named, 0, &quiet);
  a_locator ctor = empty_locator;
  ctor.symbol = widget;
  change_class_locator_into_constructor_locator(&ctor, &pos);
  // The text is equal but the header is another one. Names are compared by header pointer, so
  // looking up the class name doesn't find the constructor.
  EXPECT_NE(ctor.header, widget->header);
  EXPECT_STREQ(ctor.header->name, "Widget");
}

TEST_F(SpecialNames, DestructorNamesOfLongClassNamesAreBuiltWholly) {
  // The lengths run from a single character to 700, with three neighbours around 300, so names are
  // checked just below, at and just above that length. The tilde adds one: 300 characters give a
  // length of 301.
  for (size_t n : {1u, 5u, 299u, 300u, 301u, 700u}) {
    std::string name(n, 'k');
    // The differing first letter makes a lost or repeated start visible, which a row of equal
    // letters would show only through its length. With n = 1 the name is just "K".
    name[0] = 'K';
    a_locator l = locator_for(name.c_str(), 6);
    make_destructor_name_locator(&l);
    ASSERT_NE(l.header, nullptr);
    EXPECT_EQ(l.header->length, n + 1);
    EXPECT_EQ(std::string(l.header->name), "~" + name);
    EXPECT_EQ(l.qual_flags, LQ_DESTRUCTOR_NAME);
    EXPECT_EQ(l.position.seq, 6u);
  }
  a_locator l = locator_for("Gadget", 2);
  a_boolean quiet = false;
  a_symbol *gadget = enter_symbol_for_locator(sk_class_or_struct_tag, &l, 0, &quiet);
  a_locator other = locator_for("Other", 2);
  a_symbol *other_class = enter_symbol_for_locator(sk_class_or_struct_tag, &other, 0, &quiet);
  // destructor_name_matches_class takes only the class as an argument. The name comes from the
  // global curr_token_locator, which must already have been turned into a destructor name.
  curr_token_locator = locator_for("Gadget", 3);
  make_destructor_name_locator(&curr_token_locator);
  EXPECT_TRUE(destructor_name_matches_class(gadget));
  EXPECT_FALSE(destructor_name_matches_class(other_class));
  // Puts the plain class name back, without the destructor step. The text matches the class, yet
  // the call must stop, because the name kind is a precondition and not a reason to return false.
  curr_token_locator = locator_for("Gadget", 3);
  die_loudly([&] { EXPECT_DEATH(destructor_name_matches_class(gadget), "not a destructor name"); });
}

TEST_F(SpecialNames, RoutineRedeclarationsAreCheckedAndDeclarationsAreNotUses) {
  // Runs one declaration through decl_routine with a fresh state and record, so nothing carries
  // over between calls except the symbol table. DPR_DEFINITION in flags also adds SRK_DEFINITION
  // to the kind bits: with flags 0 only SRK_DECLARATION is passed. The resulting symbol is read
  // back from the state.
  auto declare = [](const char *name, unsigned line, a_type_ptr type, a_byte flags) {
    a_locator l = locator_for(name, line);
    a_decl_parse_state state = decl_parse_state_template;
    a_decl_parse_record info;
    init_decl_parse_record(&info);
    info.flags = flags;
    unsigned long kind = SRK_DECLARATION | ((flags & DPR_DEFINITION) ? SRK_DEFINITION : 0);
    decl_routine(&l, sc_unspecified, type, &info, 0, kind, nullptr, nullptr, &state, nullptr,
                 nullptr, nullptr);
    return state.symbol;
  };
  a_type_ptr int_of_int = make_routine_type_with_params(integer_type(ik_int), integer_type(ik_int),
                                                        nullptr, nullptr, nullptr);
  // Differs from int_of_int in the parameter type only; the return type is the same, so the
  // conflict reported below comes from the parameter.
  a_type_ptr int_of_long = make_routine_type_with_params(
      integer_type(ik_int), integer_type(ik_long), nullptr, nullptr, nullptr);
  a_symbol *f = declare("f", 2, int_of_int, 0);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->kind, sk_routine);
  a_routine_ptr routine = f->kind_data.routine;
  ASSERT_NE(routine, nullptr);
  EXPECT_EQ(routine->source_corresp.symbol, f);
  EXPECT_FALSE(symbol_is_referenced(f)) << "a declaration alone is no use";
  EXPECT_EQ(lookup("f"), f);

  // A compatible redeclaration merges into the routine.
  EXPECT_EQ(declare("f", 3, int_of_int, 0), f);
  EXPECT_EQ(env.output(), "");
  // An incompatible one is error 147 and a separate symbol.
  a_symbol *bad = declare("f", 4, int_of_long, 0);
  EXPECT_NE(bad, f);
  EXPECT_NE(env.output().find("t.c(4):E0520147"), std::string::npos) << env.output();

  // A second definition is error 247.
  a_symbol *g = declare("g", 5, int_of_int, DPR_DEFINITION);
  // No function body is parsed in this test, so the routine is marked as defined by hand before
  // the second definition is declared.
  g->kind_data.routine->has_definition = 1;
  declare("g", 6, int_of_int, DPR_DEFINITION);
  EXPECT_NE(env.output().find("t.c(6):E0520247"), std::string::npos) << env.output();

  // main becomes the unit's main routine.
  a_symbol *m = declare("main", 7, int_of_int, DPR_MAIN);
  EXPECT_EQ(il_header.main_routine, m->kind_data.routine);
  EXPECT_EQ(declare("main", 8, int_of_int, DPR_MAIN), m);
}

TEST_F(SpecialNames, TypedefDeclarationsReportRepeatsAndAMismatchedSizeT) {
  // The type is passed in through state.declared_type and the symbol comes back in the same state,
  // so the state must be a fresh copy of the template for each declaration.
  auto declare = [](const char *name, unsigned line, a_type_ptr type) {
    a_locator l = locator_for(name, line);
    a_decl_parse_state state = decl_parse_state_template;
    state.declared_type = type;
    decl_typedef(&l, &state, nullptr);
    return state.symbol;
  };
  a_symbol *t = declare("T", 2, integer_type(ik_int));
  ASSERT_EQ(t->kind, sk_type);
  EXPECT_EQ(skip_typerefs(t->kind_data.type), integer_type(ik_int));
  // Repeating the same type returns the existing symbol and still gives a warning, whereas a
  // different type gives an error and a new symbol.
  EXPECT_EQ(declare("T", 3, integer_type(ik_int)), t);
  EXPECT_NE(env.output().find("t.c(3):W0520301"), std::string::npos) << env.output();
  // Another type is a conflict (error 256) and a separate typedef.
  EXPECT_NE(declare("T", 4, make_pointer_type(integer_type(ik_int), 0)), t);
  EXPECT_NE(env.output().find("t.c(4):E0520256"), std::string::npos) << env.output();

  // size_t of the wrong kind.
  an_integer_kind wrong = targ_size_t_int_kind == ik_char ? ik_long : ik_char;
  // The kind is char unless the target's size_t is itself of that kind, in which case long is
  // taken. The declared type therefore differs from the expected one on every target.
  declare("size_t", 5, integer_type(wrong));
  EXPECT_NE(env.output().find("t.c(5):W0520867"), std::string::npos) << env.output();
}

TEST_F(SpecialNames, MicrosoftModeDeclaresAllocaSizeTAndBool) {
  microsoft = 1;
  declare_alloca();
  a_symbol *alloca_symbol = lookup("_alloca");
  ASSERT_NE(alloca_symbol, nullptr);
  ASSERT_EQ(alloca_symbol->kind, sk_routine);
  a_routine_ptr r = alloca_symbol->kind_data.routine;
  EXPECT_TRUE(r->compiler_declared);
  EXPECT_TRUE(is_pointer_to_void(r->type->variant.routine.return_type));
  // The list must hold exactly one parameter of the target's size_t type: the first entry is
  // checked for its type and its next pointer for null.
  a_param_type_ptr param = r->type->variant.routine.extra_info->param_type_list;
  ASSERT_NE(param, nullptr);
  EXPECT_EQ(param->type, integer_type(targ_size_t_int_kind));
  EXPECT_EQ(param->next, nullptr);

  declare_size_t();
  a_symbol *size_t_typedef = lookup("size_t");
  ASSERT_NE(size_t_typedef, nullptr);
  EXPECT_EQ(size_t_typedef->kind, sk_type);
  EXPECT_EQ(skip_typerefs(size_t_typedef->kind_data.type), integer_type(targ_size_t_int_kind));
  // The typedef can be found by name but doesn't carry the defined flag, which sets it apart from
  // one that the source has declared.
  EXPECT_EQ(size_t_typedef->flags1 & SF1_DEFINED, 0);

  declare_bool_typedef();
  a_symbol *b = lookup("bool");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(skip_typerefs(b->kind_data.type), bool_type());
  EXPECT_EQ(env.output(), "");

  // microsoft is still 1 here, so the change to C++ alone must trigger the stop. The death pattern
  // is searched for within the message, so any letter may stand before "eclare_alloca".
  language_mode = lm_cplusplus;
  die_loudly([] { EXPECT_DEATH(declare_alloca(), "eclare_alloca: not Microsoft C mode"); });
}

TEST_F(SpecialNames, VaListIsATypedefOfTheBuiltinTypeOrOfPointerToVoid) {
  a_type_ptr t = get_va_list_type(false);
  ASSERT_EQ(t->kind, tk_typeref);
  // No builtin typedef has been entered in this test, so the fallback, pointer to void, is what
  // lies under the typedef.
  EXPECT_TRUE(is_pointer_to_void(t->variant.typeref.type));
  EXPECT_EQ(get_va_list_type(false), t) << "made once per unit";
  a_symbol *s = lookup("va_list");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, sk_type);
  EXPECT_EQ(s->kind_data.type, t);
  EXPECT_EQ(s->scope_number, file_scope_number);
}

TEST_F(SpecialNames, VaListTakesTheBuiltinTypedefWhenThereIsOne) {
  a_locator l = locator_for("__kdx_va_list", 1);
  a_type_ptr builtin = make_pointer_type(integer_type(ik_char), 0);
  // Must come before the first get_va_list_type call: the type is made once per unit, so a typedef
  // entered later would have no effect on it.
  enter_typedef(builtin, &l, 0, false);
  a_type_ptr t = get_va_list_type(true);
  // The new typedef refers straight to the pointer type behind __kdx_va_list, not to a typedef
  // node in between.
  EXPECT_EQ(t->variant.typeref.type, builtin);
  EXPECT_TRUE(t->variant.typeref.typeref_flag2);
}

TEST_F(CppSpecialNames, GlobalOperatorNewAndDeleteAreImplicitRoutines) {
  struct {
    int kind;
    a_boolean returns_void_pointer;
  } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}};
  // With exceptions on, the two delete kinds must carry an exception specification, while the two
  // new kinds must have none.
  exceptions = 1;
  for (const auto &c : cases) {
    a_symbol *s = global_operator_new_or_delete_symbol(c.kind);
    ASSERT_NE(s, nullptr) << c.kind;
    EXPECT_EQ(s->header, operator_name_header(c.kind));
    EXPECT_EQ(s->scope_number, file_scope_number);
    a_routine_ptr r = s->kind_data.routine;
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->compiler_declared);
    EXPECT_EQ(r->special_kind, 4);
    EXPECT_EQ(r->operator_kind, c.kind);
    a_type_ptr result = r->type->variant.routine.return_type;
    a_type_ptr param = r->type->variant.routine.extra_info->param_type_list->type;
    if (c.returns_void_pointer) {
      EXPECT_TRUE(is_pointer_to_void(result));
      EXPECT_EQ(param, integer_type(targ_size_t_int_kind));
      EXPECT_EQ(r->type->variant.routine.extra_info->exception_specification, nullptr);
    } else {
      EXPECT_TRUE(is_void_type(result));
      EXPECT_TRUE(is_pointer_to_void(param));
      EXPECT_NE(r->type->variant.routine.extra_info->exception_specification, nullptr);
    }
    a_locator l = empty_locator;
    a_source_position pos = line_pos(1);
    make_operator_locator(c.kind, &l, &pos);
    // Looking the name up through an ordinary operator locator must reach the same symbol, which
    // shows that the routine was entered in scope and not merely created.
    EXPECT_EQ(id_lookup(&l, 0), s);
  }
  // The accepted kinds in this mode are 1 to 4. Kind 5 is a valid operator, operator+, but not an
  // allocation one, so it must stop the program.
  die_loudly([] { EXPECT_DEATH(global_operator_new_or_delete_symbol(5), "bad opname kind"); });
}

TEST_F(CppSpecialNames, MicrosoftArrayFormsShareThePlainFormsRoutine) {
  microsoft = 1;
  microsoft_version = 1400;
  // Kind 1 is requested, yet the symbol that comes back bears the array name, kind 3. The plain
  // name is entered too, and both symbols point to one routine, so a change to that routine shows
  // under either name.
  a_symbol *array_new = global_operator_new_or_delete_symbol(1);
  EXPECT_EQ(array_new->header, operator_name_header(3));
  a_locator l = empty_locator;
  a_source_position pos = line_pos(1);
  make_operator_locator(1, &l, &pos);
  a_symbol *plain_new = id_lookup(&l, 0);
  ASSERT_NE(plain_new, nullptr);
  EXPECT_EQ(plain_new->kind_data.routine, array_new->kind_data.routine);
  // Kind 3 is accepted in the test above but rejected with these settings: callers ask for the
  // plain kind and get the array form along with it.
  die_loudly([] { EXPECT_DEATH(global_operator_new_or_delete_symbol(3), "bad opname kind"); });
}

TEST_F(CppSpecialNames, StdNamespaceIsDeclaredOnceAndCanHoldVaList) {
  // Fetching the symbol creates it without making it visible, so lookup still finds nothing.
  // declare_std_namespace then enters this very symbol and gives it a position.
  a_symbol *std_symbol = get_std_namespace_symbol();
  ASSERT_NE(std_symbol, nullptr);
  EXPECT_EQ(std_symbol->kind, sk_namespace);
  EXPECT_EQ(lookup("std"), nullptr) << "not declared yet";
  a_locator l = locator_for("std", 5);
  declare_std_namespace(&l);
  EXPECT_EQ(l.symbol, std_symbol);
  EXPECT_EQ(std_symbol->decl_position.seq, 5u);
  EXPECT_EQ(lookup("std"), std_symbol);
  a_locator again = locator_for("std", 9);
  declare_std_namespace(&again);
  EXPECT_EQ(std_symbol->decl_position.seq, 5u) << "declared once";

  // Set around this one call and cleared before the next ASSERT, so a failed check can't leave the
  // global on for later tests. The call has to be the unit's first, since the type is made once.
  va_list_in_std_namespace = true;
  a_type_ptr t = get_va_list_type(false);
  va_list_in_std_namespace = false;
  a_symbol *named = t->source_corresp.symbol;
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->parent, std_symbol->kind_data.name_space);
  a_locator q = locator_for("va_list", 6);
  // The name must be found in both ways: as a member of the namespace here, and through the
  // unqualified lookup below, which gives a projection and not the typedef symbol itself.
  EXPECT_EQ(namespace_member_id_lookup(&q, std_symbol->kind_data.name_space, 0), named);
  // A projection at the file scope makes plain va_list name it too.
  a_symbol *plain = lookup("va_list");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->kind, sk_namespace_projection);
  EXPECT_EQ(plain->kind_data.projected, named);
  EXPECT_EQ(env.output(), "");
}

// The macro-name argument of the push_macro and pop_macro pragmas, read from the current
// token (the pragma's name) on.
struct a_pragma_name_case {
  const char *text;
  const char *name;      // expected header text, or null
  const char *message;   // expected warning, or empty
  const char *next_text; // spelling of the token after the call, or null for the end
};

TEST(SymPragmaMacroName, ReadsAParenthesizedNarrowStringLiteral) {
  // In the second case the file contains the escape \x42, which is the letter B, so the expected
  // name AB shows that escapes are converted. On success the token after the closing parenthesis
  // is current; in the failing cases the rest of the line is skipped, so "rest more" must be gone.
  const a_pragma_name_case cases[] = {
      {"push_macro(\"FOO\") rest", "FOO", "", "rest"},
      {"pop_macro(\"A\\x42\") x", "AB", "", "x"},
      {"push_macro \"FOO\") rest more", nullptr, "W0520125", nullptr},
      {"push_macro(L\"FOO\") rest more", nullptr, "W0521434", nullptr},
      {"push_macro(FOO) rest more", nullptr, "W0521038", nullptr},
      {"push_macro(\"FOO\" rest more", nullptr, "W0520018", nullptr},
  };
  for (const auto &c : cases) {
    // Created inside the loop, and not in a fixture, so that each case starts with its own
    // environment and folder and sees only its own messages.
    a_symbol_test_env env;
    a_scratch_folder dir;
    env.start();
    write_file_text(dir.file("t.c"), c.text);
    lexical_one_time_init();
    lexical_unit_init();
    macro_init();
    preproc_init();
    open_primary_source(copy_for_run(dir.file("t.c").c_str()));
    get_token();
    a_pragma record = {};
    a_source_position where = null_source_position;
    a_symbol_header *h = parse_pragma_macro_name(&record, &where);
    EXPECT_STREQ(record.arg_text,
                 std::string(c.text).substr(0, std::strcspn(c.text, " (")).c_str());
    if (c.name == nullptr) {
      EXPECT_EQ(h, nullptr) << c.text;
    } else {
      ASSERT_NE(h, nullptr) << c.text;
      EXPECT_STREQ(h->name, c.name);
      EXPECT_NE(where.seq, 0u);
    }
    std::string out = env.output();
    if (*c.message == '\0')
      EXPECT_EQ(out, "") << c.text;
    else
      EXPECT_NE(out.find(c.message), std::string::npos) << c.text << ": " << out;
    if (c.next_text == nullptr)
      EXPECT_EQ(curr_token, tok_end_of_source) << c.text;
    else
      EXPECT_EQ(std::string(curr_token_start, curr_token_len), c.next_text) << c.text;
  }
}

TEST_F(CppSpecialNames, ATypedefOfAClassByItsOwnNameIsNoRedeclaration) {
  a_locator s_locator = locator_for("S", 2);
  a_boolean quiet = false;
  a_symbol *s = enter_symbol_for_locator(sk_class_or_struct_tag, &s_locator, 0, &quiet);
  a_type_ptr cls = alloc_type(tk_struct);
  // Ties the class type to the symbol S. Through this link the typedef below is recognised as
  // naming the class by its own name, so the class symbol comes back and no typedef is made.
  link_symbol_and_il_entry(s, cls);
  a_locator l = locator_for("S", 3);
  a_decl_parse_state state = decl_parse_state_template;
  state.declared_type = cls;
  decl_typedef(&l, &state, nullptr);
  EXPECT_EQ(state.symbol, s);
  EXPECT_EQ(env.output(), "");
}
