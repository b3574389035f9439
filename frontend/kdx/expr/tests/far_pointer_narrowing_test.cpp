// ZM16: a pointer to far data converted to a pointer to near data drops the far qualifier as
// a dropped const does: the context's message, a warning in C outside strict mode, an error in
// strict C and in C++. Widening to far, casts and pointers of one kind stay silent.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const far_declarations = "char __far *fp; char *np; char __far fa[4]; char na[4];\n";

std::string far_source(const char *body) { return std::string(far_declarations) + body; }

TEST(FarPointerNarrowing, EachContextGivesItsMessage) {
  const std::string assign = far_source("void f(void) { np = fp; }\n");
  const std::string decayed = far_source("void f(void) { np = fa; }\n");
  const std::string init = far_source("char *ip = (char *)0;\nvoid f(void) { char *p = fp; ip = p; }\n");
  const std::string argument = far_source("void take(char *p);\nvoid f(void) { take(fp); }\n");
  const std::string returned = far_source("char *g(void) { return fp; }\n");
  const a_message_case cases[] = {
      {"", assign.c_str(),
       "t.c(2):W0520513:A value of type \"char __far *\" cannot be assigned to an entity of type \"char *\"\n", 1},
      {"--strict ", assign.c_str(),
       "t.c(2):E0520513:A value of type \"char __far *\" cannot be assigned to an entity of type \"char *\"\n", 2},
      {"", decayed.c_str(),
       "t.c(2):W0520513:A value of type \"char __far *\" cannot be assigned to an entity of type \"char *\"\n", 1},
      {"", init.c_str(),
       "t.c(3):W0520144:A value of type \"char __far *\" cannot be used to initialize an entity of type "
       "\"char *\"\n",
       1},
      {"", argument.c_str(),
       "t.c(3):W0520167:Argument of type \"char __far *\" is incompatible with parameter of type \"char *\"\n", 1},
      {"", returned.c_str(), "t.c(2):W0520120:Return value type does not match the function type\n", 1},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "-m --c99 --cpu=zm16_s1 -n ");
}

TEST(FarPointerNarrowing, WideningCastsAndOneKindStaySilent) {
  const std::string widening = far_source("void f(void) { fp = np; fp = na; }\n");
  const std::string cast = far_source("void f(void) { np = (char *)fp; }\n");
  const std::string same = far_source("char __far *fq;\nchar __near *nq;\nvoid f(void) { fq = fp; nq = np; np = nq; }\n");
  const std::string default_far = far_source("void f(void) { np = fp; }\n");
  const a_message_case cases[] = {
      {"", widening.c_str(), "", 0},
      {"", cast.c_str(), "", 0},
      {"", same.c_str(), "", 0},
      // With far data by default a plain pointer points to far data too.
      {"--far_data ", default_far.c_str(), "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "-m --c99 --cpu=zm16_s1 -n ");
}

TEST(FarPointerNarrowing, IsAnErrorInCpp) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), far_source("void f() { np = fp; }\n"));
  a_front_end_run run = run_front_end(dir, "--cpu=zm16_s1 -n t.cpp");
  EXPECT_EQ(run.err,
            "t.cpp(2):E0520513:A value of type \"char __far *\" cannot be assigned to an entity of type \"char *\"\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
