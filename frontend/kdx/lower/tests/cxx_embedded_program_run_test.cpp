// C++ programs written as an embedded engineer writes them (drivers found by run-time type,
// error hierarchies, fixed-point arithmetic, state tables, intrusive lists, visitors,
// containers with const iterators, output streams, register maps, static pools, a JSON-like
// tree, ring buffers and queues, a vector with the strong guarantee, matrices, a
// copy-on-write string, observers, class allocation pools, undo stacks, a state-machine
// template, friends and friend templates found by argument-dependent lookup): each
// fixture of fixtures/cxx_embedded_programs is built by qkfront on the bitcode and the
// C-text routes and by g++-12 -m32 -std=c++98; both builds must print the same and exit
// alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_embedded_program {
  const char *name;  // fixtures/cxx_embedded_programs/<name>.cc
  const char *words; // qkfront options
  bool c_text;       // also built on the C-text route
};

const an_embedded_program embedded_programs[] = {
    // typeid and dynamic_cast through driver pointers: exact types, casts down, across to a
    // second base and to void *, a reference cast that fails throws std::bad_cast.
    {"rtti_hierarchy", " --exceptions --rtti", true},
    // Errors caught by base reference keep their type; rethrow, nested try blocks in
    // handlers, a new exception thrown from a handler, catch by value and catch(...).
    {"exception_hierarchy", " --exceptions", true},
    {"handlers_left_by_a_throw", " --exceptions", true},
    // A fixed-point class template: converting constructor templates between formats,
    // saturation through long long, friend operators, a PI controller.
    {"fixed_point", " --long_long", true},
    // A state machine driven by a static table of pointers to member functions.
    {"state_machine", "", true},
    // Intrusive lists whose link is chosen by a pointer-to-member template argument.
    {"intrusive_list", "", true},
    // Double dispatch over an expression tree with visitors that keep state.
    {"visitor", "", true},
    // A static vector and a list with iterator and const_iterator, const overloads and
    // algorithms over iterators.
    {"const_container", "", true},
    // Chained operator<< with manipulators, user types and arrays, flushed through a sink.
    {"stream_output", "", true},
    // Bit-field register unions in a class with volatile member functions.
    {"register_map", "", true},
    // Placement new into a static block pool and aligned slots, explicit destructor calls,
    // a class operator new taking the pool (null when it is full), placement delete.
    {"static_pool", " --exceptions", true},
    {"static_function_templates", "", true},
    // "template <> inline" specializations; defaults of function templates left out by calls.
    {"inline_specializations", "", true},
    {"casts_of_static_arrays", "", true},
    // A JSON-like tokenizer and parser building a tree whose destructor frees its children
    // recursively; errors leave nothing behind.
    {"json_tree", "", true},
    // A ring buffer with nested iterator and const_iterator classes and a bounded priority
    // queue as class templates, with algorithms over the iterators.
    {"ring_queue", "", true},
    // A vector template over an allocator class: copy-and-swap assignment and the strong
    // guarantee when an element copy throws while it grows, is copied or is assigned.
    {"strong_vector", " --exceptions", true},
    // Matrix<R, C> with non-type parameters: transposed() gives Matrix<C, R>, a member
    // operator template multiplies, friends defined in the class, a derived Vector<N>.
    {"matrix", "", true},
    // A reference-counted string with copy on write through a proxy for operator[].
    {"cow_string", "", true},
    // Observers through virtual multiple inheritance, with pointers to members of the virtual
    // base and to pure virtual functions of the interfaces.
    {"observers", "", true},
    // Pools behind class operator new and delete; a virtual destructor frees with the
    // operator delete and the size of the object's own class, "::delete" with the global one.
    {"pool_objects", " --exceptions", true},
    // Commands with undo and redo stacks; a macro command that fails reverts its parts.
    {"undo_commands", " --exceptions", true},
    // A state machine class template with nested classes and static tables of pointers to
    // the owner's member functions, for two owners.
    {"fsm_template", "", true},
    // Friends defined in class templates, found by argument-dependent lookup from namespaces
    // and from generic algorithms.
    {"adl_friends", "", true},
    // Friend function templates defined in classes and class templates, found by
    // argument-dependent lookup (also through a base), overloaded.
    {"adl_friend_templates", "", true},
};

class CxxEmbeddedPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxEmbeddedPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const an_embedded_program &p = GetParam();
  const std::string source = read_file_text(std::string(QK_SOURCE_DIR) +
                                            "/frontend/kdx/lower/tests/fixtures/cxx_embedded_programs/" +
                                            p.name + ".cc");
  ASSERT_NE(source, "");
  expect_cpp_program_runs_as_gpp(source, p.words, std::string(p.name) + " (bitcode)");
  if (p.c_text)
    expect_cpp_c_text_runs_as_gpp(source, p.words, std::string(p.name) + " (C text)");
}

INSTANTIATE_TEST_SUITE_P(Programs, CxxEmbeddedPrograms, ::testing::ValuesIn(embedded_programs),
                         [](const ::testing::TestParamInfo<an_embedded_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
