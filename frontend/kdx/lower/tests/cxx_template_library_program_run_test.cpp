// C++98 programs in the style of embedded firmware and of textbook C++: template containers
// and iterators, traits and policies, CRTP, specializations, function objects, exceptions
// through template code, multiple and virtual inheritance, pointers to members, every kind
// of overloaded operator, static locals, namespaces, const and mutable, enumerations and
// char-array strings. On the bitcode route and on the C-text route each must print what its
// g++-12 -m32 -std=c++98 build prints and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_library_program {
  const char *name; // the fixture file, without ".cc"
  const char *words = " --exceptions --rtti"; // qkfront options
};

const a_library_program library_programs[] = {
    // A fixed-capacity vector with pointer iterators, insert, erase and erase_if, sort and
    // find templates over function objects, an overflow thrown from the container.
    {"fixed_vector"},
    // integral_constant, is_same, remove_cv, is_pointer, is_integral, is_array, extent,
    // conditional and enable_if; tag dispatch and a compile-time check.
    {"type_traits"},
    // A logging channel built from lock, format and storage policies, one a template
    // template parameter, with the policies as bases.
    {"policy_classes"},
    // Comparison operators and instance counters from base templates, static dispatch of
    // drivers, a CRTP chain two levels deep.
    {"crtp"},
    // Guards unwound through template code, partly built arrays and members, a
    // function-try-block of a constructor, rethrow, a throw caught inside a destructor.
    {"unwinding"},
    // A diamond over a virtual base built by the most derived class, virtual calls through
    // every base, dynamic_cast across the branches.
    {"virtual_bases"},
    // Data member pointers as column selectors and template arguments, member function
    // pointers to virtual functions, base-to-derived member conversions, handler tables.
    {"member_pointers"},
    // Arithmetic, compound, unary, shift, [], (), ->, ->*, both ++ and --, conversion
    // operators, !, the comma, and class new/delete and new[]/delete[].
    {"operators"},
    // Static locals built on first pass, per template instance, a constructor that throws
    // retried, destruction in reverse order after main.
    {"static_locals"},
    // Nested, reopened and unnamed namespaces, aliases, using-declarations and directives,
    // using-declarations of base members, argument-dependent lookup.
    {"namespaces"},
    // A mutable cache behind const lookups, const overloads, const_cast, functions taking
    // and returning references to arrays, array sizes deduced by templates.
    {"const_mutable"},
    // Flag enumerations with overloaded operators, ++ on an enumeration, enumerators as
    // template arguments and bounds, an unsigned enumeration, enumerations in bit-fields
    // and converted to bool.
    {"enum_arith"},
    // A fixed string template with number formatting, find and substr, a tokenizer and a
    // key=value parser into a table passed as a reference to an array.
    {"char_strings"},
    // Partial specializations (pointer, const, array, same-type), explicit specializations
    // of functions and of members, member templates defined outside their class.
    {"specializations"},
    // A sorted map template with a comparator specialized for C strings, operator[]
    // inserting defaults, erase while iterating, a missing key thrown.
    {"fixed_map"},
    // Quicksort, merge sort, binary search, accumulate and transform templates with
    // stateful function objects, negating and binding adaptors, functions as predicates.
    {"algorithms"},
    // Scoped, shared and intrusive pointers: safe-bool through a member pointer, deleter
    // policies, converting copies from derived types, unwinding through them.
    {"smart_pointers"},
    // Iterator traits with a pointer specialization, advance and distance dispatched on the
    // category, reverse and stride iterators, a linked list's iterator.
    {"iterator_adaptors"},
    // Register and bit-field templates over a simulated register file with access
    // policies, a driver template over a register block, an interrupt table.
    {"peripheral_registers"},
    // An exception template per error code over an abstract base, thrown from a
    // checked-call template; an expected-value template; a rollback in a destructor.
    {"error_templates"},
};

class CxxTemplateLibraryPrograms : public ::testing::TestWithParam<a_library_program> {};

TEST_P(CxxTemplateLibraryPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_library_program &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_template_library_programs", p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxTemplateLibraryPrograms, ::testing::ValuesIn(library_programs),
                         [](const ::testing::TestParamInfo<a_library_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
