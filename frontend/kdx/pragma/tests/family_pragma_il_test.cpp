// What the VT, ZM16, GKP, J9, XQ and N22D pragmas leave in the IL for the converter: the
// routine's slots with their option words and vector sets, its instruction alignment and
// four section ids; a variable's section ids, pragma kind and address; the stack sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cmd_line.h"
#include "const_ints.h"
#include "decl_parse.h"
#include "fe_init.h"
#include "fe_options.h"
#include "pragma.h"
#include "pragma_target.h"
#include "section_table.h"
#include "target.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

std::string family_hex(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lx", value);
  return text;
}

// An id without a name becomes "?", so a null pointer is not appended to a string; the xq1 and
// j9sxn rows expect this text.
std::string family_section_name(long id) {
  const char *name = section_name_for_id(static_cast<int>(id), nullptr);
  return name != nullptr ? name : "?";
}

// Slots come out in storage order, so the text also pins their order; a slot of kind 0 is skipped,
// and one without options prints its bare kind name, as in "instalign4 instalign=1".
std::string family_describe_routine(a_routine_ptr r) {
  std::string text;
  for (const a_routine_pragma_slot &slot : r->pragma_slots) {
    if (slot.pragma_kind == 0)
      continue;
    text += pragma_kind_names[slot.pragma_kind];
    if (const a_pragma_options *o = slot.options) {
      text += "(A=" + family_hex(o->flags_a) + ",B=" + family_hex(o->flags_b) +
              ",C=" + family_hex(o->flags_c);
      // The flag, not the number, decides whether a vector was given: A=440040 contains 0x40 and
      // shows vect=12, A=20000 does not and shows none.
      if (o->flags_a & 0x40)
        text += ",vect=" + std::to_string(o->vector_number);
      // The high word comes first. In the ZM16 rows vector n takes bit n/2: 2 and 8 set bits 1 and
      // 4, giving 0:12, and 124 sets bit 62, giving 40000000:0.
      if (o->vector_set[0] != 0 || o->vector_set[1] != 0)
        text += ",set=" + family_hex(o->vector_set[1]) + ":" + family_hex(o->vector_set[0]);
      // Register n is bit n, so R4-R6 gives 70, and the descending range R31-R30 gives c0000000.
      if (o->clobber_mask[0] != 0 || o->clobber_mask[1] != 0)
        text += ",clob=" + family_hex(o->clobber_mask[1]) + ":" + family_hex(o->clobber_mask[0]);
      if (o->num_uniform != 0)
        text += ",num=" + std::to_string(o->num_uniform);
      text += ")";
    }
    text += " ";
  }
  text += "instalign=" + std::to_string(r->instalign_mode) + " sections=";
  for (int k = 0; k < 4; ++k)
    text += (k != 0 ? "," : "") + family_section_name(r->section_ids[k]);
  if (r->keep_definition_in_il)
    text += " kept";
  return text;
}

std::string family_describe_variable(a_variable_ptr v) {
  std::string text = "sections=";
  // Index 0, the P, text or .text entry of a routine, is left out for a variable.
  for (int k = 1; k < 4; ++k)
    text += (k != 1 ? "," : "") + family_section_name(v->section_ids[k]);
  if (v->pragma_kind != 0)
    text += std::string(" ") + pragma_kind_names[v->pragma_kind];
  // Testing the flag instead of the address lets a variable placed at 0 still show at=0.
  if (v->has_address_attribute)
    text += " at=" + family_hex(v->absolute_address);
  return text;
}

struct a_family_il_case {
  const char *cpu;
  const char *source;
  const char *name;
  const char *effect;
};

// The fixture's hook takes no arguments, so the CPU name reaches it through this global, which
// must be set before the fixture is built.
std::string family_current_cpu;

// The CPU is selected before the family defaults are applied, and the language mode is assigned
// after them so that the defaults cannot replace it.
void family_prepare() {
  select_cpu(family_current_cpu.c_str());
  apply_target_family_defaults();
  language_mode = lm_ansi_c;
  microsoft = 0;
  target_init();
  init_integer_limits();
  enter_keywords();
  init_section_table();
  init_pragma_kinds();
}

class FamilyPragmaIl : public ::testing::TestWithParam<a_family_il_case> {
protected:
  void TearDown() override { clear_pragma_kinds(); }
};

// The caller owns the fixture through the out parameter and must keep it while using the returned
// symbol. The new fixture is built before the assignment destroys an old one, so a test that
// parses several units resets the pointer first.
a_symbol *family_parse_unit(std::unique_ptr<a_lexer_fixture> *fixture, const char *cpu,
                            const char *source, const char *name) {
  family_current_cpu = cpu;
  *fixture = std::make_unique<a_lexer_fixture>(source, 1, family_prepare);
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  wrapup_translation_unit_pragmas();
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header(name, std::strlen(name), &locator);
  // The name may head a chain of symbols of other kinds; the result is the first routine or
  // variable, or null when there is none.
  while (symbol != nullptr && symbol->kind != sk_routine && symbol->kind != sk_variable)
    symbol = symbol->next;
  return symbol;
}

TEST_P(FamilyPragmaIl, EffectOnTheDeclaredEntity) {
  const a_family_il_case &c = GetParam();
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *symbol = family_parse_unit(&fixture, c.cpu, c.source, c.name);
  // A fatal assertion, because the symbol is dereferenced below.
  ASSERT_NE(symbol, nullptr) << c.source;
  EXPECT_EQ(fixture->env.output(), "") << c.source;
  std::string effect = symbol->kind == sk_routine
                           ? family_describe_routine(symbol->kind_data.routine)
                           : family_describe_variable(symbol->kind_data.variable);
  EXPECT_EQ(effect, c.effect) << c.source;
}

// The hook row declares _ENTER_ISR and _LEAVE_ISR because hook together with vect needs them, and
// a message about a missing one would break the check for empty output.
const a_family_il_case vt_il_cases[] = {
    {"vt600", "int v;", "v", "sections=C,D,B"},
    {"vt600", "void f(void);", "f", "instalign=0 sections=P,C,D,B"},
    // A kind word with a name sets that kind; a name alone all four.
    {"vt600", "#pragma section D mydata\nint v;", "v", "sections=C,mydata,B"},
    {"vt600", "#pragma section mine\nvoid f(void);", "f", "instalign=0 sections=mine,mine,mine,mine"},
    {"vt600", "#pragma section D mydata\n#pragma section\nint v;", "v", "sections=C,D,B"},
    {"vt600",
     "void _ENTER_ISR(unsigned long); void _LEAVE_ISR(void);\n"
     "#pragma interrupt f(vect=12, hook, save)\nvoid f(void);",
     "f",
     "interrupt(A=440040,B=0,C=0,vect=12) instalign=0 sections=P,C,D,B kept"},
    // hook without vect is dropped; bank needs core variant 3.
    {"vt600", "#pragma interrupt f(hook, fint)\nvoid f(void);", "f",
     "interrupt(A=20000,B=0,C=0) instalign=0 sections=P,C,D,B kept"},
    {"vt_v3", "#pragma interrupt f(bank=2, acc)\nvoid f(void);", "f",
     "interrupt(A=800,B=0,C=0) instalign=0 sections=P,C,D,B kept"},
    {"vt600", "#pragma instalign8 f(inmostloop)\nvoid f(void);", "f",
     "instalign8(A=40000000,B=0,C=0) instalign=6 sections=P,C,D,B"},
    {"vt600", "#pragma instalign4 f\nvoid f(void);", "f", "instalign4 instalign=1 sections=P,C,D,B"},
    {"vt600", "#pragma address v = 0x1000\nint v;", "v", "sections=C,D,B address at=1000"},
};
INSTANTIATE_TEST_SUITE_P(Vt, FamilyPragmaIl, ::testing::ValuesIn(vt_il_cases));

const a_family_il_case zm16_il_cases[] = {
    // Two entries with disjoint vectors merge into one set; the first vector is kept.
    {"zm16_s1", "#pragma interrupt f(vect=2)\n#pragma interrupt f(vect=8)\nvoid f(void);", "f",
     "interrupt(A=40,B=0,C=0,vect=2,set=0:12) instalign=0 sections=text,const,data,bss kept"},
    {"zm16_s1", "#pragma interrupt f(vect=124, bank=RB1, enable=false)\nvoid f(void);", "f",
     "interrupt(A=840,B=0,C=800,vect=124,set=40000000:0) instalign=0 "
     "sections=text,const,data,bss kept"},
    {"zm16_s1", "#pragma section data dd\n#pragma section bss bb\nint v;", "v",
     "sections=const,dd,bb"},
    {"zm16_s1", "#pragma saddr v\nint v;", "v", "sections=const,data,bss saddr"},
};
INSTANTIATE_TEST_SUITE_P(Zm16, FamilyPragmaIl, ::testing::ValuesIn(zm16_il_cases));

const a_family_il_case gkp_il_cases[] = {
    {"gkp-y7b", "int v;", "v", "sections=uniform,UNDEF,lwm_comm"},
    {"gkp-y7b", "#pragma section bss gwm\nint v;", "v", "sections=uniform,UNDEF,gwm"},
    {"gkp-y7b", "#pragma inline_asm f(clobbers=R4-R6, uniform_num=3, uniform_val=(1,2))\n"
                "static void f(void);",
     "f", "inline_asm(A=80000000,B=10000,C=0,clob=0:70) instalign=0 sections=.text,uniform,UNDEF,lwm_comm"},
    {"gkp-y7b", "#pragma inline_asm f(clobbers=(R31-R30))\nstatic void f(void);", "f",
     "inline_asm(A=80000000,B=0,C=0,clob=0:c0000000) instalign=0 "
     "sections=.text,uniform,UNDEF,lwm_comm"},
    {"gkp-y7b", "#pragma entry f(slave)\nvoid f(void);", "f",
     "entry(A=0,B=2000000,C=0) instalign=0 sections=.text,uniform,UNDEF,lwm_comm kept"},
    // num_uniform moves to slot 2 when inline follows it.
    {"gkp-y7b", "#pragma num_uniform f(5)\n#pragma inline f\nvoid f(void);", "f",
     "inline num_uniform(A=0,B=0,C=0,num=5) instalign=0 sections=.text,uniform,UNDEF,lwm_comm"},
};
INSTANTIATE_TEST_SUITE_P(Gkp, FamilyPragmaIl, ::testing::ValuesIn(gkp_il_cases));

const a_family_il_case legacy_il_cases[] = {
    {"xq1", "#pragma interrupt f(resbank, rts)\nvoid f(void);", "f",
     "interrupt(A=2400,B=0,C=0) instalign=0 sections=?,?,?,?"},
    {"j9sxn", "#pragma interrupt f(vect=9, sy=3)\nvoid f(void);", "f",
     "interrupt(A=50,B=0,C=0,vect=9) instalign=0 sections=?,?,?,?"},
    {"j9sxn", "#pragma abs16 v\nint v;", "v", "sections=?,?,? abs16"},
    {"n22d", "#pragma section data dd\nint v;", "v", "sections=rom,dd,bss"},
};
INSTANTIATE_TEST_SUITE_P(J9XqN22d, FamilyPragmaIl, ::testing::ValuesIn(legacy_il_cases));

// TEST_F on a parameterized fixture is allowed as long as the body does not call GetParam().
TEST_F(FamilyPragmaIl, StackSizesReachTheConverter) {
  std::unique_ptr<a_lexer_fixture> fixture;
  family_parse_unit(&fixture, "vt600", "#pragma stacksize si=0x20\n#pragma stacksize su=8\nint v;",
                    "v");
  EXPECT_EQ(fixture->env.output(), "");
  EXPECT_EQ(get_stacksize_si_value(), 0x20u);
  EXPECT_EQ(get_stacksize_su_value(), 8u);
  EXPECT_NE(section_data_file_text().find("=SI,32\n"), std::string::npos)
      << section_data_file_text();
  fixture.reset();
  clear_pragma_kinds();
  family_parse_unit(&fixture, "gkp-y7b", "#pragma stacksize 0x80000\nint v;", "v");
  // The kind separates a given size (1) from "undetermined" (2), whose value reads 0.
  EXPECT_EQ(get_stacksize_pragma_kind(), 1);
  EXPECT_EQ(get_gkp_stacksize_value(), 0x80000u);
  fixture.reset();
  clear_pragma_kinds();
  family_parse_unit(&fixture, "gkp-y7b", "#pragma stacksize undetermined\nint v;", "v");
  EXPECT_EQ(get_stacksize_pragma_kind(), 2);
  EXPECT_EQ(get_gkp_stacksize_value(), 0u);
}

// The endian pragma enters the four names again under the other byte order: a variable
// declared after it takes the big-endian entries.
TEST_F(FamilyPragmaIl, EndianPragmaGivesBigEndianSections) {
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *symbol = family_parse_unit(&fixture, "vt600", "#pragma endian big\nint v;", "v");
  ASSERT_NE(symbol, nullptr);
  // Starts at a value that is no expected order, so a lookup that leaves it untouched fails the
  // test.
  int order = -1;
  section_name_for_id(static_cast<int>(symbol->kind_data.variable->section_ids[2]), &order);
  EXPECT_EQ(order, 0);
  EXPECT_NE(section_data_file_text().find("=DB,D\n"), std::string::npos) << section_data_file_text();
}

} // namespace
