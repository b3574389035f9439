// Conversion of operands to a destination type in each context (initializer, assignment,
// return value, argument) and the target-family and MISRA checks on converted operands.
#include <gtest/gtest.h>

#include <string>

#include "expr_env.h"
#include "conversion_checks.h"
#include "misra.h"
#include "operand_conv.h"

namespace {

a_type_ptr int_t() { return integer_type(ik_int); }
a_type_ptr pointer_to(a_type_ptr t) { return make_pointer_type(t, 0); }

// The prepare functions have one signature, so a test or a table row can hand any of them to
// an_expr_env as a plain function pointer.
void prepare_qk500() { prepare_family_c(tf_qk500); }
// The value of check selects the compiler whose limits are tested: 1 gives the "NZ" messages, 2
// the "J9" ones, and 3 leaves constants out of short range unremarked.
void prepare_vt_nz() {
  prepare_family_c(tf_vt);
  check = 1;
}
void prepare_vt_j9cc() {
  prepare_family_c(tf_vt);
  check = 2;
}
void prepare_vt_xqc() {
  prepare_family_c(tf_vt);
  check = 3;
}
void prepare_zm16() { prepare_family_c(tf_zm16); }
// Only the rules of the conversions (the expression-statement rules have their own tables).
void prepare_misra2012() {
  prepare_qk500();
  // Turns off the const type of string literals, whose own warning 513 would otherwise stand
  // beside the rule 7.4 message and break the exact comparison.
  const_string_literals = 0;
  misra2012_checking = 1;
  // The reset precedes the enabling calls so that no rule state from an earlier test is left
  // beside the two switched on here.
  reset_misra_rules();
  set_misra2012_rule_enabled(7, 4, 1);
  set_misra2012_rule_enabled(17, 5, 1);
}
// Only the character-type rules (the implicit-conversion rules have their own table).
void prepare_misra2004_char_rules() {
  prepare_qk500();
  misra2004_checking = 1;
  reset_misra_rules();
  set_misra2004_rule_enabled(6, 1, 1);
  set_misra2004_rule_enabled(6, 2, 1);
}

// Starts from an ordinary struct and sets its packing and alignment to 1 by hand. Each call builds
// a new type, so ps and the target of pps are separate structs that look alike.
a_type_ptr packed_struct() {
  a_type_ptr s = make_struct_type({{"c", integer_type(ik_char), 0}, {"n", int_t(), 0}});
  s->variant.class_struct_union.pack_alignment = 1;
  s->alignment = 1;
  return s;
}

// Declares the names that the scanned texts use. It must run after an_expr_env has been set up and
// before scanning starts; a name missing here would give an undeclared-identifier error instead of
// the message under test.
void enter_conversion_objects() {
  a_type_ptr s = make_struct_type({{"a", int_t(), 0}});
  enter_typedef("S", s);
  enter_file_scope_variable("st", s, sc_auto);
  enter_file_scope_variable("i", int_t(), sc_auto);
  enter_file_scope_variable("c", integer_type(ik_char), sc_auto);
  enter_file_scope_variable("uc", integer_type(ik_unsigned_char), sc_auto);
  enter_file_scope_variable("fl", float_type(fk_float), sc_auto);
  enter_file_scope_variable("d", float_type(fk_double), sc_auto);
  enter_file_scope_variable("ip", pointer_to(int_t()), sc_auto);
  enter_file_scope_variable("cp", pointer_to(integer_type(ik_char)), sc_auto);
  enter_file_scope_variable(
      "ccp", pointer_to(f_make_qualified_type(integer_type(ik_char), TQ_CONST)), sc_auto);
  enter_file_scope_variable("arr3", make_array_type(int_t(), 3));
  enter_file_scope_variable("arr4", make_array_type(int_t(), 4));
  enter_file_scope_variable("ps", packed_struct(), sc_auto);
  enter_file_scope_variable("pps", pointer_to(packed_struct()), sc_auto);
  // Has the same members as packed_struct() but keeps its normal alignment, as the silent
  // counterpart in the packed-member test.
  a_type_ptr plain = make_struct_type({{"c", integer_type(ik_char), 0}, {"n", int_t(), 0}});
  enter_file_scope_variable("us", plain, sc_auto);
  enter_function("fi", int_t(), int_t());
  enter_function("fu", int_t(), integer_type(ik_unsigned_int));
  enter_function("flong", int_t(), integer_type(ik_long));
  enter_function("ffl", int_t(), float_type(fk_float));
  enter_function("fip", int_t(), pointer_to(int_t()));
  // The parameter is a pointer, as C adjusts an array parameter, so the count survives only in the
  // declared type. It is set to int[4] here, and rule 17.5 compares arguments with it.
  a_symbol *f4 = enter_function("f4", int_t(), pointer_to(int_t()));
  f4->kind_data.routine->type->variant.routine.extra_info->param_type_list->declared_type =
      make_array_type(int_t(), 4);
}

// The message lines (number and text) of the diagnostics.
std::string messages(const std::string &diagnostics) {
  // Keeps the lines that start with "t.c(" and cuts them after the first colon, so
  // "t.c(1):E0520144:text" becomes "E0520144:text". Other lines in the diagnostics are dropped,
  // and no diagnostics give an empty string.
  std::string out;
  size_t start = 0;
  while (start < diagnostics.size()) {
    size_t end = diagnostics.find('\n', start);
    if (end == std::string::npos)
      end = diagnostics.size();
    std::string line = diagnostics.substr(start, end - start);
    if (line.rfind("t.c(", 0) == 0)
      out += line.substr(line.find(':') + 1) + "\n";
    // If the last line has no newline, end is the size of the text and start moves past it, which
    // ends the loop.
    start = end + 1;
  }
  return out;
}

// Just the message numbers, as "E0520144 W0520069".
std::string codes(const std::string &diagnostics) {
  // Takes the 8 characters after the colon, a severity letter and seven digits, and puts a space
  // between entries. Tests use it where the number matters but the wording does not.
  std::string out;
  size_t start = 0;
  while ((start = diagnostics.find("t.c(", start)) != std::string::npos) {
    size_t colon = diagnostics.find(':', start);
    out += (out.empty() ? "" : " ") + diagnostics.substr(colon + 1, 8);
    // Moving on to the colon keeps the next search from finding the same "t.c(" again.
    start = colon;
  }
  return out;
}

// Scans the text as an expression statement and returns what was reported. The environment comes
// first because prepare sets the target and the checks under which the objects are entered and the
// text is scanned.
std::string conversion_statement(const std::string &text, void (*prepare)() = prepare_qk500) {
  an_expr_env env(text, 0, prepare);
  enter_conversion_objects();
  // Remarks, the messages with an M, are below warnings and must be let through for the Vt and
  // MISRA tests.
  min_severity = es_remark;
  scan_statement_expression(true, false, false);
  std::string d = env.diagnostics();
  // Tokens left over mean the scan gave up before the end; the mark makes a comparison with an
  // empty string fail even when no message was given.
  if (curr_token != tok_end_of_source)
    d += "(stopped early)";
  // These switches are globals that outlive the environment, so they are cleared here to keep the
  // next test from running with this one's checks.
  misra2004_checking = misra2012_checking = 0;
  check = 0;
  return d;
}

// Scans the text as the initializer of an object of the given type. The type comes as a function
// because it must be built after the environment, not while the caller evaluates its arguments.
// The constant result is ignored; just the diagnostics count.
std::string initialize(const std::string &text, a_type_ptr (*type)()) {
  an_expr_env env(text, 0, prepare_qk500);
  enter_conversion_objects();
  min_severity = es_remark;
  a_boolean not_constant = false;
  a_constant c;
  scan_initializer_expression(type(), false, &not_constant, &c);
  return env.diagnostics();
}

// Scans the text as the operand of a return. The 120 handed over is the message number for a
// mismatch, which appears as 0520120 in the results; as in initialize(), the type is built inside
// the environment.
std::string return_value(const std::string &text, a_type_ptr (*type)(),
                         void (*prepare)() = prepare_qk500) {
  an_expr_env env(text, 0, prepare);
  enter_conversion_objects();
  min_severity = es_remark;
  scan_return_expression(type(), 120);
  return env.diagnostics();
}

a_type_ptr struct_t() { return make_struct_type({{"z", int_t(), 0}}); }
a_type_ptr float_t() { return float_type(fk_float); }
a_type_ptr int_pointer_t() { return pointer_to(int_t()); }

// The number tells the context: 144 for an initializer, 513 for an assignment, 120 for a return
// value and 167 for an argument. A struct to int and a double to a pointer are both refused, so
// each context is tried with two different causes.
TEST(OperandConversion, EachContextNamesItsOwnMessage) {
  // The same refused conversion, by context.
  EXPECT_EQ(codes(initialize("st", int_t)), "E0520144");
  EXPECT_EQ(codes(conversion_statement("i = st")), "E0520513");
  EXPECT_EQ(messages(return_value("st", int_t)),
            "E0520120:Return value type does not match the function type\n");
  EXPECT_EQ(codes(conversion_statement("fi(st)")), "E0520167");
  EXPECT_EQ(codes(initialize("d", int_pointer_t)), "E0520144");
  EXPECT_EQ(codes(conversion_statement("ip = d")), "E0520513");
  EXPECT_EQ(codes(return_value("d", int_pointer_t)), "E0520120");
  EXPECT_EQ(codes(conversion_statement("fip(d)")), "E0520167");
  // Incompatible pointers: the context's message as a warning, with or without types.
  EXPECT_EQ(codes(conversion_statement("ip = cp")), "W0520513");
  EXPECT_EQ(messages(return_value("cp", int_pointer_t)),
            "W0520120:Return value type does not match the function type\n");
  // A conversion that is allowed with a warning keeps the context's own warning.
  EXPECT_EQ(codes(initialize("300", [] { return integer_type(ik_unsigned_char); })),
            "W0520069");
  // Allowed conversions say nothing.
  EXPECT_EQ(initialize("d", int_t), "");
  EXPECT_EQ(conversion_statement("fl = i"), "");
  EXPECT_EQ(return_value("c", float_t), "");
  // A literal 0 is a null pointer constant, so it converts to a pointer without a message, here as
  // an argument and below as a return value.
  EXPECT_EQ(conversion_statement("fip(0)"), "");
  EXPECT_EQ(return_value("0", int_pointer_t), "");
}

// The range follows the destination type. For int, 32767 passes while 70000 and -32769 are
// reported; for unsigned int, 40000 passes and 70000 does not; for long, either short range will
// do, so 65535 passes. 70000L is silent because the constant itself has type long.
TEST(OperandConversion, ShortConstantRangeOfOlderCompilers) {
  struct {
    const char *text;
    void (*prepare)();
    const char *messages;
  } cases[] = {
      {"fi(70000)", prepare_vt_nz,
       "W0523039:Using \"constant out of signed short\" function at influence the code "
       "generation of \"NZ\" compiler\n"},
      {"fi(-32769)", prepare_vt_nz,
       "W0523039:Using \"constant out of signed short\" function at influence the code "
       "generation of \"NZ\" compiler\n"},
      {"fi(32767)", prepare_vt_nz, ""},
      {"fu(40000)", prepare_vt_nz, ""},
      {"fu(70000)", prepare_vt_nz,
       "W0523039:Using \"constant out of unsigned short\" function at influence the code "
       "generation of \"NZ\" compiler\n"},
      {"flong(70000)", prepare_vt_nz,
       "W0523039:Using \"constant out of signed/unsigned short\" function at influence the "
       "code generation of \"NZ\" compiler\n"},
      {"flong(65535)", prepare_vt_nz, ""},
      {"i = 70000", prepare_vt_j9cc,
       "W0523040:Using \"constant out of signed short\" function at influence the code "
       "generation of \"J9\" compiler\n"},
      {"fi(70000)", prepare_vt_xqc, ""},
      {"fi(70000)", prepare_qk500, ""},
      // Only int and unsigned int constants are checked.
      {"fi(70000L)", prepare_vt_nz, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(messages(conversion_statement(c.text, c.prepare)), c.messages) << c.text;
}

// The same double to float conversion gives a different number in each context: 3033 for an
// assignment, 3034 for an argument and 3035 for a return value.
TEST(OperandConversion, VtConversionRemarks) {
  EXPECT_EQ(messages(conversion_statement("fl = d", prepare_vt_xqc)), "M0523033:Precision lost\n");
  EXPECT_EQ(messages(conversion_statement("ffl(d)", prepare_vt_xqc)), "M0523034:Conversion in argument\n");
  EXPECT_EQ(messages(return_value("d", float_t, prepare_vt_xqc)),
            "M0523035:Conversion in return\n");
  // Widening loses nothing; constants and other families are not remarked.
  EXPECT_EQ(conversion_statement("d = fl", prepare_vt_xqc), "");
  EXPECT_EQ(conversion_statement("fl = 1.0", prepare_vt_xqc), "");
  EXPECT_EQ(conversion_statement("fl = d", prepare_qk500), "");
}

// Calls the predicate directly, with no text to scan. The environment is still set up first,
// because the rows of the table build their types as they are initialized.
TEST(OperandConversion, PrecisionLossTable) {
  an_expr_env env("", 0, prepare_qk500);
  struct {
    a_type_ptr source, dest;
    bool loses;
  } cases[] = {
      {integer_type(ik_long), integer_type(ik_short), true},
      {integer_type(ik_short), integer_type(ik_long), false},
      {float_type(fk_double), integer_type(ik_long_long), true},
      {integer_type(ik_int), float_type(fk_float), true},
      {integer_type(ik_short), float_type(fk_float), false},
      {float_type(fk_double), float_type(fk_float), true},
      {float_type(fk_float), float_type(fk_double), false},
      {complex_type(fk_float), float_type(fk_double), true},
      {imaginary_type(fk_double), imaginary_type(fk_float), true},
      {complex_type(fk_float), imaginary_type(fk_double), true},
      {integer_type(ik_int), imaginary_type(fk_float), false},
      {integer_type(ik_int), complex_type(fk_float), true},
      {integer_type(ik_short), complex_type(fk_float), false},
      {float_type(fk_double), complex_type(fk_float), true},
      {complex_type(fk_double), complex_type(fk_float), true},
  };
  // int to float loses because a float holds 24 significant bits: 16777217 has no exact float,
  // while every short fits. A complex source loses a part when the destination is real or
  // imaginary, even a wider one. int to imaginary float is not counted as a loss of precision,
  // whereas int to complex float is judged like int to float.
  for (const auto &c : cases)
    EXPECT_EQ(conversion_loses_precision(c.source, c.dest), c.loses)
        << form_type_text(c.source, nullptr) << " -> " << form_type_text(c.dest, nullptr);
}

// The message needs a member whose alignment exceeds that of the packed struct: n is an int and is
// reported, through the object or through a pointer, while the char c needs no more than 1. The
// unpacked us and the other family stay silent.
TEST(OperandConversion, PackedMemberAddress) {
  EXPECT_EQ(messages(conversion_statement("fip(&ps.n)", prepare_zm16)), "W0523085:Address of packed member\n");
  EXPECT_EQ(messages(conversion_statement("ip = &pps->n", prepare_zm16)),
            "W0523085:Address of packed member\n");
  EXPECT_EQ(conversion_statement("fip(&us.n)", prepare_zm16), "");
  EXPECT_EQ(conversion_statement("cp = &ps.c", prepare_zm16), "");
  EXPECT_EQ(conversion_statement("fip(&ps.n)", prepare_qk500), "");
}

// The literal is found behind a conditional and behind a comma. With two literals in the
// conditional the rule is still reported once, and a pointer to const char satisfies it.
TEST(OperandConversion, MisraStringLiterals) {
  const char *rule = "M0523086:Rule 7.4: a string literal must only be assigned to a pointer "
                     "to const char\n";
  EXPECT_EQ(messages(conversion_statement("cp = \"abc\"", prepare_misra2012)), rule);
  EXPECT_EQ(messages(conversion_statement("cp = (i != 0) ? \"a\" : \"b\"", prepare_misra2012)), rule);
  EXPECT_EQ(conversion_statement("ccp = \"abc\"", prepare_misra2012), "");
  // The comma's discarded left operand has no effect (remark 174), the literal is fine.
  EXPECT_EQ(conversion_statement("ccp = (i, \"abc\")", prepare_misra2012),
            "t.c(1):M0520174:Expression has no effect\n");
  // Without MISRA checking only the default const literals' own warning.
  EXPECT_EQ(codes(conversion_statement("cp = \"abc\"", prepare_qk500)), "W0520513");
}

// Rule 6.1 works in both directions: a number stored in a plain char and a plain char used as a
// number. In C 'a' has type int, just like 65, so c = 'a' and c = 65 can differ only if the check
// looks at how the constant was written.
TEST(OperandConversion, MisraCharacterTypes) {
  const char *rule_6_1 = "M0523028:Rule 6.1: plain char must only hold character values\n";
  const char *rule_6_2 =
      "M0523028:Rule 6.2: signed and unsigned char must only hold numeric values\n";
  EXPECT_EQ(messages(conversion_statement("c = 65", prepare_misra2004_char_rules)), rule_6_1);
  EXPECT_EQ(messages(conversion_statement("i = c", prepare_misra2004_char_rules)), rule_6_1);
  EXPECT_EQ(messages(conversion_statement("uc = 'a'", prepare_misra2004_char_rules)), rule_6_2);
  // One assignment breaks both rules, and 6.1, about the source, is reported before 6.2, about the
  // destination. The std::string is needed because two character pointers cannot be added.
  EXPECT_EQ(messages(conversion_statement("uc = c", prepare_misra2004_char_rules)), rule_6_1 + std::string(rule_6_2));
  EXPECT_EQ(conversion_statement("c = 'a'", prepare_misra2004_char_rules), "");
  EXPECT_EQ(conversion_statement("uc = 5", prepare_misra2004_char_rules), "");
  EXPECT_EQ(conversion_statement("c = 65", prepare_qk500), "");
}

// The declared count of f4 is 4. arr3 has three elements and ip carries no count at all, so both
// are reported; arr4 matches. Without MISRA checking the short array passes, since it merely
// decays to a pointer of the right type.
TEST(OperandConversion, MisraArrayParameters) {
  const char *rule = "M0523086:Rule 17.5: an array argument should have the element count its "
                     "parameter declares\n";
  EXPECT_EQ(messages(conversion_statement("f4(arr3)", prepare_misra2012)), rule);
  EXPECT_EQ(messages(conversion_statement("f4(ip)", prepare_misra2012)), rule);
  EXPECT_EQ(conversion_statement("f4(arr4)", prepare_misra2012), "");
  EXPECT_EQ(conversion_statement("f4(arr3)", prepare_qk500), "");
}

} // namespace
