// Development-environment information: template argument counts of class and function
// instances, namespace aliases naming their namespace, and the near/far marks of ZM16
// parameters.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// The line of the entity that begins with `start`, or "" when there is none.
std::string line_starting(const std::string &text, const std::string &start) {
  size_t at = text.find("\n" + start);
  if (at == std::string::npos)
    return "";
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

size_t occurrences(const std::string &text, const std::string &piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// The entity lines of the file (after the four header lines of the one source file).
std::string ide_entity_lines(const std::string &source, const std::string &options) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, options + " --no_code_gen --desk_bay_info=t.ide t.cpp");
  EXPECT_EQ(run.exit_code, 0) << source << run.err;
  std::string text = read_file_text(dir.file("t.ide"));
  size_t at = 0;
  for (int i = 0; i < 4 && at != std::string::npos; ++i)
    at = text.find('\n', at) + 1;
  return "\n" + text.substr(at);
}

struct an_entity_line_case {
  const char *what;
  const char *source;
  const char *start; // the line's beginning
  const char *line;  // the whole line
};

// A class or function template instance counts its template arguments (TPC); the same
// entities written without templates count none. A class instance made inside a function
// belongs to no function; a local class does.
TEST(IdeTemplateEntries, InstancesListTheirTemplateArgumentCount) {
  const an_entity_line_case cases[] = {
      {"class instance", "template <class T, int N> struct A { T v[N]; };\nA<int, 2> a;\n",
       "T \"A<int, 2>\" ", "T \"A<int, 2>\" KS I!5 0x8 VM!1 TPC2 "},
      {"plain class", "struct A { int v[2]; };\nA a;\n", "T \"A\" ",
       "T \"A\" KS I!1 !1-1 0x8 VM!2 "},
      {"function instance", "template <class T> T twice(T x) { return x + x; }\nint u = twice(3);\n",
       "F \"twice<int>\" ", "F \"twice<int>\" - I!1 T!2 ?1-1 P!3 TPC1 "},
      {"plain function", "int twice(int x) { return x + x; }\nint u = twice(3);\n",
       "F \"twice\" ", "F \"twice\" - I!1 T!2 #1-1 !1,1-1-1 2-1 P!4 "},
      {"class instance in a function body",
       "template <class T> struct W { T w; };\nint f() { W<char> x; x.w = 1; return x.w; }\n",
       "T \"W<char>\" ", "T \"W<char>\" KS I!6 0x1 VM!3 TPC1 "},
      {"local class", "int f() { struct W { char w; } x; x.w = 1; return x.w; }\n", "T \"W\" ",
       "T \"W\" KS I!3 O!1 !1-1 0x1 VM!4 "},
  };
  for (const an_entity_line_case &c : cases) {
    EXPECT_EQ(line_starting(ide_entity_lines(c.source, "--cpu=qk500"), c.start), c.line) << c.what;
    if (gpp_installed())
      EXPECT_TRUE(gpp_accepts(c.source)) << c.what;
  }
}

// A namespace alias has an entity of its own that names the aliased namespace (ORG); a
// reopened namespace stays one entity and names none.
TEST(IdeTemplateEntries, NamespaceAliasNamesTheNamespaceItStandsFor) {
  const std::string source = "namespace ns { int x; }\nnamespace ns { int y; }\n"
                             "namespace al = ns;\nint u = al::x;\n";
  std::string lines = ide_entity_lines(source, "--cpu=qk500");
  EXPECT_EQ(line_starting(lines, "N \"al\" "), "N \"al\" I!5 ORG!1 !3-1 4-1 ") << lines;
  EXPECT_EQ(occurrences(lines, "\nN \"ns\" "), 1u) << lines;
  EXPECT_EQ(occurrences(lines, "ORG!"), 1u) << lines;
  EXPECT_EQ(line_starting(lines, "V \"y\" "), "V \"y\" G I!4 O!1 T!3 !2-1 .4 0x4 ") << lines;
  if (gpp_installed())
    EXPECT_TRUE(gpp_accepts(source));
}

// ZM16 parameters, of a prototype and of a definition, are near or far by the data model;
// other targets mark none.
TEST(IdeParameterNearFar, ZM16ParametersAreNearOrFarByTheDataModel) {
  const std::string source = "void f(int a, char *p);\nvoid g(int b) { f(b, 0); }\n";
  struct {
    const char *options;
    const char *prototype_int; // the prototype's first parameter
    const char *prototype_ptr;
    const char *definition;
  } const cases[] = {
      {"--cpu=zm16_s1", "V \"\" N I!3 O!1 T!4 .2 0x2 ", "V \"\" N I!5 O!1 T!6 .2 0x2 ",
       "V \"b\" N I!10 O!8 T!4 ?2-1 2-1 .2 0x2 "},
      {"--cpu=zm16_s1 --far_data", "V \"\" F I!3 O!1 T!4 .2 0x2 ", "V \"\" F I!5 O!1 T!6 .2 0x4 ",
       "V \"b\" F I!10 O!8 T!4 ?2-1 2-1 .2 0x2 "},
      {"--cpu=qk500", "V \"\" - I!3 O!1 T!4 .4 0x4 ", "V \"\" - I!5 O!1 T!6 .4 0x4 ",
       "V \"b\" - I!10 O!8 T!4 ?2-1 2-1 .4 0x4 "},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), source);
    a_front_end_run run =
        run_front_end(dir, std::string(c.options) + " --no_code_gen -m --desk_bay_info=t.ide t.c");
    ASSERT_EQ(run.exit_code, 0) << c.options << run.err;
    std::string text = read_file_text(dir.file("t.ide"));
    for (const char *line : {c.prototype_int, c.prototype_ptr})
      EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos)
          << c.options << ": " << line << "\n" << text;
    EXPECT_EQ(line_starting(text, "V \"b\" "), c.definition) << c.options << "\n" << text;
  }
}

} // namespace
