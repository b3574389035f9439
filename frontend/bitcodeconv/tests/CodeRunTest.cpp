// C programs compiled by qkfront run as i386 programs (qkbcdump, llvm-as-14, llc-14,
// gcc -m32, qemu-i386) and print what the same programs built by gcc -m32 print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kdx/tests/fe_run.h"

namespace {

// Holds the front end to the behaviour of gcc: the same C source is built and run twice through
// one shell script, first as the reference and then with the tools under test, and the exit status
// and standard output of both runs must agree. Each run leaves its output in files that are read
// into an Outcome before the next run overwrites them. A missing tool skips the test rather than
// failing it, so the tools are looked for first.
std::string sourceDir() { return std::string(QK_SOURCE_DIR) + "/frontend/bitcodeconv/tests/programs"; }
std::string runner() { return std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh"; }

bool haveTools(std::string *missing) {
  for (const char *tool : {"llvm-as-14", "llc-14", "qemu-i386", "gcc"}) {
    // "command -v" ends in a nonzero status when the shell finds no such command.
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      *missing = tool;
      return false;
    }
  }
  // A gcc on the path may lack the 32-bit libraries, so a trivial program is linked statically
  // with -m32 and thrown away. Only if that fails does the right side run: the comma expression
  // stores the name and yields false.
  return std::system("echo 'int main(void){return 0;}' | gcc -m32 -static -x c -o /dev/null - 2>/dev/null") == 0 ||
         (*missing = "gcc -m32 (gcc-multilib)", false);
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The words go to the shell as given, so the caller quotes its own paths; only the runner and the
// two output files are quoted here.
Outcome run(const a_scratch_folder &dir, const std::string &words) {
  std::string cmd = "'" + runner() + "' " + words + " >'" + dir.file("run.out") + "' 2>'" + dir.file("run.err") + "'";
  int status = std::system(cmd.c_str());
  // The status word is decoded only after a normal exit. A shell ended by a signal gives -1, which
  // no exit status from 0 to 255 can equal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file_text(dir.file("run.out")),
          read_file_text(dir.file("run.err"))};
}

// A program, the words qkfront gets beside the fixed ones and the words gcc gets (the
// target's choices that gcc makes otherwise, such as a 16-bit wchar_t); a program run a
// second time with other words names that run by a suffix.
struct a_program {
  const char *name;
  const char *words;
  // These words reach only the reference build. "@runtime" is not passed on but replaced by the
  // quoted path of the C runtime source.
  const char *gcc_words = "";
  const char *suffix = "";
};

class CodeRun : public ::testing::TestWithParam<a_program> {};

TEST_P(CodeRun, PrintsWhatGccBuildPrints) {
  std::string missing;
  if (!haveTools(&missing))
    GTEST_SKIP() << "compile-and-run test skipped: " << missing << " is not installed";
  // Named after the program: its builds are the same from run to run, and so are kept.
  a_scratch_folder dir(std::string("code run ") + GetParam().name + " " + GetParam().words);
  std::string source = sourceDir() + "/" + GetParam().name + ".c";
  // "@runtime": the reference build takes the C definitions of the test runtime.
  std::string gccWords = GetParam().gcc_words;
  if (gccWords == "@runtime")
    gccWords = "'" + std::string(QK_SOURCE_DIR) + "/conformance/runtime_routines.c'";
  // gccWords stands without quotes, so the shell splits it into several words and an empty string
  // adds none.
  Outcome expected = run(dir, "--reference '" + qk_bin_dir() + "' '" + source + "' '" + dir.file("ref") + "' " + gccWords);
  // A status of 90 or more ends the test with the script's error text before the second build. A
  // lower one need not be 0: it is the value that the other run has to match.
  ASSERT_LT(expected.status, 90) << expected.err;
  // The QK500 side reads the library's standard headers from programs/include.
  Outcome actual = run(dir, "'" + qk_bin_dir() + "' '" + source + "' '" + dir.file("qk") + "' -I'" + sourceDir() +
                                "/include' " + GetParam().words);
  // Error output is not compared, only shown when a check fails.
  EXPECT_EQ(actual.status, expected.status) << actual.err;
  EXPECT_EQ(actual.out, expected.out) << actual.err;
}

// Fields are given by position, so an entry with a suffix but no gcc words needs an empty string
// in third place.
INSTANTIATE_TEST_SUITE_P(Programs, CodeRun,
                         ::testing::Values(a_program{"arithmetic", ""}, a_program{"control", ""},
                                           a_program{"aggregates", ""}, a_program{"calls", ""},
                                           a_program{"initializers", ""}, a_program{"half", "--fp16"},
                                           a_program{"inline", "--inlining"},
                                           a_program{"inline_substitution", "--inlining"}, a_program{"booleans", ""},
                                           a_program{"packed", ""}, a_program{"csmith_reduced", ""},
                                           a_program{"designators", ""}, a_program{"linkage", ""},
                                           a_program{"conversions", ""}, a_program{"loops", ""},
                                           a_program{"statements", ""}, a_program{"variadic", ""},
                                           a_program{"bitfield_units", ""}, a_program{"rvalue_arrays", ""},
                                           a_program{"static_addresses", ""},
                                           a_program{"universal_chars", "", "-fshort-wchar"},
                                           a_program{"ucn_identifiers", ""}, a_program{"ucn_spellings", ""},
                                           a_program{"extern_definitions", ""},
                                           a_program{"int64_float_constants", ""},
                                           a_program{"language_core", "--extended_designators", "-fshort-wchar"},
                                           a_program{"intrinsics", "", "@runtime"},
                                           a_program{"member_copies", "--cpu=vt600 --extended_designators"},
                                           a_program{"designated_gaps", ""}, a_program{"static_tables", ""},
                                           a_program{"odd_size_structs", ""}, a_program{"int64_limits", ""},
                                           a_program{"const_tables", ""}, a_program{"bitfield_layouts", ""},
                                           a_program{"repeated_elements", ""},
                                           a_program{"compound_literals", ""}, a_program{"preprocessor", ""},
                                           a_program{"library_calls", ""}, a_program{"variadic_mixed", ""},
                                           a_program{"expression_values", ""}, a_program{"floating_values", ""},
                                           a_program{"address_constants", ""},
                                           a_program{"unions_and_declarators", ""}, a_program{"promotions", ""},
                                           a_program{"file_scope_initializers", ""},
                                           a_program{"macro_expansion", ""}, a_program{"routine_regions", ""},
                                           // The driver's "-Ospeed": local lists stored entry by entry.
                                           a_program{"designators", "--enable_inline_init", "", "_inline_init"},
                                           a_program{"inline_init_unions", "--enable_inline_init"},
                                           a_program{"address_integers", ""}, a_program{"punned_objects", ""},
                                           a_program{"bitfield_members", ""}, a_program{"bitfield_access", ""},
                                           a_program{"bitfield_inits", ""},
                                           a_program{"bitfield_inits", "--enable_inline_init", "", "_inline_init"},
                                           a_program{"vt_accesses", "--cpu=vt600"},
                                           a_program{"gkp_uniform_loads", "--cpu=gkp-y7b"},
                                           a_program{"gkp_vector_elements", "--cpu=gkp-y7b", "-DREFERENCE"}),
                         [](const ::testing::TestParamInfo<a_program> &info) {
                           // "designators" and "_inline_init" give designators_inline_init.
                           // Without the suffix two entries would carry the same name, which
                           // GoogleTest refuses.
                           return std::string(info.param.name) + info.param.suffix;
                         });

} // namespace
