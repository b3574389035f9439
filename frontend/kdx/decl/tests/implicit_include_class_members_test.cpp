// Implicit inclusion for class templates: a class template defined in a header whose
// members (constructors, static and virtual members, members of its member classes) are
// defined only in the header's template-definition file ("box.h" -> "box.CC") has that file
// read at the end of the unit when an instance's member is used, and the program links and
// runs as g++ builds the three files as one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fe_run.h"

namespace {

const char header[] =
    "#ifndef BOX_H\n"
    "#define BOX_H\n"
    "struct Shape { virtual int id() const { return 0; } virtual ~Shape() {} };\n"
    "template <class T> struct Box : Shape {\n"
    "  T v;\n"
    "  Box(T x);\n"
    "  T twice() const;\n"
    "  static T zero();\n"
    "  virtual int id() const;\n"
    "  struct In { int k; int get() const; };\n"
    "};\n"
    "#endif\n";

const char definitions[] =
    "template <class T> Box<T>::Box(T x) : v(x) {}\n"
    "template <class T> T Box<T>::twice() const { return v + v; }\n"
    "template <class T> T Box<T>::zero() { return T(); }\n"
    "template <class T> int Box<T>::id() const { return 40 + (int)sizeof(T); }\n"
    "template <class T> int Box<T>::In::get() const { return k * 3; }\n";

// main.cpp, which includes "box.h".
const char main_source[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "#include \"box.h\"\n"
    "int main() {\n"
    "  Box<int> b(4);\n"
    "  Shape *s = &b;\n"
    "  Box<char>::In in;\n"
    "  in.k = 5;\n"
    "  printf(\"%d %d %d %d\\n\", b.twice(), Box<int>::zero(), s->id(), in.get());\n"
    "  return 0;\n"
    "}\n";

TEST(ImplicitIncludeOfClassTemplateMembers, MembersFromTheDefinitionFileRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  std::string program = main_source;
  const std::string include = "#include \"box.h\"\n";
  program.replace(program.find(include), include.size(), std::string(header) + definitions);
  const a_gpp_reference &reference = gpp_reference_run(program);
  ASSERT_EQ(reference.error, "");
  ASSERT_EQ(reference.output, "8 0 44 15\n");
  a_scratch_folder dir;
  std::filesystem::create_directories(dir.file("inc"));
  write_file_text(dir.file("inc/box.h"), header);
  write_file_text(dir.file("inc/box.CC"), definitions);
  write_file_text(dir.file("main.cpp"), main_source);
  const std::string words = "'" + qk_bin_dir() + "' '" + dir.file("main.cpp") + "' '" + dir.file("ours") +
                            "' -I '" + dir.file("inc") + "'";
  int status = -1;
  std::string ours = cpp_compile_and_run(dir, words + " --implicit_include", &status);
  EXPECT_EQ(ours, reference.output) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, reference.status);
  // Without the option the members stay undefined: the program does not link.
  cpp_compile_and_run(dir, words, &status);
  EXPECT_EQ(status, 95);
  EXPECT_NE(read_file_text(dir.file("run.err")).find("undefined reference to 'twice__12Box__tm__2_iCFv'"),
            std::string::npos)
      << read_file_text(dir.file("run.err"));
}

} // namespace
