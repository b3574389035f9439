// Symbol fill-ins of diagnostics: kind words by symbol kind and language, the "o", "d" and
// full forms, projections, and the name printer hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "diag_text.h"
#include "sym_env.h"

namespace {

// Renders symbol fill-ins through the segment builder and writer that diagnostics use, and
// compares the whole line of text. Each test starts a symbol environment, makes its symbols, and
// hands them to summary, which fills slot 1, builds the segments at a chosen diagnostic line and
// reads the message back from a temporary file. summary takes the symbol printer hook out for the
// run and puts it back; the name printer hook it leaves alone, so the test that sets that one also
// clears it.
std::string summary(const char *templ, a_symbol *s, unsigned diag_line = 5) {
  void (*saved)(a_symbol *, const char *, const a_source_position *, a_diag_text *) =
      diag_symbol_printer;
  diag_symbol_printer = nullptr;
  // The slots outlive a call, and build_message_segments checks that filled slots were used, so a
  // leftover would disturb this template.
  clear_diag_fill_ins();
  set_diag_sym_fill_in(1, s);
  a_source_position diag_pos = line_pos(diag_line);
  build_message_segments(templ, &diag_pos);
  FILE *f = std::tmpfile();
  int column = 0;
  write_message(f, &column, 0);
  std::rewind(f);
  char buf[512] = {};
  // Reads at most 511 bytes; n rather than a terminator bounds the returned string, and a longer
  // message would be cut and fail its comparison.
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  diag_symbol_printer = saved;
  return std::string(buf, n);
}

// Makes a symbol straight from a name header and a position, with no declaration parsed. A test
// that needs more, such as kind_data.projected, fills it in afterwards.
a_symbol *make_named(const char *name, a_symbol_kind kind, unsigned line) {
  a_symbol_header *h = find_symbol_header(name, std::strlen(name), nullptr);
  a_source_position pos = line_pos(line);
  return make_symbol(kind, h, &pos);
}

// The mode is part of a case because the word depends on the language too: sk_field reads "field"
// in C and "member" in C++.
struct a_kind_case {
  const char *name;
  int mode;
  a_symbol_kind kind;
  a_byte flags1;
  const char *expected;
};

const a_kind_case kind_cases[] = {
    {"keyword", lm_ansi_c, sk_keyword, 0, "See keyword \"s\"\n"},
    {"macro", lm_ansi_c, sk_macro, 0, "See macro \"s\"\n"},
    {"constant", lm_ansi_c, sk_constant, 0, "See constant \"s\"\n"},
    {"nontype parameter", lm_cplusplus, sk_constant, SF1_TEMPLATE_PARAMETER, "See nontype \"s\"\n"},
    {"type", lm_ansi_c, sk_type, 0, "See type \"s\"\n"},
    {"template parameter", lm_cplusplus, sk_type, SF1_TEMPLATE_PARAMETER,
     "See template parameter \"s\"\n"},
    {"struct in C", lm_ansi_c, sk_class_or_struct_tag, 0, "See struct \"s\"\n"},
    {"class in C++", lm_cplusplus, sk_class_or_struct_tag, 0, "See class \"s\"\n"},
    {"field in C", lm_ansi_c, sk_field, 0, "See field \"s\"\n"},
    {"member in C++", lm_cplusplus, sk_field, 0, "See member \"s\"\n"},
    {"function", lm_ansi_c, sk_routine, 0, "See function \"s\"\n"},
    {"label", lm_ansi_c, sk_label, 0, "See label \"s\"\n"},
    {"inactive placeholder", lm_ansi_c, sk_undefined, 0, "See \"s\"\n"},
    {"class template", lm_cplusplus, sk_class_template, 0, "See class template \"s\"\n"},
    {"template template parameter", lm_cplusplus, sk_class_template, SF1_TEMPLATE_PARAMETER,
     "See template template parameter \"s\"\n"},
    {"namespace", lm_cplusplus, sk_namespace, 0, "See namespace \"s\"\n"},
};

class SymbolKindWords : public ::testing::TestWithParam<a_kind_case> {};

TEST_P(SymbolKindWords, NameTheKind) {
  const a_kind_case &c = GetParam();
  a_symbol_test_env env;
  env.start(c.mode);
  a_symbol *s = make_named("s", c.kind, 3);
  // Assigned, not or-ed in, so the symbol has exactly the flags of the row.
  s->flags1 = c.flags1;
  EXPECT_EQ(summary("see %n", s), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SymbolKindWords, ::testing::ValuesIn(kind_cases));

TEST(SymbolFillIns, ParametersAndVariables) {
  a_symbol_test_env env;
  env.start();
  a_symbol *v = declare_variable("v", 3);
  EXPECT_EQ(summary("see %n", v), "See variable \"v\"\n");
  // The same symbol changes its word between two calls, so the word must be worked out anew for
  // each message.
  v->kind_data.variable->is_parameter = 1;
  EXPECT_EQ(summary("see %n", v), "See parameter \"v\"\n");
}

TEST(SymbolFillIns, FormsOmitTheWordAndAddTheDeclaration) {
  a_symbol_test_env env;
  env.start();
  a_symbol *here = declare_variable("here", 3);
  a_symbol *there = declare_variable("there", 1001);
  a_symbol *nowhere = make_named("nowhere", sk_label, 0);
  nowhere->decl_position = null_source_position;
  struct {
    const char *templ;
    a_symbol *s;
    const char *expected;
  } cases[] = {
      {"see %no", here, "See \"here\"\n"},
      {"see %nd", here, "See variable \"here\" (declared at line 3)\n"},
      {"see %nod", there, "See \"there\" (declared at line 2 of \"h.h\")\n"},
      {"see %nd", nowhere, "See label \"nowhere\" (declared (at end of source))\n"},
      {"see %nT", here, "See variable \"here\"\n"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(summary(c.templ, c.s), c.expected) << c.templ;
}

TEST(SymbolFillIns, ProjectionsShowTheProjectedSymbol) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  a_symbol *ns = make_named("n", sk_namespace, 2);
  a_symbol *alias = make_named("m", sk_namespace_projection, 4);
  alias->kind_data.projected = ns;
  EXPECT_EQ(summary("see %n", alias), "See namespace \"n\"\n");
}

// Nonzero tells the caller that the text is a complete declaration, and the kind word "function"
// is then left out.
int full_name_printer(a_symbol *s, int full, a_diag_text *out) {
  append_diag_text(out, full ? "int f(char)" : "ns::f");
  return full && s->kind == sk_routine;
}

TEST(SymbolFillIns, NamePrinterGivesQualifiedAndFullForms) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  a_symbol *f = make_named("f", sk_routine, 3);
  diag_symbol_name_printer = full_name_printer;
  EXPECT_EQ(summary("see %n", f), "See function \"ns::f\"\n");
  EXPECT_EQ(summary("see %nf", f), "See \"int f(char)\"\n");
  diag_symbol_name_printer = nullptr;
}

} // namespace
