// The target pragmas of the VT, ZM16, GKP, J9, XQ and N22D families as a user of qkfront
// sees them: messages and exit codes of each family's pragma lines.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_family_pragma_case {
  const char *name;
  const char *options; // after "-m -n"
  const char *source;
  // Complete expected text, not a fragment: a missing, extra or reordered message fails the row.
  // Line numbers count the "\n" in source, so inserting a source line means renumbering here.
  const char *err;
  int exit_code;
};

// Instantiated once per table below under its own prefix, so a row name has to be unique within
// its table and not across the tables.
class FamilyPragmaRun : public ::testing::TestWithParam<a_family_pragma_case> {};

TEST_P(FamilyPragmaRun, MessagesAndExitCode) {
  const a_family_pragma_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  // The source is written under the plain name t.c and passed the same way, which is why the
  // expected messages begin with "t.c(" and carry no folder.
  a_front_end_run run = run_front_end(dir, std::string("-m -n ") + c.options + " t.c");
  EXPECT_EQ(run.err, c.err) << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
}

const a_family_pragma_case vt_cases[] = {
    {"stacksize_not_a_multiple_of_4", "--cpu=vt600",
     "#pragma stacksize si=6\nint x;\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"stacksize_given_twice", "--cpu=vt600",
     "#pragma stacksize si=8\n#pragma stacksize si=8\n#pragma stacksize su=16\nint x;\n",
     "t.c(2):E0523051:Multiple #pragma stacksize declaration\n", 2},
    {"interrupt_os_without_oscall", "--cpu=vt600",
     "#pragma interrupt (f(os))\nvoid f(void) {}\n",
     "t.c(1):E0523052:Missing #pragma oscall for \"ret_int\"\n", 2},
    {"section_name_of_another_kind", "--cpu=vt600",
     "#pragma section P abc\n#pragma section D abc\nint x;\n",
     "t.c(2):E0523044:Illegal section naming\n", 2},
    {"section_reset_and_two_names", "--cpu=vt600",
     "#pragma section D dd\n#pragma section\n#pragma section foo bar\nint x;\n",
     "t.c(3):W0523037:#pragma section ignored\n", 1},
    {"endian_and_option", "--cpu=vt600",
     "#pragma endian big\n#pragma endian middle\n#pragma option speed\nint x;\n",
     "t.c(2):E0523005:Invalid pragma declaration\nt.c(3):W0523063:\"#pragma option\" has no effect in this version\n", 2},
    {"two_pragmas_for_one_function", "--cpu=vt600",
     "#pragma interrupt f\n#pragma inline f\nvoid f(void) {}\n",
     "t.c(2):E0523049:Multiple #pragma for one function\n", 2},
    {"vector_above_255_needs_notable", "--cpu=vt600",
     "#pragma interrupt f(vect=300)\n#pragma interrupt g(vect=300,notable)\nvoid f(void) {}\nvoid g(void) {}\n",
     "t.c(1):E0523047:Illegal #pragma interrupt declaration\n", 2},
    {"interrupt_returning_int", "--cpu=vt600",
     "#pragma interrupt f\nint f(void) { return 0; }\n",
     "t.c(2):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
    {"interrupt_after_definition", "--cpu=vt600",
     "void f(void) {}\n#pragma interrupt f\nvoid f(void);\n",
     "t.c(3):E0523046:Function \"f\" in #pragma interrupt already declared\n", 2},
    {"instalign_loop", "--cpu=vt600",
     "#pragma instalign4 f(loop)\nvoid f(void) {}\n",
     "", 0},
    {"oscall_and_osparameter", "--cpu=vt600",
     "#pragma oscall /s=4 7 /f=300 ret_int(r2, r14)\n#pragma osparameter /s=8 par(r2, r15)\n"
     "#pragma interrupt f(vect=3, os)\nvoid ret_int(void);\nint par(int);\nvoid f(void) {}\n",
     "", 0},
    {"oscall_errors", "--cpu=vt600",
     "#pragma oscall 256 a(r2)\n"           // 1: number above 255
     "#pragma oscall 1 b(r2, r2)\n"         // 2: a register twice
     "#pragma osparameter /s=3 c(r2)\n"     // 3: /s= not above 3
     "#pragma osparameter d(r14)\n"         // 4: r14 only for oscall
     "#pragma oscall 1 /f=65536 e\n"        // 5: /f= above 65535
     "#pragma oscall 2 ret_int\n#pragma oscall 3 ret_int\n" // 7: ret_int twice
     "void ret_int(void);\n",
     "t.c(1):E0523047:Illegal #pragma interrupt declaration\n"
     "t.c(2):E0523047:Illegal #pragma interrupt declaration\n"
     "t.c(3):E0523047:Illegal #pragma interrupt declaration\n"
     "t.c(4):E0523047:Illegal #pragma interrupt declaration\n"
     "t.c(5):E0523047:Illegal #pragma interrupt declaration\n"
     "t.c(7):E0523049:Multiple #pragma for one function\n", 2},
    {"interrupt_hooks_declared", "--cpu=vt600",
     "void _ENTER_ISR(unsigned long);\nvoid _LEAVE_ISR(void);\n#pragma interrupt f(vect=3, hook)\nvoid f(void) {}\n",
     "", 0},
    {"interrupt_hooks_undeclared", "--cpu=vt600",
     "#pragma interrupt f(vect=3, hook)\nvoid f(void) {}\n",
     "t.c(2):E0520020:Identifier \"_ENTER_ISR\" is undefined\n"
     "t.c(2):E0520020:Identifier \"_LEAVE_ISR\" is undefined\n", 2},
    {"interrupt_hooks_of_another_type", "--cpu=vt600",
     "int _ENTER_ISR(unsigned long);\nvoid _LEAVE_ISR(int);\n#pragma interrupt f(vect=3, hook)\nvoid f(void) {}\n",
     "t.c(4):E0520147:Declaration is incompatible with function \"_ENTER_ISR\" (declared at line 1)\n"
     "t.c(4):E0520147:Declaration is incompatible with function \"_LEAVE_ISR\" (declared at line 2)\n", 2},
    {"interrupt_hook_without_vect_needs_no_hooks", "--cpu=vt600",
     "#pragma interrupt f(hook)\nvoid f(void) {}\n",
     "", 0},
    {"nz_pragmas_ignored", "--cpu=vt600",
     "#pragma rom x\nint x;\n",
     "", 0},
    {"nz_pragmas_named_under_the_check", "--cpu=vt600 --check=nz",
     "#pragma ROM x\n#pragma bitaddress y\nint x;\n",
     "t.c(1):W0523039:Using \"#pragma ROM\" function at influence the code generation of \"NZ\" compiler\nt.c(2):W0523039:Using \"#pragma BITADDRESS\" function at influence the code generation of \"NZ\" compiler\n", 1},
};
INSTANTIATE_TEST_SUITE_P(Vt, FamilyPragmaRun, ::testing::ValuesIn(vt_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_family_pragma_case zm16_cases[] = {
    {"interrupt_vectors_merge", "--cpu=zm16_s1",
     "#pragma interrupt f(vect=2)\n#pragma interrupt f(vect=4)\nvoid f(void) {}\n",
     "", 0},
    {"interrupt_vector_twice", "--cpu=zm16_s1",
     "#pragma interrupt f(vect=2)\n#pragma interrupt f(vect=2)\nvoid f(void) {}\n",
     "t.c(2):E0523006:\"f\" has already been specified by other pragma\n", 2},
    {"odd_vector", "--cpu=zm16_s1",
     "#pragma interrupt f(vect=3)\nvoid f(void) {}\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"section_name_with_a_dot", "--cpu=zm16_s1",
     "#pragma section data my.data\n#pragma section text tt\nint x;\n",
     "t.c(1):E0523004:Expected a section name\n", 2},
    {"nz30_legacy_pragma_ignored", "--cpu=zm16_s1 --legacy_corvane_syntax=nz30",
     "#pragma ROM x\nint x;\n",
     "t.c(1):W0523079:The function cannot be used in CC-ZM. Ignored.\n", 1},
    {"nz30_special_becomes_callt_and_asm_is_ignored", "--cpu=zm16_s1 --legacy_corvane_syntax=nz30",
     "#pragma special 3 f\n#pragma SPECIAL /C 4 g\n#pragma special h\n#pragma callt f\n"
     "#pragma asm\n#pragma endasm\nvoid f(void) {}\nvoid g(void) {}\nvoid h(void) {}\n",
     "t.c(6):W0523079:The function cannot be used in CC-ZM. Ignored.\n"
     "t.c(1):W0523081:Converted to a function of the CC-ZM\n"
     "t.c(2):W0523081:Converted to a function of the CC-ZM\n"
     "t.c(3):E0523005:Invalid pragma declaration\n"
     "t.c(5):W0523079:The function cannot be used in CC-ZM. Ignored.\n",
     2},
    {"legacy_kinds_unknown_without_the_syntax", "--cpu=zm16_s1",
     "#pragma ROM x\nint x;\n",
     "t.c(1):W0520161:Unrecognized #pragma\n", 1},
    {"sfr_in_55q0r", "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#pragma sfr\nint x;\n",
     "t.c(1):W0523084:\"iodefine.h\" should be included\n", 1},
    {"interrupt_with_a_parameter", "--cpu=zm16_s1",
     "#pragma interrupt f\nint f(int a) { return a; }\n",
     "t.c(2):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
    {"55q0r_interrupt_forms", "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#pragma interrupt 4 h1 RB1\n#pragma interrupt BRK_I h2\n#pragma vect 6 h3 stack\n"
     "#pragma INTERRUPT 8 h4 NOBANK\n#pragma interrupt h5(vect=10)\n"
     "void h1(void) {}\nvoid h2(void) {}\nvoid h3(void) {}\nvoid h4(void) {}\nvoid h5(void) {}\n",
     "", 0},
    {"55q0r_interrupt_stack_pointer_is_accepted_with_a_warning",
     "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#pragma interrupt 4 h SP=stk+2 RB0\nvoid h(void) {}\n",
     "t.c(1):W0523080:Required to follow the CC-ZM format.\n", 1},
    {"55q0r_interrupt_spellings_need_a_vector", "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#pragma INTERRUPT h\n#pragma vect h\n#pragma interrupt 5 h\n#pragma interrupt 126 h\n"
     "#pragma interrupt 4 h RB4\nvoid h(void) {}\n",
     "t.c(1):E0523005:Invalid pragma declaration\nt.c(2):E0523005:Invalid pragma declaration\n"
     "t.c(3):E0523005:Invalid pragma declaration\nt.c(4):E0523005:Invalid pragma declaration\n"
     "t.c(5):E0523005:Invalid pragma declaration\n",
     2},
    {"55q0r_same_vector_twice_conflicts", "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#pragma interrupt 2 h\n#pragma vect 2 h\nvoid h(void) {}\n",
     "t.c(2):E0523006:\"h\" has already been specified by other pragma\n", 2},
    {"55q0r_rtos_interrupt_reserves_the_kernel_names",
     "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#pragma rtos_interrupt 10 r1\n#pragma RTOS_INTERRUPT r2\nvoid r1(void) {}\n"
     "void _kernel_int_exit(void);\nvoid f(void) { _kernel_int_entry(); }\n",
     "t.c(2):E0523005:Invalid pragma declaration\n"
     "t.c(4):E0523074:\"_kernel_int_exit\" cannot be used with #pragma rtos_interrupt\n"
     "t.c(5):E0523074:\"_kernel_int_entry\" cannot be used with #pragma rtos_interrupt\n",
     2},
    {"kernel_names_are_free_without_rtos_interrupt", "--cpu=zm16_s1",
     "void _kernel_int_exit(void);\nvoid f(void) { _kernel_int_exit(); }\n", "", 0},
    {"55q0r_intrinsic_pragmas_name_the_intrinsics",
     "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#pragma DI\n#pragma nop\n#pragma rot\n#pragma mac\n"
     "unsigned char f(unsigned char a) { DI(); NOP(); return rolb(a, 1); }\n"
     "long g(long s, int x, int y) { return macsw(s, x, y); }\n",
     "", 0},
    {"iar_inline_vector_and_bank_messages", "--cpu=zm16_s1 --legacy_corvane_syntax=iar",
     "#pragma inline = sometimes\nint h(int x) { return x; }\n"
     "#pragma vector = 6, 8\nvoid isr(void) {}\n#pragma vector = 5\nvoid i5(void) {}\n"
     "#pragma bank = 4\nvoid b4(void) {}\n#pragma vector = 4\nint v;\n#pragma inline\nint w;\n"
     "#pragma vector = 2\n#pragma vector = 4\nvoid twice(void) {}\n",
     "t.c(1):E0523005:Invalid pragma declaration\n"
     "t.c(3):W0523080:Required to follow the CC-ZM format.\n"
     "t.c(5):E0523005:Invalid pragma declaration\n"
     "t.c(7):E0523005:Invalid pragma declaration\n"
     "t.c(9):E0523008:Invalid kind of pragma is specified to this symbol\n"
     "t.c(11):E0523008:Invalid kind of pragma is specified to this symbol\n"
     "t.c(14):E0523006:\"twice\" has already been specified by other pragma\n",
     2},
    // Fixed addresses must lie where the variable is placed: near 0xF0000-0xFFFFF, far below
    // 0x100000; an odd address for an int is only a warning.
    {"address_outside_the_near_area_or_odd", "--cpu=zm16_s1",
     "#pragma address v=0xE0000\nint v;\n#pragma address w=0xFFE03\nint w;\n"
     "#pragma address x=0xFFE04\nint x;\n#pragma address y=0x10\n__far int y;\n",
     "t.c(1):E0523075:Combination of address and near/far/saddr attribute is incorrect\n"
     "t.c(3):W0523083:Combination of odd address and the type is incorrect\n",
     2},
    {"address_of_an_automatic_variable", "--cpu=zm16_s1",
     "void f(void) {\n#pragma address a=0xFFE00\n  int a;\n  a = 1;\n}\n",
     "t.c(3):E0523008:Invalid kind of pragma is specified to this symbol\n"
     "t.c(3):W0520550:Variable \"a\" was set but never used\n",
     2},
    {"iar_location_places_the_next_variable", "--cpu=zm16_s1 --legacy_corvane_syntax=iar",
     "#pragma location = 0xFFE00\nint a;\n#pragma location 0xE0000\nint b;\n"
     "#pragma location=0xFFE01\nint c;\n#pragma location=0x10\n__far int d;\n"
     "#pragma location=0xFFE00\nvoid f(void);\n#pragma location=0xFFF00\n__near const int e = 1;\n"
     "#pragma location=here\nint g;\n",
     "t.c(3):E0523075:Combination of address and near/far/saddr attribute is incorrect\n"
     "t.c(5):W0523083:Combination of odd address and the type is incorrect\n"
     "t.c(9):E0523008:Invalid kind of pragma is specified to this symbol\n"
     "t.c(11):E0523008:Invalid kind of pragma is specified to this symbol\n"
     "t.c(13):E0523005:Invalid pragma declaration\n",
     2},
    {"iar_inline_against_noinline", "--cpu=zm16_s1 --legacy_corvane_syntax=iar",
     "#pragma noinline f\n#pragma inline\nint f(int x) { return x; }\n",
     "t.c(2):E0523006:\"f\" has already been specified by other pragma\n", 2},
    {"55q0r_intrinsic_pragma_keeps_another_macro",
     "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "#define EI 1\n#pragma ei\nint x = EI;\n",
     "t.c(2):E0520046:\"EI\" is predefined; attempted redefinition ignored\n", 2},
};
INSTANTIATE_TEST_SUITE_P(Zm16, FamilyPragmaRun, ::testing::ValuesIn(zm16_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_family_pragma_case gkp_cases[] = {
    {"stacksize_not_a_multiple_of_8", "--cpu=gkp-y7b",
     "#pragma stacksize 12\nint x;\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"stacksize_after_undetermined", "--cpu=gkp-y7b",
     "#pragma stacksize undetermined\n#pragma stacksize 16\nint x;\n",
     "t.c(2):E0523109:Multiple #pragma stacksize declaration\n", 2},
    {"unroll_placement_and_range", "--cpu=gkp-y7b",
     "void f(int n) {\n#pragma unroll 4\n while (n--) ;\n#pragma unroll(40)\n for (;;) break;\n#pragma unroll 2\n if (n) n = 1;\n}\n",
     "t.c(4):E0523005:Invalid pragma declaration\nt.c(6):W0520609:This kind of pragma may not be used here\n", 2},
    {"clobbers_none_with_a_register", "--cpu=gkp-y7b",
     "#pragma inline_asm f(clobbers=none,R5)\nstatic void f(void) {}\n",
     "t.c(1):E0523005:Invalid pragma declaration\nt.c(2):W0520177:Function \"f\" was declared but never referenced\n", 2},
    {"fewer_uniforms_than_values", "--cpu=gkp-y7b",
     "#pragma inline_asm f(clobbers=R4-R7, uniform_num=2, uniform_val=(1,2,3))\nstatic void f(void) {}\n",
     "t.c(1):E0523005:Invalid pragma declaration\nt.c(2):W0520177:Function \"f\" was declared but never referenced\n", 2},
    {"inline_asm_needs_static_entry_refuses_it", "--cpu=gkp-y7b",
     "#pragma inline_asm f(clobbers=R4-R7)\nvoid f(void) {}\n#pragma entry g(master)\nstatic void g(void) {}\n",
     "t.c(2):E0523131:Inline_asm function requires static specifier\nt.c(4):E0520378:\"static\" is not allowed\n", 2},
    {"section_only_bss_with_a_memory", "--cpu=gkp-y7b",
     "#pragma section bss lwm\n#pragma section bss foo\n#pragma section data lwm\nint x;\n",
     "t.c(2):E0523058:Illegal #pragma section syntax\nt.c(3):E0523058:Illegal #pragma section syntax\n", 2},
    {"no_interrupt_pragma", "--cpu=gkp-y7b",
     "#pragma interrupt f\nvoid f(void) {}\n",
     "t.c(1):W0520161:Unrecognized #pragma\n", 1},
};
INSTANTIATE_TEST_SUITE_P(Gkp, FamilyPragmaRun, ::testing::ValuesIn(gkp_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_family_pragma_case j9xqn22d_cases[] = {
    {"j9_section_name_with_a_dash", "--cpu=j9sxn",
     "#pragma section my-sec\nint x;\n",
     "t.c(1):E0523004:Expected a section name\n", 2},
    {"j9_stacksize_needs_an_integer", "--cpu=j9sxn",
     "#pragma section mysec\n#pragma stacksize 0x100\n#pragma stacksize big\nint x;\n",
     "t.c(3):E0520661:Expected an integer constant\n", 2},
    {"j9_abs16_names_a_variable", "--cpu=j9sxn",
     "#pragma abs16 x\nint x;\n#pragma abs16 f\nvoid f(void) {}\n",
     "t.c(4):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
    {"xq_rts_once", "--cpu=xq1",
     "#pragma interrupt f(rts)\nvoid f(void) {}\n",
     "", 0},
    {"xq_rts_twice", "--cpu=xq1",
     "#pragma interrupt f(rts,rts)\nvoid f(void) {}\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"n22d_special_without_a_number", "--cpu=n22d",
     "#pragma special f\nvoid f(void) {}\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"n22d_section_needs_a_kind", "--cpu=n22d",
     "#pragma special 3 f\nvoid f(void) {}\n#pragma section\n#pragma section abc\nint x;\n",
     "t.c(3):E0523004:Expected a section name\nt.c(4):E0523004:Expected a section name\n", 2},
    {"n22d_interrupt_switches", "--cpu=n22d",
     "#pragma interrupt /B 5 f\nvoid f(void) {}\n",
     "", 0},
    // The register list of the call kinds: up to eight of the named registers, in either case.
    {"n22d_register_lists", "--cpu=n22d",
     "#pragma PARAMETER a(R0L, r0h, R1L, R1H, R0, R1, A0, A1)\n"
     "#pragma parameter b(R9)\n#pragma parameter c(R0, A0, A1, R1, R2, R3, R0L, R0H, R1L)\n"
     "#pragma parameter d(R0 A0)\n#pragma parameter e(R0,)\n#pragma intcall 5 g()\n"
     "#pragma __asmmacro h(R2R0, R3R1, A1A0)\nint x;\n",
     "t.c(2):E0523005:Invalid pragma declaration\nt.c(3):E0523005:Invalid pragma declaration\n"
     "t.c(4):E0523005:Invalid pragma declaration\nt.c(5):E0523005:Invalid pragma declaration\n",
     2},
};
INSTANTIATE_TEST_SUITE_P(J9XqN22d, FamilyPragmaRun, ::testing::ValuesIn(j9xqn22d_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// N22D in C99 mode: each function pragma against the type of the routine it names. A kind
// that does not fit is refused with 3008 at the declaration.
const char *const n22d_misfit = "E0523008:Invalid kind of pragma is specified to this symbol\n";

struct a_routine_kind_case {
  const char *name;
  const char *pragma;      // the pragma line naming "f"
  const char *declaration; // line 2
  bool fits;
};

// A suite of its own because the options are fixed and the expected text follows from the flag, so
// a row needs no message of its own.
class N22dRoutineKinds : public ::testing::TestWithParam<a_routine_kind_case> {};

TEST_P(N22dRoutineKinds, RefuseARoutineTypeThatDoesNotFit) {
  const a_routine_kind_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), std::string(c.pragma) + "\n" + c.declaration + "\n");
  // --c99 is essential here: without it the routine type is not checked, and the rows that expect
  // a refusal would fail.
  a_front_end_run run = run_front_end(dir, "-m -n --c99 --cpu=n22d t.c");
  // The text is compared as a whole, so an unrelated warning about a declaration would fail the
  // row too.
  EXPECT_EQ(run.err, c.fits ? std::string() : std::string("t.c(2):") + n22d_misfit)
      << c.pragma << "\n" << c.declaration;
  EXPECT_EQ(run.exit_code, c.fits ? 0 : 2) << c.pragma << "\n" << c.declaration;
}

const a_routine_kind_case n22d_routine_kind_cases[] = {
    // Interrupt routines and the RTOS's interrupt handlers: void (void).
    {"interrupt_void_void", "#pragma interrupt 5 f", "void f(void) {}", true},
    {"interrupt_returning_int", "#pragma interrupt 5 f", "int f(void) { return 0; }", false},
    {"interrupt_with_a_parameter", "#pragma INTERRUPT f", "void f(int a) { (void)a; }", false},
    {"interrupt_without_a_prototype", "#pragma interrupt f", "void f();", false},
    {"inthandler_void_void", "#pragma INTHANDLER f", "void f(void);", true},
    {"handler_with_a_parameter", "#pragma handler f", "void f(int a);", false},
    // Alarm and cyclic handlers and tasks: void, at most one parameter, no ellipsis.
    {"task_with_one_parameter", "#pragma TASK f", "void f(int code) { (void)code; }", true},
    {"task_without_parameters", "#pragma task f", "void f(void) {}", true},
    {"task_with_two_parameters", "#pragma task f", "void f(int a, int b);", false},
    {"cychandler_returning_int", "#pragma CYCHANDLER f", "int f(void);", false},
    {"almhandler_with_an_ellipsis", "#pragma almhandler f", "void f(int a, ...);", false},
    {"almhandler_with_one_parameter", "#pragma ALMHANDLER f", "void f(void *info);", true},
    // A register list names one register per parameter, wide enough for it.
    {"parameter_registers_fit", "#pragma PARAMETER f(R0L, R0, A0, R2R0)",
     "int f(char c, int i, int *p, long l);", true},
    {"parameter_count_differs", "#pragma PARAMETER f(R0, A0)", "int f(int i);", false},
    {"parameter_too_wide", "#pragma parameter f(R0)", "void f(long l);", false},
    {"parameter_of_floating_type", "#pragma parameter f(R2R0)", "void f(float x);", false},
    {"parameter_of_structure_type", "#pragma parameter f(R0)",
     "struct S { char c; }; void f(struct S s);", false},
    {"parameter_list_with_an_ellipsis", "#pragma parameter f(R0)", "void f(int i, ...);", false},
    {"parameter_without_a_prototype", "#pragma parameter f()", "void f();", false},
    {"empty_register_list", "#pragma intcall 20 f()", "void f(void);", true},
    {"mrcall_registers_fit", "#pragma MRCALL 1, 2 f(R1)", "int f(unsigned char c);", true},
    {"asmmacro_register_count", "#pragma __asmmacro f(R0, R1)", "int f(int a);", false},
    // Without a register list the call kinds take any routine.
    {"intcall_without_registers", "#pragma intcall 20 f", "long f(long a, float b, ...);", true},
    {"special_takes_any_routine", "#pragma special 3 f", "int f(int a, int b);", true},
};
// A kind without a register list has nothing to compare, so "intcall 20 f" accepts long and float
// parameters and an ellipsis, each of which would matter with a list. When adding a kind, give it
// a fitting row as well as a refused one, since a check that refused everything would pass the
// refused rows.
INSTANTIATE_TEST_SUITE_P(N22d, N22dRoutineKinds, ::testing::ValuesIn(n22d_routine_kind_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Outside C99 mode the kinds are not checked against the routine type; variable kinds are
// refused for routines either way.
const a_family_pragma_case n22d_c90_cases[] = {
    {"n22d_c90_interrupt_returning_int", "--cpu=n22d",
     "#pragma interrupt f\nint f(void) { return 0; }\n", "", 0},
    {"n22d_c90_register_count_differs", "--cpu=n22d",
     "#pragma parameter f(R0, R1)\nint f(int a);\n", "", 0},
    {"n22d_variable_kind_on_a_routine", "--cpu=n22d",
     "#pragma sbdata f\nvoid f(void);\n",
     "t.c(2):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
};
INSTANTIATE_TEST_SUITE_P(N22dC90, FamilyPragmaRun, ::testing::ValuesIn(n22d_c90_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
