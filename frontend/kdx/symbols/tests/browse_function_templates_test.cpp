// The browse file's lines of function templates: "cpp_func_decl" for a declaration,
// "cpp_func_def" for a definition, at the line of the template's name and with its plain name;
// member templates alike; the words filter the lines.
#include <gtest/gtest.h>

#include <string>

#include "browse_run.h"

namespace {

const char template_source[] = "template <class T> T twice(T v);\n"
                               "template <class T> T twice(T v) { return v + v; }\n"
                               "template <class T>\nT once(T v) { return v; }\n"
                               "struct S {\n"
                               "  template <class U> void put(U u);\n"
                               "  template <class U> int get(U u) { return 0; }\n"
                               "};\n"
                               "int f() { return 0; }\n";

std::string template_browse_lines(const std::string &kinds) { return browse_lines_of(template_source, kinds); }

TEST(BrowseFunctionTemplates, DeclarationsAndDefinitionsGiveTheirLinesInSourceOrder) {
  const struct {
    const char *kinds, *expected;
  } rows[] = {
      {"cpp_func_decl,cpp_func_def",
       "version=1.0\n"
       "cpp_func_decl=1,\"twice\"\n"
       "cpp_func_def=2,\"twice\"\n"
       "cpp_func_def=4,\"once\"\n"
       "cpp_func_decl=6,\"put\"\n"
       "cpp_func_def=7,\"get\"\n"
       "endclass\n"
       "cpp_func_def=9,\"int f()\"\n"
       "endfile\n"},
      {"cpp_func_decl",
       "version=1.0\ncpp_func_decl=1,\"twice\"\ncpp_func_decl=6,\"put\"\nendclass\nendfile\n"},
      {"cpp_func_def,class",
       "version=1.0\n"
       "cpp_func_def=2,\"twice\"\n"
       "cpp_func_def=4,\"once\"\n"
       "class=5,\"S\"\n"
       "cpp_func_def=7,\"get\"\n"
       "endclass\n"
       "cpp_func_def=9,\"int f()\"\n"
       "endfile\n"},
  };
  for (const auto &row : rows)
    EXPECT_EQ(template_browse_lines(row.kinds), row.expected) << row.kinds;
}

} // namespace
