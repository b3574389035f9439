// C++98 programs in the styles of code from elsewhere (interpreters, policy and type-list
// libraries, protothreads, X-macros, home-made streams and test frameworks, textbook class
// hierarchies), each built by qkfront on the bitcode route and the C-text route and by
// g++-12 -m32 -std=c++98: all three must print the same and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_third_party_style_program {
  const char *name;  // fixtures/cxx_third_party_style_programs/<name>.cc
  const char *words; // qkfront options
};

const a_third_party_style_program third_party_style_programs[] = {
    // Placement new with extra arguments and its placement delete run when a constructor
    // throws (also new[]); class operator new and delete of one object and of arrays.
    {"arena_placement_delete", " --exceptions"},
    // An abstract account hierarchy, static counters, friends, money operators, qsort over
    // base pointers.
    {"bank_ledger", ""},
    // Units of measure: friend operators defined in a class template, Barton-Nackman bases,
    // member templates defined outside with results over the parameters ("Q<M - M2>"),
    // members of instances specialized through typedefs.
    {"barton_nackman_units", ""},
    // Bit writer and reader, Elias-gamma codes, move-to-front and run lengths in templates
    // over their sink and source.
    {"bitstream_codec", ""},
    // goto out of nested blocks and backwards over declarations, break, continue and return
    // from loops and switch cases holding objects.
    {"goto_and_scopes", ""},
    // An indexed heap with a comparator policy, Dijkstra checked by Bellman-Ford, a
    // topological order.
    {"graph_shortest_paths", ""},
    // A Lisp: cells in a union, interned symbols, a reader, closures, builtins through
    // function pointers.
    {"lisp_interpreter", ""},
    // Functors over type lists: handlers of functions, function objects and member
    // functions, binding the first argument, clones.
    {"loki_functors", ""},
    // Pointers to members of either base of a multiply derived class (virtual ones too),
    // converted to the derived class, passed by value, compared; data member pointers.
    {"mi_member_pointers", ""},
    // Try blocks in destructors run by unwinding, handlers that throw anew and rethrow,
    // function try blocks of constructors, catch by value of a derived exception.
    {"nested_exception_handling", " --exceptions"},
    // Smart pointers from ownership, checking and storage policies given as template
    // template parameters; conversions between instances.
    {"policy_smart_pointers", ""},
    // Protothreads: a switch on saved line numbers into loops, a mailbox template, a
    // round-robin scheduler of virtual steps.
    {"protothread_tasks", ""},
    // Scatter and linear hierarchies generated from type lists; fields by type and index.
    {"scatter_hierarchy", ""},
    // A stream library: a virtual base ios, istream and ostream and iostream, manipulators,
    // conversion of a stream (through its virtual base) to a pointer in conditions.
    {"stream_lattice", ""},
    // Candidate masks with operators, constraint propagation, backtracking on copies.
    {"sudoku_solver", ""},
    // A tagged union of values with hand-written copy and assignment, a parser of nested
    // lists.
    {"tagged_variant", ""},
    // Temporaries traced: bound to references, in &&, ||, ?:, comma, loop conditions,
    // default arguments.
    {"temporary_lifetimes", ""},
    // TEST and fixture macros registering classes through static objects, assertions that
    // throw, setup and teardown.
    {"unit_test_registry", " --exceptions"},
    // Virtual calls, typeid and dynamic_cast while bases are built and destroyed.
    {"virtual_calls_in_construction", " --rtti"},
    // X-macros: an enumeration, name tables, fields and their printers through pointers to
    // members, a switch.
    {"xmacro_tables", ""},
};

class CxxThirdPartyStylePrograms : public ::testing::TestWithParam<a_third_party_style_program> {};

TEST_P(CxxThirdPartyStylePrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_third_party_style_program &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_third_party_style_programs",
                                                p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxThirdPartyStylePrograms, ::testing::ValuesIn(third_party_style_programs),
                         [](const ::testing::TestParamInfo<a_third_party_style_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
