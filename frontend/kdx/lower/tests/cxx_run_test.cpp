// C++ construction, static initialization and exceptions proved by running them: each
// program must print and exit as g++'s build does. Objects of static storage whose values
// are computed run their initializations before main, in declaration order, through the
// unit's "__sti__" routine on the start-up table; local statics run theirs once, under a
// guard; exceptions are thrown and caught across calls on the setjmp runtime.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Compiles small C++ programs twice, once as a reference build and once with the compiler under
// test, and compares the output and exit status of the two. The table holds the programs as source
// text, and one test loops over it, writing each source to a scratch folder and calling the same
// script for both builds. Two further tests run no comparison: they search the p.ll text left by
// the script for the initialization routine and its table entry, once where they must be absent
// and once where they must be present. Shell commands all go through one helper that reduces them
// to an exit status.
struct a_static_init_program {
  const char *what;
  const char *source;
  // Pasted unquoted at the end of the command, so several options can be separated by spaces and
  // an empty string adds none.
  const char *words; // qkfront options
};

// Each main returns a computed or distinctive value, since the exit status is compared too; only
// its low eight bits survive, so keep it within 0 to 255. In the first program f(3) gives g = 6,
// f(4) + g gives h = 14 and f(1) gives m = 16, so it prints "main 6 14 5 16" and exits with 14;
// running the initializers in another order would change the "f" lines.
const a_static_init_program static_init_programs[] = {
    {"globals run their initializers before main, in declaration order",
     "extern \"C\" int printf(const char *, ...);\n"
     "int f(int a) { printf(\"f %d\\n\", a); return a * 2; }\n"
     "int g = f(3);\nint h = f(4) + g;\nint k = 5;\n"
     "namespace N { int m = h + f(1); }\n"
     "int main() { printf(\"main %d %d %d %d\\n\", g, h, k, N::m); return h; }\n", ""},
    {"a local static is initialized once, at its first pass, also from a global's initializer",
     "extern \"C\" int printf(const char *, ...);\n"
     "int made(int v) { printf(\"made %d\\n\", v); return v; }\n"
     "int next_id() { static int base = made(40); return ++base; }\n"
     "int other(int x) { if (x > 0) { static int seen = made(x); return seen; } return -1; }\n"
     "int total = next_id();\n"
     "int main() {\n  printf(\"%d\\n\", other(0));\n  int a = next_id(), b = next_id();\n"
     "  int c = other(7), d = other(9);\n"
     "  printf(\"%d %d %d %d %d\\n\", a, b, c, d, total);\n  return b - a;\n}\n", ""},
    {"exceptions thrown across calls reach the first handler whose type matches; rethrow; catch (...)",
     "extern \"C\" int printf(const char *, ...);\n"
     "int depth(int n) { if (n == 0) throw 42; return depth(n - 1) + 1; }\n"
     "int check(int n) {\n  try {\n    if (n == 1) throw 2.5;\n    if (n == 2) throw \"text\";\n"
     "    return depth(n);\n  } catch (int e) {\n    printf(\"int %d\\n\", e);\n    return -e;\n"
     "  } catch (const char *s) {\n    printf(\"string %s\\n\", s);\n    throw;\n  } catch (...) {\n"
     "    printf(\"something\\n\");\n  }\n  return 0;\n}\n"
     "int main() {\n  for (int i = 0; i < 4; i++) {\n    try {\n      int r = check(i);\n"
     "      printf(\"check %d -> %d\\n\", i, r);\n    } catch (const char *s) {\n"
     "      printf(\"main %s\\n\", s);\n    }\n  }\n  return 3;\n}\n",
     "--exceptions"},
    {"nested try blocks: an inner handler that does not match passes the exception outwards; "
     "locals changed in a try block keep their values in the handler; returns from a try block",
     "extern \"C\" int printf(const char *, ...);\n"
     "int inner(int n) {\n  try {\n    if (n > 0) throw n;\n    return 10;\n  } catch (char c) {\n"
     "    return c;\n  }\n}\n"
     "int main() {\n  int count = 0;\n  try {\n    count = 5;\n    printf(\"%d\\n\", inner(0));\n"
     "    count = 7;\n    inner(3);\n    count = 9;\n  } catch (int v) {\n"
     "    printf(\"caught %d with count %d\\n\", v, count);\n  }\n"
     "  try { throw 1; } catch (long) { printf(\"long\\n\"); } catch (unsigned) { printf(\"unsigned\\n\"); }"
     " catch (int) { printf(\"int\\n\"); }\n"
     "  return count;\n}\n",
     "--exceptions"},
    {"break, continue and return out of try blocks and handlers leave no stale entry behind",
     "extern \"C\" int printf(const char *, ...);\n"
     "int pick(int n) {\n"
     "  for (int i = 0;; i++) {\n"
     "    try {\n"
     "      if (i == n) break;\n"
     "      if (i > 5) throw i;\n"
     "      continue;\n"
     "    } catch (int e) {\n"
     "      printf(\"caught %d\\n\", e);\n"
     "      return e;\n"
     "    }\n"
     "  }\n"
     "  try {\n"
     "    throw n * 100;\n"
     "  } catch (int e) {\n"
     "    printf(\"after loop %d\\n\", e);\n"
     "    if (e > 100) return e;\n"
     "  }\n"
     "  return -1;\n"
     "}\n"
     "int main() {\n"
     "  printf(\"%d\\n\", pick(1));\n"
     "  printf(\"%d\\n\", pick(2));\n"
     "  printf(\"%d\\n\", pick(9));\n"
     "  try { throw 5; } catch (int e) { printf(\"main %d\\n\", e); }\n"
     "  return 0;\n"
     "}\n",
     "--exceptions"},
};

int static_init_status(const std::string &command) {
  int raw = std::system(command.c_str());
  // A shell ended by a signal, or a failed system() call returning -1, yields -1, which no real
  // exit status (0 to 255) can equal.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool static_init_tools_installed() {
  // "command -v" is a shell builtin that exits with 0 when the name is found; its output is
  // discarded to keep the test log quiet.
  for (const char *tool : {"g++-12", "llvm-as-14", "llc-14", "qemu-i386", "objcopy"})
    if (static_init_status(std::string("command -v ") + tool + " >/dev/null 2>&1") != 0)
      return false;
  return true;
}

std::string static_init_runner() {
  return std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh";
}

TEST(CxxLoweringRuns, ProgramsRunAsGppBuilds) {
  if (!static_init_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14, binutils or qemu-i386 is not installed";
  for (const a_static_init_program &p : static_init_programs) {
    // Declared inside the loop so that each program has its own folder object, as the file names
    // repeat from one pass to the next.
    a_scratch_folder dir(p.source);
    write_file_text(dir.file("p.cc"), p.source);
    // Ends with an opening quote on purpose: both commands below append the output path and then
    // close it.
    std::string tail = " '" + qk_bin_dir() + "' '" + dir.file("p.cc") + "' '";
    int expected = static_init_status("'" + static_init_runner() + "' --cplusplus --reference" + tail +
                                      dir.file("ref") + "' >'" + dir.file("ref.out") + "' 2>&1");
    // Only this build gets the program's options; the reference command has none.
    int status = static_init_status("'" + static_init_runner() + "' --cplusplus" + tail + dir.file("ours") +
                                    "' " + p.words + " >'" + dir.file("ours.out") + "' 2>&1");
    // EXPECT rather than ASSERT lets the status check and the remaining programs still run after a
    // mismatch. Both files include standard error, so diagnostics show up in the difference.
    EXPECT_EQ(read_file_text(dir.file("ours.out")), read_file_text(dir.file("ref.out"))) << p.what;
    EXPECT_EQ(status, expected) << p.what;
  }
}

// Both g = 3 and the local static s = 4 have constant initializers, so nothing has to run before
// main or at the first pass; the call of f() inside main does not count.
TEST(CxxStaticInitialization, UnitWithoutDynamicInitializationHasNoInitializationRoutine) {
  // Only the assembler is looked for, since the outcome is read from the p.ll text and not from a
  // run.
  for (const char *tool : {"llvm-as-14"})
    if (static_init_status(std::string("command -v ") + tool + " >/dev/null 2>&1") != 0)
      GTEST_SKIP() << tool << " is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cc"), "int f() { return 1; }\nint g = 3;\nint main() { static int s = 4; return g + s + f(); }\n");
  // The status is ignored; the check for non-empty text below decides whether there is anything to
  // examine.
  static_init_status("'" + static_init_runner() + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cc") +
                     "' '" + dir.file("w") + "' >/dev/null 2>&1");
  std::string ir = read_file_text(dir.file("w/p.ll"));
  // Must come before the searches: an empty text contains none of the names and would satisfy all
  // three.
  ASSERT_NE(ir, "");
  EXPECT_EQ(ir.find("__sti__"), std::string::npos);
  EXPECT_EQ(ir.find("@__link"), std::string::npos);
  EXPECT_EQ(ir.find("__LSG__"), std::string::npos);
}

// Here g = f() needs a call at run time, unlike the constants of the test above, so the routine
// and its table entry must appear.
TEST(CxxStaticInitialization, InitializationRoutineIsOnTheStartUpTable) {
  a_scratch_folder dir;
  write_file_text(dir.file("p.cc"), "int f() { return 1; }\nint g = f();\nint main() { return g; }\n");
  static_init_status("'" + static_init_runner() + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cc") +
                     "' '" + dir.file("w") + "' >/dev/null 2>&1");
  std::string ir = read_file_text(dir.file("w/p.ll"));
  ASSERT_NE(ir, "");
  // Matches only the start of the routine's name, so whatever follows the prefix is free to vary.
  // The whole text is printed on failure.
  EXPECT_NE(ir.find("define internal void @__sti__"), std::string::npos) << ir;
  EXPECT_NE(ir.find("@__link"), std::string::npos) << ir;
  // The section string is matched exactly, attributes included, so a change in how the section is
  // written must be repeated here.
  EXPECT_NE(ir.find("section \"C,L,C$INIT.const,4,const\""), std::string::npos) << ir;
}

} // namespace
