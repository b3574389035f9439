// Macros as symbols of the symbol table, driven through the macro module's interface.
#include <gtest/gtest.h>

#include "macro.h"
#include "sym_env.h"

namespace {

// A unit with the predefined macros of a QK500 C compilation entered.
struct a_macro_env : a_symbol_test_env {
  // Call this once per test, before any source macro is scanned. start() has to come first because
  // the macros are entered into the tables of a running unit, and end_of_predefined_macros()
  // closes the set. The macros entered between the two are the ones whose symbols report scope -1.
  void start_macros() {
    start();
    macro_init();
    enter_predefined_macro("1", "__KDX__", true, false);
    enter_special_macro("defined", sm_defined);
    enter_special_macro("_Pragma", sm_pragma_operator);
    end_of_predefined_macros();
  }
};

// Gives null when no macro symbol answers to the name, which the tests use both for a removed
// macro and for special operators.
a_symbol *macro_named(const char *name) {
  a_locator l = locator_for(name);
  return find_macro_symbol(&l);
}

TEST(MacroSymbols, MacrosAreSymbolsOfKindMacroAndSpecialOperatorsAreNotFound) {
  a_macro_env env;
  env.start_macros();
  a_symbol *kdx = macro_named("__KDX__");
  ASSERT_NE(kdx, nullptr);
  EXPECT_EQ(kdx->kind, sk_macro);
  EXPECT_EQ(kdx->scope_number, -1); // entered before the file scope
  EXPECT_EQ(static_cast<a_macro_definition *>(kdx->kind_data.macro)->name, "__KDX__");
  EXPECT_EQ(macro_named("defined"), nullptr);
  EXPECT_EQ(macro_named("_Pragma"), nullptr);
  EXPECT_NE(find_macro("defined"), nullptr); // the expander still sees it
  EXPECT_FALSE(macro_is_defined("_Pragma"));
}

TEST(MacroSymbols, SourceMacrosLiveInTheFileScopeAndUndefRemovesThem) {
  a_macro_env env;
  env.start_macros();
  // The definition is handed over as tokens without the "#define" itself: the name first, then the
  // replacement list. The blank in ws stands before the 7, as in "M 7".
  std::vector<a_pp_token> line(2);
  line[0].kind = tok_identifier;
  line[0].text = "M";
  line[0].pos = line_pos(3);
  line[1].kind = tok_pp_number;
  line[1].text = "7";
  line[1].ws = " ";
  scan_macro_definition(line, nullptr);
  a_symbol *m = macro_named("M");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->scope_number, file_scope_number);
  // A variable of the same name does not hide the macro.
  declare_variable("M", 4);
  EXPECT_EQ(macro_named("M"), m);
  // Only the name token is passed here as well. The symbol is read again below through m, so
  // taking a macro out of lookup must leave its a_symbol alive.
  do_undef_directive({line[0]}, line_pos(5));
  EXPECT_EQ(macro_named("M"), nullptr);
  EXPECT_TRUE(symbol_is_referenced(m));
  EXPECT_EQ(env.output(), "");
}

TEST(MacroSymbols, LookupByTextRefusesWhatCannotBeAnIdentifier) {
  a_macro_env env;
  env.start_macros();
  // The two flags are independent: valid says whether the spelling can be an identifier, found
  // whether a macro symbol comes back. "defined" is valid but not found, since special operators
  // are hidden from symbol lookup.
  struct {
    const char *text;
    bool valid;
    bool found;
  } cases[] = {{"__KDX__", true, true}, {"unknown", true, false}, {"", false, false},
               {"9x", false, false},    {"a-b", false, false},   {"defined", true, false}};
  for (const auto &c : cases) {
    // The value 1 is a non-null marker that is never dereferenced. It shows that the lookup sets
    // sym to null itself, even when it refuses the text and returns false.
    a_symbol *sym = reinterpret_cast<a_symbol *>(1);
    a_locator l = empty_locator;
    EXPECT_EQ(lookup_macro_by_text(c.text, std::strlen(c.text), &sym, &l), c.valid) << c.text;
    EXPECT_EQ(sym != nullptr, c.found) << c.text;
  }
}

TEST(MacroSymbols, IntrinsicAliasMacros) {
  a_macro_env env;
  env.start_macros();
  // The first name is the intrinsic and the second the macro that expands to it. With the last
  // argument true the macro takes three parameters and moves the first to the end, so MACL(1,2,3)
  // becomes __macl(2,3,1).
  a_symbol *di = define_intrinsic_alias_macro("__DI", "DI", false);
  EXPECT_EQ(form_macro_definition_text(static_cast<a_macro_definition *>(di->kind_data.macro)),
            "#define DI __DI");
  EXPECT_EQ(define_intrinsic_alias_macro("__DI", "DI", false), di); // again: nothing happens
  a_symbol *mac = define_intrinsic_alias_macro("__macl", "MACL", true);
  EXPECT_EQ(form_macro_definition_text(static_cast<a_macro_definition *>(mac->kind_data.macro)),
            "#define MACL(x,y,z) __macl(y,z,x)");
  EXPECT_EQ(env.output(), "");
  // __KDX__ already has a different definition, so this is a conflict and not a harmless
  // repetition like the second "DI" above.
  define_intrinsic_alias_macro("__DI", "__KDX__", false); // another macro: error 46
  EXPECT_NE(env.output().find("0520046"), std::string::npos) << env.output();
}

} // namespace
