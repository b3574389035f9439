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

const char header[] = "#ifndef BOX_H\n"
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

struct a_class_member_program {
  const char *what;
  const char *header, *definitions, *main_source; // inc/box.h, inc/box.CC, main.cpp
  const char *output;
  const char *undefined; // a name the link misses without the option
};

// Only a virtual member comes from the definition file: the instance's table of virtual
// functions needs it, though nothing calls it by name.
const a_class_member_program programs[] = {
    {"members of every kind", header, definitions, main_source, "8 0 44 15\n",
     "twice__12Box__tm__2_iCFv"},
    {"a virtual member alone",
     "struct Shape { virtual int id() const { return 0; } virtual ~Shape() {} };\n"
     "template <class T> struct Box : Shape {\n  Box() {}\n  virtual int id() const;\n};\n",
     "template <class T> int Box<T>::id() const { return 40 + (int)sizeof(T); }\n",
     "extern \"C\" int printf(const char *, ...);\n#include \"box.h\"\n"
     "int main() { Box<short> b; Shape *s = &b; printf(\"%d\\n\", s->id()); return 0; }\n",
     "42\n", "__vtbl__12Box__tm__2_s"},
};

TEST(ImplicitIncludeOfClassTemplateMembers, MembersFromTheDefinitionFileRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  for (const a_class_member_program &p : programs) {
    std::string program = p.main_source;
    const std::string include = "#include \"box.h\"\n";
    program.replace(program.find(include), include.size(), std::string(p.header) + p.definitions);
    const a_gpp_reference &reference = gpp_reference_run(program);
    ASSERT_EQ(reference.error, "") << p.what;
    ASSERT_EQ(reference.output, p.output) << p.what;
    a_scratch_folder dir;
    std::filesystem::create_directories(dir.file("inc"));
    write_file_text(dir.file("inc/box.h"), p.header);
    write_file_text(dir.file("inc/box.CC"), p.definitions);
    write_file_text(dir.file("main.cpp"), p.main_source);
    const std::string words = "'" + qk_bin_dir() + "' '" + dir.file("main.cpp") + "' '" +
                              dir.file("ours") + "' -I '" + dir.file("inc") + "'";
    int status = -1;
    std::string ours = cpp_compile_and_run(dir, words + " --implicit_include", &status);
    EXPECT_EQ(ours, reference.output) << p.what << "\n" << read_file_text(dir.file("run.err"));
    EXPECT_EQ(status, reference.status) << p.what;
    // Without the option the members stay undefined: the program does not link.
    cpp_compile_and_run(dir, words, &status);
    EXPECT_EQ(status, 95) << p.what;
    EXPECT_NE(read_file_text(dir.file("run.err"))
                  .find(std::string("undefined reference to '") + p.undefined + "'"),
              std::string::npos)
        << p.what << "\n"
        << read_file_text(dir.file("run.err"));
  }
}

} // namespace
