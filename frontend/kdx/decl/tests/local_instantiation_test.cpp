// Instantiation mode "local" through qkfront (no "-m"): every unit defines the instances it
// uses with internal linkage (so units that use the same instances link together) and runs
// as g++'s build; explicit specializations keep their external names.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const local_mode_templates =
    "template <class T> T twice(T v) { return v + v; }\n"
    "template <class T> struct Box { T v; T get() const; static int made; };\n"
    "template <class T> T Box<T>::get() const { return v; }\n"
    "template <class T> int Box<T>::made = 5;\n"
    "template <> char Box<char>::get() const;\n";

// The unit's bitcode as LLVM text, or "" after a message (in *err).
std::string local_mode_unit_ir(const a_scratch_folder &dir, const std::string &stem,
                               const std::string &source, const std::string &mode,
                               std::string *err) {
  write_file_text(dir.file(stem + ".cpp"), source);
  a_front_end_run run = run_front_end(
      dir, "-n --cif --cpu=qk500 --little_endian --init_data " + stem + ".int --blk " + stem +
               ".blk --filename " + stem + ".fnm --obj_full_path " + stem + ".obj --src_full_path " +
               stem + ".cpp --instantiate=" + mode + " -o " + stem + ".bc " + stem + ".cpp");
  *err = run.err;
  if (run.exit_code != 0)
    return "";
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkbcdump' " + stem + ".bc >" +
                    stem + ".ll 2>" + stem + ".dump.log";
  if (std::system(cmd.c_str()) != 0)
    return "";
  return read_file_text(dir.file(stem + ".ll"));
}

// The symbols of a unit's LLVM text as llvm-nm-14 lists them ("t name" for a local one).
std::string local_mode_symbols(const a_scratch_folder &dir, const std::string &stem) {
  std::string cmd = "cd '" + dir.path() + "' && llvm-as-14 -o " + stem + ".ll.bc " + stem +
                    ".ll && llvm-nm-14 " + stem + ".ll.bc >" + stem + ".nm 2>&1";
  if (std::system(cmd.c_str()) != 0)
    return "";
  return read_file_text(dir.file(stem + ".nm"));
}

TEST(LocalInstantiation, InstancesGetInternalLinkageAndSpecializationsKeepTheirNames) {
  if (std::system("command -v llvm-nm-14 >/dev/null 2>&1 && command -v llvm-as-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-as-14 or llvm-nm-14 is not installed";
  a_scratch_folder dir;
  std::string unit = std::string(local_mode_templates) +
                     "template <> char Box<char>::get() const { return 9; }\n"
                     "int main() { Box<int> b; b.v = twice(3); Box<char> c;\n"
                     "  return b.get() + c.get() + Box<int>::made; }\n";
  struct a_mode_case {
    const char *mode;
    const char *instances[3]; // what llvm-nm shows of each instance (a local name gets a suffix)
  } cases[] = {
      {"local", {" t twice__tm__2_i__Fi_i.", " t get__12Box__tm__2_iCFv.", " d made__12Box__tm__2_i."}},
      {"used", {" T twice__tm__2_i__Fi_i\n", " T get__12Box__tm__2_iCFv\n", " D made__12Box__tm__2_i\n"}},
  };
  for (const a_mode_case &c : cases) {
    std::string err;
    ASSERT_NE(local_mode_unit_ir(dir, "a", unit, c.mode, &err), "") << c.mode << ": " << err;
    std::string symbols = local_mode_symbols(dir, "a");
    for (const char *instance : c.instances)
      EXPECT_NE(symbols.find(instance), std::string::npos) << c.mode << ": " << instance << "\n" << symbols;
    // The specialization is the one definition another unit may call.
    EXPECT_NE(symbols.find(" T get__12Box__tm__2_cCFv\n"), std::string::npos) << c.mode << "\n" << symbols;
    // "local" leaves no template information file for the prelinker.
    EXPECT_EQ(file_exists(dir.file("a.ti")), std::string(c.mode) != "local") << c.mode;
  }
}

TEST(LocalInstantiation, ProgramsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(
      std::string("extern \"C\" int printf(const char *, ...);\n") + local_mode_templates +
          "template <> char Box<char>::get() const { return 9; }\n"
          "template <class T> T sum(const T *p, int n) { T s = T(); while (n-- > 0) s += *p++; return s; }\n"
          "int main() {\n  Box<int> b;\n  b.v = twice(21);\n  Box<char> c;\n"
          "  double d[3] = {0.5, 1.5, 2.0};\n"
          "  printf(\"%d %d %d %g\\n\", b.get(), c.get(), Box<int>::made, sum(d, 3));\n"
          "  return twice(b.get()) % 7;\n}\n",
      " --instantiate=local", "mode local");
}

} // namespace
