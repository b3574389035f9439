// Implicit inclusion: a function template that a header declares and the unit calls is
// defined from the header's template-definition file, the header's name with "C", "CPP",
// "CXX" or "CC" in place of its suffix, looked for in the header's folder and then along the
// include path. The C text shows which file gave the definition.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

#include "fe_run.h"

namespace {

const char header_text[] = "template <class T> T twice(T v);\n";
const char main_text[] = "#include \"twice.h\"\nint main() { return twice(3) == 6 ? 0 : 1; }\n";

struct an_implicit_include_case {
  const char *what;
  const char *options;
  // Files besides main.cpp (the header in "inc/twice.h"): name and text.
  std::vector<std::pair<const char *, const char *>> files;
  // The file the definition comes from, or null when the instance stays undefined.
  const char *defined_from;
};

const char body_cc[] = "template <class T> T twice(T v) { return v + v; }\n";
const char body_c[] = "template <class T> T twice(T v) { return v + v + 0; }\n";

const an_implicit_include_case implicit_include_cases[] = {
    {"definition file with the last suffix", "--implicit_include",
     {{"inc/twice.CC", body_cc}}, "inc/twice.CC"},
    {"suffixes are tried in their order", "--implicit_include",
     {{"inc/twice.CC", body_cc}, {"inc/twice.CXX", body_cc}, {"inc/twice.C", body_c}},
     "inc/twice.C"},
    {"definition file in a later include folder", "--implicit_include -Iinc2",
     {{"inc2/twice.CPP", body_cc}}, "inc2/twice.CPP"},
    {"a suffix outside the list is never tried", "--implicit_include",
     {{"inc/twice.cpp", body_cc}, {"inc/twice", body_cc}}, nullptr},
    {"without the option nothing is read", "", {{"inc/twice.CC", body_cc}}, nullptr},
};

class ImplicitInclude : public ::testing::TestWithParam<an_implicit_include_case> {};

TEST_P(ImplicitInclude, DefinesTheInstanceFromTheDefinitionFile) {
  const an_implicit_include_case &c = GetParam();
  a_scratch_folder dir;
  std::filesystem::create_directories(dir.file("inc"));
  std::filesystem::create_directories(dir.file("inc2"));
  write_file_text(dir.file("inc/twice.h"), header_text);
  write_file_text(dir.file("main.cpp"), main_text);
  for (const auto &f : c.files)
    write_file_text(dir.file(f.first), f.second);
  a_front_end_run run =
      run_front_end(dir, std::string("--cpu=qk500 --instantiate=used -Iinc ") + c.options + " main.cpp");
  EXPECT_EQ(run.err, "") << c.what;
  EXPECT_EQ(run.exit_code, 0) << c.what;
  std::string text = read_file_text(dir.file("main.int.c"));
  const std::string body = "int twice__tm__2_i__Fi_i( int";
  if (c.defined_from == nullptr) {
    EXPECT_EQ(text.find(body), std::string::npos) << c.what << "\n" << text;
    return;
  }
  size_t at = text.find(body);
  ASSERT_NE(at, std::string::npos) << c.what << "\n" << text;
  size_t line = text.rfind("#line", at);
  ASSERT_NE(line, std::string::npos) << text;
  EXPECT_EQ(text.substr(line, text.find('\n', line) - line),
            std::string("#line 1 \"") + c.defined_from + "\"")
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(Lexer, ImplicitInclude, ::testing::ValuesIn(implicit_include_cases),
                         [](const ::testing::TestParamInfo<an_implicit_include_case> &info) {
                           std::string name;
                           for (const char *p = info.param.what; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The definition file is read once: a second template of the same header that the file does
// not define stays undefined, without a second reading of the file.
TEST(ImplicitIncludeOnce, TheDefinitionFileIsReadOncePerHeader) {
  a_scratch_folder dir;
  std::filesystem::create_directories(dir.file("inc"));
  write_file_text(dir.file("inc/two.h"), "template <class T> T one(T);\ntemplate <class T> T two(T);\n");
  write_file_text(dir.file("inc/two.C"), "template <class T> T one(T v) { return v; }\n"
                                         "int defined_once = 1;\n");
  write_file_text(dir.file("main.cpp"),
                  "#include \"two.h\"\nint main() { return one(1) + two(2) - 3; }\n");
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 --instantiate=used --implicit_include -Iinc main.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  std::string text = read_file_text(dir.file("main.int.c"));
  EXPECT_NE(text.find("one__tm__2_i__Fi_i( int"), std::string::npos) << text;
  EXPECT_EQ(text.find("two__tm__2_i__Fi_i( int"), std::string::npos) << text;
  EXPECT_EQ(text.find("defined_once = 1"), text.rfind("defined_once = 1")) << text;
}

} // namespace

namespace {

// Dependency output lists a header's template-definition file when implicit inclusion is on.
TEST(ImplicitIncludeDependencies, DefinitionFileIsListedWithItsHeader) {
  a_scratch_folder dir;
  std::filesystem::create_directories(dir.file("inc"));
  write_file_text(dir.file("inc/twice.h"), header_text);
  write_file_text(dir.file("inc/twice.CC"), body_cc);
  write_file_text(dir.file("main.cpp"), main_text);
  a_front_end_run with = run_front_end(dir, "--cpu=qk500 --implicit_include -Iinc -M main.cpp");
  EXPECT_EQ(with.err, "");
  EXPECT_EQ(with.out, "main.o: main.cpp\nmain.o: inc/twice.h\nmain.o: inc/twice.CC\n");
  a_front_end_run without = run_front_end(dir, "--cpu=qk500 -Iinc -M main.cpp");
  EXPECT_EQ(without.out, "main.o: main.cpp\nmain.o: inc/twice.h\n");
}

} // namespace
