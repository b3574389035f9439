// Needed marks, the keep-in-IL walk and the removal of unneeded IL at the end of a unit,
// over a hand-built C unit: what the converter needs stays, unreferenced static routines
// and variables go, and the bodies of routines whose definitions are not kept are freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "il_test_support.h"
#include "expr_nodes.h"
#include "scope_stk.h"
#include "struct_body.h"
#include "stubs.h"
#include "walk_entry_internal.h"

// Builds small units by hand from IL nodes, runs the needed marks and the removal over them, and
// checks what is left on the file scope's lists. In KeepWalk, define gives a routine a body in a
// memory region of its own and does the marking due at its end, and wrap_up then runs the
// end-of-file steps; the tests look at the lists, their tails and the region table, which are
// global. BefriendedLists works on C++ classes and their paired friend lists and calls the class
// functions directly, mostly without any walk.
void discard_unkept_routine_bodies();
void remove_unneeded_entities_of_scope(an_il_scope_ptr scope);

namespace {

class KeepWalk : public IlTest {
 protected:
  // Removal is switched on for each test of this fixture, so a test that wants none sets the flag
  // back to 0 itself.
  void SetUp() override {
    IlTest::SetUp();
    il_walk_init();
    remove_unneeded_entities = 1;
  }
  a_type_ptr int_type() { return integer_type(ik_int); }
  // Appends an int variable to the file scope, so creation order is the order that variable_names
  // returns. A test that needs another type overwrites it afterwards.
  a_variable_ptr variable(const char *name, a_storage_class sc) {
    a_variable_ptr v = alloc_variable(sc);
    v->type = int_type();
    v->source_corresp.name = name;
    add_to_variables_list_of_scope(v, il_header.file_scope);
    return v;
  }
  // Only declares the routine: it returns int and has neither a body nor has_definition until
  // define runs, and a caller may refer to it before that.
  a_routine_ptr routine(const char *name, a_storage_class sc) {
    a_routine_ptr r = alloc_routine();
    r->source_corresp.name = name;
    r->storage_class = sc;
    r->type = make_routine_type_with_params(int_type(), nullptr, nullptr, nullptr, nullptr);
    add_to_routines_list_of_scope(r, il_header.file_scope);
    return r;
  }
  // Gives the routine a body of expression statements made in its own region, then does
  // what the end of a routine body does.
  void define(a_routine_ptr r, std::vector<an_expr_node_ptr (*)(KeepWalk *)> statements) {
    // The body's nodes belong in the routine's own region, so the file's region is remembered and
    // made current again at the end. Otherwise later file-scope entities would land in a region
    // that is freed with the body.
    a_region_number file_region = curr_il_region_number;
    an_il_scope_ptr body = new_il_region(sck_function, ++scope_number, r);
    a_statement_ptr block = alloc_statement(stmk_block);
    // tail points at the link to fill next, first the block's own and then each statement's, which
    // keeps the order and leaves the list null when there are no statements.
    a_statement_ptr *tail = &block->variant.block.statements;
    // The statements come as functions, not as finished nodes, because the nodes must be made
    // after the switch to the body's region.
    for (auto make : statements) {
      a_statement_ptr s = alloc_statement(stmk_expr);
      s->expr = make(this);
      *tail = s;
      tail = &s->next;
    }
    body->block_statement = block;
    r->has_definition = 1;
    body->is_finished = 1;
    mark_scope_entities_needed(body);
    // Brings in a request for the definition that was made before the body existed, as when g
    // calls f and f is defined later.
    reapply_pending_definition_marks(r);
    // A routine that must be emitted is needed without any caller. This is how g stays in the
    // first test, while the uncalled static h goes.
    if (routine_must_be_emitted(r))
      mark_as_needed(r, iek_routine);
    set_current_region(file_region);
  }
  // The last two steps act on the marks, so both must follow the walk; run earlier, they would
  // drop entities whose need was not yet recorded.
  void wrap_up() {
    set_needed_flags_at_end_of_file_scope(il_header.file_scope);
    // The flag covers this one walk only and is cleared right after it.
    final_needed_walk = 1;
    walk_entity_for_needed_marks(il_header.file_scope, iek_scope);
    final_needed_walk = 0;
    discard_unkept_routine_bodies();
    remove_unneeded_entities_of_scope(il_header.file_scope);
  }
  std::vector<std::string> routine_names() {
    std::vector<std::string> names;
    for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next)
      names.push_back(r->source_corresp.name);
    return names;
  }
  std::vector<std::string> variable_names() {
    std::vector<std::string> names;
    for (a_variable_ptr v = il_header.file_scope->variables; v != nullptr; v = v->next)
      names.push_back(v->source_corresp.name);
    return names;
  }
  // define raises this before use, so bodies get the scope numbers 2, 3 and so on, with none used
  // twice.
  unsigned long scope_number = 1;

 public:
  // Public because the statement makers are free functions that reach these through a KeepWalk
  // pointer. A maker reads them when define runs, so they must be set by then.
  a_routine_ptr f = nullptr, g = nullptr, h = nullptr;
  a_variable_ptr used = nullptr, unused = nullptr, global = nullptr;
};

an_expr_node_ptr call_f(KeepWalk *t) {
  an_expr_node_ptr callee = make_routine_address_node(t->f, false);
  return make_operation_node(eok_call, integer_type(ik_int), callee);
}
an_expr_node_ptr read_used(KeepWalk *t) { return make_variable_node(t->used); }
an_expr_node_ptr zero(KeepWalk *) { return make_integer_value_node(0, ik_int); }

TEST_F(KeepWalk, UnreferencedStaticRoutinesAndVariablesAreRemovedAndCalledOnesKept) {
  used = variable("used", sc_static);
  unused = variable("unused", sc_static);
  global = variable("global", sc_unspecified);
  f = routine("f", sc_static);     // defined after its caller
  g = routine("g", sc_unspecified);
  h = routine("h", sc_static);     // never referenced
  // g comes first so that its call marks f while f has no body; define(f) then has to carry the
  // waiting mark over to the new definition.
  define(g, {call_f, read_used});
  EXPECT_TRUE(f->source_corresp.needed);
  EXPECT_TRUE(f->definition_needed);        // pending until f's body exists
  define(f, {read_used});
  define(h, {read_used});
  // Read before wrap_up, which sets h's region number to 0; without the copy the freed slot in the
  // table could not be checked.
  a_region_number h_region = static_cast<a_region_number>(h->memory_region);
  a_region_number f_region = static_cast<a_region_number>(f->memory_region);
  wrap_up();

  EXPECT_EQ(routine_names(), (std::vector<std::string>{"f", "g"}));
  EXPECT_EQ(variable_names(), (std::vector<std::string>{"used", "global"}));
  EXPECT_TRUE(f->keep_definition_in_il);
  EXPECT_TRUE(g->keep_definition_in_il);
  EXPECT_EQ(static_cast<a_region_number>(f->memory_region), f_region);
  EXPECT_NE(region_il_scope_table[f_region], nullptr);
  EXPECT_EQ(h->memory_region, 0u);           // body discarded, region freed
  EXPECT_FALSE(h->has_definition);
  EXPECT_EQ(region_il_scope_table[h_region], nullptr);
  // h was the last routine, so the tail has to move back to g; left on h, it would attach the next
  // routine to an unlinked entry. The removed variable lay in the middle, so global stays the
  // tail.
  EXPECT_EQ(file_scope_list_tails.routines, g);
  EXPECT_EQ(file_scope_list_tails.variables, global);
}

TEST_F(KeepWalk, WithoutRemovalNothingIsUnlinked) {
  used = variable("used", sc_static);
  unused = variable("unused", sc_static);
  h = routine("h", sc_static);
  define(h, {read_used});
  // No end-of-file walk has run, so nothing marks unused or h as needed; the flag alone keeps them
  // on the lists.
  remove_unneeded_entities = 0;
  remove_unneeded_entities_of_scope(il_header.file_scope);
  EXPECT_EQ(variable_names(), (std::vector<std::string>{"used", "unused"}));
  EXPECT_EQ(routine_names(), (std::vector<std::string>{"h"}));
}

// No routine calls f. The walk has to go from the external variable p through its initializer to
// the routine, and from there keep the body and its region.
TEST_F(KeepWalk, AStaticRoutineReachedOnlyThroughAnInitializerKeepsItsBody) {
  f = routine("f", sc_static);
  define(f, {zero});
  // void *p = f;  as an address constant
  a_variable_ptr p = variable("p", sc_unspecified);
  // The kind says which member of the entity union holds the address, so kind and routine must be
  // set together.
  a_constant_ptr address = alloc_constant(ck_address);
  address->type = make_pointer_type(f->type, 0);
  address->variant.address.kind = abk_routine;
  address->variant.address.entity.routine = f;
  p->init_kind = initk_constant;
  p->initializer.constant = address;
  wrap_up();
  EXPECT_EQ(routine_names(), (std::vector<std::string>{"f"}));
  EXPECT_TRUE(f->keep_definition_in_il);
  EXPECT_NE(f->memory_region, 0u);
}

TEST_F(KeepWalk, ABodyWhoseRegionIsGoneCannotGetItsDefinitionMarked) {
  f = routine("f", sc_static);
  define(f, {});
  // The routine still has its region number, but the body behind it is gone, so marking the
  // definition must stop with an error and not follow that number.
  free_memory_region(static_cast<a_region_number>(f->memory_region));
  // The pattern leaves out the first letter of the name, so it matches whether or not the message
  // starts with a capital.
  EXPECT_DEATH(set_routine_definition_needed(f), "et_routine_definition_needed: memory region gone");
}

// struct NAME { int a; int b; } at file scope.
a_type_ptr two_int_struct(const char *name, a_type_kind kind = tk_struct) {
  a_type_ptr s = alloc_type(kind);
  s->source_corresp.name = name;
  a_field_ptr a = alloc_field(), b = alloc_field();
  a->source_corresp.name = "a", a->type = t_int(), a->owner_type = s, a->next = b;
  b->source_corresp.name = "b", b->type = t_int(), b->owner_type = s;
  s->variant.class_struct_union.field_list = a;
  // The layout works from the field list, so it must run after the fields are linked; two ints
  // give twice the size of one.
  layout_struct_type(s);
  add_to_types_list_of_scope(s, il_header.file_scope);
  return s;
}

// A pointer needs no size of what it points to, but an object does. So Hidden keeps only its tag,
// with size 0, alignment 1 and no fields, while Shown keeps its fields and full size.
TEST_F(KeepWalk, AStructOnlyPointedToBecomesADeclarationAndOneUsedAsAnObjectStaysDefined) {
  a_type_ptr hidden = two_int_struct("Hidden");
  a_type_ptr shown = two_int_struct("Shown");
  a_variable_ptr p = variable("p", sc_unspecified); // struct Hidden *p;
  p->type = ptr(hidden);
  a_variable_ptr s = variable("s", sc_unspecified); // struct Shown s;
  s->type = shown;
  wrap_up();

  ASSERT_EQ(il_header.file_scope->types, hidden); // still declared, as a tag
  EXPECT_TRUE(hidden->incomplete);
  EXPECT_EQ(hidden->size, 0u);
  EXPECT_EQ(hidden->alignment, 1);
  EXPECT_EQ(hidden->variant.class_struct_union.field_list, nullptr);
  EXPECT_FALSE(shown->incomplete);
  EXPECT_EQ(shown->size, 2 * t_int()->size);
  EXPECT_NE(shown->variant.class_struct_union.field_list, nullptr);
}

// Gone follows Kept on the list, so its removal has to clear kept->next and move the tail back as
// well.
TEST_F(KeepWalk, AnUnlinkedStructLosesItsFieldsAndTheTailNamesTheLastKeptType) {
  a_type_ptr kept = two_int_struct("Kept");
  a_type_ptr gone = two_int_struct("Gone");
  a_variable_ptr k = variable("k", sc_unspecified); // struct Kept k;
  k->type = kept;
  wrap_up();
  ASSERT_EQ(il_header.file_scope->types, kept);
  EXPECT_EQ(kept->next, nullptr);
  EXPECT_EQ(file_scope_list_tails.types, kept);
  EXPECT_NE(kept->variant.class_struct_union.field_list, nullptr);
  EXPECT_EQ(gone->variant.class_struct_union.field_list, nullptr);
  EXPECT_EQ(gone->variant.class_struct_union.extra_info, nullptr);
}

// The pointer alone would leave S a mere declaration, as with Hidden above; the access to b in f's
// body is what makes the definition needed.
TEST_F(KeepWalk, AMemberReachedThroughAPointerNeedsTheDefinition) {
  a_type_ptr s = two_int_struct("S");
  used = variable("used", sc_static);
  used->type = ptr(s);
  f = routine("f", sc_unspecified);
  // f() { used->b; }
  define(f, {[](KeepWalk *t) {
    a_type_ptr pointed_to = f_skip_typerefs(t->used->type)->variant.pointer.type;
    a_field_ptr b = pointed_to->variant.class_struct_union.field_list->next;
    return make_field_lvalue(make_variable_node(t->used), b);
  }});
  wrap_up();
  EXPECT_TRUE(s->variant.class_struct_union.definition_needed);
  EXPECT_FALSE(s->incomplete);
  EXPECT_NE(s->variant.class_struct_union.field_list, nullptr);
}

// The mark is set by hand, with no walk. A class in use must not lose its fields, so the function
// has to stop.
TEST_F(KeepWalk, TurningANeededClassDefinitionIntoADeclarationIsAnInternalError) {
  a_type_ptr s = two_int_struct("S");
  s->variant.class_struct_union.definition_needed = 1;
  EXPECT_DEATH(turn_class_definition_into_declaration(s),
               "C0520000:Turn_class_definition_into_declaration: class def needed");
}

// Starts a C++ unit directly and leaves the removal flag alone, so a test that runs the removal
// sets the flag and calls il_walk_init itself.
class BefriendedLists : public ::testing::Test {
 protected:
  void SetUp() override { start_primary_unit(tf_qk500, lm_cplusplus); }
  // "friend class F;" in C: C's friends list names F, F's befriending list names C.
  static a_class_friend_ptr friend_entry(a_type_ptr cls, a_class_friend_ptr next) {
    auto *f = static_cast<a_class_friend_ptr>(alloc_file_scope_il_entry(sizeof(a_class_friend)));
    f->class_type = cls;
    f->next = next;
    return f;
  }
  // Keeps the lists paired: each friends entry of c has its counterpart on f's befriended_by list.
  // New entries go in front, so befriending pal from other and then from gone leaves pal's list as
  // gone, other.
  static void befriend(a_type_ptr c, a_type_ptr f) {
    a_class_type_supplement_ptr own = c->variant.class_struct_union.extra_info;
    a_class_type_supplement_ptr other = f->variant.class_struct_union.extra_info;
    own->friends = friend_entry(f, own->friends);
    other->befriended_by = friend_entry(c, other->befriended_by);
  }
};

TEST_F(BefriendedLists, AClassTurnedIntoADeclarationLeavesTheListsOfItsFriendClasses) {
  a_type_ptr gone = two_int_struct("Gone", tk_class);
  a_type_ptr other = two_int_struct("Other", tk_class);
  a_type_ptr pal = two_int_struct("Pal", tk_class);
  befriend(other, pal);
  befriend(gone, pal);
  a_class_type_supplement_ptr pal_extra = pal->variant.class_struct_union.extra_info;
  ASSERT_NE(pal_extra->befriended_by, nullptr);
  ASSERT_EQ(pal_extra->befriended_by->class_type, gone);
  // gone heads pal's list, so removing it must change the head pointer itself and leave the entry
  // for other in place.
  turn_class_definition_into_declaration(gone);
  ASSERT_NE(pal_extra->befriended_by, nullptr);
  EXPECT_EQ(pal_extra->befriended_by->class_type, other);
  EXPECT_EQ(pal_extra->befriended_by->next, nullptr);
  EXPECT_EQ(gone->variant.class_struct_union.extra_info->friends, nullptr);
  EXPECT_TRUE(gone->incomplete);
}

// class Gone { int a, b; struct In; static int n; int f(); enum { e }; }; nothing uses it.
TEST_F(BefriendedLists, AnUnlinkedClassDropsItsMembersListsAndItsVariantWords) {
  il_walk_init();
  remove_unneeded_entities = 1;
  a_type_ptr gone = two_int_struct("Gone", tk_class);
  a_class_type_supplement_ptr extra = gone->variant.class_struct_union.extra_info;
  // The fields of extra are written next, so a class without a supplement has to end the test
  // here.
  ASSERT_NE(extra, nullptr);
  an_il_scope_ptr members = alloc_scope(sck_class, 2, nullptr);
  extra->member_scope = members;
  a_type_ptr in = alloc_type(tk_struct);
  in->source_corresp.name = "In";
  add_to_types_list_of_scope(in, members);
  a_variable_ptr n = alloc_variable(sc_static);
  n->type = t_int();
  add_to_variables_list_of_scope(n, members);
  a_routine_ptr f = alloc_routine();
  f->source_corresp.name = "f";
  add_to_routines_list_of_scope(f, members);
  a_constant_ptr e = alloc_constant(ck_integer);
  members->constants = e;
  // Both words get values other than null and zero, or the checks at the end could not tell that
  // they were cleared.
  gone->variant.class_struct_union.word = gone;
  gone->variant.class_struct_union.word2 = 5;
  // No marks were made before this call, so Gone counts as unneeded and is unlinked. Its members
  // go with it, although the test adds them to the class's own scope and not to the file's.
  remove_unneeded_entities_of_scope(il_header.file_scope);
  remove_unneeded_entities = 0;
  EXPECT_EQ(il_header.file_scope->types, nullptr);
  // The scope is read through the local pointer, because extra_info is null by now and no longer
  // leads to it.
  EXPECT_EQ(members->types, nullptr);
  EXPECT_EQ(members->variables, nullptr);
  EXPECT_EQ(members->routines, nullptr);
  EXPECT_EQ(members->constants, nullptr);
  const auto &csu = gone->variant.class_struct_union;
  EXPECT_EQ(csu.field_list, nullptr);
  EXPECT_EQ(csu.extra_info, nullptr);
  EXPECT_EQ(csu.word, nullptr);
  EXPECT_EQ(csu.word2, 0u);
}

TEST_F(BefriendedLists, AFriendClassThatDoesNotListTheClassIsAnInternalError) {
  a_type_ptr gone = two_int_struct("Gone", tk_class);
  a_type_ptr pal = two_int_struct("Pal", tk_class);
  befriend(gone, pal);
  // Breaks the pairing on one side: gone still lists pal as a friend, but pal no longer names
  // gone, and the mismatch must be reported, not passed over.
  pal->variant.class_struct_union.extra_info->befriended_by = nullptr;
  EXPECT_DEATH(eliminate_references_from_befriended_entities(gone),
               "C0520000:Class not found among befriending_classes of friend class");
}

} // namespace
