// Larger C++98 programs in the style of embedded code kept as files of
// fixtures/cxx_embedded_programs, each with its own library declarations: they must print what
// their g++-12 -m32 -std=c++98 build prints on both routes and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Programs kept as files of fixtures/cxx_embedded_programs (each with its own library
// declarations): drivers found by run-time type, error hierarchies, fixed-point arithmetic,
// state tables, intrusive lists, visitors, containers with const iterators, output streams,
// register maps, static pools, a JSON-like tree, ring buffers and queues, a vector with the
// strong guarantee, matrices, a copy-on-write string, observers, class allocation pools, undo
// stacks, a state-machine template, friends found by argument-dependent lookup.
struct an_embedded_fixture {
  const char *name;  // fixtures/cxx_embedded_programs/<name>.cc
  const char *words; // qkfront options
};

const an_embedded_fixture embedded_fixtures[] = {
    // typeid and dynamic_cast through driver pointers: exact types, casts down, across to a
    // second base and to void *, a reference cast that fails throws std::bad_cast.
    {"rtti_hierarchy", " --exceptions --rtti"},
    // Errors caught by base reference keep their type; rethrow, nested try blocks in
    // handlers, a new exception thrown from a handler, catch by value and catch(...).
    {"exception_hierarchy", " --exceptions"},
    {"handlers_left_by_a_throw", " --exceptions"},
    // A fixed-point class template: converting constructor templates between formats,
    // saturation through long long, friend operators, a PI controller.
    {"fixed_point", " --long_long"},
    // A state machine driven by a static table of pointers to member functions.
    {"state_machine", ""},
    // Intrusive lists whose link is chosen by a pointer-to-member template argument.
    {"intrusive_list", ""},
    // Double dispatch over an expression tree with visitors that keep state.
    {"visitor", ""},
    // A static vector and a list with iterator and const_iterator, const overloads and
    // algorithms over iterators.
    {"const_container", ""},
    // Chained operator<< with manipulators, user types and arrays, flushed through a sink.
    {"stream_output", ""},
    // Bit-field register unions in a class with volatile member functions.
    {"register_map", ""},
    // Placement new into a static block pool and aligned slots, explicit destructor calls,
    // a class operator new taking the pool (null when it is full), placement delete.
    {"static_pool", " --exceptions"},
    {"static_function_templates", ""},
    // "template <> inline" specializations; defaults of function templates left out by calls.
    {"inline_specializations", ""},
    {"casts_of_static_arrays", ""},
    // A JSON-like tokenizer and parser building a tree whose destructor frees its children
    // recursively; errors leave nothing behind.
    {"json_tree", ""},
    // A ring buffer with nested iterator and const_iterator classes and a bounded priority
    // queue as class templates, with algorithms over the iterators.
    {"ring_queue", ""},
    // A vector template over an allocator class: copy-and-swap assignment and the strong
    // guarantee when an element copy throws while it grows, is copied or is assigned.
    {"strong_vector", " --exceptions"},
    // Matrix<R, C> with non-type parameters: transposed() gives Matrix<C, R>, a member
    // operator template multiplies, friends defined in the class, a derived Vector<N>.
    {"matrix", ""},
    // A reference-counted string with copy on write through a proxy for operator[].
    {"cow_string", ""},
    // Observers through virtual multiple inheritance, with pointers to members of the virtual
    // base and to pure virtual functions of the interfaces.
    {"observers", ""},
    // Pools behind class operator new and delete; a virtual destructor frees with the
    // operator delete and the size of the object's own class, "::delete" with the global one.
    {"pool_objects", " --exceptions"},
    // Commands with undo and redo stacks; a macro command that fails reverts its parts.
    {"undo_commands", " --exceptions"},
    // A state machine class template with nested classes and static tables of pointers to
    // the owner's member functions, for two owners.
    {"fsm_template", ""},
    // Friends defined in class templates, found by argument-dependent lookup from namespaces
    // and from generic algorithms.
    {"adl_friends", ""},
    // Friend function templates defined in classes and class templates, found by
    // argument-dependent lookup (also through a base), overloaded.
    {"adl_friend_templates", ""},
};

class CxxEmbeddedFixturePrograms : public ::testing::TestWithParam<an_embedded_fixture> {};

TEST_P(CxxEmbeddedFixturePrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const an_embedded_fixture &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_embedded_programs", p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxEmbeddedFixturePrograms, ::testing::ValuesIn(embedded_fixtures),
                         [](const ::testing::TestParamInfo<an_embedded_fixture> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
