// Entering symbols into scopes, redeclaration checks, shadowing across nested scopes and
// C name lookup; keywords, macros and identifiers share one name table.
#include <gtest/gtest.h>

#include "sym_env.h"

namespace {

a_symbol *declare_typedef(const char *name, unsigned line) {
  a_locator l = locator_for(name, line);
  return enter_typedef(integer_type(ik_int), &l, decl_scope_index, false);
}

// Uses decl_scope_index and not scope_stk_top, so a tag declared inside a C struct body lands in
// the scope around it. AStructBodyDoesNotReceiveTagsDeclaredInIt relies on this.
a_symbol *declare_tag(const char *name, unsigned line) {
  a_locator l = locator_for(name, line);
  a_boolean quiet = false;
  return enter_symbol_for_locator(sk_class_or_struct_tag, &l, decl_scope_index, &quiet);
}

class SymbolScopes : public ::testing::Test {
protected:
  void SetUp() override { env.start(); }
  a_symbol_test_env env;
};

TEST_F(SymbolScopes, KeywordsMacrosAndIdentifiersShareOneNameTable) {
  enter_keyword(131, "while");
  a_locator l = empty_locator;
  // One header carries the symbols of the name whatever their sort, so the keyword comes back from
  // the plain header lookup. It belongs to no scope, hence the number -1.
  a_symbol *kw = lookup_symbol_header("while", 5, &l);
  ASSERT_NE(kw, nullptr);
  EXPECT_EQ(kw->kind, sk_keyword);
  EXPECT_EQ(kw->kind_data.keyword.token, 131);
  EXPECT_EQ(kw->scope_number, -1);

  a_symbol *macro = enter_named_symbol("LIMIT", 5, sk_macro, -1);
  a_symbol *var = declare_variable("LIMIT", 2, sc_static);
  a_locator ml = empty_locator;
  // LIMIT has a macro and a variable on one header. The macro lookup picks out the macro, though
  // the variable was entered after it, and leaves the shared header in the locator.
  EXPECT_EQ(lookup_macro_name("LIMIT", 5, &ml), macro);
  EXPECT_EQ(ml.header, var->header);
  // Ordinary lookup skips the macro (another name-space class).
  EXPECT_EQ(lookup("LIMIT"), var);
  EXPECT_EQ(lookup("while"), nullptr);

  // After the file scope is wound up, a new macro goes to the inactive list and is still
  // found as the name's macro.
  close_scopeless_symbol_list();
  a_symbol *late = enter_named_symbol("LATE", 4, sk_macro, -1);
  EXPECT_EQ(late->header->symbols, nullptr);
  EXPECT_EQ(late->header->inactive_symbols, late);
  EXPECT_EQ(find_macro_symbol(late->header), late);
  EXPECT_EQ(env.output(), "");
}

TEST_F(SymbolScopes, InnerDeclarationsShadowOuterOnesUntilTheirScopeEnds) {
  a_symbol *type_t = declare_typedef("T", 1);
  a_symbol *file_x = declare_variable("x", 1, sc_static);
  push_scope(ssk_block, -1, nullptr, nullptr);
  // Variables and typedef names share the ordinary class, so the block's variable T hides the
  // typedef T, and the typedef is seen again when the block ends.
  a_symbol *block_t = declare_variable("T", 2);
  EXPECT_EQ(lookup("T"), block_t);
  EXPECT_EQ(lookup("x"), file_x);
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_symbol *inner_x = declare_variable("x", 3);
  EXPECT_EQ(lookup("x"), inner_x);
  EXPECT_EQ(lookup("T"), block_t);
  mark_symbol_referenced(inner_x);
  pop_scope();
  EXPECT_EQ(lookup("x"), file_x);
  mark_symbol_referenced(block_t);
  pop_scope();
  EXPECT_EQ(lookup("T"), type_t);
  EXPECT_EQ(env.output(), "");
}

TEST_F(SymbolScopes, SymbolEnteredIntoAnOuterScopeStaysBehindInnerOnes) {
  push_scope(ssk_block, -1, nullptr, nullptr);
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_symbol *inner = declare_variable("v", 3);
  // The last argument enters v at depth 0 while two blocks are open. The symbol must be linked
  // behind the inner one although it came later, or lookups in the block would find the file
  // scope's v.
  a_symbol *outer = declare_variable("v", 4, sc_extern, 0);
  EXPECT_EQ(lookup("v"), inner);
  EXPECT_EQ(inner->header->symbols, inner);
  EXPECT_EQ(inner->next, outer);
  EXPECT_EQ(outer->scope_number, file_scope_number);
  mark_symbol_referenced(inner);
  pop_scope();
  EXPECT_EQ(lookup("v"), outer);
}

TEST_F(SymbolScopes, TagsAndOrdinaryNamesLiveInSeparateClassesInC) {
  a_symbol *tag = declare_tag("s", 1);
  a_symbol *var = declare_variable("s", 1, sc_static);
  EXPECT_EQ(env.output(), ""); // no conflict
  // A plain lookup ignores the tag and a LUF_TAG lookup ignores the variable, even though both
  // symbols bear the same name.
  EXPECT_EQ(lookup("s"), var);
  EXPECT_EQ(lookup("s", LUF_TAG), tag);
  a_locator l = locator_for("s");
  EXPECT_EQ(curr_tag_symbol(&l, sk_class_or_struct_tag, false), tag);
}

TEST_F(SymbolScopes, TagOfAnotherKindInAnOuterScopeMeansANewTag) {
  a_symbol *s_tag = declare_tag("s", 1);
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_locator as_union = locator_for("s", 2);
  // Null tells the caller to make a new tag: the struct tag s of the outer scope is of another
  // kind, so union s in this block does not refer to it. For struct s the outer tag is returned.
  EXPECT_EQ(curr_tag_symbol(&as_union, sk_union_tag, false), nullptr);
  a_locator as_struct = locator_for("s", 2);
  EXPECT_EQ(curr_tag_symbol(&as_struct, sk_class_or_struct_tag, false), s_tag);
  pop_scope();
  // In its own scope a tag of another kind is returned for the caller to report.
  a_locator same_scope = locator_for("s", 3);
  EXPECT_EQ(curr_tag_symbol(&same_scope, sk_union_tag, false), s_tag);
  // In C a typedef name after "struct" is simply a new tag name.
  declare_typedef("T", 4);
  a_locator typedef_name = locator_for("T", 5);
  // The typedef T sits in another name-space class, so the tag lookup finds nothing and does not
  // mark the locator as an error.
  EXPECT_EQ(curr_tag_symbol(&typedef_name, sk_class_or_struct_tag, false), nullptr);
  EXPECT_FALSE(is_error_locator(&typedef_name));
  EXPECT_EQ(env.output(), "");
}

TEST_F(SymbolScopes, RedeclarationsInOneScopeAreReported) {
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_symbol *first = declare_variable("x", 5);
  a_symbol *second = declare_variable("x", 6);
  std::string out = env.output();
  EXPECT_NE(out.find("t.c(6):E0520101:\"x\" has already been declared in the current scope"),
            std::string::npos)
      << out;
  // Both are linked, the newer first.
  EXPECT_EQ(first->header->symbols, second);
  EXPECT_EQ(second->next, first);

  // Both declarations make T an int, and the repeat is still an error. The message names the line
  // of the first one.
  declare_typedef("T", 7);
  declare_typedef("T", 8);
  out = env.output();
  EXPECT_NE(
      out.find("t.c(8):E0520256:Invalid redeclaration of type name \"T\" (declared at line 7)"),
      std::string::npos)
      << out;
  EXPECT_EQ(error_count, 2u);
}

TEST_F(SymbolScopes, InnerVariableHidingALocalGetsARemark) {
  // The message expected below is a remark, the M in M0521348; the threshold is set to es_remark
  // so that it gets through.
  min_severity = es_remark;
  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  a_symbol *p = declare_variable("p", 2);
  // declare_variable is not told that p is a parameter, so the marks are set by hand; the expected
  // text speaks of a parameter.
  p->kind_data.variable->is_parameter = 1;
  p->kind_data.variable->source_corresp.is_local = 1;
  ASSERT_TRUE(p->kind_data.variable->source_corresp.is_local);
  push_scope(ssk_block, -1, nullptr, nullptr);
  declare_variable("p", 3);
  std::string out = env.output();
  EXPECT_NE(out.find("t.c(3):M0521348:Declaration hides parameter \"p\" (declared at line 2)"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("0101"), std::string::npos);
}

TEST_F(SymbolScopes, ParameterRedeclaredInTheFunctionBlock) {
  struct {
    int mode;
    int cfront;
    const char *expected;
  } cases[] = {{lm_ansi_c, 0, "E0520101"}, {lm_kr_c, 0, "W0520460"}, {lm_ansi_c, 1, "W0520460"}};
  for (const auto &c : cases) {
    a_symbol_test_env local;
    local.start(c.mode);
    // cfront_2_1 is set after start and put back to 0 at the end of the round, because it is a
    // global that would carry over into later tests.
    cfront_2_1 = c.cfront;
    push_scope(ssk_routine, -1, nullptr, alloc_routine());
    a_symbol *p = declare_variable("p", 2);
    p->kind_data.variable->is_parameter = 1;
    // Enters the second p into the very scope that holds the parameter, since no block was pushed
    // after the routine scope. ANSI C takes this as an error; K&R C and the cfront mode settle for
    // warning 460.
    declare_variable("p", 3);
    std::string out = local.output();
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.expected << ": " << out;
    cfront_2_1 = 0;
  }
}

TEST_F(SymbolScopes, CurrentScopeLookupIgnoresOuterScopes) {
  a_symbol *outer = declare_variable("y", 1, sc_static);
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_locator l = locator_for("y");
  // curr_scope_id_lookup looks at the innermost scope alone: null for y while the block has none,
  // the block's y once declared, and the outer y when the file scope is innermost again.
  EXPECT_EQ(curr_scope_id_lookup(&l, 0), nullptr);
  a_symbol *inner = declare_variable("y", 2);
  a_locator l2 = locator_for("y");
  EXPECT_EQ(curr_scope_id_lookup(&l2, 0), inner);
  mark_symbol_referenced(inner);
  pop_scope();
  a_locator l3 = locator_for("y");
  EXPECT_EQ(curr_scope_id_lookup(&l3, 0), outer);
}

TEST_F(SymbolScopes, AStructBodyDoesNotReceiveTagsDeclaredInIt) {
  push_scope(ssk_block, -1, nullptr, nullptr);
  int block = scope_stk_top;
  // In C a struct body opens a scope but decl_scope_index stays on the block, so the tag inner
  // gets the block's number and outlives the pop of the struct.
  push_scope(ssk_class, -1, nullptr, nullptr);
  EXPECT_EQ(decl_scope_index, block);
  a_symbol *tag = declare_tag("inner", 3);
  EXPECT_EQ(tag->scope_number, scope_entry(block)->number);
  pop_scope();
  EXPECT_EQ(decl_scope_index, block);
  EXPECT_EQ(lookup("inner", LUF_TAG), tag);
}

TEST_F(SymbolScopes, LookupOfANameWithoutSymbolsSetsTheHeader) {
  a_locator l = empty_locator;
  l.header = nullptr;
  EXPECT_EQ(lookup_symbol_header("nothing", 7, &l), nullptr);
  ASSERT_NE(l.header, nullptr);
  EXPECT_EQ(id_lookup(&l, 0), nullptr);
  a_locator error = locator_for("nothing");
  error.flags |= LF_IS_ERROR_LOCATOR;
  EXPECT_EQ(id_lookup(&error, 0), nullptr);
}

// Plays the part of the hook: it enters a new variable into the innermost scope and ties it to the
// IL entry of the old record, so both declarations stand for one entity. The record's il_entry
// must be set beforehand.
a_symbol *redeclare_in_current_scope(a_symbol *record, a_locator *locator) {
  a_boolean quiet = false;
  a_symbol *s = enter_symbol_for_locator(sk_variable, locator, scope_stk_top, &quiet);
  link_symbol_and_il_entry(s, record->kind_data.extern_record->il_entry);
  return s;
}

TEST_F(SymbolScopes, OutOfScopeExternDeclarationIsUsedWithAWarning) {
  redeclare_out_of_scope_extern_hook = redeclare_in_current_scope;
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_locator l = locator_for("ext", 2);
  a_symbol *record = make_extern_declaration_record(sk_extern_variable, &l);
  record->kind_data.extern_record->il_entry = alloc_variable(sc_extern);
  pop_scope();
  push_scope(ssk_block, -1, nullptr, nullptr);
  // The block that declared ext is closed. The lookup finds the record left behind, calls the
  // hook, and returns the new symbol, whose scope is the present block.
  a_symbol *found = lookup("ext");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->kind, sk_variable);
  EXPECT_EQ(found->scope_number, innermost_scope()->number);
  EXPECT_NE(env.output().find("W0520676:Using out-of-scope declaration of variable \"ext\""),
            std::string::npos)
      << env.output();
  // Strict mode and the no-fallback flag find nothing.
  mark_symbol_referenced(found);
  pop_scope();
  // A fresh block is needed, because the symbol made by the hook lived in the previous one and
  // would have been found by an ordinary lookup.
  push_scope(ssk_block, -1, nullptr, nullptr);
  EXPECT_EQ(lookup("ext", LUF_NO_EXTERN_FALLBACK), nullptr);
  strict = 1;
  EXPECT_EQ(lookup("ext"), nullptr);
  strict = 0;
  redeclare_out_of_scope_extern_hook = nullptr;
}

TEST_F(SymbolScopes, ExternRecordsAreFoundByTheKindOfTheDeclaration) {
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_locator l = locator_for("both", 2);
  a_symbol *as_variable = make_extern_declaration_record(sk_extern_variable, &l);
  a_locator l2 = locator_for("both", 3);
  a_symbol *as_routine = make_extern_declaration_record(sk_extern_routine, &l2);
  // The records are kept under the file scope's number although they are made in a block, which is
  // why they can still be found after the pop.
  EXPECT_EQ(as_variable->scope_number, file_scope_number);
  EXPECT_EQ(as_variable->header->symbols, nullptr); // never in the active list
  a_locator out;
  a_locator q = locator_for("both", 4);
  // The type of the new declaration chooses between the records: a routine type gives the routine,
  // int the variable. A null type gives the routine here, the record made last.
  EXPECT_EQ(find_extern_declaration_record(&q, sc_extern, alloc_type(tk_routine), &out),
            as_routine);
  EXPECT_EQ(find_extern_declaration_record(&q, sc_extern, integer_type(ik_int), &out), as_variable);
  EXPECT_EQ(find_extern_declaration_record(&q, sc_extern, nullptr, &out), as_routine);
  EXPECT_EQ(out.position.seq, 4u);
  pop_scope();
  // The records outlive their block.
  EXPECT_EQ(find_extern_declaration_record(&q, sc_extern, nullptr, &out), as_routine);
}

TEST_F(SymbolScopes, DuplicateParameterNameIsDropped) {
  push_scope(ssk_function_prototype, -1, nullptr, nullptr);
  a_param_entry *list = nullptr, *tail = nullptr;
  a_locator a = locator_for("a", 1);
  a_source_position pos = line_pos(1);
  enter_parameter_symbol(&a, integer_type(ik_int), &pos, 3, &list, &tail);
  a_locator again = locator_for("a", 1);
  current_diag_position = line_pos(1);
  enter_parameter_symbol(&again, integer_type(ik_int), &pos, 3, &list, &tail);
  EXPECT_NE(env.output().find("E0520100:Duplicate parameter name"), std::string::npos)
      << env.output();
  EXPECT_TRUE(is_error_locator(&again));
  // The second entry is kept for the type list but enters no symbol.
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->next, nullptr);
  EXPECT_EQ(list->next->symbol, nullptr);
  EXPECT_EQ(find_parameter_entry(&a, list), list);
  EXPECT_EQ(list->symbol->kind_data.parameter, list);
}

TEST_F(SymbolScopes, NamedAddressSpacesAreNumberedPerUnit) {
  named_address_spaces = 1;
  // The two predefined spaces take numbers 1 and 2, so the next name gets 3. That is the limit: a
  // fourth name is fatal, and it is tried in a child process so that this process keeps running.
  enter_predefined_named_address_spaces();
  a_symbol *third = enter_named_address_space("__Z");
  EXPECT_EQ(third->kind_data.address_space, 3u);
  EXPECT_EQ(lookup("__X")->kind_data.address_space, 1u);
  EXPECT_EQ(lookup("__Y")->kind_data.address_space, 2u);
  EXPECT_DEATH(die_loudly([] { enter_named_address_space("__W"); }),
               "Too many named address spaces");
  named_address_spaces = 0;
}

TEST_F(SymbolScopes, SymbolsMadeWithoutNameAreNeverLinked) {
  // Without a header the symbol gets one named <error>, which link_symbol_into_symbol_table
  // refuses with a fatal error, so such a symbol cannot turn up in a lookup.
  a_symbol *s = make_symbol(sk_variable, nullptr, nullptr);
  EXPECT_STREQ(s->header->name, "<error>");
  EXPECT_DEATH(die_loudly([&] { link_symbol_into_symbol_table(s, 0, false); }),
               "NULL or error header");
  EXPECT_DEATH(die_loudly([&] { set_symbol_kind(s, 24); }), "bad symbol kind");
}

TEST_F(SymbolScopes, VaListIsATypedefMadeOnFirstUse) {
  a_type_ptr t = get_va_list_type(false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, tk_typeref);
  // With no builtin typedef declared, va_list stands for a plain void pointer;
  // VaListFollowsTheBuiltinTypedefWhenDeclared covers the other case.
  EXPECT_TRUE(is_pointer_to_unqualified_void(t->variant.typeref.type));
  EXPECT_EQ(get_va_list_type(false), t);
  a_symbol *s = lookup("va_list");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, sk_type);
  EXPECT_EQ(s->kind_data.type, t);
  EXPECT_EQ(t->source_corresp.symbol, s);
  EXPECT_STREQ(t->source_corresp.name, "va_list");
}

TEST(SymbolSpecialNames, DestructorAndConstructorNames) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  a_locator l = locator_for("Widget", 4);
  EXPECT_EQ(make_destructor_name_locator(&l), nullptr);
  EXPECT_STREQ(l.header->name, "~Widget");
  EXPECT_EQ(l.position.seq, 4u);
  EXPECT_TRUE(l.qual_flags & LQ_DESTRUCTOR_NAME);
  EXPECT_TRUE(locator_names_qualifying_class(&l));

  a_type_ptr cls = alloc_type(tk_class);
  a_symbol *class_symbol = make_class_symbol_for_type(cls, "Widget");
  EXPECT_EQ(cls->source_corresp.symbol, class_symbol);
  a_locator ctor = locator_for("Widget", 5);
  ctor.symbol = class_symbol;
  a_source_position at5 = line_pos(5);
  change_class_locator_into_constructor_locator(&ctor, &at5);
  ASSERT_NE(ctor.header, nullptr);
  EXPECT_STREQ(ctor.header->name, "Widget");
  // Two headers now spell Widget. Comparing the text cannot tell constructor from class; the
  // header pointer can.
  EXPECT_NE(ctor.header, class_symbol->header); // kept apart from the class name
}

TEST(SymbolSpecialNames, ErrorClassTemplateIsMadeOncePerUnit) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  a_symbol *t = get_error_class_template_symbol();
  EXPECT_EQ(get_error_class_template_symbol(), t);
  EXPECT_STREQ(t->header->name, "<error>");
  EXPECT_TRUE(t->flags1 & SF1_NOT_ENTERED);
  an_il_entry_kind kind = iek_none;
  a_template_ptr il = static_cast<a_template_ptr>(il_entry_for_symbol(t, &kind));
  EXPECT_EQ(kind, iek_template);
  EXPECT_EQ(il->kind, 6);
  init_symbol_table_for_unit();
  EXPECT_NE(get_error_class_template_symbol(), t);
}

TEST(SymbolSpecialNames, StdNamespaceHasItsOwnScopeAndSymbolLists) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  a_symbol *std_symbol = get_std_namespace_symbol();
  ASSERT_NE(std_symbol, nullptr);
  EXPECT_EQ(get_std_namespace_symbol(), std_symbol);
  EXPECT_EQ(std_symbol->kind, sk_namespace);
  a_namespace_ptr ns = std_symbol->kind_data.name_space;
  ASSERT_NE(ns, nullptr);
  EXPECT_STREQ(ns->source_corresp.name, "std");
  ASSERT_NE(ns->variant.scope, nullptr);
  EXPECT_EQ(ns->variant.scope->kind, sck_namespace);
  EXPECT_NE(static_cast<long>(ns->variant.scope->number), file_scope_number);
  EXPECT_EQ(curr_file_scope->namespaces, ns);
  a_pointers_block *block = get_pointers_block_for_scope(ns->variant.scope);
  // Both ways of asking, by scope and by namespace, must lead to one pointers block, or symbols
  // entered through one would be missed through the other.
  EXPECT_EQ(block, pointers_block_of_namespace(ns));
  EXPECT_TRUE(block->flags & PBF_CLOSED);
  EXPECT_EQ(scope_stk_top, 0);
  // C has no std namespace.
  a_symbol_test_env c;
  c.start(lm_ansi_c);
  EXPECT_EQ(get_std_namespace_symbol(), nullptr);
}

TEST(SymbolClassMembers, MembersNamedLikeTheirClassAreRefused) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  a_type_ptr cls = alloc_type(tk_class);
  a_symbol *class_symbol = make_class_symbol_for_type(cls, "Widget");
  push_scope(ssk_class, -1, cls, nullptr);
  enter_injected_class_name(class_symbol);
  EXPECT_EQ(env.output(), "");
  struct {
    a_symbol_kind kind;
    unsigned line;
    const char *expected;
  } cases[] = {{sk_member_function, 3, "t.c(3):E0520405:"},
               {sk_static_data_member, 4, "t.c(4):E0520280:"}};
  for (const auto &c : cases) {
    a_locator l = locator_for("Widget", c.line);
    a_boolean quiet = false;
    a_symbol *s = enter_symbol_for_locator(c.kind, &l, scope_stk_top, &quiet);
    // The refused symbol is still returned, so the caller has something to work with, but
    // SF1_NOT_ENTERED says that it was not linked, and quiet comes back true.
    EXPECT_TRUE(s->flags1 & SF1_NOT_ENTERED);
    EXPECT_TRUE(quiet);
    EXPECT_NE(env.output().find(c.expected), std::string::npos) << env.output();
  }
  // The injected class name is the one visible member of that name.
  a_symbol *injected = class_symbol->header->symbols;
  ASSERT_NE(injected, nullptr);
  EXPECT_EQ(injected->kind, sk_type);
  EXPECT_TRUE(injected->supplement.flag_byte & TSF_NAMES_TAG);
  EXPECT_EQ(injected->next, nullptr);
}

TEST(SymbolSpecialNames, VaListFollowsTheBuiltinTypedefWhenDeclared) {
  a_symbol_test_env env;
  env.start();
  a_type_ptr builtin = integer_type(ik_long);
  a_locator l = locator_for("__kdx_va_list", 1);
  // The typedef has to be declared before the first get_va_list_type call, because the type made
  // there is kept and returned from then on.
  enter_typedef(builtin, &l, 0, false);
  EXPECT_EQ(get_va_list_type(false)->variant.typeref.type, builtin);
}

TEST_F(SymbolScopes, OperatorAndUnnamedHeaders) {
  EXPECT_STREQ(operator_name_header(3)->name, "operator new[]");
  EXPECT_STREQ(operator_name_header(41)->name, "operator()");
  EXPECT_STREQ(operator_name_header(5)->name, "operator+");
  EXPECT_EQ(operator_name_header(5), operator_name_header(5));
  a_source_position pos = line_pos(1);
  a_symbol *tag = make_unnamed_tag_symbol(sk_class_or_struct_tag, &pos);
  EXPECT_TRUE(is_unnamed_tag_symbol(tag));
  EXPECT_STREQ(tag->header->name, "<unnamed>");
  EXPECT_EQ(tag->scope_number, file_scope_number);
  // A typedef names the tag later.
  a_locator name = locator_for("Named", 1);
  // Relinking moves the tag from <unnamed> to the header of Named; after that a tag lookup finds
  // the same symbol.
  relink_unnamed_tag_symbol(tag, &name);
  EXPECT_EQ(lookup("Named", LUF_TAG), tag);
}

} // namespace

namespace {

TEST(SymbolIlEntries, LinkingGivesTheEntryNamePositionAndLocality) {
  a_symbol_test_env env;
  env.start();
  // An unnamed tag's entry gets the symbol link but no name.
  a_source_position at2 = line_pos(2);
  a_symbol *tag = make_unnamed_tag_symbol(sk_class_or_struct_tag, &at2);
  a_type_ptr st = alloc_type(tk_struct);
  link_symbol_and_il_entry(tag, st);
  EXPECT_EQ(st->source_corresp.symbol, tag);
  EXPECT_EQ(st->source_corresp.name, nullptr);
  EXPECT_EQ(st->source_corresp.decl_position.seq, 2u);

  // An entry that already has a position keeps it; the referenced flag is cleared.
  a_routine_ptr r = alloc_routine();
  r->source_corresp.decl_position = line_pos(9);
  a_locator l = locator_for("f", 3);
  a_boolean quiet = false;
  a_symbol *f = enter_symbol_for_locator(sk_routine, &l, 0, &quiet);
  link_symbol_and_il_entry(f, r);
  EXPECT_EQ(r->source_corresp.decl_position.seq, 9u);
  EXPECT_STREQ(r->source_corresp.name, "f");
  // Names stay with the IL when the symbol table's memory is released.
  EXPECT_TRUE(address_in_region(1, r->source_corresp.name));
  EXPECT_FALSE(address_in_region(0, r->source_corresp.name));
  EXPECT_FALSE(r->source_corresp.referenced);
  EXPECT_FALSE(r->source_corresp.is_local);
  EXPECT_EQ(il_entry_for_symbol(f, nullptr), r);

  // Declared inside a routine body the entry is local, unless linked without scope.
  push_scope(ssk_routine, -1, nullptr, r);
  a_symbol *v = declare_variable("v", 4);
  EXPECT_TRUE(v->kind_data.variable->source_corresp.is_local);
  a_variable_ptr other = alloc_variable(sc_auto);
  // Gives other a symbol without the scope part of linking: other stays non-local though v is in a
  // routine, and v keeps its scope number.
  set_il_entry_symbol_without_scope(&other->source_corresp, v);
  EXPECT_FALSE(other->source_corresp.is_local);
  EXPECT_EQ(v->scope_number, innermost_scope()->number);
  mark_symbol_referenced(v);
}

TEST(SymbolIlEntries, RoutineTypeIsFoundThroughPointersAndArrays) {
  a_symbol_test_env env;
  env.start();
  a_type_ptr routine_type = alloc_type(tk_routine);
  a_type_ptr pointer = make_pointer_type(routine_type, 0);
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = pointer;
  a_symbol *table = declare_variable("handlers", 1, sc_static);
  table->kind_data.variable->type = array;
  // The search goes from the array to its element, from the pointer to what it points at, and ends
  // at the routine type. For a plain variable it meets no routine and gives null.
  EXPECT_EQ(routine_type_of_symbol(table), routine_type);
  a_symbol *plain = declare_variable("count", 2, sc_static);
  EXPECT_EQ(routine_type_of_symbol(plain), nullptr);
}

// The tag symbol "node" of a struct not yet complete; *st is the struct.
a_symbol *incomplete_struct_tag(a_type_ptr *st) {
  a_locator l = locator_for("node", 1);
  a_boolean quiet = false;
  a_symbol *tag = enter_symbol_for_locator(sk_class_or_struct_tag, &l, 0, &quiet);
  *st = alloc_type(tk_struct);
  (*st)->incomplete = 1;
  // The link lets code that starts from the type find the tag, whose class_info holds the fix-ups.
  link_symbol_and_il_entry(tag, *st);
  return tag;
}

// An array of count elements whose size waits for its element type.
a_type_ptr incomplete_array_of(a_type_ptr element, unsigned count) {
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = element;
  array->variant.array.number_of_elements = count;
  array->incomplete = 1;
  return array;
}

TEST(SymbolFixups, ArrayOfAnIncompleteStructIsSizedWhenTheStructCompletes) {
  a_symbol_test_env env;
  env.start();
  a_type_ptr st = nullptr;
  a_symbol *tag = incomplete_struct_tag(&st);
  a_type_ptr array = incomplete_array_of(st, 4);
  a_source_position pos = line_pos(2);
  EXPECT_EQ(add_dependent_type_fixup_entry(st, 2, array, iek_type, &pos), nullptr);
  ASSERT_NE(tag->supplement.class_info->fixups, nullptr);
  st->incomplete = 0;
  st->size = 8;
  st->alignment = 4;
  // Must run after the struct has its size: 4 elements of 8 bytes make 32, the array stops being
  // incomplete, and the list is emptied.
  check_dependent_type_fixup_list(tag);
  EXPECT_EQ(tag->supplement.class_info->fixups, nullptr);
  EXPECT_EQ(array->size, 32u);
  EXPECT_FALSE(array->incomplete);
}

TEST(SymbolFixups, AnEntryThatCannotBeHandledIsALoopingError) {
  a_symbol_test_env env;
  env.start();
  a_type_ptr st = nullptr;
  a_symbol *tag = incomplete_struct_tag(&st);
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = st;
  a_source_position pos = line_pos(2);
  // The struct is still incomplete when the list is checked, so the entry can make no progress.
  // The check dies with a message instead of going round without end.
  add_dependent_type_fixup_entry(st, 2, array, iek_type, &pos);
  EXPECT_DEATH(die_loudly([&] { check_dependent_type_fixup_list(tag); }), "looping error");
}

// An array of arrays waits for its innermost element; once that is complete, sizing the outer
// array sizes the inner one with it, in whichever order they were recorded.
TEST(SymbolFixups, AnArrayOfArraysIsSizedWithItsInnerArray) {
  a_symbol_test_env env;
  env.start();
  a_type_ptr st = nullptr;
  a_symbol *tag = incomplete_struct_tag(&st);
  a_type_ptr inner = incomplete_array_of(st, 3);
  a_type_ptr outer = incomplete_array_of(inner, 2);
  a_source_position pos = line_pos(2);
  // The outer array alone is recorded, and under the struct, not under the inner array. Sizing
  // works from the inside out: 3 * 8 = 24 for the inner, then 2 * 24 = 48 for the outer.
  add_dependent_type_fixup_entry(st, 2, outer, iek_type, &pos);
  st->incomplete = 0;
  st->size = 8;
  st->alignment = 4;
  check_dependent_type_fixup_list(tag);
  EXPECT_EQ(tag->supplement.class_info->fixups, nullptr);
  EXPECT_EQ(inner->size, 24u);
  EXPECT_EQ(outer->size, 48u);
  EXPECT_FALSE(outer->incomplete);
}

TEST(SymbolFixups, AnUnknownKindOrAnEntityOfTheWrongKindIsAnInternalError) {
  struct a_bad_entry {
    a_byte fixup_kind;
    a_byte expected_kind;
    const char *message;
  };
  // Kind 4 is rejected as such. Kinds 0 and 1 pass that test, but the entity recorded with them is
  // of a kind they do not take.
  for (const a_bad_entry &bad : {a_bad_entry{4, iek_type, "bad fixup kind"},
                                 a_bad_entry{0, iek_type, "bad entity kind"},
                                 a_bad_entry{1, iek_param_type, "bad entity kind"}}) {
    a_symbol_test_env env;
    env.start();
    a_locator l = locator_for("node", 1);
    a_boolean quiet = false;
    a_symbol *tag = enter_symbol_for_locator(sk_class_or_struct_tag, &l, 0, &quiet);
    a_type_ptr st = alloc_type(tk_struct);
    link_symbol_and_il_entry(tag, st);
    a_source_position pos = line_pos(2);
    // Recording does not reject the entry; the fatal error comes when the list is worked off.
    add_dependent_type_fixup_entry(st, bad.fixup_kind, error_type(), bad.expected_kind, &pos);
    EXPECT_DEATH(die_loudly([&] { check_dependent_type_fixup_list(tag); }), bad.message)
        << int(bad.fixup_kind);
  }
}

TEST(SymbolNameSpaceClasses, TagsAndMembersJoinOrdinaryNamesInCplusplus) {
  a_symbol_test_env c;
  c.start(lm_ansi_c);
  EXPECT_EQ(name_space_class_of_kind[sk_class_or_struct_tag], nsc_tag);
  EXPECT_EQ(name_space_class_of_kind[sk_field], nsc_member);
  EXPECT_EQ(name_space_class_of_kind[sk_label], nsc_label);
  a_symbol_test_env cpp;
  // Starting the second environment changes the global table to the C++ classes, so the C values
  // must be checked before this. Keywords keep a class of their own, which hides them from
  // ordinary lookup.
  cpp.start(lm_cplusplus);
  EXPECT_EQ(name_space_class_of_kind[sk_class_or_struct_tag], nsc_ordinary);
  EXPECT_EQ(name_space_class_of_kind[sk_field], nsc_ordinary);
  EXPECT_EQ(name_space_class_of_kind[sk_keyword], nsc_keyword);
  EXPECT_STREQ(symbol_kind_names[sk_named_address_space], "named address space");
  EXPECT_STREQ(symbol_kind_names[sk_last], "last");
}

} // namespace
