// A return statement handing back the address of one of the routine's own automatic
// objects: warning 1056 through qkfront, in C and in C++.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const returned_address_source =
    "struct S { int a; int b[2]; };\n"
    "int *f(void) { int x; return &x; }\n"               // 2: 1056
    "int *g(void) { static int y; return &y; }\n"
    "int *h(int p) { return &p; }\n"                     // 4: a parameter too
    "char *k(void) { char buf[4]; return buf; }\n"       // 5: a decayed array
    "int *m(void) { struct S s; return &s.a; }\n"        // 6: through a member
    "int *n(void) { struct S s; return s.b; }\n"         // 7: a member array
    "void *q(void) { int z; return (void *)&z; }\n"      // 8: through a cast
    "int *r(int *p) { return p; }\n"
    "extern int e; int *t(void) { return &e; }\n"
    "int *u(void) { int v; int *w = &v; return w; }\n"   // only the direct form is seen
    "int v(void) { int x; return (int)&x; }\n";          // not a pointer result

const char *const returned_address_messages =
    "(2):W0521056:Returning pointer to local variable\n"
    "(4):W0521056:Returning pointer to local variable\n"
    "(5):W0521056:Returning pointer to local variable\n"
    "(6):W0521056:Returning pointer to local variable\n"
    "(7):W0521056:Returning pointer to local variable\n"
    "(8):W0521056:Returning pointer to local variable\n";

std::string prefixed(const char *file, const char *lines) {
  std::string out;
  std::string text = lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    out += file + text.substr(at, end + 1 - at);
    at = end + 1;
  }
  return out;
}

TEST(ReturnedAddress, AutomaticObjectAddressWarnsInC) {
  std::string expected = prefixed("t.c", returned_address_messages);
  expect_messages({"", returned_address_source, expected.c_str(), 1}, "--cpu=qk500 --no_code_gen -m ");
}

TEST(ReturnedAddress, AutomaticObjectAddressWarnsInCpp) {
  std::string expected = prefixed("t.cpp", returned_address_messages);
  expect_cpp_snippet("returned address", returned_address_source, expected.c_str(), 1);
}

} // namespace
