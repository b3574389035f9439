// Classic object-oriented C++98 programs written the way other people write them (diamonds
// over virtual bases with arguments, abstract factories and prototypes, run-time type
// information, exceptions while objects are built, operator overloading through proxies,
// class allocators, singletons and statics at exit, arrays of objects, tables of member
// function pointers, namespaces in layers, private inheritance with restored access,
// reference members and bound temporaries), each built by qkfront on the bitcode route and
// the C-text route and by g++-12 -m32 -std=c++98: all three must print the same and exit
// alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_classic_oo_program {
  const char *name;  // fixtures/cxx_classic_oo_style_programs/<name>.cc
  const char *words; // qkfront options
};

const a_classic_oo_program classic_oo_programs[] = {
    // Copy constructors and assignments of classes with virtual bases, implicit and user
    // written; the most-derived class initialises the virtual base; virtual calls from
    // each level's constructor and destructor.
    {"diamond_stream_devices", ""},
    // Abstract factories of two families with covariant results, a prototype registry
    // cloning its entries, a composite deep-copied through clone.
    {"widget_factories", ""},
    // typeid compared by equality and by name, dynamic_cast down, across a diamond and to
    // void*, failing reference casts caught as std::bad_cast and std::exception, bad_typeid.
    {"rtti_diamond_casts", " --rtti --exceptions"},
    // A throw from a base, a member, an element of a member array or the body at each step
    // in turn: built parts destroyed in reverse, class operator delete freeing new's storage.
    {"partial_construction_unwind", " --exceptions"},
    // Stages called through function pointers and member function pointers, exception
    // specifications, rethrow, nested try blocks in handlers, locals unwound, catch (...).
    {"exception_pipeline", " --exceptions"},
    // operator[] returning row proxies and cell reference proxies, operator() for ranges,
    // compound assignment, increments and assignment chains through proxies.
    {"spreadsheet_proxies", ""},
    // operator-> chained through a locking proxy returned by value and a counting pointer;
    // the proxy lives to the end of the full expression; a safe-bool conversion.
    {"locking_arrow_chains", ""},
    // A class pool allocator, a placement form with its matching delete, a sized operator
    // delete found through a virtual destructor, class new[] and delete[], ::new.
    {"class_heap_pools", ""},
    // Conversion operators and converting constructors chosen by overload resolution,
    // friend operators for mixed operands, prefix and postfix, operator comma, chains.
    {"rational_conversions", ""},
    // Nested classes defined outside their class, local classes implementing interfaces and
    // giving static members as callbacks, mutable caches filled by const members.
    {"nested_local_classes", ""},
    // Bit-fields and anonymous unions in classes: signed, enum and bool fields, zero-width
    // fields, a word seen as bytes, a tagged union with an enum bit-field tag.
    {"packet_bitfield_unions", ""},
    // Function-local static singletons, self-registering globals, static members with
    // constructors, atexit handlers between static destructors, exit() from a function.
    {"singleton_services", ""},
    // Automatic, static, member and heap arrays of objects, partial initialiser lists,
    // two dimensions, element-wise implicit copy and assignment, new[0].
    {"object_array_lifetimes", ""},
    // Opcodes decoded through a static table of pointers to member functions (virtual ones
    // too), registers chosen by pointers to data members, enums nested in the class.
    {"opcode_dispatch_table", ""},
    // Named and anonymous namespaces nested in each other, using directives and
    // declarations, aliases, members defined by qualified names, lookup through arguments.
    {"namespace_layers", ""},
    // Default arguments of virtual functions taken from the static type, covariant results,
    // hidden overloads brought back by using-declarations, qualified calls.
    {"virtual_default_arguments", ""},
    // Private and protected inheritance with using-declarations restoring access to
    // overload sets, operators and data, a private virtual override, a protected base used
    // further down.
    {"private_inheritance_adapters", ""},
    // Classes holding references, temporaries bound to const references to the end of the
    // block (a derived one through a base reference), conversions, conditionals, scalars.
    {"reference_members_and_temporaries", ""},
    // Throws at each step of building diamonds over a virtual base, a function-try-block of
    // the most-derived constructor, arrays of diamonds, deletion through the virtual base.
    {"virtual_base_unwind", " --exceptions --rtti"},
    // Several interfaces by plain multiple inheritance: calls and deletion through the second
    // and third base, covariant results adjusted to a non-first base, pointer comparisons.
    {"interface_thunks", " --rtti"},
};

class CxxClassicObjectOrientedPrograms : public ::testing::TestWithParam<a_classic_oo_program> {};

TEST_P(CxxClassicObjectOrientedPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_classic_oo_program &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_classic_oo_style_programs",
                                                p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxClassicObjectOrientedPrograms, ::testing::ValuesIn(classic_oo_programs),
                         [](const ::testing::TestParamInfo<a_classic_oo_program> &info) {
                           return std::string(info.param.name);
                         });

// A class that is both a virtual base (through X) and a non-virtual base (through Y) is two
// subobjects: inside a member function "X::a", "Y::a", "X::f()" and "Y::f()" reach the one
// of the named base, as "this->Y::a" and "z.Y::a" do.
TEST(CxxClassicObjectOrientedRepros, QualifiedMembersWithoutAnObjectUseTheNamedBasesSubobject) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *program =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A { int a; mutable int hits; A(int v) : a(v), hits(0) {}\n"
      "  int get() const { ++hits; return a; } int twice() { return 2 * a; } };\n"
      "struct X : virtual A { X() : A(1) {} };\n"
      "struct Y : A { Y() : A(2) {} };\n"
      "struct Z : X, Y {\n"
      "  Z() : A(3) {}\n"
      "  int data() const { return X::a * 100 + Y::a * 10 + this->Y::a; }\n"
      "  int calls() { return X::get() * 100 + Y::get() * 10 + Y::twice(); }\n"
      "  int hits() const { ++Y::hits; return X::hits * 10 + Y::hits; }\n"
      "};\n"
      "int main() {\n"
      "  Z z;\n"
      "  printf(\"%d\\n\", z.data());\n"
      "  printf(\"%d\\n\", z.calls());\n"
      "  printf(\"%d\\n\", z.hits());\n"
      "  printf(\"%d %d\\n\", z.X::a, z.Y::a);\n"
      "  return 0;\n"
      "}\n";
  expect_cpp_program_runs_as_gpp(program, "", "qualified members of two subobjects (bitcode)");
  expect_cpp_c_text_runs_as_gpp(program, "", "qualified members of two subobjects (C text)");
}

} // namespace
