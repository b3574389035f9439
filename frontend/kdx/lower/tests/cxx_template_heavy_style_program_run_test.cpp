// Template-heavy C++98 programs written the way other people's libraries are (a small
// container library, expression templates, policies, CRTP mixins, type lists, traits,
// member templates, binders, visitors, delegates, fixed point, matrices, tables of member
// function pointers, parser combinators, pools, intrusive lists, strings over traits,
// bit sets, a test registry, a type-erased holder), each built by qkfront on the bitcode
// route and the C-text route and by g++-12 -m32 -std=c++98: all three must print the same
// and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_template_heavy_program {
  const char *name;  // fixtures/cxx_template_heavy_style_programs/<name>.cc
  const char *words; // qkfront options
};

const a_template_heavy_program template_heavy_programs[] = {
    // Binders of either argument, negators, pointer and member function adaptors, unary and
    // binary composition over argument typedefs of function object bases.
    {"binders_and_composition", ""},
    // A smart pointer inheriting ownership, checking and threading policies; a partial
    // specialization for destructive copy; empty policy bases.
    {"checked_owner_pointer", ""},
    // A holder of any copyable type: virtual clone, type_info comparisons, casts that give
    // null or throw, swap and assignment through copies.
    {"cloning_any_holder", " --rtti --exceptions"},
    // Cons lists of types (length, index_of, at, append, reverse, largest), Fibonacci,
    // factorial, GCD and powers by recursion, assertions by negative array sizes, results
    // as array bounds and case labels.
    {"compile_time_lists", ""},
    // CRTP object counters per derived class, a static interface, comparison operators
    // from one less-than, a cloning mixin, a CRTP chain through a class template.
    {"crtp_counters_and_mixins", ""},
    // Matrices dimensioned by non-type arguments: conforming products, transposes, row
    // proxies, determinants and inverses through minors of size N-1.
    {"dimensioned_matrices", ""},
    // An object pool: placement new from member templates of zero to three arguments,
    // explicit destructor calls, handles with generations, a free list.
    {"generational_object_pool", ""},
    // Expression templates: operator tags, scalars wrapped by traits, counted element reads
    // showing lazy evaluation, reductions and compound assignment.
    {"lazy_vector_expressions", ""},
    // Kernel-style intrusive lists taking the link member as a pointer-to-member argument,
    // owners found by offset, sorted insertion keyed by a second member pointer.
    {"member_hooked_lists", ""},
    // Delegates whose target member function (or free function) is a template argument,
    // signals with connect, disconnect and emit, a slot class template.
    {"member_pointer_signals", ""},
    // Converting constructors and template assignment of a shared pointer, a conversion
    // operator template, member templates defined outside, ".template" and "::template".
    {"member_template_conversions", ""},
    // A container library in a namespace: allocators rebound through a member class
    // template, iterator traits for pointers, category tag dispatch, vector, list, map.
    {"mini_stl_containers", ""},
    // Parser combinators: sequences, alternatives, repetitions and actions built with
    // overloaded operators, recursive rules through a virtual holder.
    {"parser_combinators", ""},
    // Hand-written traits by partial specialisation: pointers, const, arrays and extents,
    // pointers to members, selection by bool, call traits, copying by dispatch.
    {"partial_specialization_traits", ""},
    // Fixed point with the storage type, fraction bits and saturation as arguments,
    // conversions between formats through a member template constructor, filters.
    {"saturating_fixed_point", ""},
    // Visitors over class template instances through a template base that calls back
    // with the exact type; double dispatch of two bodies.
    {"template_visitor_dispatch", ""},
    // A string template over character traits, case-insensitive traits, 16-bit characters,
    // a small local buffer.
    {"traits_strings", ""},
    // A state machine engine walking its derived class's static table of guards, actions
    // and entry and exit hooks given as member function pointers.
    {"transition_table_machine", ""},
    // Tests registered by static objects and by static data members of a class template
    // named for each type, assertions printing values through printer traits.
    {"typed_test_registry", ""},
    // A bit set of any size: word count from the size, a reference proxy, shifts across
    // words, trimmed high bits, friend operators, a sieve.
    {"word_array_bitset", ""},
};

class CxxTemplateHeavyStylePrograms : public ::testing::TestWithParam<a_template_heavy_program> {};

TEST_P(CxxTemplateHeavyStylePrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_template_heavy_program &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_template_heavy_style_programs",
                                                p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxTemplateHeavyStylePrograms, ::testing::ValuesIn(template_heavy_programs),
                         [](const ::testing::TestParamInfo<a_template_heavy_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
