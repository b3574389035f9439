// The C text of the VT, N22D, ZM16, GKP and J9 families: section pragmas written by kind
// when a declaration's section changes (with the byte order), the routine pragmas with their
// switches, numbers and option lists, the VT OS handler line, and the target keywords.
#include <gtest/gtest.h>

#include <string>

#include "kdx/tests/fe_run.h"

namespace {

struct a_family_text_case {
  const char *name;
  const char *words; // the cpu and options before "t.c"
  const char *source;
  const char *fragment; // exact lines of the C text
};

class FamilyCText : public ::testing::TestWithParam<a_family_text_case> {};

TEST_P(FamilyCText, WritesTheFamilysPragmasAndKeywords) {
  const a_family_text_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  a_front_end_run run = run_front_end(dir, std::string("-m ") + c.words + " t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.int.c"));
  EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
}

const a_family_text_case section_cases[] = {
    // Each kind's section is written when it changes: back to the default after a reset,
    // with "#pragma endian" when the section was entered under the other byte order; a
    // routine writes its code and data sections.
    {"vt_sections_by_kind_and_byte_order", "--cpu=vt600",
     "#pragma section D mydata\nint x = 1;\n#pragma section P mycode\nvoid f(void) {}\n"
     "#pragma section\nint z = 2;\n#pragma endian big\nint w = 1;\n",
     "#pragma section D mydata\n#line 2\nint x = 1;\n#pragma section D D\n\n\nint z = 2;\n"
     "#pragma endian big\n#pragma section D D\n#line 8\nint w = 1;\n#pragma endian little\n"
     "#pragma section P mycode\n#pragma section D mydata\n#line 4\nvoid f(void){   }"},
    // A const object goes to the constant section while memory attributes follow const,
    // else to the data section.
    {"n22d_const_object_in_the_rom_section", "--cpu=n22d",
     "#pragma section rom myrom\nconst int c = 1;\nint v = 2;\n",
     "#pragma section rom myrom\n#line 2\nconst int c = 1;\nint v = 2;\n"},
    {"n22d_const_object_in_the_data_section", "--cpu=n22d --no_memory_attribute_from_const",
     "#pragma section rom myrom\n#pragma section data mydata\nconst int c = 1;\n",
     "#pragma section data mydata\n#line 3\nconst int c = 1;\n"},
    // An uninitialised object goes to the bss kind.
    {"gkp_bss_section", "--cpu=gkp-y7b", "#pragma section bss gwm\nint x;\n",
     "#pragma section lwm_comm gwm\nint x;"},
    // J9 names its sections without kind; an empty name returns to the default.
    {"j9_section_names", "--cpu=j9sxn",
     "#pragma section mysec\nint y;\nvoid f(void){}\n#pragma section\nint z;\nvoid g(void){}\n",
     "#pragma section mysec\n#line 2\nint y;\n#pragma section \n\nint z;\n#pragma section mysec\n"
     "#line 3\nvoid f(void){   }\n#pragma section \n\nvoid g(void){   }"},
};
INSTANTIATE_TEST_SUITE_P(Sections, FamilyCText, ::testing::ValuesIn(section_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_family_text_case routine_pragma_cases[] = {
    // N22D: the switches and numbers before the name; a call kind's register list.
    {"n22d_switches_and_numbers", "--cpu=n22d", "#pragma interrupt /C /S=16 5 f\nvoid f(void) {}\n",
     "#pragma interrupt /C /S=16 5 f\nvoid f(void){   }"},
    {"n22d_second_number_and_empty_register_list", "--cpu=n22d",
     "#pragma parameter /V 4, 6 k()\nvoid k(void);\nvoid m(void) { k(); }\n",
     "#pragma parameter /V 4 6 k()\nextern void k(void);"},
    {"n22d_register_list", "--cpu=n22d", "#pragma intcall 3 g(R0, A0)\nvoid g(int a, int b) {}\n",
     "#pragma intcall 3 g(r0,a0)\nvoid g("},
    // VT: the first interrupt with "os" is preceded by the oscall of its handler; the later
    // ones are not. The stack and frame values come from the handler's oscall pragma.
    {"vt_os_interrupts_and_their_handler", "--cpu=vt600",
     "#pragma oscall /s=8 7 /f=3 ret_int\n#pragma interrupt f(os)\nvoid f(void) {}\n"
     "#pragma interrupt h(os)\nvoid h(void) {}\n",
     "#pragma oscall /s=8 7 /f=3 ret_int()\n#pragma interrupt f(os)\n#line 3\nvoid f(void){   }\n"
     "#pragma interrupt /s=8 7 /f=3 h(os)\nvoid h(void){   }"},
    {"vt_oscall_with_its_values", "--cpu=vt600",
     "#pragma oscall /s=8 5 /f=3 sv(r2)\nvoid sv(int a);\nvoid m(void) { sv(1); }\n",
     "#pragma oscall /s=8 5 /f=3 sv(R2)\nextern void sv(int);"},
    // ZM16: one "vect=" per vector of the set, the bank and enable.
    {"zm16_vector_set_bank_and_enable", "--cpu=zm16_s1",
     "#pragma interrupt f(vect=0, vect=6, bank=RB2, enable=true)\nvoid f(void) {}\n",
     "#pragma interrupt f(vect=0,vect=0x6,bank=RB2,enable=true)\nvoid f(void){   }"},
    // Vectors from address 64 on are in the second mask.
    {"zm16_vectors_of_the_second_mask", "--cpu=zm16_s1",
     "#pragma interrupt f(vect=124, vect=2, vect=64)\nvoid f(void) {}\n",
     "#pragma interrupt f(vect=0x2,vect=0x40,vect=0x7c)\nvoid f(void){   }"},
    // GKP: clobbered registers with the uniform count and values; "none"; the count of
    // num_uniform after the name.
    {"gkp_clobbers_and_uniforms", "--cpu=gkp-y7b",
     "#pragma inline_asm f(clobbers=(R4,R5), uniform_num=2, uniform_val=(1,2))\n"
     "static int f(int a) { return a; }\n#pragma inline_asm h(clobbers=none)\n"
     "static int h(int a) { return a; }\nint m(void) { return f(1) + h(2); }\n",
     "#pragma inline_asm f(clobbers=(R4,R5),uniform_num=2,uniform_val=(1,2))\n"
     "static int f( int __2_18_a) {return a; }\n#pragma inline_asm h(clobbers=none)\n"},
    {"gkp_num_uniform_count", "--cpu=gkp-y7b", "#pragma num_uniform f 3\nint f(int a) { return a; }\n",
     "#pragma num_uniform f 3\nint f("},
};
INSTANTIATE_TEST_SUITE_P(RoutinePragmas, FamilyCText, ::testing::ValuesIn(routine_pragma_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_family_text_case keyword_cases[] = {
    {"j9_placement_keywords", "--cpu=j9sxn",
     "__near8 int a;\n__abs16 int b;\nint m(void) { return a + b; }\n",
     "__near8 int a;\n__abs16 int b;"},
    {"j9_interrupt_keyword_with_its_vector", "--cpu=j9sxn", "__interrupt(vect=5) void f(void) {}\n",
     "__interrupt(vect=5) void f(void){   }"},
    {"zm16_callt_and_saddr", "--cpu=zm16_s1",
     "__callt void f(void) {}\n__saddr int s;\nvoid m(void) { f(); s = 1; }\n",
     "__saddr int s;\n#line 1\n__callt void f(void){   }"},
};
INSTANTIATE_TEST_SUITE_P(Keywords, FamilyCText, ::testing::ValuesIn(keyword_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
