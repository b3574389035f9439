// Symbol names as messages and listings show them: the older encoding (kinds 0 to 3) and
// the Itanium encoding (kinds 4 to 6, checked against llvm-cxxfilt-14).
#include "../../tests/LinkerTestSupport.h"
#include "OB/OBSymbolList.h"
#include "demangle/decodeOldStyleName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string shown(const char *name, uint8_t kind) {
  return decodeSymbolName(name, kind).str();
}

TEST(DecodeName, OlderEncoding) {
  struct Case {
    const char *name, *text;
  } cases[] = {
      {"_f__Fi", "f(int)"},
      {"_main", "_main"}, // decodes to the same text: kept
      {"_f__3FooCFv", "Foo::f() const"},
      {"f__3FooCFv", "f__3FooCFv"}, // no prefix: unchanged
      {"___ct__3FooFi", "Foo::Foo(int)"},
      {"___dt__3FooFv", "Foo::~Foo()"},
      {"___vtbl__3Foo", "virtual function table for Foo"},
      {"_x__Q2_3Foo3Bar", "Foo::Bar::x"},
      {"_f__FPFc_i", "f(int (*)(char))"},
      {"_f__FiT1", "f(int, int)"},
      {"_f__FiN31", "f(int, int, int, int)"},
      {"_f__tm__2_i__Fi", "f<T1>(int) [with T1=int]"},
      {"_x__pt__2_i", "x<int>"},
      {"_g__FPCcRUlPv", "g(const char*, unsigned long&, void*)"},
      {"_h__FiPA10_d", "h(int, double(*)[10])"},
      {"_k__FiPFv_Pc", "k(int, char* (*)())"},
      {"___pl__3FooFRC3Foo", "Foo::operator +(const Foo&)"},
      {"_p__FM3FooFi_v", "p(void (Foo::*)(int))"},
      {"_v__Fie", "v(int, ...)"},
      {"_s__FUcScSm4", "s(unsigned char, signed char, signed __int32)"},
      {"_t__tm__8_XCiL15i__Fv", "t<N1, T2>() [with N1=(int)5, T2=int]"},
      {"_u__tm__7_XCbL11__Fv", "u<N1>() [with N1=true]"},
      {"__$f", "_f"},          // three characters skipped, nothing decoded
      {"$_$g", "$g"},
      {"$1x__Fv", "x()"},
      {"___CPR12__f__3FooFJ3J", "Foo::f(Foo)"}, // compressed: J3J repeats "3Foo"
      {"___sti__a_c", "function which calls global constructor in compile unit"},
      {"___LSG__x__Fv", "initialization guard variable for x()"},
      {"_q__FR3Foo", "q(Foo&)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(shown(c.name, 0), c.text) << c.name;
  // Malformed names are shown as they stand.
  for (const char *bad : {"_f__FiT2", "_f__FiT1T2", "_f__F", "_t__tm__5_XL15i__Fv",
                          "_f__Fiq", "_x__Q3_3Foo", "_f__Fe", "___CPR99__a", "_a__3Foo__"})
    EXPECT_EQ(shown(bad, 2), bad) << bad;
  // A text of 15000 characters or more is not shown.
  std::string longName = "_" + std::string(15001, 'a') + "__Fv";
  EXPECT_EQ(shown(longName.c_str(), 0), longName);
}

std::string cxxfilt(const std::string &name) {
  std::string text = shell("llvm-cxxfilt-14 '" + name + "'");
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

TEST(DecodeName, ItaniumEncodingAgreesWithCxxfilt) {
  for (const char *name : {"_Z1fi", "_ZN2ns1C1fEi", "_ZNK3Foo3barEv", "_ZN3FooC1Ei",
                           "_ZTV3Foo", "_Z1fIiEvT_", "_ZplRK3FooS1_", "_ZZ4mainE1x"}) {
    std::string expected = cxxfilt(name);
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(shown(name, 4), expected) << name;
    EXPECT_EQ(shown(("_" + std::string(name)).c_str(), 5), expected) << name;
    EXPECT_EQ(shown(("__" + std::string(name)).c_str(), 6), expected) << name;
  }
  EXPECT_EQ(shown("main", 4), "main");
  EXPECT_EQ(shown("_f__Fi", 4), "_f__Fi"); // the older encoding is not decoded for kind 4
  EXPECT_EQ(shown("_Zbogus", 4), "_Zbogus");
}

} // namespace
