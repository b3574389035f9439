// Type-based alias tags on loads and stores (--add_tbaa_metadata, which the driver passes with
// -Xalias=ansi and an optimisation): the struct-path nodes, read back by LLVM 14's verifier
// and alias analysis.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

const char *const kSource = R"(struct inner { short s; int i; };
struct outer { char c; struct inner in; float f; };
union number { int i; float f; };
struct outer g;
union number n;
unsigned int u;
int s;
char *cp;
int f(struct outer *p, int *q)
{
    int local = 1;
    p->in.i = 3;
    *q = 4;
    g.f = 1.0f;
    n.i = 2;
    u = s + local;
    *cp = 1;
    return p->in.i + g.in.s;
}
)";

// The metadata line that the instruction containing `text` refers to with !tbaa.
std::string tagOf(const std::string &ir, const std::string &text) {
  size_t at = ir.find(text);
  if (at == std::string::npos)
    return "no instruction " + text;
  std::string line = ir.substr(at, ir.find('\n', at) - at);
  size_t tag = line.find("!tbaa ");
  if (tag == std::string::npos)
    return "";
  std::string id = line.substr(tag + 6);
  size_t def = ir.find("\n" + id + " = ");
  return def == std::string::npos ? "no node " + id : ir.substr(def + 1, ir.find('\n', def + 1) - def - 1);
}

TEST(Tbaa, LoadsAndStoresCarryStructPathTags) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, kSource, "--add_tbaa_metadata --optimize speed --bit_order_is_right");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  const std::string &ir = conversion.ir;
  EXPECT_NE(ir.find("= !{!\"Simple C/C++ TBAA\"}"), std::string::npos) << ir;
  // p->in.i: base "outer", access "int", offset 8.
  std::string member = tagOf(ir, "store i32 3,");
  EXPECT_NE(member.find("i64 8}"), std::string::npos) << member;
  EXPECT_NE(ir.find("!{!\"outer\", "), std::string::npos) << ir;
  EXPECT_NE(ir.find("!{!\"inner\", "), std::string::npos) << ir;
  // unsigned int and int share "int"; a union member is tagged by its own type.
  EXPECT_EQ(tagOf(ir, "store i32 4,"), tagOf(ir, "load i32, i32* @s"));
  EXPECT_EQ(tagOf(ir, "store i32 2,"), tagOf(ir, "load i32, i32* @s"));
  // char and pointer accesses.
  EXPECT_NE(tagOf(ir, "load i8*, i8** @cp"), tagOf(ir, "store i8 1,"));
  // A local variable's own slot carries none.
  EXPECT_EQ(tagOf(ir, "store i32 1, i32* %local"), "");
  if (std::system("command -v llvm-as-14 >/dev/null && command -v opt-14 >/dev/null") != 0)
    GTEST_SKIP() << "LLVM 14 tools are not installed";
  std::string cmd = "cd '" + dir.path() + "' && llvm-as-14 t.ll -o t.ll.bc && opt-14 -passes=aa-eval "
                    "-disable-output t.ll.bc >t.aa 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("t.aa"));
}

TEST(Tbaa, NoTagsWithoutTheOption) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, kSource, "--optimize speed --bit_order_is_right");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  EXPECT_EQ(conversion.ir.find("tbaa"), std::string::npos);
}

} // namespace
