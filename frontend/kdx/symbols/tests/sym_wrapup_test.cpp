// End-of-scope checks through the interfaces: unreferenced and set-but-unused entities,
// routines and labels referenced but not defined, tentative arrays, inline-definition
// violations, and the retirement of a scope's symbols.
#include <gtest/gtest.h>

#include "sym_env.h"

namespace {

// Builds symbols directly through the symbol-table calls instead of parsing source, ends their
// scopes and searches the collected diagnostic text. Unused locals, parameters and labels are
// judged when their routine scope is popped; file-scope and namespace symbols wait for a separate
// wrapup call after the pop. Inline-definition violations fall between the two: recorded inside
// the routine, reported by the file scope's pop. A message is recognised by its
// "file(line):severity and number" prefix, so the line given to a declaration tells entities
// apart. Output accumulates within one environment.
bool has(const std::string &out, const std::string &text) {
  return out.find(text) != std::string::npos;
}

class ScopeWrapup : public ::testing::Test {
protected:
  void SetUp() override { env.start(); }

  // Leaves the new routine scope open for the caller to pop, and returns the routine so that flags
  // can be set on it before then.
  a_routine_ptr open_routine() {
    a_routine_ptr r = alloc_routine();
    push_scope(ssk_routine, -1, nullptr, r);
    return r;
  }

  // Ends the unit: the file scope's pop, then the end-of-unit checks of its symbols.
  void end_unit() {
    // The pop must come first: it moves the file-scope symbols to the inactive lists and reports
    // inline violations, while unused and undefined entities are reported by the wrapup call.
    pop_scope();
    wrapup_scope(curr_trans_unit->file_scope, ssk_file, &curr_trans_unit->pointers_block, true);
  }

  // Enters the name at depth 0, the file scope, and links a fresh routine to it, since tests reach
  // the flags through kind_data.routine. The result stands for a declaration; a test sets
  // has_definition itself to make it a definition.
  a_symbol *declare_routine(const char *name, unsigned line, a_storage_class sc) {
    a_locator l = locator_for(name, line);
    a_boolean quiet = false;
    a_symbol *s = enter_symbol_for_locator(sk_routine, &l, 0, &quiet);
    a_routine_ptr r = alloc_routine();
    r->storage_class = sc;
    link_symbol_and_il_entry(s, r);
    return s;
  }

  a_symbol_test_env env;
};

TEST_F(ScopeWrapup, BlockVariablesByUse) {
  struct {
    const char *name;
    // Runs between declaration and pop. The lambdas capture nothing, so they convert to this plain
    // function pointer.
    void (*use)(a_symbol *);
    const char *expected; // null: no message
  } cases[] = {
      {"unused", [](a_symbol *) {}, "t.c(5):W0520177:"},
      {"declared_only", [](a_symbol *s) { note_declaration_reference(s); }, "t.c(5):W0520177:"},
      {"read", [](a_symbol *s) { mark_symbol_referenced(s); }, nullptr},
      {"set_only",
       [](a_symbol *s) {
         // A reference mark silences 177, which lets the set and used bits decide: VSF_SET without
         // VSF_USED gives 550, both together give nothing.
         note_declaration_reference(s);
         mark_symbol_referenced(s);
         s->supplement.flag_byte |= VSF_SET;
       },
       "t.c(5):W0520550:"},
      {"set_and_used",
       [](a_symbol *s) {
         mark_symbol_referenced(s);
         s->supplement.flag_byte |= VSF_SET | VSF_USED;
       },
       nullptr},
  };
  for (const auto &c : cases) {
    // A fresh environment per case keeps one case's messages out of the next, so the null cases
    // can demand empty output.
    a_symbol_test_env local;
    local.start();
    a_routine_ptr r = alloc_routine();
    push_scope(ssk_routine, -1, nullptr, r);
    a_symbol *s = declare_variable(c.name, 5);
    c.use(s);
    pop_scope();
    std::string out = local.output();
    if (c.expected == nullptr) {
      EXPECT_EQ(out, "") << c.name;
    } else {
      EXPECT_TRUE(has(out, c.expected)) << c.name << ": " << out;
      // The wording is compared only if an English text for 177 is available; otherwise the number
      // and line checked above suffice.
      if (english_error_text(177) != nullptr &&
          std::string(c.expected).find("177") != std::string::npos) {
        EXPECT_TRUE(
            has(out, std::string("Variable \"") + c.name + "\" was declared but never referenced"))
            << out;
      }
    }
    EXPECT_EQ(s->header->symbols, nullptr) << c.name; // block symbols leave the table
  }
}

TEST_F(ScopeWrapup, StorageClassesDecideWhetherALocalIsChecked) {
  open_routine();
  // Static and register locals belong to the routine, so an unused one is reported. The extern one
  // names an object that lives elsewhere and stays silent.
  declare_variable("local_static", 3, sc_static);
  declare_variable("local_extern", 4, sc_extern);
  declare_variable("local_register", 6, sc_register);
  pop_scope();
  std::string out = env.output();
  EXPECT_TRUE(has(out, "t.c(3):W0520177:")) << out;
  EXPECT_FALSE(has(out, "t.c(4):")) << out;
  EXPECT_TRUE(has(out, "t.c(6):W0520177:")) << out;
}

TEST_F(ScopeWrapup, DynamicInitialiserWithSideEffectsMakesItARemark) {
  min_severity = es_remark;
  open_routine();
  a_symbol *s = declare_variable("guarded", 7);
  a_variable_ptr v = s->kind_data.variable;
  v->init_kind = initk_dynamic;
  v->initializer.dynamic = alloc_dynamic_init(3);
  // With this flag on a dynamic initialiser, 177 drops from a warning (W) to a remark (M), hence
  // the lowered threshold above.
  v->init_is_side_effect = 1;
  pop_scope();
  EXPECT_TRUE(has(env.output(), "t.c(7):M0520177:")) << env.output();
}

TEST_F(ScopeWrapup, UnusedParameterIsARemarkExceptForMain) {
  min_severity = es_remark;
  a_routine_ptr r = open_routine();
  a_symbol *p = declare_variable("arg", 2);
  p->kind_data.variable->is_parameter = 1;
  pop_scope();
  EXPECT_TRUE(has(env.output(), "t.c(2):M0520826:")) << env.output();

  a_routine_ptr main_routine = open_routine();
  // The exemption depends on the routine being the one in il_header, not on its name, so this must
  // be set before the pop.
  il_header.main_routine = main_routine;
  a_symbol *argc = declare_variable("argc", 9);
  argc->kind_data.variable->is_parameter = 1;
  pop_scope();
  EXPECT_FALSE(has(env.output(), "t.c(9):")) << env.output();
  (void)r;
}

TEST_F(ScopeWrapup, FileScopeSymbolsAreCheckedOnlyAtTheEndOfTheUnit) {
  a_symbol *unused_static = declare_variable("unused_static", 2, sc_static);
  declare_variable("global", 3, sc_unspecified);
  a_symbol *in_header = declare_variable("from_header", 1004, sc_static);
  // Lowered before the pop, so the empty output below also rules out remarks.
  min_severity = es_remark;
  pop_scope();
  EXPECT_EQ(env.output(), ""); // the pop itself checks nothing at the file scope
  // ...and leaves the symbols findable through the inactive lists.
  EXPECT_EQ(unused_static->header->inactive_symbols, unused_static);
  wrapup_scope(curr_trans_unit->file_scope, ssk_file, &curr_trans_unit->pointers_block, true);
  std::string out = env.output();
  EXPECT_TRUE(has(out, "t.c(2):W0520177:")) << out;
  EXPECT_FALSE(has(out, "t.c(3):")) << out;         // external definitions may be used elsewhere
  EXPECT_TRUE(has(out, "h.h(5):M0520177:")) << out; // an included file's static: a remark
  (void)in_header;
}

TEST_F(ScopeWrapup, StaticRoutinesReferencedButNotDefined) {
  a_symbol *called = declare_routine("called", 2, sc_static);
  mark_symbol_referenced(called);
  called->kind_data.routine->source_corresp.referenced = 1;
  declare_routine("never_called", 3, sc_static);
  a_symbol *defined = declare_routine("defined", 4, sc_static);
  mark_symbol_referenced(defined);
  defined->kind_data.routine->has_definition = 1;
  declare_routine("external", 5, sc_unspecified);
  end_unit();
  std::string out = env.output();
  EXPECT_TRUE(has(out, "t.c(2):E0520114:")) << out;
  EXPECT_TRUE(has(out, "t.c(3):W0520177:")) << out;
  EXPECT_FALSE(has(out, "t.c(4):")) << out;
  EXPECT_FALSE(has(out, "t.c(5):")) << out;
  // Only "called" counts, with its 114; the 177 for "never_called" is a warning and leaves
  // error_count alone.
  EXPECT_EQ(error_count, 1u);
}

TEST_F(ScopeWrapup, LabelsUsedButNotDefinedAndDefinedButNotUsed) {
  open_routine();
  a_locator goto_target = locator_for("L", 3);
  a_boolean quiet = false;
  a_symbol *l = enter_symbol_for_locator(sk_label, &goto_target, routine_scope_index, &quiet);
  link_symbol_and_il_entry(l, alloc_label());
  // L is referenced but lacks SF1_DEFINED, giving 114; M below is the reverse, giving 177.
  mark_symbol_referenced(l);
  a_locator unused = locator_for("M", 4);
  a_symbol *m = enter_symbol_for_locator(sk_label, &unused, routine_scope_index, &quiet);
  link_symbol_and_il_entry(m, alloc_label());
  m->flags1 |= SF1_DEFINED;
  EXPECT_EQ(find_label_symbol(l->header), l);
  pop_scope();
  std::string out = env.output();
  EXPECT_TRUE(has(out, "t.c(3):E0520114:")) << out;
  EXPECT_TRUE(has(out, "t.c(4):W0520177:")) << out;
}

TEST_F(ScopeWrapup, TentativeArrayWithoutBoundEndsWithOneElement) {
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = integer_type(ik_int);
  array->incomplete = 1;
  a_variable_ptr v = alloc_variable(sc_unspecified);
  v->type = array;
  a_locator l = locator_for("table", 2);
  a_symbol *record = make_extern_declaration_record(sk_extern_variable, &l);
  // The record leads the end-of-unit checks to the variable, whose type they may replace.
  record->kind_data.extern_record->il_entry = v;

  a_type_ptr incomplete_struct = alloc_type(tk_struct);
  // Unlike an array without a bound, a struct without members cannot be completed by assumption,
  // so this one ends in error 235.
  incomplete_struct->incomplete = 1;
  a_variable_ptr w = alloc_variable(sc_static);
  w->type = incomplete_struct;
  a_locator lw = locator_for("never_completed", 3);
  a_symbol *record_w = make_extern_declaration_record(sk_extern_variable, &lw);
  record_w->kind_data.extern_record->il_entry = w;

  end_unit();
  // Completion gives the variable a different type node; if it did not, the checks below would be
  // reading the unfinished array.
  ASSERT_NE(v->type, array);
  EXPECT_EQ(v->type->kind, tk_array);
  EXPECT_EQ(v->type->variant.array.number_of_elements, 1u);
  EXPECT_FALSE(v->type->incomplete);
  EXPECT_TRUE(v->source_corresp.referenced);
  EXPECT_TRUE(has(env.output(), "t.c(3):E0520235:")) << env.output();
}

TEST_F(ScopeWrapup, InlineDefinitionViolationsAreReportedWhenTheFileScopeEnds) {
  a_routine_ptr r = open_routine();
  r->is_inline = 1;
  r->inline_definition_only = 1;
  r->storage_class = sc_unspecified;
  a_symbol *counter = declare_variable("counter", 3, sc_static);
  // Keeps 177 away, so the output after the routine's pop can be required to be empty.
  mark_symbol_referenced(counter);
  a_source_position at3 = line_pos(3), at4 = line_pos(4);
  // An entry with a variable, here a modifiable static, leads to 1030; one with a null variable
  // leads to 1031 at its position.
  record_block_declaration_point(counter->kind_data.variable, &at3);
  record_block_declaration_point(nullptr, &at4);
  pop_scope();
  EXPECT_EQ(env.output(), "");
  pop_scope(); // the file scope
  std::string out = env.output();
  EXPECT_TRUE(has(out, "t.c(3):E0521030:")) << out;
  EXPECT_TRUE(has(out, "t.c(4):E0521031:")) << out;
  // Reopened and popped again, nothing more is reported.
  push_file_scope(1);
  pop_scope();
  EXPECT_EQ(env.output(), out);
}

TEST_F(ScopeWrapup, ConstStaticInAnInlineDefinitionIsNoViolation) {
  a_routine_ptr r = open_routine();
  r->is_inline = 1;
  r->inline_definition_only = 1;
  r->storage_class = sc_unspecified;
  a_symbol *table = declare_variable("table", 3, sc_static);
  mark_symbol_referenced(table);
  // The const qualifier is the only thing that separates this from the variable reported with 1030
  // in the previous test.
  table->kind_data.variable->type = f_make_qualified_type(integer_type(ik_int), TQ_CONST);
  a_source_position at3 = line_pos(3);
  record_block_declaration_point(table->kind_data.variable, &at3);
  pop_scope();
  // This pop ends the file scope, where a violation would appear; without it the empty output
  // would prove nothing.
  pop_scope();
  EXPECT_EQ(env.output(), "");
}

TEST_F(ScopeWrapup, LaterExternDeclarationClearsTheViolation) {
  a_routine_ptr r = open_routine();
  r->is_inline = 1;
  r->inline_definition_only = 1;
  r->storage_class = sc_unspecified;
  a_source_position at3 = line_pos(3);
  record_block_declaration_point(nullptr, &at3);
  pop_scope();
  // Cleared after the violation was recorded and before the file scope ends, so the flag has to be
  // consulted at the report, not only at the recording.
  r->inline_definition_only = 0;
  pop_scope();
  EXPECT_EQ(env.output(), "");
}

TEST_F(ScopeWrapup, TagsInAPrototypeScopeAreCheckedButParametersAreNot) {
  push_scope(ssk_function_prototype, -1, nullptr, nullptr);
  declare_variable("param", 2);
  a_locator l = locator_for("tag", 2);
  a_boolean quiet = false;
  a_symbol *tag = enter_symbol_for_locator(sk_class_or_struct_tag, &l, scope_stk_top, &quiet);
  // Shows that the tag was entered, so the null after the pop means removal.
  EXPECT_EQ(tag->header->symbols, tag);
  pop_scope();
  EXPECT_EQ(env.output(), "");
  EXPECT_EQ(tag->header->symbols, nullptr); // gone with its scope
}

} // namespace

namespace {

TEST(NamespaceWrapup, NamespaceSymbolsAreCheckedWithTheNestedScopesAtTheEndOfTheUnit) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  a_symbol* std_symbol = get_std_namespace_symbol();
  a_namespace_ptr ns = std_symbol->kind_data.name_space;
  // Passing the existing scope's number reopens the namespace's own scope instead of creating
  // another, as the next check confirms.
  push_scope_full(ssk_namespace_extension, ns->variant.scope->number, nullptr, nullptr, ns, 0,
                  nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(innermost_scope()->il_scope, ns->variant.scope);
  a_symbol* hidden = declare_variable("hidden", 6, sc_static);
  EXPECT_EQ(pointers_block_of_namespace(ns)->first_symbol, hidden);
  pop_scope();
  EXPECT_EQ(env.output(), "");  // an extension's pop checks nothing
  // Starting from the file scope, this reaches the namespace inside it and reports the symbol that
  // the pop left alone.
  wrapup_nested_scopes(curr_file_scope);
  EXPECT_TRUE(has(env.output(), "t.c(6):W0520177:")) << env.output();
}

}  // namespace
