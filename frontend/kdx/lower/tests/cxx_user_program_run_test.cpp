// C++ programs written as users write them (libraries of their own, patterns, exit-time
// order), each built by qkfront on the bitcode route and the C-text route and by
// g++-12 -m32 -std=c++98: all three must print the same and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_user_program {
  const char *name;  // fixtures/cxx_user_programs/<name>.cc
  const char *words; // qkfront options
};

const a_user_program user_programs[] = {
    // Arbitrary-precision integers: friend operators, conversions, increments, comparisons.
    {"big_integer", ""},
    // A reference-counted pointer template converting between instances, in arrays.
    {"counted_references", ""},
    // A value holder erasing its type behind a virtual clone; instance counters per class
    // through a base template; dispatch on tag types chosen by size.
    {"type_erasure", ""},
    // Throws from element constructors and copies: local arrays, new[], function try blocks
    // of constructors, members and bases built before the throw destroyed in reverse.
    {"construction_failures", " --exceptions"},
    // A search tree template with parent links: iterators, erase, copy and assignment.
    {"search_tree", ""},
    // Lazy vector arithmetic through expression templates; matrices sized by non-type
    // parameters multiplied and transposed.
    {"expression_templates", ""},
    // Destructions of local statics and globals interleaved with atexit functions in
    // reverse order of registration.
    {"exit_order", ""},
    // Undo and redo stacks of commands with virtual bases; pointers to members of bases.
    {"undo_commands", ""},
    // A copy-on-write string with a shared representation; friends defined in a template.
    {"shared_strings", ""},
    // A ring buffer template with a const iterator; a dispatcher template with a static
    // member of its nested class.
    {"ring_queue", ""},
    // A vector template with copy-and-swap: a throwing element copy leaves it unchanged.
    {"strong_guarantee_vector", " --exceptions"},
    // Template template parameters, partial specializations, partial ordering of function
    // templates, deduction from pointers to members, compile-time recursion.
    {"template_selection", ""},
    // Covariant returns through virtual bases, dynamic_cast across, exception classes with
    // virtual bases caught by the nearest handler.
    {"covariant_virtual_bases", " --exceptions --rtti"},
    // Operators on enumerations, a bit-field flags class, const and mutable overloads, a
    // local class in a function template, defaults read from statics, long long, unions.
    {"flags_and_local_classes", " --long_long"},
    // Checks and logs as template template policies, a friend class template, local classes
    // with virtual functions, tables of member function and data member pointers.
    {"policies_and_member_pointers", ""},
    // Mutable members of const objects written through const member functions and const
    // typedefs: namespace-scope constants, arrays, members, bases; const objects set at run
    // time through a const typedef.
    {"mutable_caches", ""},
    // Empty parentheses zero objects whose default constructor the compiler declares: new
    // T(), new T[n](), temporaries, member initializers; new of a class with a destructor.
    {"value_initialization", ""},
    // A command table of C heritage: string literals given to char * members, parameters and
    // variables; overloads on char *, const char * and bool; a const reference to a bit field.
    {"command_table", ""},
    // An LRU cache: an intrusive list reached through a pointer to member, hash buckets,
    // nodes from a pool built with placement new and destroyed explicitly.
    {"lru_cache", ""},
    // A tokenizer driven by a state table, a parser building an AST, visitors with double
    // dispatch through a base template; syntax errors thrown out of the recursion.
    {"calc_visitors", " --exceptions"},
    // sort, lower_bound, unique, reverse, transform over pointers and iterators of a list,
    // tag dispatch on derived iterator tags, function objects and function pointers.
    {"generic_algorithms", ""},
    // Fixed-point filters: a saturating Q-format template, FIR and biquad filters sized by
    // non-type parameters, long long accumulators.
    {"dsp_filters", " --long_long"},
    // Overloads on every built-in type, enumerations and pointers; a binary writer and
    // reader round trip; narrowing conversions.
    {"serializer", " --long_long --exceptions"},
    // A diamond of virtual bases: dynamic_cast down, across and to void *, bad_cast,
    // pointers to virtual members through bases, reinterpret_cast and const_cast.
    {"casts_and_bases", " --exceptions --rtti"},
    // Exceptions several calls deep: partly built members and arrays, rethrow, a handler
    // that throws anew, try blocks in loops left by break and continue.
    {"transaction_unwind", " --exceptions"},
    // Class allocation functions over pools (also the array forms), a switch on an
    // enumeration in templates, names hidden and brought back by using-declarations.
    {"device_registry", ""},
    // A Q16.16 fixed-point class: arithmetic and comparison operators, conversions from int
    // and double and to bool, a polynomial and a clamp template over it, Newton's square root.
    {"fixed_point_class", " --long_long"},
    // A block pool template over a union free list with placement new of one and two
    // arguments, a ring buffer of objects built and destroyed in raw storage.
    {"block_pool_ring", ""},
    // A protocol state machine driven by a static table of member function pointers per
    // state and event, entry actions, a derived machine's virtual limit, data member pointers.
    {"protocol_state_machine", ""},
    // Intrusive lists: links as tagged base classes (one object in two lists), iterators,
    // predicates, sorted insertion; instance counters in a base template's static members.
    {"intrusive_tagged_lists", ""},
    // Signals and slots: receivers with a virtual base that disconnects them when they go,
    // two listener interfaces on one object, a member template called with explicit
    // arguments beside a plain overload of its name.
    {"signals_and_slots", ""},
    // A copy-on-write string: shared representation counted per copy, a subscript proxy that
    // unshares on writes only, concatenation, sorting, counts of representations.
    {"cow_string_proxy", ""},
    // Exceptions from constructors of bases, members, member arrays, local and new[] arrays,
    // copies and temporaries: what was built destroyed in reverse, a function try block.
    {"member_and_array_unwind", " --exceptions"},
    // Matrices sized by non-type parameters: sums, differences, scaling and transposes as
    // expression templates, products, powers, sizes computed by class templates.
    {"matrix_expression_sizes", ""},
    // A formatter with an argument class built from every integer type, bool, enumerations,
    // strings and pointers; overloads chosen by the promoted and converted types.
    {"integer_formatter", " --long_long"},
    // Static objects of namespaces, classes and functions, a singleton, registrations from
    // an unnamed namespace: constructions in order, destructions in reverse with atexit.
    {"static_lifetimes", ""},
    // typeid and dynamic_cast through single, multiple and virtual inheritance: pointers,
    // references, void *, casts across, bad_cast and bad_typeid.
    {"device_rtti", " --exceptions --rtti"},
    // Names hidden by derived classes and brought back by using-declarations, private bases,
    // default arguments of overloads, a using-directive in a nested namespace.
    {"hiding_and_defaults", ""},
    // Member templates called with explicit arguments through ".", "->" and inside the class,
    // beside overloads of the same name that are not templates.
    {"explicit_member_template_args", ""},
    // Using-directives in namespaces and functions: the names they bring are visible in the
    // nearest namespace enclosing the directive and the namespace it names.
    {"using_directive_targets", ""},
    // Const references bound to members of class temporaries (of a function's result, of a
    // nested member, a scalar member) keep the whole temporary until their block ends.
    {"member_reference_lifetimes", ""},
};

class CxxUserPrograms : public ::testing::TestWithParam<a_user_program> {};

TEST_P(CxxUserPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_user_program &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_user_programs", p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxUserPrograms, ::testing::ValuesIn(user_programs),
                         [](const ::testing::TestParamInfo<a_user_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
