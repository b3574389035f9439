// A C++ program of two units through the whole toolchain: qkcc runs the front end, the
// qkback stand-in, qkasm and qklink. The local static of an inline routine is one object
// of the program: each unit writes it in a COMDAT group named by its symbol, and the linker
// keeps the first unit's copy.
#include "StandInRunner.h"

#include <cstdio>

namespace {

const char *const kHeader = "inline int counter() { static int n = 0; return ++n; }\n"
                            "template <class T> T twice(T x) { return x + x; }\n"
                            "struct Shape {\n"
                            "  virtual ~Shape() {}\n"
                            "  virtual int area() const { return 0; }\n"
                            "};\n"
                            "struct Square : Shape {\n"
                            "  int side;\n"
                            "  Square(int s) : side(s) {}\n"
                            "  virtual int area() const { return side * side; }\n"
                            "};\n"
                            "int other(int);\n";

// A virtual destructor frees its object when called by delete, so both units refer to the
// global operator delete; with no C++ library in the link, the program defines it.
const char *const kMain = "#include \"shared.h\"\n"
                          "void operator delete(void *) {}\n"
                          "int main() {\n"
                          "  Square s(3);\n"
                          "  Shape *p = &s;\n"
                          "  return p->area() + counter() + twice(2) + other(1);\n"
                          "}\n";

const char *const kOther = "#include \"shared.h\"\n"
                           "int other(int v) {\n"
                           "  Square s(v);\n"
                           "  return s.area() + counter() + twice(v);\n"
                           "}\n";

std::string pipeText(const std::string &command) {
  std::string text;
  if (FILE *pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// "BIND DEF|UND NAME" for each symbol that is not local and not absolute (the linker's
// section start and end symbols), sorted, from llvm-readelf's table.
std::string nonLocalSymbols(const std::string &file) {
  return pipeText("llvm-readelf-14 -s '" + file +
                  "' | awk '$5 != \"LOCAL\" && $7 != \"ABS\" && NF == 8 && $1 != \"Num:\" "
                  "{print $5, ($7 == \"UND\" ? \"UND\" : \"DEF\"), $8}' | LC_ALL=C sort");
}

ProgramRun runIn(const std::string &folder, const std::vector<std::string> &args) {
  platform::ChildRequest request{binFolder() + "/qkcc", {"qkcc"}, folder, true};
  request.arguments.insert(request.arguments.end(), args.begin(), args.end());
  ProgramRun run;
  setenv("TEMP", folder.c_str(), 1);
  auto result = platform::runChild(
      request, [&](const char *d, size_t n) { run.out.append(d, n); },
      [&](const char *d, size_t n) { run.err.append(d, n); }, {});
  unsetenv("TEMP");
  run.exitCode = result.exitCode;
  return run;
}

} // namespace

TEST(CxxTwoUnits, LinkonceStaticsOfInlineRoutinesLinkOnceThroughTheWholeToolchain) {
  if (std::system("command -v llvm-readelf-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-readelf-14 is not installed";
  ScratchFolder dir;
  writeFile(dir / "shared.h", kHeader);
  writeFile(dir / "a.cpp", kMain);
  writeFile(dir / "b.cpp", kOther);
  // Template instances local to each unit: without the prelinker every unit would define
  // twice<int> as an external function.
  auto run = runIn(dir.path(), {"-Xfe_option=--c++", "-Xfe_option=--instantiate=local",
                                "-oprog.abs", "a.cpp", "b.cpp"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("E0562300"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("E0562300"), std::string::npos) << run.err;

  // Each object holds the static in a group of its own, named by the static's symbol.
  for (const char *object : {"a.obj", "b.obj"}) {
    std::string groups = pipeText("llvm-readelf-14 -g '" + (dir / object) + "'");
    EXPECT_NE(groups.find("`.group_n__L1__counter__Fv' [_n__L1__counter__Fv] contains 1 sections:"),
              std::string::npos)
        << object << "\n" << groups;
    EXPECT_NE(groups.find(".data._n__L1__counter__Fv"), std::string::npos) << groups;
  }
  EXPECT_EQ(nonLocalSymbols(dir / "a.obj"), "GLOBAL DEF ___dl__FPv\n"
                                             "GLOBAL DEF _main\n"
                                             "GLOBAL DEF _n__L1__counter__Fv\n"
                                             "GLOBAL UND _other__Fi\n");
  EXPECT_EQ(nonLocalSymbols(dir / "b.obj"), "GLOBAL DEF _n__L1__counter__Fv\n"
                                             "GLOBAL DEF _other__Fi\n"
                                             "GLOBAL UND ___dl__FPv\n");

  // The program has one copy: one global definition, in one section of the output.
  EXPECT_EQ(nonLocalSymbols(dir / "prog.abs"), "GLOBAL DEF ___dl__FPv\n"
                                                "GLOBAL DEF _main\n"
                                                "GLOBAL DEF _n__L1__counter__Fv\n"
                                                "GLOBAL DEF _other__Fi\n");
  std::string sections = pipeText("llvm-readelf-14 -S '" + (dir / "prog.abs") + "'");
  size_t data = sections.find(".data._n__L1__counter__Fv");
  EXPECT_NE(data, std::string::npos) << sections;
  EXPECT_EQ(sections.find(".data._n__L1__counter__Fv", data + 1), std::string::npos) << sections;
}
