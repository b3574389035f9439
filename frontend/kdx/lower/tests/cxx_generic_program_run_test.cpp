// C++ programs written as an embedded engineer writes them (generic code, exceptions,
// allocation functions), built by qkfront on the bitcode and the C-text routes and by g++:
// both builds must print the same and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_generic_program {
  const char *name;
  const char *source;
};

const a_generic_program generic_programs[] = {
    // Non-type template arguments with relational, equality, logical and conditional
    // operators: a ">" outside parentheses closes the list.
    {"greater_than_in_template_arguments",
    "extern \"C\" int printf(const char*, ...);\n"
    "template <unsigned Size, unsigned Count> struct Pool {\n"
    "    static unsigned size() { return Size; }\n"
    "    static unsigned count() { return Count; }\n"
    "};\n"
    "template <class T> struct Blocks {\n"
    "    typedef Pool<sizeof(T) < 16 ? 16 : sizeof(T), 4> type;\n"
    "};\n"
    "template <int N> struct Clamp {\n"
    "    enum { value = N < 0 ? 0 : N > 100 ? 100 : N };\n"
    "};\n"
    "template <bool B> struct Flag { static const char* text() { return B ? \"yes\" : \"no\"; } };\n"
    "struct Big { char bytes[40]; };\n"
    "int main() {\n"
    "    printf(\"%u %u\\n\", Blocks<char>::type::size(), Blocks<Big>::type::size());\n"
    "    printf(\"%d %d %d\\n\", Clamp<-5>::value, Clamp<50>::value, Clamp<500>::value);\n"
    "    printf(\"%s %s %s\\n\", Flag<(3 > 2)>::text(), Flag<1 == 2>::text(), Flag<2 <= 2 && 1 != 0>::text());\n"
    "    printf(\"%u\\n\", Pool<(8 > 4 ? 8 : 4), 2 >= 1>::count());\n"
    "    return 0;\n"
    "}\n"},
    // A constructor or destructor body that starts with a try statement is no function try
    // block: its handlers end without rethrowing, also while an exception unwinds.
    {"try_statement_in_constructor_and_destructor_bodies",
    "extern \"C\" int printf(const char*, ...);\n"
    "struct E { int v; E(int x) : v(x) {} };\n"
    "struct Quiet {\n"
    "    int id;\n"
    "    Quiet(int i) : id(i) {\n"
    "        try { if (i > 1) throw E(i * 10); } catch (E& e) { printf(\"ctor of %d handled %d\\n\", id, e.v); }\n"
    "    }\n"
    "    ~Quiet() {\n"
    "        try { throw E(id); } catch (E& e) { printf(\"dtor of %d handled %d\\n\", id, e.v); }\n"
    "    }\n"
    "};\n"
    "void work(int n) { Quiet q(n); if (n == 3) throw E(300); printf(\"work %d done\\n\", n); }\n"
    "int main() {\n"
    "    try { work(2); work(3); } catch (E& e) { printf(\"main caught %d\\n\", e.v); }\n"
    "    { Quiet a(1); }\n"
    "    return 0;\n"
    "}\n"},
    // A class with operator delete(void*) and a placement form: delete uses the usual one,
    // a constructor that throws after placement new the placement one.
    {"usual_and_placement_operator_delete",
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" void* malloc(unsigned);\n"
    "extern \"C\" void free(void*);\n"
    "struct Tagged {\n"
    "    static void* operator new(unsigned size, int tag) { printf(\"new tag %d\\n\", tag); return malloc(size); }\n"
    "    static void* operator new(unsigned size) { printf(\"plain new\\n\"); return malloc(size); }\n"
    "    static void operator delete(void* p, int) { printf(\"placement delete\\n\"); free(p); }\n"
    "    static void operator delete(void* p) { printf(\"usual delete\\n\"); free(p); }\n"
    "    int v;\n"
    "    Tagged(int x) : v(x) { if (x < 0) throw x; }\n"
    "};\n"
    "int main() {\n"
    "    Tagged* t = new (5) Tagged(1);\n"
    "    delete t;\n"
    "    try { Tagged* u = new (6) Tagged(-1); delete u; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "    try { Tagged* u = new Tagged(-2); delete u; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "    return 0;\n"
    "}\n"},
    // Member operator new, delete, new[] and delete[] written without "static" are static;
    // an element that throws in new[] leaves the elements built destroyed and the memory
    // freed by the class's operator delete[].
    {"class_allocation_operators_without_static",
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" void* malloc(unsigned);\n"
    "extern \"C\" void free(void*);\n"
    "struct Elem {\n"
    "    static int made;\n"
    "    int n;\n"
    "    Elem() : n(made) {\n"
    "        if (made == 2) { printf(\"Elem %d throws\\n\", n); throw 100 + n; }\n"
    "        ++made;\n"
    "        printf(\"Elem %d\\n\", n);\n"
    "    }\n"
    "    ~Elem() { printf(\"~Elem %d\\n\", n); }\n"
    "    void* operator new[](unsigned size) { printf(\"Elem new[]\\n\"); return malloc(size); }\n"
    "    void operator delete[](void* p) { printf(\"Elem delete[] %d\\n\", p != 0); free(p); }\n"
    "    void* operator new(unsigned size) { printf(\"Elem new\\n\"); return malloc(size); }\n"
    "    void operator delete(void* p) { printf(\"Elem delete %d\\n\", p != 0); free(p); }\n"
    "};\n"
    "int Elem::made = 0;\n"
    "int main() {\n"
    "    Elem* two = new Elem[2];\n"
    "    delete[] two;\n"
    "    Elem::made = 5;\n"
    "    Elem* one = new Elem;\n"
    "    delete one;\n"
    "    Elem::made = 0;\n"
    "    try {\n"
    "        Elem* e = new Elem[5];\n"
    "        delete[] e;\n"
    "    } catch (int v) {\n"
    "        printf(\"caught %d\\n\", v);\n"
    "    }\n"
    "    return 0;\n"
    "}\n"},
};

class CxxGenericPrograms : public ::testing::TestWithParam<a_generic_program> {};

TEST_P(CxxGenericPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_generic_program &p = GetParam();
  expect_cpp_program_runs_as_gpp(p.source, " --exceptions", std::string(p.name) + " (bitcode)");
  expect_cpp_c_text_runs_as_gpp(p.source, " --exceptions", std::string(p.name) + " (C text)");
}

INSTANTIATE_TEST_SUITE_P(Programs, CxxGenericPrograms, ::testing::ValuesIn(generic_programs),
                         [](const ::testing::TestParamInfo<a_generic_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
