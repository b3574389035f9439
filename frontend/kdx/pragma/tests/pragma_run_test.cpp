// Pragmas as a user of qkfront sees them: the messages and exit codes of QK500 pragma
// lines, their misplacement and misuse, the diagnostic and macro-stack pragmas, the
// target's specifier keywords, and the section data file.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "error_msgs.h"
#include "fe_run.h"

namespace {

// One run of the front end and all that is expected of it. The texts are borrowed pointers, so
// whatever they point to has to live as long as the tables.
struct a_pragma_run_case {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within its table.
  const char *name;
  const char *options; // after "-m -n"
  // Written to t.c as it stands. The line numbers in the expected messages count the \n characters
  // in this text, so a line added at the front shifts them all.
  const char *source;
  const char *err;     // standard error, "t.c(" prefixes included
  // Follows the worst message in these tables: 0 for none or only remarks, 1 for warnings, 2 as
  // soon as there is an error. The section data tests below also meet 3, for a fatal error.
  int exit_code;
};

// Holds no state of its own. Each case starts a run in a fresh folder, so cases do not influence
// one another and may run in any order.
class PragmaRun : public ::testing::TestWithParam<a_pragma_run_case> {};

TEST_P(PragmaRun, MessagesAndExitCode) {
  const a_pragma_run_case &c = GetParam();
  a_scratch_folder dir;
  // The name is fixed because the expected messages begin with "t.c(".
  write_file_text(dir.file("t.c"), c.source);
  // The options sit between the fixed switches and the source name, so a row can add to "-m -n"
  // but not remove it.
  a_front_end_run run = run_front_end(dir, std::string("-m -n ") + c.options + " t.c");
  // The whole of standard error is compared, order included. An extra message, a missing one or
  // two that change places all fail the case.
  EXPECT_EQ(run.err, c.err) << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
}

// For rows that need nothing beyond the CPU. A row that needs more spells out its complete option
// string, since nothing is added to this one.
const char *const qk = "--cpu=qk500";
// Error 3066 on line 1, in the catalogue's words.
const std::string option_and_section_mismatch =
    std::string("t.c(1):E0523066:") + english_message_texts[3066] + "\n";

const a_pragma_run_case machinery_cases[] = {
    {"unknown_name", qk, "#pragma frobnicate\nint x;\n", "t.c(1):W0520161:Unrecognized #pragma\n",
     1},
    // The lint words exist only as comments.
    {"lint_words_as_lines", qk, "#pragma ARGSUSED\n/* ARGSUSED */\nint f(int a);\n",
     "t.c(1):W0520161:Unrecognized #pragma\n", 1},
    {"declaration_pragma_left_unclaimed", qk, "int x;\n#pragma __printf_args\n",
     "t.c(2):W0520606:This pragma must immediately precede a declaration\n", 1},
    {"declaration_pragma_before_a_struct_without_declarator", qk,
     "#pragma __printf_args\nstruct S { int a; };\n",
     "t.c(1):W0520609:This kind of pragma may not be used here\n", 1},
    {"declaration_pragma_claimed", qk, "#pragma __printf_args\nint p(const char *, ...);\n", "",
     0},
    {"function_body_pragma_unclaimed", qk, "int p;\nint f(void) {\n#pragma __printf_args\n p = 1; return p; }\n",
     "t.c(3):W0520606:This pragma must immediately precede a declaration\n",
     1},
    {"ident_string", qk, "#ident \"v1\"\n#pragma ident \"v2\"\nint x;\n", "", 0},
    {"ident_not_a_plain_string", qk, "#pragma ident 3\n#pragma ident L\"w\"\nint x;\n",
     "t.c(1):E0520663:Invalid source file identifier string\n"
     "t.c(2):E0520663:Invalid source file identifier string\n",
     2},
    // Unregistered until their handlers exist: a user is told, not silently ignored.
    {"misra_rule_not_recognised", qk, "#pragma __misra2012 1 1\nint x;\n",
     "t.c(1):W0520161:Unrecognized #pragma\n", 1},
};
INSTANTIATE_TEST_SUITE_P(Machinery, PragmaRun, ::testing::ValuesIn(machinery_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_pragma_run_case diag_cases[] = {
    {"error_then_suppress_then_default", qk,
     "#pragma diag_error 64\nint;\n#pragma diag_suppress 64\nint;\n#pragma diag_default 64\n"
     "int;\n",
     "t.c(2):E0520064:Declaration does not declare anything\n"
     "t.c(6):W0520064:Declaration does not declare anything\n",
     2},
    {"remark_needs_remarks_option", "--cpu=qk500 --remarks", "#pragma diag_remark 64\nint;\n",
     "t.c(2):M0520064:Declaration does not declare anything\n", 0},
    {"warning_by_tag", qk, "#pragma diag_error 64\n#pragma diag_warning 64\nint;\n",
     "t.c(3):W0520064:Declaration does not declare anything\n", 1},
    {"bad_items", qk, "#pragma diag_suppress 0, no_such_tag\nint x;\n",
     "t.c(1):W0521222:Invalid error number\nt.c(1):W0521223:Invalid error tag\n", 1},
};
INSTANTIATE_TEST_SUITE_P(Diagnostics, PragmaRun, ::testing::ValuesIn(diag_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The restored definition is tested by the compiler itself: if X is 1 again the array has size 1,
// otherwise the size is -1 and a message appears where none is expected. The second row works the
// same way, with a bad array that is compiled only if Y is still defined after the pop.
const a_pragma_run_case macro_stack_cases[] = {
    {"pop_restores_the_pushed_definition", qk,
     "#define X 1\n#pragma push_macro(\"X\")\n#undef X\n#define X 2\n#pragma pop_macro(\"X\")\n"
     "int a[X == 1 ? 1 : -1];\n",
     "", 0},
    {"pop_restores_absence", qk,
     "#pragma push_macro(\"Y\")\n#define Y 2\n#pragma pop_macro(\"Y\")\n#ifdef Y\nint bad[-1];\n"
     "#endif\nint x;\n",
     "", 0},
    {"pop_without_push", qk, "#pragma pop_macro(\"Y\")\nint a;\n",
     "t.c(1):W0521433:No prior push_macro for \"Y\"\n", 1},
    {"operator_refused", "--cpu=qk500 --c99", "_Pragma(\"push_macro(\\\"X\\\")\") int a;\n",
     "t.c(1):E0521212:This pragma cannot be used in a _Pragma operator\n",
     2},
};
// Popping a name that was never pushed is only a warning, while push_macro inside _Pragma is an
// error. The exit codes 1 and 2 depend on that difference.
INSTANTIATE_TEST_SUITE_P(MacroStack, PragmaRun, ::testing::ValuesIn(macro_stack_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_pragma_run_case function_run_cases[] = {
    {"inline_then_definition_ok", qk, "#pragma inline f\nint f(void);\n", "", 0},
    {"inline_and_noinline", qk, "#pragma inline f\n#pragma noinline f\nint f(void);\n",
     "t.c(2):E0523006:\"f\" has already been specified by other pragma\n", 2},
    {"same_name_twice_in_one_line", qk, "#pragma inline f, f\nint f(void);\n",
     "t.c(1):E0523006:\"f\" has already been specified by other pragma\n", 2},
    {"never_declared_remark", "--cpu=qk500 --remarks", "#pragma inline nowhere\nint y;\n",
     "t.c(1):M0523009:This pragma has no effect\n", 0},
    {"never_declared_silent_without_remarks", qk, "#pragma inline nowhere\nint y;\n", "", 0},
    {"after_definition", qk, "void g(void){}\n#pragma inline g\nvoid g(void);\n",
     "t.c(3):E0523007:Pragma may not be specified after definition\n",
     2},
    {"interrupt_void_void", qk, "#pragma interrupt h(priority=EIINT_PRIORITY3)\nvoid h(void);\n",
     "", 0},
    {"interrupt_returning_int", qk,
     "#pragma interrupt h(priority=EIINT_PRIORITY3)\nint h(int x);\n",
     "t.c(2):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
    {"interrupt_unsigned_long_parameter", qk, "#pragma interrupt h\nvoid h(unsigned long p);\n",
     "", 0},
    {"interrupt_int_parameter", qk, "#pragma interrupt h\nvoid h(int p);\n",
     "t.c(2):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
    {"interrupt_without_prototype", qk, "#pragma interrupt h\nvoid h();\n",
     "t.c(2):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
    {"interrupt_param_list_matches_parameters", qk,
     "#pragma interrupt f(param=(eiic,feic))\nvoid f(unsigned long a, unsigned long b);\n"
     "#pragma interrupt g(param=(eiic))\nvoid g(void);\n",
     "t.c(4):E0523008:Invalid kind of pragma is specified to this symbol\n", 2},
    {"channel_512_on_c1a", "--cpu=qk500_c1a",
     "#pragma interrupt h(channel=512)\nvoid h(void);\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"channel_512_on_c2bh", "--cpu=qk500_c2bh",
     "#pragma interrupt h(channel=512)\nvoid h(void);\n", "", 0},
    {"priority_and_channel_exclude_each_other", qk,
     "#pragma interrupt h(priority=RIE, channel=1)\nvoid h(void);\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"priority_names_by_core", qk,
     "#pragma interrupt f(priority=FPE)\n#pragma interrupt g(priority=eiint_priority16)\n"
     "#pragma interrupt h(priority=Eiint_priority1)\n#pragma interrupt i(priority=fpp)\n"
     "void i(void);\n",
     "t.c(1):E0523005:Invalid pragma declaration\nt.c(2):E0523005:Invalid pragma declaration\n"
     "t.c(3):E0523005:Invalid pragma declaration\n",
     2},
    {"repeated_option", qk, "#pragma interrupt h(enable=true, enable=false)\nvoid h(void);\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"resbank_inconsistent_settings", "--cpu=qk500_c2bh --save_ep",
     "#pragma interrupt f(priority=EIINT_PRIORITY3, resbank, fpu=false)\nvoid f(void);\n",
     "t.c(1):W0523116:\"resbank\" and other settings are inconsistent\n", 1},
    {"resbank_with_an_exception_cause", "--cpu=qk500_c2bh --save_ep",
     "#pragma interrupt f(priority=FEINT, resbank)\nvoid f(void);\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"resbank_consistent", "--cpu=qk500_c2bh --save_ep",
     "#pragma interrupt f(priority=EIINT_PRIORITY3, resbank)\nvoid f(void);\n", "", 0},
    {"resbank_not_on_this_core", qk, "#pragma interrupt f(resbank)\nvoid f(void);\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"inline_asm_size", qk,
     "#pragma inline_asm f(size=8)\n#pragma inline_asm g(size)\nvoid f(void);\n",
     "t.c(2):E0523005:Invalid pragma declaration\n", 2},
    {"align4_options", qk,
     "#pragma align4 f(loop)\n#pragma interrupt f\n#pragma align4 g(wrong)\nvoid f(void);\n",
     "t.c(3):E0523005:Invalid pragma declaration\n", 2},
    {"align4_twice", qk, "#pragma align4 f\n#pragma align4 f(all)\nvoid f(void);\n",
     "t.c(2):E0523006:\"f\" has already been specified by other pragma\n", 2},
    {"stack_protector_and_inline", qk, "#pragma inline f\n#pragma stack_protector f\n",
     "t.c(2):E0523006:\"f\" has already been specified by other pragma\n", 2},
    {"stack_protector_on_the_check_routine", qk,
     "#pragma stack_protector __stack_chk_fail\nint x;\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"stack_protector_num_not_an_integer_kind", qk,
     "#pragma stack_protector f(num=1.5)\nint x;\n",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"parenthesised_list", qk,
     "#pragma inline (a, b)\n#pragma inline (c\n#pragma noinline d(1)\n"
     "void a(void); void b(void); void c(void); void d(void);\n",
     "t.c(2):E0523005:Invalid pragma declaration\n"
     "t.c(3):E0520014:Extra text after expected end of preprocessing directive\n",
     2},
    {"function_pragma_on_a_variable_and_a_typedef", qk,
     "#pragma inline v\nint v;\n#pragma inline T\ntypedef int T;\n",
     "t.c(2):E0523008:Invalid kind of pragma is specified to this symbol\n"
     "t.c(4):E0523008:Invalid kind of pragma is specified to this symbol\n",
     2},
    {"bit_order_words", qk,
     "#pragma bit_order left\n#pragma bit_order right\n#pragma bit_order\n"
     "#pragma bit_order middle\nint v;\n",
     "t.c(4):E0523005:Invalid pragma declaration\n", 2},
    {"register_group", "--cpu=qk500 --store_reg=list",
     "#pragma register_group 1, 3, id=\"a b\"\n#pragma register_group 1, 3, id=\"ab\"\n"
     "#pragma register_group 3, 4\n#pragma register_group 5, 4\n#pragma register_group 5, 6\n"
     "int v;\n",
     "t.c(1):E0523005:Invalid pragma declaration\nt.c(3):E0523005:Invalid pragma declaration\n"
     "t.c(4):E0523005:Invalid pragma declaration\n",
     2},
    {"register_group_ignored", "--cpu=qk500 --store_reg=ignore",
     "#pragma register_group x y z\nint v;\n", "", 0},
    {"xqc_compatibility_kinds", "--cpu=qk500 --check=xqc",
     "#pragma global_register x\n#pragma abs16 y\n#pragma stacksize z\nint v;\n",
     "t.c(1):W0523042:Using \"#pragma global_register\" function at influence the code "
     "generation of \"Lumora\" compiler\n"
     "t.c(3):W0523042:Using \"#pragma stacksize\" function at influence the code generation "
     "of \"Lumora\" compiler\n",
     1},
    {"xqc_kinds_need_the_check", qk, "#pragma abs16 y\nint v;\n",
     "t.c(1):W0520161:Unrecognized #pragma\n", 1},
};
INSTANTIATE_TEST_SUITE_P(FunctionPragmas, PragmaRun, ::testing::ValuesIn(function_run_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two rows take their text from option_and_section_mismatch, which has to stay defined above this
// table: objects at namespace scope in one file are initialised in order, and c_str() on a string
// not yet built would be invalid. Error 3058 answers a line that cannot be read, such as a blank
// in the name or no leading word; 3057 answers words that are readable but do not go together,
// such as text given as both kind and attribute.
const a_pragma_run_case section_run_cases[] = {
    {"kind_and_attribute_mismatch", qk, "#pragma section text text\nint v;\n",
     "t.c(1):E0523057:Illegal section specified\n", 2},
    {"name_with_a_blank", qk, "#pragma section r0_disp16 \"x y\"\nint v;\n",
     "t.c(1):E0523058:Illegal #pragma section syntax\n", 2},
    {"data_as_attribute_word", qk, "#pragma section data \"x\"\nint v;\n",
     "t.c(1):E0523057:Illegal section specified\n", 2},
    {"ep_with_save_ep", "--cpu=qk500 --save_ep", "#pragma section ep_disp16\nint v;\n",
     option_and_section_mismatch.c_str(),
     2},
    {"ep_auto_with_a_name", qk, "#pragma section ep_auto \"n\"\nint v;\n",
     "t.c(1):E0523057:Illegal section specified\n", 2},
    {"pcconst_needs_pirod", qk, "#pragma section pcconst16\nconst int c = 1;\n",
     option_and_section_mismatch.c_str(),
     2},
    {"text_with_kind_and_name", qk, "#pragma section text text \"t\"\nint v;\n",
     "t.c(1):E0523057:Illegal section specified\n", 2},
    {"no_identifier_first", qk, "#pragma section \"x\"\nint v;\n",
     "t.c(1):E0523058:Illegal #pragma section syntax\n", 2},
    {"pid_r0_definition", "--cpu=qk500 --pid",
     "#pragma section r0_disp16\nint v;\nextern int w;\n",
     "t.c(2):E0523124:A variable cannot be defined in this section\n", 2},
    {"pirod_const_string_literal", "--cpu=qk500 --pirod",
     "#pragma section const\nconst char *p = \"s\";\n",
     "t.c(2):E0523125:A string literal cannot be used in this section\n", 2},
    {"pic_text_routine", "--cpu=qk500 --pic", "#pragma section text\nvoid f(void);\n",
     "t.c(2):E0523123:A function cannot be defined in this section\n", 2},
    {"xqc_check", "--cpu=qk500 --check=xqc", "#pragma section r0_disp16\nint v;\n",
     "t.c(1):W0523042:Using \"#pragma section\" function at influence the code generation of "
     "\"Lumora\" compiler\n",
     1},
    {"pmodule_needs_multi_level", qk, "#pragma pmodule pm1\nint v;\n",
     "t.c(1):W0520161:Unrecognized #pragma\n", 1},
    {"pmodule_numbers", "--cpu=qk500 --multi_level=1",
     "#pragma pmodule pm1\n#pragma pmodule pm2\n#pragma pmodule pm01\n#pragma pmodule pm256\n"
     "#pragma pmodule pm0\n#pragma pmodule\nint v;\n",
     "t.c(2):E0523069:Two or more \"pm numbers\" cannot be used\n"
     "t.c(3):E0523005:Invalid pragma declaration\nt.c(4):E0523005:Invalid pragma declaration\n"
     "t.c(5):E0523069:Two or more \"pm numbers\" cannot be used\n"
     "t.c(6):E0523005:Invalid pragma declaration\n",
     2},
    {"pmodule_multi_level_2", "--cpu=qk500 --multi_level=2",
     "#pragma pmodule pm1\n#pragma pmodule pm2\nint v;\n", "", 0},
    {"cmn_with_an_ep_variable", "--cpu=qk500 --multi_level=1",
     "#pragma pmodule cmn\n#pragma section ep_disp8\nint v;\n",
     "t.c(3):E0523070:The \"cmn\" designated variable can be accessed only with r0 relativity\n",
     2},
};
INSTANTIATE_TEST_SUITE_P(SectionPragmas, PragmaRun, ::testing::ValuesIn(section_run_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The sizes follow from element size times count: __int8x8, __uint16x4 and __int32x2 take 8 bytes,
// __uint8x4 and __int16x2 take 4. If one is wrong, the sizes array gets the length -1 and an error
// appears. Other type words are refused before and after a vector keyword alike, which is why the
// four lines vary the position. In the fixed-point row under --check=xqc the same error is
// expected twice for one line that holds two keywords.
const a_pragma_run_case keyword_cases[] = {
    // GKP vector types: the element kind and count of each keyword.
    {"gkp_vector_sizes", "--cpu=gkp-y7b",
     "__int8x8 a; __uint16x4 b; __int32x2 c; __uint8x4 d; __int16x2 e;\n"
     "int sizes[sizeof(a) == 8 && sizeof(b) == 8 && sizeof(c) == 8 && sizeof(d) == 4 &&\n"
     "          sizeof(e) == 4 ? 1 : -1];\n"
     "typedef const __uint32x2 cv;\ncv k = {1, 2};\n",
     "", 0},
    {"gkp_vector_with_other_type_words", "--cpu=gkp-y7b",
     "long __int8x8 a;\n__int16x4 short b;\nunsigned __uint8x4 c;\n__int8x8 int d;\n",
     "t.c(1):E0520084:Invalid combination of type specifiers\n"
     "t.c(2):E0520084:Invalid combination of type specifiers\n"
     "t.c(3):E0520084:Invalid combination of type specifiers\n"
     "t.c(4):E0520084:Invalid combination of type specifiers\n",
     2},
    {"sat_twice", "--cpu=qk500 --fixed_point", "__sat __sat __fixed x;\n",
     "t.c(1):E0520240:Duplicate specifier in declaration\n", 2},
    {"sat_fixed_accepted", "--cpu=qk500 --fixed_point", "__sat __fixed x;\n", "", 0},
    {"fixed_point_under_xqc", "--cpu=qk500 --fixed_point --check=xqc", "__sat __fixed x;\n",
     "t.c(1):E0523042:Using \"fixed point\" function at influence the code generation of "
     "\"Lumora\" compiler\n"
     "t.c(1):E0523042:Using \"fixed point\" function at influence the code generation of "
     "\"Lumora\" compiler\n",
     2},
    {"j9_near_twice", "--cpu=j9sxa", "__near8 __near16 int x;\n",
     "t.c(1):E0520240:Duplicate specifier in declaration\n", 2},
    {"j9_near_and_abs", "--cpu=j9sxa", "__near8 __abs8 int x;\n", "", 0},
    {"j9_interrupt_vect_twice", "--cpu=j9sxa",
     "__interrupt(vect=1, vect=2) void f(void);\n",
     "t.c(1):E0523011:Illegal __interrupt specifier\n", 2},
    {"j9_global_register_needs_parenthesis", "--cpu=j9sxa", "__global_register r5 int x;\n",
     "t.c(1):E0520125:Expected a \"(\"\nt.c(1):E0520065:Expected a \";\"\n", 2},
    {"j9_specifier_on_a_parameter", "--cpu=j9sxa", "void f(__near8 int x);\n",
     "t.c(1):E0520238:Invalid specifier on a parameter\n", 2},
    {"vt_interrupt_keyword", "--cpu=vt_v3", "__interrupt void f(void);\n",
     "t.c(1):E0523047:Illegal #pragma interrupt declaration\n", 2},
    {"vt_near8_ignored", "--cpu=vt_v3", "__near8 int x;\n", "", 0},
    {"zm16_callt_then_inline", "--cpu=zm16_s1 --c99", "__callt inline void f(void);\n",
     "t.c(1):E0520240:Duplicate specifier in declaration\n", 2},
    {"zm16_saddr_directmap", "--cpu=zm16_s1 --legacy_corvane_syntax=ca55q0r",
     "__saddr __directmap int x;\n", "t.c(1):E0520240:Duplicate specifier in declaration\n", 2},
};
// For j9, two near widths count as a duplicate, but near together with abs does not. A missing
// parenthesis after __global_register gives two messages on the same line, the second from the
// parser going on after the first. For zm16, __callt with inline and __saddr with __directmap
// exclude each other and are also reported as duplicates. On vt_v3 __near8 is accepted without a
// message, whereas __interrupt is refused there even on a void function with no parameters.
INSTANTIATE_TEST_SUITE_P(TargetKeywords, PragmaRun, ::testing::ValuesIn(keyword_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Pragmas inside function bodies: bound to the block-scope declaration or statement that
// follows, or carried by a pragma statement where nothing takes them.
const a_pragma_run_case body_run_cases[] = {
    // The format kind reaches a function declared in a block: its calls are checked.
    {"format_pragma_on_block_declaration", qk,
     "void g(void) {\n#pragma __printf_args\n int p(const char *, ...);\n p(\"%d\", 1.0);\n}\n",
     "t.c(4):W0520181:Argument is incompatible with corresponding format string conversion\n", 1},
    {"declaration_pragma_before_an_expression", qk,
     "int p;\nvoid f(void) {\n#pragma __printf_args\n p = 1;\n}\n",
     "t.c(3):W0520606:This pragma must immediately precede a declaration\n", 1},
    {"declaration_pragma_before_labels_and_the_closing_brace", qk,
     "void f(int a) {\n switch (a) {\n#pragma __printf_args\n case 1: break;\n }\n"
     " if (a) goto L;\n L:\n#pragma __scanf_args\n ;\n#pragma __printf_args\n}\n",
     "t.c(3):W0520606:This pragma must immediately precede a declaration\n"
     "t.c(8):W0520606:This pragma must immediately precede a declaration\n"
     "t.c(10):W0520606:This pragma must immediately precede a declaration\n",
     1},
    // C90: the pragma before an unbraced loop body is a statement of its own.
    {"declaration_pragma_before_an_unbraced_body", qk,
     "void f(int a) {\n while (a)\n#pragma __printf_args\n a--;\n}\n",
     "t.c(3):W0520606:This pragma must immediately precede a declaration\n", 1},
    {"declaration_pragma_before_a_c99_for", "--cpu=qk500 --c99",
     "void f(int a) {\n#pragma __printf_args\n for (int i = 0; i < a; i++) ;\n}\n",
     "t.c(2):W0520606:This pragma must immediately precede a declaration\n", 1},
    // NOTREACHED: the end is not reached, so no missing return; the statement after it is
    // not reported unreachable.
    {"notreached_before_the_end", "--cpu=qk500 --remarks",
     "void stop(void);\nint f(int x) {\n if (x) return 1;\n stop();\n /* NOTREACHED */\n}\n", "",
     0},
    {"missing_return_without_notreached", qk,
     "void stop(void);\nint f(int x) {\n if (x) return 1;\n stop();\n}\n",
     "t.c(5):W0520940:Missing return statement at end of non-void function \"f\"\n", 1},
    {"notreached_before_a_statement", "--cpu=qk500 --remarks",
     "void f(void) {\n return;\n /* NOTREACHED */\n f();\n}\nvoid g(void) {\n return;\n g();\n}\n",
     "t.c(8):M0520111:Statement is unreachable\n", 0},
    // A function pragma inside a body applies to the block-scope declaration; one that names
    // nothing declared has no effect.
    {"function_pragma_in_a_body", "--cpu=qk500 --remarks",
     "void f(void) {\n#pragma inline h\n void h(void);\n h();\n}\nvoid h(void) { }\n"
     "void g(void) {\n#pragma inline nowhere\n}\n",
     "t.c(8):M0523009:This pragma has no effect\n", 0},
};
INSTANTIATE_TEST_SUITE_P(BodyPragmas, PragmaRun, ::testing::ValuesIn(body_run_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The expected sizes come from where the int lands after the char: at offset 1 with pack(1),
// giving 5; at 2 with pack 2, giving 6; at 4 with pack(4), giving 8. Each size is checked by an
// array whose length turns to -1 when it is wrong. In the row with bad values, pack(3) does not
// leave the earlier pack(1) in force: struct A has size 8 again. 8 and 0 are refused as well.
const a_pragma_run_case pack_cases[] = {
    {"values_in_range", qk,
     "#pragma pack(1)\nstruct A { char c; int i; };\nint a[sizeof(struct A) == 5 ? 1 : -1];\n"
     "#pragma pack 2\nstruct B { char c; int i; };\nint b[sizeof(struct B) == 6 ? 1 : -1];\n"
     "#pragma pack(4)\nstruct C { char c; int i; };\nint c[sizeof(struct C) == 8 ? 1 : -1];\n",
     "", 0},
    {"reset_forms", qk,
     "#pragma pack(1)\n#pragma pack()\nstruct A { char c; int i; };\n"
     "#pragma pack(1)\n#pragma pack\nstruct B { char c; int i; };\n"
     "int a[sizeof(struct A) == 8 && sizeof(struct B) == 8 ? 1 : -1];\n",
     "", 0},
    // A bad value is refused and packing is off again.
    {"bad_values", qk,
     "#pragma pack(1)\n#pragma pack(3)\nstruct A { char c; int i; };\n"
     "int a[sizeof(struct A) == 8 ? 1 : -1];\n#pragma pack 8\n#pragma pack(0)\n",
     "t.c(2):E0520660:Invalid packing alignment value\n"
     "t.c(5):E0520660:Invalid packing alignment value\n"
     "t.c(6):E0520660:Invalid packing alignment value\n",
     2},
    {"bad_forms", qk,
     "#pragma pack(2\n#pragma pack(push, 1)\n#pragma pack(1) x\nint x;\n",
     "t.c(1):E0523005:Invalid pragma declaration\n"
     "t.c(2):E0520661:Expected an integer constant\n"
     "t.c(3):E0520014:Extra text after expected end of preprocessing directive\n",
     2},
    // Macros in the pragma are expanded.
    {"macro_value", qk,
     "#define PACKING 2\n#pragma pack(PACKING)\nstruct A { char c; int i; };\n"
     "int a[sizeof(struct A) == 6 ? 1 : -1];\n",
     "", 0},
    // The packing set by the option is the default.
    {"option_value", "--cpu=qk500 --pack_alignment=1",
     "struct A { char c; int i; };\nint a[sizeof(struct A) == 5 ? 1 : -1];\n", "", 0},
    // Inside a body the value holds to the end of the body.
    {"local_to_a_function", "--cpu=qk500 --remarks",
     "int f(void) {\n#pragma pack(1)\n struct S { char c; int i; };\n"
     " return sizeof(struct S) == 5;\n}\nstruct T { char c; int i; };\n"
     "int t[sizeof(struct T) == 8 ? 1 : -1];\n",
     "t.c(2):M0520863:Effect of this \"#pragma pack\" directive is local to function \"f\"\n", 0},
    // A member struct aligned more strictly than its packed container.
    {"different_pack_specifications", qk,
     "struct B { int x; };\n#pragma pack(1)\nstruct A { char c; struct B b; struct B v[2]; };\n",
     "t.c(3):W0523038:A struct/union/class has different pack specifications\n"
     "t.c(3):W0523038:A struct/union/class has different pack specifications\n",
     1},
    {"zm16_drops_the_member", "--cpu=zm16_s1",
     "struct B { int x; };\n#pragma pack\nstruct A { char c; struct B b; };\n",
     "t.c(3):E0523038:A struct/union/class has different pack specifications\n", 2},
};
INSTANTIATE_TEST_SUITE_P(Pack, PragmaRun, ::testing::ValuesIn(pack_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_pragma_run_case stdc_cases[] = {
    {"proper_places", "--cpu=qk500 --c99",
     "#pragma STDC FP_CONTRACT ON\nint x;\n#pragma STDC FENV_ACCESS DEFAULT\n"
     "void f(void) {\n#pragma STDC CX_LIMITED_RANGE OFF\n int y = 0;\n (void)y;\n}\n"
     "#pragma STDC FP_CONTRACT OFF\n",
     "", 0},
    {"after_a_declaration_in_a_block", "--cpu=qk500 --c99",
     "void f(void) {\n int y = 0;\n#pragma STDC FP_CONTRACT ON\n (void)y;\n}\n",
     "t.c(3):W0521041:A STDC pragma may only appear between declarations in the global scope or "
     "before any statements or declarations in a block scope\n",
     1},
    {"bad_names_and_values", "--cpu=qk500 --c99",
     "#pragma STDC FOO ON\n#pragma STDC FENV_ACCESS MAYBE\n#pragma STDC FX_FRACT_OVERFLOW SAT\n"
     "int x;\n",
     "t.c(1):W0521039:Unrecognized STDC pragma\n"
     "t.c(2):W0521040:Expected \"ON\", \"OFF\", or \"DEFAULT\"\n"
     "t.c(3):W0521039:Unrecognized STDC pragma\n",
     1},
    // The fixed-point pragmas; FP_CONTRACT is a C99 pragma.
    {"fixed_point", "--cpu=qk500 --fixed_point",
     "#pragma STDC FX_ACCUM_OVERFLOW SAT\n#pragma STDC FX_FRACT_OVERFLOW ON\n"
     "#pragma STDC FX_FULL_PRECISION ON\n#pragma STDC FP_CONTRACT ON\nint x;\n",
     "t.c(2):W0521352:Expected \"SAT\" or \"DEFAULT\"\n"
     "t.c(4):W0521039:Unrecognized STDC pragma\n",
     1},
    {"strict_makes_them_errors", "--cpu=qk500 --c99 --strict",
     "#pragma STDC FOO ON\nint x;\n", "t.c(1):E0521039:Unrecognized STDC pragma\n", 2},
    {"c89_does_not_know_them", qk, "#pragma STDC FP_CONTRACT ON\nint x;\n",
     "t.c(1):W0520161:Unrecognized #pragma\n", 1},
};
INSTANTIATE_TEST_SUITE_P(Stdc, PragmaRun, ::testing::ValuesIn(stdc_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The section data file: the reserved entry is not counted, SI and SU come first, then the
// default sections with their byte order.
TEST(SectionDataFile, BytesOfAQk500Unit) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"),
                  "#pragma section r0_disp16 \"mydata\"\nint v;\n#pragma section const "
                  "zconst \"k\"\nconst int c = 1;\n#pragma section text \"code\"\nvoid f(void);\n");
  // --section=D=dd renames the default data section, so the fifth entry reads "DL,dd" where an
  // unchanged run has "DL,data".
  a_front_end_run run =
      run_front_end(dir, "-m -n --cpu=qk500 --section=D=dd --section_data=t.sec t.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  // The total equals the number of entries that follow. It has to change together with them if a
  // default section is added.
  EXPECT_EQ(read_file_text(dir.file("t.sec")),
            "total=6\n1=SI,0\n2=SU,0\n3=PL,text\n4=CL,const\n5=DL,dd\n6=BL,bss\n");
}

// Covers an output name equal to the source and one in a folder that does not exist. Both must end
// in a fatal error without a trace on disk.
TEST(SectionDataFile, NamesThatCannotBeWrittenLeaveNothingBehind) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int v;\n");
  // The output file is the source itself. Opening it for writing would destroy the user's text, so
  // the run has to stop with a fatal error first.
  a_front_end_run run = run_front_end(dir, "-m -n --cpu=qk500 --section_data=t.c t.c");
  // No "t.c(1):" prefix: the failure belongs to the command line and not to a source line.
  EXPECT_EQ(run.err, "F0520920:Cannot open output file: \"t.c\"\n");
  EXPECT_EQ(run.exit_code, 3);
  // The message alone does not prove that the source survived, so its content is read back.
  EXPECT_EQ(read_file_text(dir.file("t.c")), "int v;\n");
  // The same folder is used again on purpose, so the listing below covers what both failed runs
  // left.
  run = run_front_end(dir, "-m -n --cpu=qk500 --section_data=no/dir/t.sec t.c");
  EXPECT_EQ(run.err, "F0520920:Cannot open output file: \"no/dir/t.sec\"\n");
  EXPECT_EQ(run.exit_code, 3);
  // Only the source and the run's captured output are in the folder: no temporary file.
  std::vector<std::string> names;
  // If the folder cannot be opened, the list stays empty and the comparison below fails instead of
  // passing unseen.
  if (DIR *d = opendir(dir.path().c_str())) {
    // Names that begin with a dot are left out, which drops the "." and ".." entries that
    // readdir() returns.
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.')
        names.push_back(e->d_name);
    closedir(d);
  }
  // With a single expected name, the unspecified order of readdir() does not matter.
  EXPECT_EQ(names, std::vector<std::string>{"t.c"});
}

TEST(SectionDataFile, BigEndianAndReservedNames) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int v;\n");
  // Gives the default text section the name SI, which the data file already uses for its first
  // entry.
  a_front_end_run run =
      run_front_end(dir, "-m -n --cpu=qk500 --section=P=SI --section_data=t.sec t.c");
  // Using a reserved name is only a warning, and the run goes on. The message has no file or line
  // because the name came from an option.
  EXPECT_EQ(run.err, "W0523036:Section name \"SI\" or \"SU\" specified\n");
  // The file is written all the same, and SI stands in it twice: as the fixed first entry and as
  // the name of the text section in the third.
  EXPECT_EQ(read_file_text(dir.file("t.sec")),
            "total=6\n1=SI,0\n2=SU,0\n3=PL,SI\n4=CL,const\n5=DL,data\n6=BL,bss\n");
}

} // namespace
