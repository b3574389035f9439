// What the QK500 pragmas and the target's keywords leave in the IL: the routine's pragma
// slots with their option records, its align4 and stack-protector state and modifiers; the
// section attribute, name and id of variables, routines and string literals; pmodule
// numbers; IL pragma entries; the name table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cmd_line.h"
#include "const_ints.h"
#include "decl_parse.h"
#include "fe_init.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "pragma.h"
#include "pragma_target.h"
#include "section_table.h"
#include "target.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

// Gives lowercase digits with no "0x" and no padding, so 0x1800 becomes "1800" and zero becomes
// "0". The expected strings in the case tables are written in this form.
std::string hex(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lx", value);
  return text;
}

// The routine as the converter reads it.
std::string describe_routine(a_routine_ptr r) {
  std::string text;
  // Kinds come out in slot order, not in source order. That is why align4 before interrupt and
  // interrupt before align4 both read "interrupt align4".
  for (const a_routine_pragma_slot &slot : r->pragma_slots) {
    // Kind 0 marks an empty slot. Without the skip each empty slot would print "none", the name at
    // index 0 of the table.
    if (slot.pragma_kind == 0)
      continue;
    text += std::string(pragma_kind_names[slot.pragma_kind]);
    // A slot without a record prints its bare name, as "inline" does. A slot with one prints both
    // flag words even when they are zero.
    if (slot.options != nullptr) {
      const a_pragma_options *o = slot.options;
      text += "(A=" + hex(o->flags_a) + ",B=" + hex(o->flags_b);
      // No flag bit is consulted for the priority: a code of 0 counts as not given.
      // EIINT_PRIORITY3 is expected as 22.
      if (o->priority_code != 0)
        text += ",prio=" + std::to_string(o->priority_code);
      // The flag bit, not the value, decides whether the number is shown, so a channel of 0 would
      // still print. B=86000 contains 0x2000, which brings out chan=2047.
      if (o->flags_b & 0x2000)
        text += ",chan=" + std::to_string(o->channel);
      // A=24 is 0x20 plus 0x4, so both sp= and tn= appear for that case.
      if (o->flags_a & 0x4)
        text += ",sp=" + std::to_string(o->sp_value);
      // Tells sp=&stk+8 from a plain number: A=6 is 0x4 plus 0x2 and prints "sp=8,spvar". The
      // variable itself is not named, so the text does not show which one was taken.
      if (o->flags_a & 0x2)
        text += ",spvar";
      if (o->flags_a & 0x20)
        text += ",tn=" + std::to_string(o->tn_value);
      if (o->flags_a & 0x80)
        text += ",size=" + std::to_string(o->inline_asm_size);
      // The guard is stored in the record and on the routine. It is printed here and again after
      // "protect=", so a case fails if the two drift apart.
      if (o->flags_b & 0x800000)
        text += ",guard=" + hex(o->guard_value);
      // Registers are printed in stored order; param=(fpsr,eiic) must give p3 before p1.
      for (int i = 0; i < o->param_count; ++i)
        text += ",p" + std::to_string(o->param_registers[i]);
      text += ")";
    }
    text += " ";
  }
  // From here on the text describes the routine itself. The align4 words map to function 1, loop
  // 2, innermostloop 3 and all 4; 0 means no align4.
  text += "align=" + std::to_string(r->align_mode);
  text += " protect=" + std::to_string(r->stack_protector_enabled) + "/" +
          hex(static_cast<unsigned long>(r->stack_protector_guard));
  // The lookup may give a null name, which must not reach the std::string constructor; it prints
  // as empty text instead.
  const char *text_name = section_name_for_id(static_cast<int>(r->text_section_id), nullptr);
  text += " text=" + std::string(text_name != nullptr ? text_name : "");
  text += " attr=" + std::to_string(r->section_attribute_index);
  // Number 0 is left out unless it was fixed, in which case "pm=0!" would appear.
  if (r->pmodule_number != 0 || r->pmodule_fixed)
    text += " pm=" + std::to_string(r->pmodule_number) + (r->pmodule_fixed ? "!" : "");
  // Several specifiers add up in one word: __regsave with __indirect gives 300000, two separate
  // bits.
  if (r->decl_modifiers != 0)
    text += " mods=" + hex(r->decl_modifiers);
  if (r->keep_definition_in_il)
    text += " kept";
  return text;
}

// Unlike the routine text, the first four fields are printed for every variable, so defaults such
// as "pm=-1" are part of the expected string.
std::string describe_variable(a_variable_ptr v) {
  std::string text = "attr=" + std::to_string(v->section_attribute_index);
  // The mark separates a default from a choice that came to the same number: a struct under
  // ep_auto is "attr=0!", an untouched variable "attr=0".
  if (v->explicit_section_attribute)
    text += "!";
  text += " name=" + std::string(v->section_name != nullptr ? v->section_name : "");
  text += " id=" + std::to_string(v->section_ids[2]);
  // Element 2 is the one printed, and elements 1 and 3 must agree with it. Element 0 is not looked
  // at.
  if (v->section_ids[1] != v->section_ids[2] || v->section_ids[3] != v->section_ids[2])
    text += " ids differ";
  text += " pm=" + std::to_string(v->core_number) + (v->module_fixed ? "!" : "");
  return text;
}

struct a_pragma_il_case {
  const char *source;
  const char *options; // space-separated words understood by prepare()
  // Name of the routine or variable to look up after the parse. When a source declares several,
  // the others are there only to set up state.
  const char *name;
  // Must equal the complete text of describe_routine() or describe_variable(), blanks included.
  const char *effect;
};

// prepare() is handed to the fixture as a callback without arguments, so the options reach it
// through this variable.
std::string current_options;

// The QK500 target with the options of the case.
void prepare() {
  // The base CPU is chosen first, and "c2bh" or "j9" then replaces it. If both words were given,
  // the later call, j9, would win.
  select_cpu("qk500");
  auto has = [](const char *word) {
    // Blanks are added around both the list and the word so that only whole words match: "save" is
    // not found in "c2bh save_ep". A word that no test here asks for is ignored without a message.
    return (" " + current_options + " ").find(std::string(" ") + word + " ") != std::string::npos;
  };
  if (has("c2bh"))
    select_cpu("qk500_c2bh");
  if (has("j9"))
    select_cpu("j9sxa");
  // These are assigned whether or not the word is present, so a case that lacks "pic" also
  // switches it off.
  multi_level = has("multi1") ? 1 : 0;
  pic = has("pic");
  fixed_point = has("fixed");
  save_ep = has("save_ep");
  apply_target_family_defaults();
  // Set after the family defaults, so these two values hold whatever that call left in them.
  language_mode = lm_ansi_c;
  microsoft = 0;
  target_init();
  init_integer_limits();
  enter_keywords();
  init_section_table();
  // Paired with clear_pragma_kinds() in TearDown(): registering a kind that is already present is
  // an internal error, so the next case could not start.
  init_pragma_kinds();
}

class PragmaIl : public ::testing::TestWithParam<a_pragma_il_case> {
protected:
  // The option variables are process-wide and would otherwise leak into the next test. This also
  // runs after a failed ASSERT. The CPU and language mode are not restored here; prepare() sets
  // them afresh.
  void TearDown() override {
    clear_pragma_kinds();
    multi_level = 0;
    pic = 0;
    fixed_point = 0;
    save_ep = 0;
  }
};

// Parses the whole source and returns the routine or variable called c.name, or null. The caller
// owns the fixture, so its output can still be read after the return.
a_symbol *parse_unit(std::unique_ptr<a_lexer_fixture> *fixture, const a_pragma_il_case &c) {
  // Has to come before the fixture is built, because prepare() reads it.
  current_options = c.options;
  *fixture = std::make_unique<a_lexer_fixture>(c.source, 1, prepare);
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  wrapup_translation_unit_pragmas();
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header(c.name, std::strlen(c.name), &locator);
  // One name can head a chain of symbols of different kinds, such as a tag and a variable. The
  // others are passed over, so callers need to tell only two kinds apart.
  while (symbol != nullptr && symbol->kind != sk_routine && symbol->kind != sk_variable)
    symbol = symbol->next;
  return symbol;
}

TEST_P(PragmaIl, EffectOnTheDeclaredEntity) {
  const a_pragma_il_case &c = GetParam();
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *symbol = parse_unit(&fixture, c);
  ASSERT_NE(symbol, nullptr) << c.source;
  // A diagnostic fails the case even when the effect is right.
  EXPECT_EQ(fixture->env.output(), "") << c.source;
  std::string effect = symbol->kind == sk_routine
                           ? describe_routine(symbol->kind_data.routine)
                           : describe_variable(symbol->kind_data.variable);
  EXPECT_EQ(effect, c.effect) << c.source;
}

const a_pragma_il_case function_cases[] = {
    {"void f(void);", "", "f", "align=0 protect=0/0 text= attr=0"},
    {"#pragma interrupt f(priority=EIINT_PRIORITY3, enable=manual)\nvoid f(void);", "", "f",
     "interrupt(A=0,B=1800,prio=22) align=0 protect=0/0 text= attr=0 kept"},
    {"#pragma interrupt f(channel=2047, fpu=auto, callt=true, sp=16, tn=3)\nvoid f(void);",
     "c2bh", "f",
     "interrupt(A=24,B=86000,chan=2047,sp=16,tn=3) align=0 protect=0/0 text= attr=0 kept"},
    {"#pragma interrupt f(param=(fpsr,eiic), fxu=false, resbank)\n"
     "void f(unsigned long a, unsigned long b);",
     "c2bh save_ep", "f",
     "interrupt(A=0,B=c8000000,p3,p1) align=0 protect=0/0 text= attr=0 kept"},
    {"int stk;\n#pragma interrupt f(sp=&stk+8)\nvoid f(void);", "", "f",
     "interrupt(A=6,B=0,sp=8,spvar) align=0 protect=0/0 text= attr=0 kept"},
    {"#pragma inline f\nvoid f(void);", "", "f", "inline align=0 protect=0/0 text= attr=0"},
    {"#pragma noinline f\nvoid f(void);", "", "f", "noinline align=0 protect=0/0 text= attr=0"},
    {"#pragma block_interrupt f\nvoid f(void);", "", "f",
     "block_interrupt align=0 protect=0/0 text= attr=0"},
    {"#pragma inline_asm f(size=12)\nvoid f(void);", "", "f",
     "inline_asm(A=80,B=0,size=12) align=0 protect=0/0 text= attr=0"},
    // align4 and interrupt combine in either order: interrupt in slot 1, align4 in slot 2.
    {"#pragma align4 f(loop)\n#pragma interrupt f\nvoid f(void);", "", "f",
     "interrupt align4(A=0,B=100000) align=2 protect=0/0 text= attr=0 kept"},
    {"#pragma interrupt f\n#pragma align4 f(innermostloop)\nvoid f(void);", "", "f",
     "interrupt align4(A=0,B=200000) align=3 protect=0/0 text= attr=0 kept"},
    {"#pragma align4 f(all)\nvoid f(void);", "", "f",
     "align4(A=0,B=400000) align=4 protect=0/0 text= attr=0"},
    {"#pragma align4 f(function)\nvoid f(void);", "", "f", "align4 align=1 protect=0/0 text= attr=0"},
    // The default guard is a terminator canary; num= gives the value.
    {"#pragma stack_protector f\nvoid f(void);", "", "f",
     "stack_protector(A=0,B=800000,guard=aff0d) align=0 protect=1/aff0d text= attr=0"},
    {"#pragma stack_protector f(num=0x12345678)\nvoid f(void);", "", "f",
     "stack_protector(A=0,B=800000,guard=12345678) align=0 protect=1/12345678 text= attr=0"},
    {"#pragma noinline f\n#pragma stack_protector f\nvoid f(void);", "", "f",
     "noinline stack_protector(A=0,B=800000,guard=aff0d) align=0 protect=1/aff0d text= attr=0"},
    {"#pragma no_stack_protector f\n#pragma interrupt f\nvoid f(void);", "", "f",
     "interrupt no_stack_protector align=0 protect=0/0 text= attr=0 kept"},
    // The first declaration takes the record; a later one with equal pragmas is accepted.
    {"#pragma inline f\nvoid f(void);\n#pragma inline f\nvoid f(void);", "", "f",
     "inline align=0 protect=0/0 text= attr=0"},
    // The target's routine specifiers set their modifier bits on the routine; __interrupt
    // also gives it the interrupt kind.
    {"__interrupt(vect=5) void f(void);", "j9", "f",
     "interrupt align=0 protect=0/0 text= attr=0 mods=40000"},
    {"__regsave __indirect void f(void);", "j9", "f",
     "align=0 protect=0/0 text= attr=0 mods=300000"},
    {"__entry(vect=3) void f(void);", "j9", "f", "align=0 protect=0/0 text= attr=0 mods=800000"},
};
// No name generator is given, so the tests are numbered by row; a row put in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(FunctionPragmas, PragmaIl, ::testing::ValuesIn(function_cases));

// The first new section name gets id 101. In the a, b, a case the second "a" goes back to 101
// instead of taking a third id. An attribute applies to its own kind of object only, so r0_disp23
// leaves a const at attr=0 and zconst is needed there.
const a_pragma_il_case section_cases[] = {
    {"int v;", "", "v", "attr=0 name= id=0 pm=-1"},
    {"#pragma section r0_disp23 \"mine\"\nint v;", "", "v", "attr=2! name=mine id=101 pm=-1"},
    {"#pragma section r0_disp23 \"mine\"\nconst int c = 1;", "", "c", "attr=0 name= id=0 pm=-1"},
    {"#pragma section zconst \"k\"\nconst int c = 1;", "", "c", "attr=19! name=k id=101 pm=-1"},
    {"#pragma section const zconst23\nint v;", "", "v", "attr=0 name= id=0 pm=-1"},
    {"#pragma section data gp_disp16 \"g\"\nint v;", "", "v", "attr=12! name=g id=101 pm=-1"},
    // The old form: one name for all three kinds, attributes reset.
    {"#pragma section legacy\nint v;", "", "v", "attr=0 name=legacy id=101 pm=-1"},
    {"#pragma section legacy\nvoid f(void);", "", "f", "align=0 protect=0/0 text=legacy attr=0"},
    {"#pragma section r0_disp16 \"a\"\n#pragma section\nint v;", "", "v", "attr=0 name= id=0 pm=-1"},
    {"#pragma section r0_disp16 \"a\"\n#pragma section default\nint v;", "", "v",
     "attr=0 name= id=0 pm=-1"},
    // ep_auto: the attribute follows the type.
    {"#pragma section ep_auto\nint v;", "", "v", "attr=8! name= id=0 pm=-1"},
    {"#pragma section ep_auto\nunsigned char a[4];", "", "a", "attr=5! name= id=0 pm=-1"},
    {"#pragma section ep_auto\nunsigned short s;", "", "s", "attr=6! name= id=0 pm=-1"},
    {"#pragma section ep_auto\nsigned char s;", "", "s", "attr=7! name= id=0 pm=-1"},
    {"#pragma section ep_auto\nstruct S { int a; } s;", "", "s", "attr=0! name= id=0 pm=-1"},
    {"#pragma section text \"code\"\nvoid f(void);", "", "f",
     "align=0 protect=0/0 text=code attr=0"},
    {"#pragma section pctext \"code\"\nvoid f(void);", "pic", "f",
     "align=0 protect=0/0 text=code attr=22"},
    {"void f(void);", "pic", "f", "align=0 protect=0/0 text= attr=22"},
    // A later name gets the next id; a name used again keeps its id.
    {"#pragma section r0_disp16 \"a\"\nint u;\n#pragma section r0_disp16 \"b\"\nint w;\n"
     "#pragma section r0_disp16 \"a\"\nint v;",
     "", "v", "attr=1! name=a id=101 pm=-1"},
    {"#pragma pmodule pm7\nint v;", "multi1", "v", "attr=0 name= id=0 pm=7!"},
    {"#pragma pmodule pm7\nvoid f(void);", "multi1", "f",
     "align=0 protect=0/0 text= attr=0 pm=7!"},
    {"#pragma pmodule cmn\nint v;", "multi1", "v", "attr=0 name= id=0 pm=-1!"},
};
INSTANTIATE_TEST_SUITE_P(SectionPragmas, PragmaIl, ::testing::ValuesIn(section_cases));

// Gives the TEST_F tests a suite of their own while keeping TearDown(). They have no parameter, so
// GetParam() must not be called in them.
class PragmaIlOther : public PragmaIl {};

TEST_F(PragmaIlOther, StringLiteralsTakeTheConstSection) {
  a_pragma_il_case c = {"#pragma section zconst \"strs\"\nchar *p = \"abc\";\n", "", "p", ""};
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *symbol = parse_unit(&fixture, c);
  ASSERT_NE(symbol, nullptr);
  // The path runs from the initializer of p, an address constant, to the string constant it points
  // at. Each kind is asserted before the matching variant member is read.
  a_constant_ptr init = symbol->kind_data.variable->initializer.constant;
  ASSERT_NE(init, nullptr);
  ASSERT_EQ(init->kind, ck_address);
  a_constant_ptr literal = init->variant.address.entity.constant;
  ASSERT_NE(literal, nullptr);
  ASSERT_EQ(literal->kind, ck_string);
  EXPECT_EQ(std::string(section_name_for_id(
                static_cast<int>(literal->variant.string.section_id), nullptr)),
            "strs");
  // 19 is the same attribute a const variable gets under zconst. The literal takes it although p
  // itself is not const.
  EXPECT_EQ(literal->variant.string.section_attribute_index, 19);
}

TEST_F(PragmaIlOther, IdentMakesAFileScopeEntry) {
  a_pragma_il_case c = {"#pragma ident \"v1.2\"\nint v;\n", "", "v", ""};
  std::unique_ptr<a_lexer_fixture> fixture;
  ASSERT_NE(parse_unit(&fixture, c), nullptr);
  ASSERT_NE(curr_file_scope, nullptr);
  a_pragma_ptr entry = curr_file_scope->pragmas;
  ASSERT_NE(entry, nullptr) << fixture->env.output();
  EXPECT_EQ(entry->kind, 10);
  // The argument is kept as spelled, quotes included.
  EXPECT_STREQ(entry->arg_text, "\"v1.2\"");
  // The entry stands for the file and is not bound to v, which follows it.
  EXPECT_EQ(entry->entity, nullptr);
  EXPECT_EQ(entry->position.seq, 1u);
}

TEST_F(PragmaIlOther, PrintfArgsSetsTheFormatStyle) {
  a_pragma_il_case c = {"#pragma __scanf_args\nint s(const char *, ...);\n", "", "s", ""};
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *symbol = parse_unit(&fixture, c);
  ASSERT_NE(symbol, nullptr);
  a_type_ptr type = skip_typedefs(symbol->kind_data.routine->type);
  // The source uses __scanf_args, and 2 is the value expected for it. Typedefs are skipped first
  // so that the routine variant is the one read.
  EXPECT_EQ(type->variant.routine.extra_info->format_kind, 2u);
}

TEST_F(PragmaIlOther, BitOrderAndRegisterGroups) {
  a_pragma_il_case c = {"#pragma bit_order right\nstruct R { int a : 3; } r;\n"
                        "#pragma bit_order left\nstruct L { int a : 3; } v;\n",
                        "", "v", ""};
  std::unique_ptr<a_lexer_fixture> fixture;
  a_symbol *v = parse_unit(&fixture, c);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(current_bit_order, 0);
  EXPECT_EQ(skip_typedefs(v->kind_data.variable->type)->variant.class_struct_union.bit_order, 0);
  a_locator locator = empty_locator;
  a_symbol *r = lookup_symbol_header("r", 1, &locator);
  while (r != nullptr && r->kind != sk_variable)
    r = r->next;
  ASSERT_NE(r, nullptr);
  // R keeps 1 although the order was changed after it, which shows that the value is stored with
  // the struct and not looked up later.
  EXPECT_EQ(skip_typedefs(r->kind_data.variable->type)->variant.class_struct_union.bit_order, 1);
  // Ranges are kept in descending order, refused on overlap (touching at one value is an
  // overlap), and put in ascending order at the end.
  EXPECT_EQ(add_register_group_range(10, 20, "a"), 1);
  EXPECT_EQ(add_register_group_range(1, 3, nullptr), 1);
  // 20 already ends the range 10-20, so this one is refused and must be missing from the final
  // list.
  EXPECT_EQ(add_register_group_range(20, 25, nullptr), 0);
  EXPECT_EQ(add_register_group_range(30, 31, "c"), 1);
  finish_register_group_ranges();
  std::string order;
  for (a_register_group_range *r = register_group_ranges; r != nullptr; r = r->next)
    order += std::to_string(r->first) + "-" + std::to_string(r->last) + " ";
  EXPECT_EQ(order, "1-3 10-20 30-31 ");
}

TEST(PragmaNameTable, SizeAndSamples) {
  // The table is indexed by kind number, 0 to 195, so an entry added or dropped in the middle
  // shifts every later name. The samples catch that even when the size still fits. Names are not
  // unique: "pack" stands at 9 and at 40.
  EXPECT_EQ(sizeof pragma_kind_names / sizeof pragma_kind_names[0], 196u);
  EXPECT_STREQ(pragma_kind_names[0], "none");
  EXPECT_STREQ(pragma_kind_names[9], "pack");
  EXPECT_STREQ(pragma_kind_names[40], "pack");
  EXPECT_STREQ(pragma_kind_names[22], "push_macro");
  EXPECT_STREQ(pragma_kind_names[32], "interrupt");
  EXPECT_STREQ(pragma_kind_names[113], "noinline");
  EXPECT_STREQ(pragma_kind_names[128], "pmodule");
  EXPECT_STREQ(pragma_kind_names[189], "register_group");
  EXPECT_STREQ(pragma_kind_names[195], "last");
  EXPECT_STREQ(qk500_section_attribute_names[4], "ep_auto");
  EXPECT_STREQ(qk500_section_attribute_names[23], "default");
}

TEST(PragmaRegistration, FaultsAreInternalErrors) {
  a_symbol_test_env env;
  env.start();
  clear_pragma_kinds();
  // Registers kind 33 beforehand so that the first row below is a duplicate.
  add_pragma_kind_description(33, pbk_immediate, nullptr, 0, 0, es_warning);
  struct {
    int kind;
    a_pragma_binding binding;
    int flags;
    // Used as a regular expression by the death test, hence the escaped plus signs in "C/C\\+\\+".
    const char *message;
  } faults[] = {
      {33, pbk_immediate, 0, "duplicate pragma kind"},
      {34, pbk_next_construct, 0, "bad next_construct binding"},
      {35, pbk_preproc_immediate, 0, "preproc_immediate pragmas must use fetch_pp_tokens"},
      {36, pbk_immediate, pkf_fetch_pp_tokens | pkf_expand_macros,
       "flags not valid when fetching pp-tokens"},
      {37, pbk_immediate, pkf_create_il_entry, "pragma flags not valid when using C/C\\+\\+"},
  };
  // Each statement runs in a child process that must exit with 3, so a failing registration
  // neither ends this test nor alters its tables. error_output is pointed at stderr inside the
  // child because that is the stream the message is matched against.
  for (const auto &f : faults)
    EXPECT_EXIT(
        {
          error_output = stderr;
          add_pragma_kind_description(f.kind, f.binding, nullptr, f.flags, 0, es_warning);
        },
        ::testing::ExitedWithCode(3), f.message)
        << f.kind;
  clear_pragma_kinds();
}

} // namespace
