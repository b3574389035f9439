// C++ name lookup: the scope walk with using-directives, qualified lookup in namespaces,
// class member lookup through base classes, and tag lookup against typedefs.
#include <gtest/gtest.h>

#include "lexical.h"
#include "sym_env.h"

namespace {

// Builds symbols, scopes, namespaces and classes by hand, without parsing any source, and checks
// what the lookup functions return for them. The helpers enter a member while its namespace is
// open, or straight on the inactive list for a class, and the tests then look names up from
// whichever scopes they have pushed. The scope stack, the current token position and the mode
// switches are global state, so pushes have to be matched by pops. Inherited or nominated members
// come back wrapped in projections, which the tests unwrap before comparing symbols.
class CppLookup : public ::testing::Test {
protected:
  // googletest builds a new fixture for each test, so every TEST_F starts its own environment in
  // C++ mode. The plain TESTs below do not use the fixture and start one for each table row
  // instead.
  void SetUp() override { env.start(lm_cplusplus); }
  a_symbol_test_env env;
};

a_namespace_ptr make_namespace(const char *name) {
  a_symbol *slot = nullptr;
  return make_namespace_symbol(name, &slot)->kind_data.name_space;
}

// Reopens the namespace under the number of its existing scope, so what is entered belongs to that
// same scope. The caller must pop it again.
void open_namespace(a_namespace_ptr ns) {
  push_scope_full(ssk_namespace_extension, static_cast<long>(ns->variant.scope->number), nullptr,
                  nullptr, ns, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

// Enters the name while the namespace is on top of the stack and closes it before returning. The
// caller therefore gets a member that is no longer on its name's active list.
a_symbol *member_of(a_namespace_ptr ns, const char *name, a_symbol_kind kind) {
  open_namespace(ns);
  a_locator l = locator_for(name, 2);
  a_boolean quiet = false;
  a_symbol *s = enter_symbol_for_locator(kind, &l, scope_stk_top, &quiet);
  set_namespace_membership(s, nullptr, ns);
  // Only routines and variables get an entry linked here. A class tag is left with its symbol
  // alone.
  if (kind == sk_routine) {
    a_routine_ptr r = alloc_routine();
    link_symbol_and_il_entry(s, r);
  } else if (kind == sk_variable) {
    link_symbol_and_il_entry(s, alloc_variable(sc_extern));
  }
  pop_scope();
  return s;
}

// Each call makes a new locator, because a lookup stores its result in the locator it is given.
a_symbol *plain_lookup(const char *name, unsigned long flags = 0) {
  a_locator l = locator_for(name, 9);
  return id_lookup(&l, flags);
}

// Removes one level of namespace projection and passes null or any other symbol through unchanged,
// so a test can compare the result whether the lookup wrapped it or not.
a_symbol *target_of(a_symbol *s) {
  return s != nullptr && s->kind == sk_namespace_projection ? s->kind_data.projected : s;
}

// The set must be an overloaded function symbol, since the chain is read from its kind data. The
// result keeps the chain's order, so the caller below searches it rather than relying on
// positions.
std::vector<a_symbol *> overload_targets(a_symbol *set) {
  std::vector<a_symbol *> v;
  for (a_symbol *f = set->kind_data.overload_first; f != nullptr; f = f->next)
    v.push_back(target_of(f));
  return v;
}

// A class type with its symbol, its members entered on their names' inactive lists as
// after the class body.
a_type_ptr make_class(const char *name) {
  a_type_ptr t = alloc_type(tk_class);
  make_class_symbol_for_type(t, name);
  return t;
}

// No class scope is open when the member is made, so it goes straight on the inactive list and is
// reached by asking the class, as member_lookup does.
a_symbol *class_member(a_type_ptr cls, const char *name) {
  a_symbol *s =
      make_symbol(sk_field, find_symbol_header(name, std::strlen(name), nullptr), nullptr);
  set_class_membership(s, nullptr, cls);
  add_symbol_to_inactive_list(s);
  return s;
}

a_symbol *member_lookup(a_type_ptr cls, const char *name, unsigned long flags = 0) {
  a_locator l = locator_for(name, 9);
  return class_member_id_lookup(&l, cls, flags);
}

} // namespace

TEST_F(CppLookup, NamespaceMembersAreHiddenOutsideTheirNamespace) {
  a_namespace_ptr a = make_namespace("A");
  a_symbol *x = member_of(a, "x", sk_variable);
  EXPECT_EQ(x->header->symbols, nullptr) << "entered inactive once A's scope was closed";
  EXPECT_EQ(plain_lookup("x"), nullptr);
  // Qualified lookup asks the namespace itself, so it finds x although the name has no active
  // symbol. It returns the symbol and also leaves it in q.symbol.
  a_locator q = locator_for("x", 9);
  EXPECT_EQ(namespace_member_id_lookup(&q, a, 0), x);
  EXPECT_EQ(q.symbol, x);
  // Inside the namespace the name is visible.
  open_namespace(a);
  EXPECT_EQ(target_of(plain_lookup("x", LUF_SCOPE_WALK)), x);
  pop_scope();
}

TEST_F(CppLookup, UsingDirectivesMergeVariablesAsAmbiguousAndFunctionsAsOverloads) {
  a_namespace_ptr a = make_namespace("A");
  a_namespace_ptr b = make_namespace("B");
  a_symbol *ax = member_of(a, "x", sk_variable);
  a_symbol *bx = member_of(b, "x", sk_variable);
  a_symbol *af = member_of(a, "f", sk_routine);
  a_symbol *bf = member_of(b, "f", sk_routine);
  a_symbol *only_a = member_of(a, "only_a", sk_variable);
  // Every namespace has been closed by now, so the directive is added at file scope. B is
  // nominated only later, which lets x be looked up once with a single candidate and once with
  // two.
  add_using_directive(a, &null_source_position);
  a_symbol *first = plain_lookup("only_a");
  EXPECT_EQ(target_of(first), only_a);
  EXPECT_EQ(plain_lookup("only_a"), first) << "the projection is kept and reused";
  EXPECT_NE(plain_lookup("only_a", LUF_TAG), first) << "other options, no tag: none";
  EXPECT_EQ(target_of(plain_lookup("x")), ax) << "one directive: no ambiguity";
  add_using_directive(b, &null_source_position);

  a_symbol *x = plain_lookup("x");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(x->flags2 & SF2_IS_AMBIGUOUS);
  EXPECT_EQ(plain_lookup("x"), x);
  EXPECT_TRUE(x->flags2 & SF2_IS_AMBIGUOUS) << "found ambiguous again";
  // Either variable may stand behind the ambiguous result. Only the flag is a firm promise, not
  // which candidate was met first.
  EXPECT_TRUE(target_of(x) == ax || target_of(x) == bx);

  // Two functions of one name do not conflict: the result is a single set holding A's and B's f,
  // without the ambiguity flag.
  a_symbol *f = plain_lookup("f");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->kind, sk_overloaded_function);
  EXPECT_FALSE(f->flags2 & SF2_IS_AMBIGUOUS);
  std::vector<a_symbol *> fs = overload_targets(f);
  ASSERT_EQ(fs.size(), 2u);
  EXPECT_NE(std::find(fs.begin(), fs.end(), af), fs.end());
  EXPECT_NE(std::find(fs.begin(), fs.end(), bf), fs.end());

  // A file-scope declaration of the name meets the nominated one: ambiguous too.
  a_symbol *global = declare_variable("only_a", 3);
  a_symbol *found = plain_lookup("only_a");
  EXPECT_TRUE(target_of(found) == global || target_of(found) == only_a);
  EXPECT_TRUE(found->flags2 & SF2_IS_AMBIGUOUS);
  // Ambiguity is only recorded as a flag on the symbol here. The lookups themselves print no
  // message.
  EXPECT_EQ(env.output(), "");
}

TEST_F(CppLookup, AClassAndAFunctionOfOneNamespaceAnswerTagAndPlainLookups) {
  a_namespace_ptr n = make_namespace("N");
  a_symbol *s_class = member_of(n, "s", sk_class_or_struct_tag);
  a_symbol *s_function = member_of(n, "s", sk_routine);
  a_locator tag = locator_for("s", 9);
  // Both symbols share the name s in N, and the flag decides between them: LUF_TAG passes over the
  // function, and a lookup without flags prefers it to the class.
  EXPECT_EQ(lookup_in_namespace(n, &tag, LUF_TAG), s_class);
  a_locator plain = locator_for("s", 9);
  EXPECT_EQ(lookup_in_namespace(n, &plain, 0), s_function);
  EXPECT_EQ(env.output(), "");
}

TEST_F(CppLookup, MutuallyNominatingNamespacesEndTheQualifiedSearch) {
  a_namespace_ptr a = make_namespace("A");
  a_namespace_ptr b = make_namespace("B");
  a_symbol *in_b = member_of(b, "deep", sk_variable);
  open_namespace(a);
  add_using_directive(b, &null_source_position);
  open_namespace(b);
  add_using_directive(a, &null_source_position);
  // A names B and B names A, so a search for a missing name would go round forever unless visited
  // namespaces were remembered or skipped. Getting null back shows that it ends.
  a_locator missing = locator_for("nowhere", 9);
  EXPECT_EQ(namespace_member_id_lookup(&missing, a, 0), nullptr);
  // The member sits in B, one directive away from A, so stopping the cycle must not also stop this
  // search.
  a_locator deep = locator_for("deep", 9);
  EXPECT_EQ(target_of(namespace_member_id_lookup(&deep, a, 0)), in_b);
  pop_scope();
  pop_scope();
}

TEST_F(CppLookup, TagLookupPrefersTheClassOverATypedefOfOneScope) {
  a_locator t = locator_for("T", 2);
  a_boolean quiet = false;
  // Depth 0 is the file scope. The class and the typedef are entered there under one name, and the
  // two lookups below separate them by LUF_TAG.
  a_symbol *cls = enter_symbol_for_locator(sk_class_or_struct_tag, &t, 0, &quiet);
  a_locator td = locator_for("T", 3);
  a_symbol *type = enter_typedef(integer_type(ik_int), &td, 0, false);
  EXPECT_EQ(plain_lookup("T", LUF_TAG), cls);
  EXPECT_EQ(plain_lookup("T"), type);
  // Only the current declaration scope counts for curr_scope_id_lookup.
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_locator inner = locator_for("T", 4);
  // T is still declared at file scope, but the new block has no T of its own, so the result is
  // null rather than the outer symbol.
  EXPECT_EQ(curr_scope_id_lookup(&inner, 0), nullptr);
  pop_scope();
}

TEST_F(CppLookup, MembersOfBaseClassesAreFoundThroughProjections) {
  a_type_ptr base = make_class("Base");
  a_type_ptr other = make_class("Other");
  a_type_ptr derived = make_class("Derived");
  a_type_ptr both = make_class("Both");
  a_symbol *base_m = class_member(base, "m");
  a_symbol *other_m = class_member(other, "m");
  a_symbol *own = class_member(derived, "own");
  add_base(derived, base);
  add_base(both, base);
  add_base(both, other);

  // A member declared in the class itself comes back as its own symbol, while one inherited from a
  // base comes back as a projection that leads to the base's symbol.
  EXPECT_EQ(member_lookup(derived, "own"), own);
  a_symbol *p = member_lookup(derived, "m");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->kind, sk_projection);
  EXPECT_EQ(p->kind_data.projection->projected, base_m);
  EXPECT_FALSE(p->flags2 & SF2_IS_AMBIGUOUS);

  // Both inherits m from two unrelated bases, so the projection is flagged ambiguous. It still
  // points at some member, and the test leaves open which one.
  a_symbol *q = member_lookup(both, "m");
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->flags2 & SF2_IS_AMBIGUOUS);
  EXPECT_NE(q->kind_data.projection->projected, nullptr);
  (void)other_m;
  // Lookup goes from a class to its bases and never the other way, so Base does not see a member
  // of Derived.
  EXPECT_EQ(member_lookup(base, "own"), nullptr);
  EXPECT_EQ(member_lookup(derived, "m", 0x1000), nullptr) << "restricted to the class itself";

  // From inside the derived class's scope the walk asks the class.
  push_scope(ssk_class, -1, derived, nullptr);
  a_symbol *w = plain_lookup("m", LUF_SCOPE_WALK);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind_data.projection->projected, base_m);
  pop_scope();
}

// Names of enclosing constructs that a C++ declaration may not reuse, and template
// parameters that it may not redeclare.
TEST(CppRedeclarations, EnclosingConditionForInitAndTemplateParameterNames) {
  struct a_case {
    const char *what;
    a_scope_kind enclosing; // pushed inside the routine, holding the first x
    // When set, the scope is pushed by push_for_init_block_scope and the enclosing kind of the row
    // is not read.
    a_boolean for_init;
    const char *message; // for the x declared in the block inside it
  };
  const a_case cases[] = {
      {"condition", ssk_condition, false, "t.c(5):E0520704"},
      {"for-init", ssk_block, true, "t.c(5):E0520779"},
      {"plain block", ssk_block, false, ""},
  };
  for (const a_case &c : cases) {
    // Declared inside the loop so that each row has its own environment, and the x symbols and
    // messages of one row are not taken for those of the next.
    a_symbol_test_env env;
    env.start(lm_cplusplus);
    a_routine_ptr r = alloc_routine();
    push_scope(ssk_routine, -1, nullptr, r);
    if (c.for_init)
      push_for_init_block_scope();
    else
      push_scope(c.enclosing, -1, nullptr, nullptr);
    a_symbol *outer = declare_variable("x", 4);
    push_scope(ssk_block, -1, nullptr, nullptr);
    a_symbol *inner = declare_variable("x", 5);
    std::string out = env.output();
    // The row without a message only requires that no E052 error appears, so a warning about the
    // hidden x would not fail it.
    if (*c.message == '\0')
      EXPECT_EQ(out.find("E052"), std::string::npos) << c.what << ": " << out;
    else
      EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    // Both stay linked, the newer first.
    EXPECT_EQ(inner->header->symbols, inner) << c.what;
    EXPECT_EQ(inner->next, outer) << c.what;
  }

  struct a_template_case {
    const char *what;
    a_boolean nested; // the declaration is in an inner template declaration
    const char *message;
  };
  // Redeclaring T in the scope that holds the parameter is an error, but in a template declaration
  // nested inside it the same declaration only draws a warning.
  const a_template_case template_cases[] = {
      {"same template scope", false, "t.c(3):E0520496"},
      {"inner template", true, "t.c(3):W0520497"},
  };
  for (const a_template_case &c : template_cases) {
    a_symbol_test_env env;
    env.start(lm_cplusplus);
    microsoft = 0; // the Microsoft mode lets template parameters be redeclared
    int info = 0;
    push_template_declaration_scope(&info);
    a_locator l = locator_for("T", 2);
    a_boolean quiet = false;
    a_symbol *param = enter_symbol_for_locator(sk_type, &l, scope_stk_top, &quiet);
    // The symbol was entered as an ordinary type. This flag is what marks it as a template
    // parameter, so it must be set before the variable T is declared.
    param->flags1 |= SF1_TEMPLATE_PARAMETER;
    if (c.nested)
      push_template_declaration_scope(&info);
    declare_variable("T", 3);
    std::string out = env.output();
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
  }
}

TEST_F(CppLookup, AClassNameCoexistsWithAVariableAndAProjectionGivesWay) {
  a_locator t = locator_for("S", 2);
  a_boolean quiet = false;
  a_symbol *var = declare_variable("S", 2, sc_extern, 0);
  // The class is entered after the variable and still lands behind it on the list, unlike the
  // block variables above, where the newer symbol comes first. A plain lookup thus meets the
  // variable first.
  a_symbol *cls = enter_symbol_for_locator(sk_class_or_struct_tag, &t, 0, &quiet);
  EXPECT_EQ(env.output(), "");
  EXPECT_EQ(var->header->symbols, var) << "the class name goes behind the variable";
  EXPECT_EQ(var->next, cls);
  EXPECT_EQ(plain_lookup("S"), var);
  EXPECT_EQ(plain_lookup("S", LUF_TAG), cls);

  // A lookup-made projection at the file scope is withdrawn by a real declaration.
  a_namespace_ptr n = make_namespace("N");
  a_symbol *nv = member_of(n, "v", sk_variable);
  a_symbol *projection = make_symbol(sk_namespace_projection, nv->header, nullptr);
  projection->kind_data.projected = nv;
  enter_symbol_in_scope(projection, 0, true);
  a_symbol *v = declare_variable("v", 4, sc_extern, 0);
  EXPECT_EQ(env.output(), "");
  EXPECT_EQ(v->header->symbols, v);
  // Nothing follows v on the list, so the projection was taken off and not merely hidden behind
  // the new variable.
  EXPECT_EQ(v->next, nullptr);
  // One made by a using-declaration conflicts.
  a_symbol *used =
      make_symbol(sk_namespace_projection, find_symbol_header("u", 1, nullptr), nullptr);
  used->kind_data.projected = member_of(n, "u", sk_variable);
  // This flag is the only difference in how the projection is set up compared with the one for v.
  // With it the later declaration is reported as a conflict instead of replacing the projection.
  used->flags4 |= SF4_USING_DECLARATION;
  enter_symbol_in_scope(used, 0, true);
  declare_variable("u", 6, sc_extern, 0);
  EXPECT_NE(env.output().find("t.c(6):E0520101"), std::string::npos) << env.output();
}

TEST_F(CppLookup, ElaboratedTemplateParametersAreReportedAndCheckedAgainstTheTagKind) {
  curr_token_pos = line_pos(7);
  auto parameter = [](const char *name, a_type_ptr type) {
    a_locator l = locator_for(name, 2);
    a_boolean quiet = false;
    a_symbol *s = enter_symbol_for_locator(sk_type, &l, 0, &quiet);
    s->flags1 |= SF1_TEMPLATE_PARAMETER;
    s->kind_data.type = type;
    return s;
  };
  a_symbol *t = parameter("T", alloc_type(tk_template_param));
  // U is flagged as a template parameter too, but its type is already int rather than a parameter
  // type, so naming it as a class is an error in any row.
  parameter("U", integer_type(ik_int));
  struct {
    const char *name;
    int strict_mode;
    a_symbol *result;
    const char *message;
  } cases[] = {
      {"T", 0, t, "t.c(7):W0520794"},
      {"U", 0, nullptr, "t.c(7):E0520555"},
      {"T", 1, nullptr, "t.c(7):E0520794"},
  };
  for (const auto &c : cases) {
    // The mode and its severity are set together: with strict at 0, T draws warning 794 and is
    // still returned, and with strict at 1 the same number is an error and the result is null.
    strict = c.strict_mode;
    strict_severity = c.strict_mode ? es_error : es_warning;
    a_locator l = locator_for(c.name, 7);
    EXPECT_EQ(curr_tag_symbol(&l, sk_class_or_struct_tag, false), c.result) << c.message;
    EXPECT_NE(env.output().find(c.message), std::string::npos) << env.output();
    // The locator must be turned into an error locator exactly when no symbol is returned, so a
    // usable result never comes with an error locator.
    EXPECT_EQ(is_error_locator(&l), c.result == nullptr) << c.message;
  }
  // These are globals that outlive the fixture, so they are put back for the tests that run
  // afterwards.
  strict = 0;
  strict_severity = es_warning;
}

TEST_F(CppLookup, ANestedClassFoundByItsPlainNameIsAnAnachronism) {
  anachronisms = 1;
  anachronism_severity = es_warning;
  // Inner is nested in Middle, a member of Outer: inside Outer only the anachronism finds it.
  a_type_ptr outer = make_class("Outer");
  a_type_ptr middle = make_class("Middle");
  // The chain is built from the outside in: Middle becomes a member of Outer here, and Inner a
  // member of Middle below. Only Outer's scope is pushed later, so Inner lies one level deeper
  // than an ordinary member lookup from there would reach.
  set_class_membership(middle->source_corresp.symbol, &middle->source_corresp, outer);
  add_symbol_to_inactive_list(middle->source_corresp.symbol);
  a_type_ptr inner = make_class("Inner");
  a_symbol *inner_symbol = inner->source_corresp.symbol;
  set_class_membership(inner_symbol, &inner->source_corresp, middle);
  add_symbol_to_inactive_list(inner_symbol);
  EXPECT_EQ(plain_lookup("Inner"), nullptr) << "outside the class";
  push_scope(ssk_class, -1, outer, nullptr);
  curr_token_pos = line_pos(8);
  a_locator l = locator_for("Inner", 8);
  EXPECT_EQ(curr_tag_symbol(&l, sk_class_or_struct_tag, false), inner_symbol);
  // Besides returning the symbol, the lookup notes in the locator that the name was found as a
  // nested class name.
  EXPECT_TRUE(l.qual_flags & LQ_NESTED_CLASS_NAME);
  EXPECT_NE(env.output().find("t.c(8):W0520406"), std::string::npos) << env.output();
  pop_scope();
}

// Member routines of classes that are referenced (or inline virtual) and never defined.
TEST(CppMemberDefinitions, LocalClassMembersNeedDefinitionsWhenTheBlockEnds) {
  struct {
    const char *what;
    a_boolean is_virtual;
    a_boolean defined;
    const char *message; // empty: nothing
  } cases[] = {
      {"referenced member", false, false, "t.c(3):E0520329"},
      {"defined member", false, true, ""},
      {"virtual member", true, false, ""},
  };
  for (const auto &c : cases) {
    a_symbol_test_env env;
    env.start(lm_cplusplus);
    a_routine_ptr outer = alloc_routine();
    push_scope(ssk_routine, -1, nullptr, outer);
    push_scope(ssk_block, -1, nullptr, nullptr);
    an_il_scope_ptr block = ensure_scope_entry_il_scope(scope_stk_top);
    a_type_ptr cls = alloc_type(tk_class);
    make_class_symbol_for_type(cls, "Local");
    an_il_scope_ptr members = alloc_scope(sck_class, 99, nullptr);
    cls->variant.class_struct_union.extra_info->member_scope = members;
    // Links the local class to the block's own scope entry, and the class leads on to its member
    // scope. Through this chain the end of the block can reach the routine.
    add_to_types_list_of_scope(cls, block);
    a_routine_ptr r = alloc_routine();
    r->is_virtual = c.is_virtual;
    r->has_definition = c.defined;
    a_source_position pos = line_pos(3);
    a_symbol *m = make_symbol(sk_member_function, find_symbol_header("get", 3, nullptr), &pos);
    link_symbol_and_il_entry(m, r);
    // The member is marked referenced in all three rows, so only the virtual and defined settings
    // decide whether 329 appears.
    mark_symbol_referenced(m);
    add_to_routines_list_of_scope(r, members);
    // Closing the block is what triggers the check. The output is read before the routine scope is
    // popped, so the message is tied to the end of the block.
    pop_scope();
    std::string out = env.output();
    if (*c.message == '\0')
      EXPECT_EQ(out, "") << c.what;
    else
      EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    pop_scope();
  }
}

TEST_F(CppLookup, ABlockUsingDirectiveLastsUntilTheBlockEnds) {
  a_namespace_ptr a = make_namespace("A");
  a_symbol *ax = member_of(a, "x", sk_variable);
  a_routine_ptr r = alloc_routine();
  push_scope(ssk_routine, -1, nullptr, r);
  push_scope(ssk_block, -1, nullptr, nullptr);
  EXPECT_EQ(plain_lookup("x"), nullptr);
  add_using_directive(a, &null_source_position);
  // The directive is attached to the innermost block, which is the top of the stack at this point,
  // and not to the enclosing routine.
  EXPECT_EQ(using_directive_scope_depth(), scope_stk_top);
  EXPECT_EQ(target_of(plain_lookup("x")), ax);
  // A local x hides the nominated one.
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_symbol *local = declare_variable("x", 5);
  EXPECT_EQ(plain_lookup("x"), local);
  pop_scope();
  pop_scope();
  // Both blocks are closed but the routine's scope is still open, so x has gone because the
  // directive ended with its block.
  EXPECT_EQ(plain_lookup("x"), nullptr);
  pop_scope();
}

TEST_F(CppLookup, BlockExternRecordsMatchByNamespaceParametersAndLinkage) {
  a_namespace_ptr a = make_namespace("A");
  // The linkage is kept on the entry attached to the record, not on the record itself. A routine
  // entry is used even for the variable record, where it serves to carry that linkage.
  auto record = [](a_symbol_kind kind, a_namespace_ptr ns, a_type_ptr type, a_byte linkage) {
    a_locator l = locator_for("e", 3);
    l.qualifier = ns;
    a_symbol *r = make_extern_declaration_record(kind, &l);
    r->kind_data.extern_record->type = type;
    a_routine_ptr entry = alloc_routine();
    entry->source_corresp.name_linkage = linkage;
    r->kind_data.extern_record->il_entry = entry;
    return r;
  };
  a_type_ptr of_int = make_routine_type_with_params(integer_type(ik_int), integer_type(ik_int),
                                                    nullptr, nullptr, nullptr);
  a_type_ptr of_ptr = make_routine_type_with_params(
      integer_type(ik_int), make_pointer_type(integer_type(ik_char), 0), nullptr, nullptr, nullptr);
  // The order of creation matters, because the search takes the newest match first. Of the two
  // global routines the one with C linkage is the newer, and the variable is newer than both.
  a_symbol *in_a = record(sk_extern_routine, a, of_int, nlk_cpp);
  a_symbol *global_cpp = record(sk_extern_routine, nullptr, of_int, nlk_cpp);
  a_symbol *global_c = record(sk_extern_routine, nullptr, of_int, nlk_c);
  a_symbol *global_var = record(sk_extern_variable, nullptr, integer_type(ik_int), nlk_cpp);
  EXPECT_EQ(in_a->parent, a);

  auto find = [](a_namespace_ptr ns, a_storage_class sc, a_type_ptr type) {
    a_locator l = locator_for("e", 9);
    l.qualifier = ns;
    a_locator out;
    return find_extern_declaration_record(&l, sc, type, &out);
  };
  EXPECT_EQ(find(a, sc_unspecified, of_int), in_a);
  EXPECT_EQ(find(nullptr, sc_extern, of_int), global_c) << "C linkage preferred for extern";
  // The variable is the newest record of all, but its type is int and not a routine type, so it is
  // passed over and the C routine is found. Asking for int below picks the variable instead.
  EXPECT_EQ(find(nullptr, sc_unspecified, of_int), global_c) << "the newest record first";
  EXPECT_EQ(find(nullptr, sc_unspecified, of_ptr), nullptr) << "other parameters";
  EXPECT_EQ(find(nullptr, sc_unspecified, integer_type(ik_int)), global_var);
  (void)global_cpp;
}
