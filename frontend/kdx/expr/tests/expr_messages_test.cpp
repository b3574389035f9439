// Messages of expression forms through qkfront: each source with the whole standard error
// and the exit code it must give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "error.h"
#include "fe_run.h"

namespace {

// Message 3071 at line 12, as the catalogue gives its text, twice.
const std::string common_module_messages = [] {
  std::string line = std::string("t.c(12):E0523071:") + english_error_text(3071) + "\n";
  return line + line;
}();

struct a_named_message_case {
  const char *name;
  const char *options;
  a_message_case c;
};

const a_named_message_case message_cases[] = {
    // The image processor has no string literals: __func__ is refused where it stands, and
    // the expression goes on.
    {"GkpFunctionName", "--cpu=gkp-y7b -m --c99",
     {"", "const char *f(void) { return __func__; }\nint g(void) { return sizeof(__func__) + 1; }\n",
      "t.c(1):E0523121:\"__func__\" is not allowed\n"
      "t.c(2):E0523121:\"__func__\" is not allowed\n",
      2}},
    {"FunctionNameOutsideGkp", "--cpu=qk500 -m --c99",
     {"", "const char *f(void) { return __func__; }\n", "", 0}},
    // A fixed-point operand converted to the floating type of an operation; fixed with
    // fixed or integer is no floating conversion (a fract value and an integer may overflow).
    {"FixedPointToFloating", "--cpu=qk500 -m --fixed_point",
     {"", "__fixed f; __accum a; double d; int i;\n"
          "void g(void) { d = f + d; d = d * a; f = f + i; a = a + f; }\n",
      "t.c(2):W0521310:Fixed-point value implicitly converted to floating-point type\n"
      "t.c(2):W0521310:Fixed-point value implicitly converted to floating-point type\n"
      "t.c(2):W0521294:Integer operand may cause fixed-point overflow\n",
      1}},
    // A fract value cannot hold the 1 of ++ and --, nor an integer added or subtracted; a
    // zero is no overflow, an accum value holds them.
    {"FixedPointOverflow", "--cpu=qk500 -m --fixed_point",
     {"", "__fixed a; __accum k; int i;\n"
          "void f(void) {\n"
          "  a++; --a; k++; k = k + i; a = a * i;\n"
          "  a = a + i;\n"
          "  a = i - a;\n"
          "  a += i;\n"
          "  a = a + 0; a -= 0;\n"
          "}\n",
      "t.c(3):W0521302:Operation may cause fixed-point overflow\n"
      "t.c(3):W0521302:Operation may cause fixed-point overflow\n"
      "t.c(4):W0521294:Integer operand may cause fixed-point overflow\n"
      "t.c(5):W0521294:Integer operand may cause fixed-point overflow\n"
      "t.c(6):W0521294:Integer operand may cause fixed-point overflow\n",
      1}},
    // N22D enumerations are signed: an enumeration value converted to a signed type wider
    // than char or to a floating type; not an enumerator, not to char.
    {"N22dSignedEnumeration", "--cpu=n22d -m --remarks",
     {"", "enum E { R, G }; enum E e; int i; double d; char c;\n"
          "void f(void) { i = e; d = e; c = e; i = R; i = e + 1; }\n",
      "t.c(2):M0523025:Enumeration type is signed\n"
      "t.c(2):M0523025:Enumeration type is signed\n"
      "t.c(2):M0523025:Enumeration type is signed\n",
      0}},
    {"N22dEnumeratorInChar", "--cpu=n22d -m --remarks --enumerator_in_char",
     {"", "enum E { R, G }; enum E e; int i;\nvoid f(void) { i = e; }\n", "", 0}},
    // With program modules, a function of the common module reaches static data only
    // r0-relative: ep- and gp-relative variables are refused there, not in a module's function.
    {"CommonModuleReachesOnlyR0RelativeData", "--cpu=qk500 -m --c99 --multi_level=1",
     {"", "#pragma pmodule pm1\n"
          "#pragma section gp_disp16\nint g;\n"
          "#pragma section ep_disp23\nint e;\n"
          "#pragma section r0_disp32\nint r;\n"
          "#pragma section default\nint h;\n"
          "int f1(void) { return g + e; }\n"
          "#pragma pmodule cmn\n"
          "int f2(void) { return g + h + r + e; }\n",
      common_module_messages.c_str(),
      2}},
    // The image processor compares no 64-bit integers, not even with zero in a condition.
    {"GkpLongLongConditions", "--cpu=gkp-y7b -m --c99",
     {"", "long long a; unsigned long long u; int i;\n"
          "int f(void) {\n  if (a) return 1;\n  while (u) ;\n  i = a && i;\n  return a ? 1 : 0;\n}\n"
          "int g(void) { if (i) return 1; return i ? 2 : 3; }\n",
      "t.c(3):E0523099:\"long long\" type comparison is not allowed\n"
      "t.c(4):E0523099:\"unsigned long long\" type comparison is not allowed\n"
      "t.c(5):E0523099:\"long long\" type comparison is not allowed\n"
      "t.c(6):E0523099:\"long long\" type comparison is not allowed\n",
      2}},
    {"NeitherArithmeticNorPointer", "--cpu=qk500 -m --c99",
     {"", "struct S { int a; } s, t;\nint f(void) { s += 1; return s < t; }\n",
      "t.c(2):E0520041:Expression must have arithmetic or pointer type\n"
      "t.c(2):E0520041:Expression must have arithmetic or pointer type\n",
      2}},
    // The image processor has no function addresses: a function is only called.
    {"GkpFunctionAddress", "--cpu=gkp-y7b -m --c99",
     {"", "int f(void);\nint g(void) { int n = 0; n = f(); (void)f; return n + sizeof f; }\n"
          "int h(void) { return f(); }\n",
      "t.c(2):E0523113:Taking the address of a function is not allowed\n"
      "t.c(2):E0523113:Taking the address of a function is not allowed\n",
      2}},
    // The product of two imaginary values is real: an imaginary object *= imaginary gets zero.
    {"ImaginaryTimesImaginaryAssignment", "--cpu=vt600 -m --c99",
     {"", "double _Imaginary a, b; float _Imaginary c; double d;\n"
          "void f(void) { a *= b; a *= c; a *= d; a /= b; }\n",
      "t.c(2):W0521050:Imaginary *= imaginary sets the left-hand operand to zero\n"
      "t.c(2):W0521050:Imaginary *= imaginary sets the left-hand operand to zero\n",
      1}},
    {"WithoutProgramModulesAnyDataIsReached", "--cpu=qk500 -m --c99",
     {"", "#pragma section gp_disp16\nint g;\n#pragma section default\nint f2(void) { return g; }\n", "", 0}},
};

class ExprMessages : public ::testing::TestWithParam<a_named_message_case> {};

TEST_P(ExprMessages, SourceGivesItsMessages) {
  const a_named_message_case &p = GetParam();
  expect_messages(p.c, std::string("-n ") + p.options + " ");
}

INSTANTIATE_TEST_SUITE_P(Forms, ExprMessages, ::testing::ValuesIn(message_cases),
                         [](const ::testing::TestParamInfo<a_named_message_case> &info) {
                           return std::string(info.param.name);
                         });

// The unit's IR through qkfront's bitcode and qkbcdump, or "" with the messages in *why.
std::string unit_ir(const a_scratch_folder &dir, const std::string &options, const std::string &source,
                    std::string *why) {
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, "-n --cif " + options +
                                               " --init_data u.int --blk u.blk --filename u.fnm "
                                               "--src_full_path t.c --obj_full_path u.obj -o u.bc t.c");
  if (run.exit_code > 1) {
    *why = run.err;
    return "";
  }
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkbcdump' u.bc >u.ll 2>u.err";
  if (std::system(cmd.c_str()) != 0) {
    *why = read_file_text(dir.file("u.err"));
    return "";
  }
  return read_file_text(dir.file("u.ll"));
}

// An imaginary object times or by a real value stays imaginary: the real value scales the
// underlying one, in the wider kind (it ended the lowering with an internal error); times an
// imaginary value the object gets zero after the value is read.
TEST(ImaginaryCompoundAssignment, ScalesByARealValueAndZeroesByAnImaginaryOne) {
  a_scratch_folder dir;
  std::string why;
  std::string ir = unit_ir(dir, "--cpu=vt600 -m --c99",
                           "double _Imaginary a, b; float _Imaginary c; double d;\n"
                           "void by_real(void) { a *= d; a /= 2; c *= d; }\n"
                           "void by_imaginary(void) { a *= b; }\n",
                           &why);
  ASSERT_FALSE(ir.empty()) << why;
  for (const char *line : {"%tmp2 = fmul double %tmp1, %tmp\n", "fdiv double %tmp3, 2.000000e+00",
                           "%tmp8 = fmul double %tmp7, %tmp5", "%tmp9 = fptrunc double %tmp8 to float",
                           "load double, double* @b", "fmul double %tmp1, 0.000000e+00"})
    EXPECT_NE(ir.find(line), std::string::npos) << line << "\n" << ir;
}

} // namespace
