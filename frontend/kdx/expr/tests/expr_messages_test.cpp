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
