// The lifetime word of C++ gotos: the nearest object lifetime that encloses both the goto
// and its label. Lifetimes that destroy nothing are dissolved when their block ends, so the
// word must follow them to the lifetime that takes their place. Read from the IL a run leaves
// behind in a child process: each lifetime of f's tree is numbered in preorder
// ("block0", "after_label1", ...), and each goto in statement order is written as
// "label->lifetime", with "dangling" for a word that names no lifetime of the tree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fe_parse_in_child.h"
#include "il.h"
#include "il_scopes.h"
#include "mem.h"

namespace {

// Checks the lifetime recorded in each goto by rendering the IL of a function f as text and
// comparing it with a table. goto_lifetimes_of_f finds f, numbers its lifetime tree in preorder
// and walks its statements, appending one "label->lifetime" item per goto. The number in a
// lifetime's name is its index in the vector filled here, so a parent comes before its children
// and the function's own lifetime is 0. A second test checks that g++ accepts the same sources.
void number_lifetimes(an_object_lifetime_ptr lifetime, std::vector<an_object_lifetime_ptr> *out) {
  out->push_back(lifetime);
  for (an_object_lifetime_ptr c = lifetime->children; c != nullptr; c = c->next_sibling)
    number_lifetimes(c, out);
}

// The pointer is compared with the members of the tree and its kind is read only after a match, so
// a word left pointing at a dissolved lifetime yields "dangling" without being dereferenced. The
// kinds table is indexed by the lifetime's kind and covers values up to olk_try_block.
std::string lifetime_name(an_object_lifetime_ptr lifetime,
                          const std::vector<an_object_lifetime_ptr> &tree) {
  static const char *const kinds[] = {"global", "block", "after_label", "function_static",
                                      "temporaries", "try"};
  if (lifetime == nullptr)
    return "none";
  for (size_t i = 0; i < tree.size(); ++i)
    if (tree[i] == lifetime)
      return std::string(lifetime->kind <= olk_try_block ? kinds[lifetime->kind] : "?") +
             std::to_string(i);
  return "dangling";
}

// Labels written in the source have a name, which wins; the others are told apart by their flag
// bits, tested in this order.
std::string goto_label_text(a_label_ptr label) {
  if (label == nullptr)
    return "?";
  if (label->source_corresp.name != nullptr)
    return label->source_corresp.name;
  if (label->label_flags & 0x02)
    return "break";
  if (label->label_flags & 0x08)
    return "continue";
  if (label->label_flags & 0x20)
    return "clause";
  return "unnamed";
}

// Visits statements depth first in list order, so the items come out in a fixed order that the
// table can spell out. A null list, such as an absent else branch, adds nothing.
void describe_gotos(a_statement_ptr s, const std::vector<an_object_lifetime_ptr> &tree,
                    std::string *out) {
  for (; s != nullptr; s = s->next) {
    switch (s->kind) {
    case stmk_goto:
      *out += (out->empty() ? "" : " ") + goto_label_text(s->variant.goto_stmt.label) + "->" +
              lifetime_name(s->variant.goto_stmt.lifetime, tree);
      break;
    case stmk_if:
      describe_gotos(s->variant.if_stmt.then_statement, tree, out);
      describe_gotos(s->variant.if_stmt.else_statement, tree, out);
      break;
    case stmk_while:
    case stmk_do:
      describe_gotos(s->variant.loop.body, tree, out);
      break;
    case stmk_for:
      describe_gotos(s->variant.for_loop.body, tree, out);
      break;
    case stmk_block:
      describe_gotos(s->variant.block.statements, tree, out);
      break;
    case stmk_switch:
      // The body comes first, then the statements of each clause, which hang on the clause's own
      // list; a goto in a clause would be missed without the second walk.
      describe_gotos(s->variant.switch_stmt.body, tree, out);
      for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
        describe_gotos(c->statements, tree, out);
      break;
    case stmk_try_block:
      // Without the supplement there is neither a guarded block nor a handler to visit.
      if (a_try_supplement_ptr extra = s->variant.try_block.extra_info) {
        describe_gotos(extra->try_block, tree, out);
        for (a_handler_ptr h = extra->handlers; h != nullptr; h = h->next)
          describe_gotos(h->statement, tree, out);
      }
      break;
    default:
      break;
    }
  }
}

// Passed to parse_in_child as the function that produces the text to compare. Failures come back
// as words such as "no f", so a row that goes wrong shows a readable difference.
std::string goto_lifetimes_of_f() {
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next) {
    // Routines with memory region 0 are passed over, since the region number is the index by which
    // the scope is found.
    if (r->source_corresp.name == nullptr || std::strcmp(r->source_corresp.name, "f") != 0 ||
        r->memory_region == 0)
      continue;
    an_il_scope_ptr scope = region_il_scope_table[r->memory_region];
    if (scope == nullptr || scope->lifetime == nullptr)
      return "no lifetime";
    std::vector<an_object_lifetime_ptr> tree;
    number_lifetimes(scope->lifetime, &tree);
    std::string out;
    describe_gotos(scope->block_statement, tree, &out);
    return out;
  }
  return "no f";
}

struct a_goto_lifetime_case {
  const char *what;
  const char *body; // after the class A with a constructor and a destructor
  const char *gotos;
};

// In "A a; { A b; if (n) goto out; } out: ;" the goto lies in the inner block's lifetime and the
// label outside it, so the nearest one around both is block0. When the label "in" stands in that
// inner block too, the answer is block1. The switch row has two breaks but expects one: the break
// that ends a clause is not a goto statement there, while the one under the if is.
const a_goto_lifetime_case goto_lifetime_cases[] = {
    {"a goto out of a block that destroys nothing names the function's lifetime",
     "void f(int n) { A a; { int i = n; if (i) goto out; } out: ; }\n", "out->block0"},
    {"a goto out of a block with an object names the lifetime that holds both",
     "void f(int n) { A a; { A b; if (n) goto out; } out: ; }\n", "out->block0"},
    {"a goto within a block with objects names that block",
     "void f(int n) { A a; { A b; if (n) goto in; { A c; } in: ; } }\n", "in->block1"},
    {"a goto back to a label names the lifetime around the label's own",
     "void f(int n) { A a; L: A b; if (n-- > 0) goto L; }\n", "L->block0"},
    {"a backward goto from a nested block whose lifetime is dissolved",
     "void f(int n) { L: { int i = n--; if (i > 0) goto L; } A a; }\n", "L->block0"},
    {"a backward goto out of a nested block with an object, to a label after an object",
     "void f(int n) { A a; L: A b; { A c; if (n-- > 0) goto L; } }\n", "L->block0"},
    {"a forward goto from a block whose label's block is dissolved",
     "void f(int n) { { A a; if (n) goto out; } { out: n = 2; } }\n", "out->block0"},
    {"break and continue of a loop with objects in its body (the continue label follows the "
     "body)",
     "void f(int n) { A a; while (n-- > 0) { A b; if (n == 3) break; if (n == 5) continue; } }\n",
     "break->block0 continue->block0"},
    {"switch clauses with objects: a break, and a fall-through jump within the first clause's "
     "lifetime, which holds the later clauses",
     "void f(int n) { A a; switch (n) { case 1: { A b; if (n) break; } case 2: n = 4; break; "
     "default: ; } }\n",
     "break->block0 clause->after_label2"},
    {"a goto out of a try block",
     "void f(int n) { try { A b; if (n) goto out; } catch (...) { } out: ; }\n",
     "out->block0"},
};

// A has a declared destructor, so its objects give their blocks something to destroy, whereas a
// block with only an int does not. The bodies of A's members are not needed because the sources
// are parsed, not run.
TEST(CppGotoLifetimes, EveryGotoNamesTheNearestLifetimeAroundItAndItsLabel) {
  for (const a_goto_lifetime_case &c : goto_lifetime_cases)
    EXPECT_EQ(parse_in_child(std::string("struct A { A(); ~A(); };\n") + c.body,
                             goto_lifetimes_of_f, {"--cpu=qk500", "-n", "--exceptions"}),
              c.gotos)
        << c.what << "\n" << c.body;
}

// Guards the table itself: a row that is not valid C++ would prove little. It says nothing about
// lifetimes, and it is skipped where g++ is not installed.
TEST(CppGotoLifetimes, GppAcceptsEveryRow) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_goto_lifetime_case &c : goto_lifetime_cases)
    EXPECT_TRUE(gpp_accepts(std::string("struct A { A(); ~A(); };\n") + c.body)) << c.what;
}

} // namespace
