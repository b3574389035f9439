// C++ object lifetimes that statements open: the rest of a block after a label or a switch
// clause, and try blocks.  The lifetime tree of a routine body is read from the IL of a run
// in a child process and written as "kind[destructions](children)".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fe_parse_in_child.h"
#include "il.h"
#include "il_scopes.h"
#include "mem.h"

namespace {

// Turns the lifetime tree that the front end builds for the routine "f" into a short text and
// compares it with the text of a table row. The walk is recursive and runs in the child process
// that parsed the unit, so only the text has to come back. A second test asks g++ to accept the
// same units, which keeps the rows valid C++.
std::string stmt_lifetime_tree_text(an_object_lifetime_ptr lifetime) {
  // Indexed by the lifetime's kind, so the order must follow the olk_ enumerators up to
  // olk_try_block; a later kind prints "?".
  static const char *const kinds[] = {"global", "block", "after_label", "function_static",
                                      "temporaries", "try"};
  std::string text = lifetime->kind <= olk_try_block ? kinds[lifetime->kind] : "?";
  int count = 0;
  for (a_dynamic_init_ptr d = lifetime->destructions; d != nullptr; d = d->next_destruction)
    ++count;
  // A lifetime without destructions gets no bracket, so "block" and "block[1]" differ.
  if (count != 0)
    text += "[" + std::to_string(count) + "]";
  if (lifetime->children != nullptr) {
    text += "(";
    for (an_object_lifetime_ptr c = lifetime->children; c != nullptr; c = c->next_sibling)
      text += (c == lifetime->children ? "" : " ") + stmt_lifetime_tree_text(c);
    text += ")";
  }
  return text;
}

// The lifetime tree of the body of the routine "f".
std::string stmt_lifetimes_of_f() {
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next) {
    if (r->source_corresp.name == nullptr || std::strcmp(r->source_corresp.name, "f") != 0 ||
        r->memory_region == 0)
      continue;
    // The scope table is indexed by memory region; routines with region 0 were passed over above.
    an_il_scope_ptr scope = region_il_scope_table[r->memory_region];
    if (scope == nullptr || scope->lifetime == nullptr)
      return "no lifetime";
    return stmt_lifetime_tree_text(scope->lifetime);
  }
  // Differs from "no lifetime", so a failure tells a routine that was not found from one without a
  // tree.
  return "no f";
}

struct a_stmt_lifetime_case {
  const char *what;
  const char *body;      // after the class A with a destructor
  const char *tree;
};

// In the switch row the outer block is the function body and the next one the switch body. The
// clause of case 1 opens an after_label that destroys nothing itself; it holds the lifetime of
// case 2 with b, listed first, and the braced block with a.
const a_stmt_lifetime_case stmt_lifetime_cases[] = {
    {"objects after a label are destroyed by the label's lifetime, those before it by the "
     "block's",
     "void f(int n) { A a; L: A b; A c; if (n-- > 0) goto L; }\n",
     "block[1](after_label[2])"},
    {"each label opens a lifetime inside the one before it",
     "void f(int n) { L1: A a; L2: A b; if (n-- > 0) goto L1; if (n-- > 0) goto L2; }\n",
     "block(after_label[1](after_label[1]))"},
    {"a label with nothing to destroy after it leaves no lifetime",
     "void f(int n) { A a; L: if (n-- > 0) goto L; }\n", "block[1]"},
    {"a switch clause's objects belong to the clause; a later clause opens its lifetime "
     "inside the earlier one's, which stays for it",
     "void f(int n) { switch (n) { case 1: { A a; break; } case 2: A b; break; } }\n",
     "block(block(after_label(after_label[1] block[1])))"},
    {"a try block keeps its lifetime; objects in it belong to its block",
     "void f() { try { A a; } catch (...) { A b; } }\n",
     "block(try(block[1] block[1]))"},
    {"an object declared in a for-init clause belongs to the loop's own scope",
     "void f(int n) { A a; for (A b; n > 0; --n) continue; }\n", "block[1](block[1])"},
};

TEST(CppStatementLifetimes, LabelsSwitchClausesAndTryBlocksOpenLifetimes) {
  for (const a_stmt_lifetime_case &c : stmt_lifetime_cases)
    EXPECT_EQ(parse_in_child(std::string("struct A { A(); ~A(); };\n") + c.body,
                             stmt_lifetimes_of_f, {"--cpu=qk500", "-n", "--exceptions"}),
              c.tree)
        << c.what << "\n" << c.body;
}

TEST(CppStatementLifetimes, GppAcceptsEveryRow) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_stmt_lifetime_case &c : stmt_lifetime_cases)
    EXPECT_TRUE(gpp_accepts(std::string("struct A { A(); ~A(); };\n") + c.body)) << c.what;
}

} // namespace
