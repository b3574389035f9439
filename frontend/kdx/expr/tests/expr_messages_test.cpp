// Messages of expression forms through qkfront: each source with the whole standard error
// and the exit code it must give.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_named_message_case {
  const char *name;
  const char *options;
  a_message_case c;
};

const a_named_message_case message_cases[] = {
    // The image processor has no string literals: __func__ is refused where it stands, and
    // the expression goes on.
    {"GkpFunctionName", "--cpu=gkp-y7b -m --c99",
     {"", "const char *f(void) { return __func__; }\nint g(void) { return sizeof(__func__) + 1; }\n",
      "t.c(1):E0523121:\"__func__\" is not allowed\n"
      "t.c(2):E0523121:\"__func__\" is not allowed\n",
      2}},
    {"FunctionNameOutsideGkp", "--cpu=qk500 -m --c99",
     {"", "const char *f(void) { return __func__; }\n", "", 0}},
    // A fixed-point operand converted to the floating type of an operation; fixed with
    // fixed or integer is no floating conversion.
    {"FixedPointToFloating", "--cpu=qk500 -m --fixed_point",
     {"", "__fixed f; __accum a; double d; int i;\n"
          "void g(void) { d = f + d; d = d * a; f = f + i; a = a + f; }\n",
      "t.c(2):W0521310:Fixed-point value implicitly converted to floating-point type\n"
      "t.c(2):W0521310:Fixed-point value implicitly converted to floating-point type\n",
      1}},
    // N22D enumerations are signed: an enumeration value converted to a signed type wider
    // than char or to a floating type; not an enumerator, not to char.
    {"N22dSignedEnumeration", "--cpu=n22d -m --remarks",
     {"", "enum E { R, G }; enum E e; int i; double d; char c;\n"
          "void f(void) { i = e; d = e; c = e; i = R; i = e + 1; }\n",
      "t.c(2):M0523025:Enumeration type is signed\n"
      "t.c(2):M0523025:Enumeration type is signed\n"
      "t.c(2):M0523025:Enumeration type is signed\n",
      0}},
    {"N22dEnumeratorInChar", "--cpu=n22d -m --remarks --enumerator_in_char",
     {"", "enum E { R, G }; enum E e; int i;\nvoid f(void) { i = e; }\n", "", 0}},
    // With program modules, a function of the common module reaches static data only
    // r0-relative: ep- and gp-relative variables are refused there, not in a module's function.
    {"CommonModuleReachesOnlyR0RelativeData", "--cpu=qk500 -m --c99 --multi_level=1",
     {"", "#pragma pmodule pm1\n"
          "#pragma section gp_disp16\nint g;\n"
          "#pragma section ep_disp23\nint e;\n"
          "#pragma section r0_disp32\nint r;\n"
          "#pragma section default\nint h;\n"
          "int f1(void) { return g + e; }\n"
          "#pragma pmodule cmn\n"
          "int f2(void) { return g + h + r + e; }\n",
      "t.c(12):E0523071:The \"cmn\" specification function can access the static variable only with r0 relativity\n"
      "t.c(12):E0523071:The \"cmn\" specification function can access the static variable only with r0 relativity\n",
      2}},
    {"WithoutProgramModulesAnyDataIsReached", "--cpu=qk500 -m --c99",
     {"", "#pragma section gp_disp16\nint g;\n#pragma section default\nint f2(void) { return g; }\n", "", 0}},
};

class ExprMessages : public ::testing::TestWithParam<a_named_message_case> {};

TEST_P(ExprMessages, SourceGivesItsMessages) {
  const a_named_message_case &p = GetParam();
  expect_messages(p.c, std::string("-n ") + p.options + " ");
}

INSTANTIATE_TEST_SUITE_P(Forms, ExprMessages, ::testing::ValuesIn(message_cases),
                         [](const ::testing::TestParamInfo<a_named_message_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
