// Calls on a QK500 C unit: arguments against prototypes, old-style definitions and
// ellipses, printf- and scanf-style format strings, and the target's call checks.
#include <gtest/gtest.h>

#include <string>

#include "expr_env.h"
#include "expr_call.h"
#include "expr_nodes.h"
#include "lookup.h"
#include "misra.h"

namespace {

// The helpers below build types and symbols through the front end's own constructors, so they may
// run only while an an_expr_env is alive, as they do inside call().
a_type_ptr int_t() { return integer_type(ik_int); }
a_type_ptr pointer_to(a_type_ptr t) { return make_pointer_type(t, 0); }
// The const belongs to the char, not to the pointer, so type_name gives "const char *" for this
// type.
a_type_ptr const_char_pointer() {
  return pointer_to(f_make_qualified_type(integer_type(ik_char), TQ_CONST));
}

a_routine_ptr routine_of(a_symbol *symbol) {
  return symbol->kind_data.routine;
}

// Enters a function with one named parameter and then edits its routine type in place. The edits
// must be finished before any call of the name is scanned. With fmk_none the extra arguments are
// accepted unchecked, which is why vf(1, fl, c, st) yields no message.
a_symbol *enter_variadic(const char *name, a_type_ptr first, int format_kind) {
  a_symbol *s = enter_function(name, int_t(), first);
  a_type_ptr type = routine_of(s)->type;
  type->variant.routine.extra_info->has_ellipsis = 1;
  type->variant.routine.extra_info->format_kind = unsigned(format_kind);
  return s;
}

// A routine known only from an old-style definition: parameters but no prototype.
a_symbol *enter_old_style(const char *name, a_type_ptr p1, a_type_ptr p2) {
  // The parameters are entered as for a prototype and stay in the type when prototyped is cleared.
  // That leaves something to compare a call with: kr(1) and kr(1, d) still draw warnings, while
  // np, which has neither parameters nor the old-style mark, draws only the remark about the
  // missing prototype.
  a_symbol *s = enter_function(name, int_t(), p1, p2);
  a_routine_type_supplement_ptr extra = routine_of(s)->type->variant.routine.extra_info;
  extra->prototyped = 0;
  extra->old_style_definition = 1;
  return s;
}

// Declares every name the expression texts of this namespace rely on, apart from those a test adds
// through its declare function. It needs a live an_expr_env and must run before scanning starts.
// Changing a type here changes the expected messages of many rows at once.
void enter_call_objects() {
  a_type_ptr s = make_struct_type({{"a", int_t(), 0}});
  enter_typedef("S", s);
  enter_file_scope_variable("st", s, sc_auto);
  enter_file_scope_variable("i", int_t(), sc_auto);
  enter_file_scope_variable("u", integer_type(ik_unsigned_int), sc_auto);
  enter_file_scope_variable("c", integer_type(ik_char), sc_auto);
  enter_file_scope_variable("sh", integer_type(ik_short), sc_auto);
  enter_file_scope_variable("l", integer_type(ik_long), sc_auto);
  enter_file_scope_variable("ll", integer_type(ik_long_long), sc_auto);
  enter_file_scope_variable("fl", float_type(fk_float), sc_auto);
  enter_file_scope_variable("d", float_type(fk_double), sc_auto);
  enter_file_scope_variable("cp", pointer_to(integer_type(ik_char)), sc_auto);
  enter_file_scope_variable("ccp", const_char_pointer(), sc_auto);
  enter_file_scope_variable("ip", pointer_to(int_t()), sc_auto);
  enter_file_scope_variable("vp", void_pointer_type(), sc_auto);
  enter_function("f", int_t(), int_t());
  // The two parameter types differ so that a conversion to the parameter type can be told from a
  // plain promotion: in two(c, 1) the second argument has to become a double.
  enter_function("two", int_t(), int_t(), float_type(fk_double));
  enter_function("takes_ptr", int_t(), pointer_to(int_t()));
  enter_variadic("vf", int_t(), fmk_none);
  enter_variadic("pf", const_char_pointer(), fmk_printf);
  enter_variadic("sf", const_char_pointer(), fmk_scanf);
  enter_old_style("kr", int_t(), int_t());
  a_symbol *np = enter_function("np", int_t());
  routine_of(np)->type->variant.routine.extra_info->prototyped = 0;
  a_symbol *isr = enter_function("isr", int_t());
  routine_of(isr)->pragma_slots[1].pragma_kind = 32; // interrupt
  a_symbol *task = enter_function("task_entry", int_t());
  routine_of(task)->pragma_slots[0].pragma_kind = 94; // task
  enter_function("__stack_chk_fail", void_type());
  enter_file_scope_variable("fp", pointer_to(make_routine_type_with_params(void_type(), nullptr,
                                                                           nullptr, nullptr,
                                                                           nullptr)),
                            sc_auto);
}

// Type texts for the diagnostics of these tests (the IL-to-text printer is not part of
// the expression tests).
std::string type_name(a_type_ptr type) {
  // Indexed directly by int_kind, so the order must follow the ik_ enumeration. A kind beyond
  // these eleven needs an entry here before a test may print it.
  static const char *const int_names[] = {"char",         "signed char", "unsigned char",
                                          "short",        "unsigned short", "int",
                                          "unsigned int", "long",        "unsigned long",
                                          "long long",    "unsigned long long"};
  // The kind is taken from the type beneath any typerefs, while the qualifiers are read from the
  // type as passed in, so a const added on the way down is still printed.
  a_type_ptr t = f_skip_typerefs(type);
  std::string qualifiers = (get_type_qualifiers(type, true) & TQ_CONST) ? "const " : "";
  switch (t->kind) {
  case tk_void: return qualifiers + "void";
  case tk_integer: return qualifiers + int_names[t->variant.integer.int_kind];
  case tk_float:
    return qualifiers + (t->variant.floating.float_kind == fk_float    ? "float"
                         : t->variant.floating.float_kind == fk_double ? "double"
                                                                        : "long double");
  // Recursion prints the pointed-to type with its qualifiers. The pointer's own const is left out,
  // so a const pointer to int prints as "int *".
  case tk_pointer: return type_name(type_pointed_to(t)) + " *";
  case tk_struct: return qualifiers + "struct";
  default: return "?";
  }
}

void print_type_name(a_type *type, a_diag_text *out) {
  append_diag_text(out, type_name(type).c_str());
}

// argument_types reads the node after call() has returned and its environment has been destroyed,
// so node storage has to outlast the an_expr_env.
struct a_call_result {
  std::string diagnostics;
  bool is_call;   // the statement's node is a call
  an_expr_node_ptr node;
};

// Scans one expression in a fresh environment, so no row sees the declarations of another. The
// order matters: prepare sets the language mode through the environment, the common objects
// follow, then the test's own declarations, and only then is the text scanned.
a_call_result call(const std::string &text, void (*prepare)() = prepare_qk500_c,
                   void (*declare)() = nullptr) {
  an_expr_env env(text, 0, prepare);
  enter_call_objects();
  if (declare != nullptr)
    declare();
  // Remarks are part of the expected results. Messages such as M0523077 stay hidden at the default
  // level, as the end-to-end rows with and without --remarks show.
  min_severity = es_remark;
  // The printer is a global hook. It is installed only around the scan and cleared afterwards, so
  // that it does not leak into other tests in the same program.
  diag_type_printer = print_type_name;
  an_expr_node_ptr node = scan_statement_expression(true, false, false);
  diag_type_printer = nullptr;
  a_call_result r;
  r.diagnostics = env.diagnostics();
  // Tokens left over after the expression leave a mark in the raw text. A failed expectation
  // prints that text, and MissingArgumentsTakeDefaultArguments compares it with the empty string.
  if (curr_token != tok_end_of_source)
    r.diagnostics += "(stopped early)";
  r.node = node;
  // The null test must come first because the later terms read through the node. A rejected call,
  // or an expression such as "vp = isr", gives false.
  r.is_call = node != nullptr && node->kind == enk_operation &&
              node->variant.operation.kind == eok_call;
  return r;
}

// The message lines of the diagnostics (the echoed source lines left out).
std::string messages(const std::string &diagnostics) {
  // Reduces each message to its code and text. For example "t.c(1):E0520140:Too many arguments in
  // function call" is cut after its first colon and gives "E0520140:Too many arguments in function
  // call". The rows therefore don't depend on line numbers.
  std::string out;
  size_t start = 0;
  while (start < diagnostics.size()) {
    size_t end = diagnostics.find('\n', start);
    // A last line without a newline is still taken. start then becomes one past the size, which
    // ends the loop.
    if (end == std::string::npos)
      end = diagnostics.size();
    std::string line = diagnostics.substr(start, end - start);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind("t.c(", 0) == 0)
      out += line.substr(line.find(':') + 1) + "\n";
    start = end + 1;
  }
  return out;
}

// Builds on the QK500 setup and sets the mode last, so the base setup cannot overwrite it.
void prepare_microsoft() {
  prepare_qk500_c();
  microsoft = 1;
}

void prepare_microsoft_misra() {
  prepare_microsoft();
  misra2004_checking = 1;
  // The reset comes before the enabling, so it cannot undo it.
  reset_misra_rules();
  enable_all_misra2004_rules();
}

// In these rows an error always drops the call, while warnings and remarks keep it. The same text
// can appear under different modes: f(1, 2) is an error that loses the call in plain QK500 C, but
// a warning that keeps it in Microsoft mode.
TEST(CallArguments, CountsAndConversions) {
  struct {
    const char *text;
    const char *messages; // message lines, numbers and texts
    bool kept;            // the call survives as a call node
    void (*prepare)();
  } cases[] = {
      {"f(1)", "", true, prepare_qk500_c},
      {"f(c)", "", true, prepare_qk500_c},
      {"two(1, 2)", "", true, prepare_qk500_c},
      {"f(1, 2)", "E0520140:Too many arguments in function call\n", false, prepare_qk500_c},
      {"f(1, 2, 3)", "E0520140:Too many arguments in function call\n", false, prepare_qk500_c},
      {"f()", "E0520165:Too few arguments in function call\n", false, prepare_qk500_c},
      {"two(1)", "E0520165:Too few arguments in function call\n", false, prepare_qk500_c},
      {"f(st)",
       "E0520167:Argument of type \"struct\" is incompatible with parameter of type \"int\"\n", false,
       prepare_qk500_c},
      {"takes_ptr(d)",
       "E0520167:Argument of type \"double\" is incompatible with parameter of type \"int *\"\n",
       false, prepare_qk500_c},
      {"takes_ptr(0)", "", true, prepare_qk500_c},
      {"vf(1)", "", true, prepare_qk500_c},
      {"vf(1, fl, c, st)", "", true, prepare_qk500_c},
      {"vf()", "E0520165:Too few arguments in function call\n", false, prepare_qk500_c},
      // Microsoft mode (the default of C): too many arguments is a warning; the call stays.
      {"f(1, 2)", "W0520140:Too many arguments in function call\n", true, prepare_microsoft},
      {"f(1, 2)",
       "W0520140:Too many arguments in function call\n"
       "M0523028:Rule 16.6: the number of arguments must match the number of parameters\n",
       true, prepare_microsoft_misra},
      {"f()", "E0520165:Too few arguments in function call\n", false, prepare_microsoft},
      // No prototype: promotions, and the old-style definition's parameters when known.
      {"np(1, 2.0f, st)", "M0523077:Called function should have prototype\n", true,
       prepare_qk500_c},
      {"kr(1, c)", "M0523077:Called function should have prototype\n", true, prepare_qk500_c},
      {"np(1)",
       "M0523028:Rule 8.1: a function must have a prototype visible at its definition and its "
       "calls\n"
       "M0523077:Called function should have prototype\n",
       true, prepare_microsoft_misra},
      {"kr(1)",
       "M0523077:Called function should have prototype\n"
       "W0520165:Too few arguments in function call\n",
       true, prepare_qk500_c},
      {"kr(1, 2, 3)",
       "M0523077:Called function should have prototype\n"
       "W0520140:Too many arguments in function call\n",
       true, prepare_qk500_c},
      {"kr(1, d)",
       "M0523077:Called function should have prototype\n"
       "W0520180:Argument is incompatible with formal parameter\n",
       true, prepare_qk500_c},
      {"kr(1, ip)",
       "M0523077:Called function should have prototype\n"
       "W0520180:Argument is incompatible with formal parameter\n",
       true, prepare_qk500_c},
  };
  for (const auto &c : cases) {
    // The mode comes from the row, so one text can be checked under several setups.
    a_call_result r = call(c.text, c.prepare);
    EXPECT_EQ(messages(r.diagnostics), c.messages) << c.text << "\n" << r.diagnostics;
    EXPECT_EQ(r.is_call, c.kept) << c.text;
  }
}

// The argument nodes after the function node, as their types' texts.
std::string argument_types(an_expr_node_ptr call_node) {
  // The first operand is the function itself, so the walk starts at the one after it. The node
  // must be a call, since operands is read without a test; callers check is_call first.
  std::string out;
  for (an_expr_node_ptr a = call_node->variant.operation.operands->next; a != nullptr; a = a->next)
    out += std::string(out.empty() ? "" : ", ") + type_name(a->type);
  return out;
}

// Arguments matched by a prototype take the parameter's type; the others get the default
// promotions. In vf(1, fl, c, sh, cp) only the 1 has a parameter, so fl becomes double, c and sh
// become int, and cp stays a pointer.
TEST(CallArguments, ArgumentsAreConvertedOrPromoted) {
  struct {
    const char *text;
    const char *types;
  } cases[] = {
      {"two(c, 1)", "int, double"},
      {"vf(1, fl, c, sh, cp)", "int, double, int, int, char *"},
      {"np(fl, c)", "double, int"},
      {"kr(c, sh)", "int, int"},
  };
  for (const auto &c : cases) {
    a_call_result r = call(c.text);
    // A fatal assertion is needed here, because argument_types would read through the node even if
    // no call had been built.
    ASSERT_TRUE(r.is_call) << c.text << "\n" << r.diagnostics;
    EXPECT_EQ(argument_types(r.node), c.types) << c.text;
  }
}

TEST(CallArguments, MissingArgumentsTakeDefaultArguments) {
  auto declare = [] {
    a_symbol *s = enter_function("dflt", int_t(), int_t(), int_t());
    // The list starts with the first parameter, so its next entry is the second. Only that one
    // gets a default: dflt(1) can be completed, dflt() cannot.
    a_param_type_ptr second =
        routine_of(s)->type->variant.routine.extra_info->param_type_list->next;
    second->has_default_arg = 1;
    // Created inside the lambda because call() runs it once the environment exists.
    second->default_arg_expr = make_integer_constant_node(5, ik_int);
  };
  a_call_result r = call("dflt(1)", prepare_qk500_c, declare);
  EXPECT_EQ(r.diagnostics, "");
  ASSERT_TRUE(r.is_call);
  // Two types for one written argument show that the default was added to the call as a real
  // operand.
  EXPECT_EQ(argument_types(r.node), "int, int");
  // The first parameter has none.
  EXPECT_EQ(messages(call("dflt()", prepare_qk500_c, declare).diagnostics),
            "E0520165:Too few arguments in function call\n");
}

// Arguments are judged after promotion, so fl suits %e. A star takes an argument of its own: in
// "%*d" with just 1, the width uses up the 1 and the conversion finds nothing. "%%" takes none,
// and a format that is not a literal, as in pf(cp, 1, 2), is not checked at all.
TEST(CallFormats, PrintfStyle) {
  struct {
    const char *text;
    const char *messages;
  } cases[] = {
      {"pf(\"plain\")", ""},
      {"pf(\"%d %i\", 1, i)", ""},
      {"pf(\"%d\", c)", ""},
      {"pf(\"%hd %hhd\", sh, c)", ""},
      {"pf(\"%ld %lld\", l, ll)", ""},
      {"pf(\"%u %o %x %X\", u, u, i, u)", ""},
      {"pf(\"%5.2f %e %g %-+#0 8.3f\", d, d, fl, d)", ""},
      {"pf(\"%c%s%s\", c, cp, ccp)", ""},
      {"pf(\"%p %p\", vp, ip)", ""},
      {"pf(\"%n\", ip)", ""},
      {"pf(\"%*d %.*f\", 5, i, 2, d)", ""},
      {"pf(\"100%%\")", ""},
      {"pf(cp, 1, 2)", ""},
      {"pf(\"%f\", 1)", "W0520181:Argument is incompatible with corresponding format string conversion\n"},
      {"pf(\"%d\", d)", "W0520181:Argument is incompatible with corresponding format string conversion\n"},
      {"pf(\"%s\", i)", "W0520181:Argument is incompatible with corresponding format string conversion\n"},
      {"pf(\"%lld\", i)", "W0520181:Argument is incompatible with corresponding format string conversion\n"},
      {"pf(\"%d %d\", 1)", "W0520224:The format string requires additional arguments\n"},
      {"pf(\"%*d\", 1)", "W0520224:The format string requires additional arguments\n"},
      {"pf(\"%d\")", "W0520224:The format string requires additional arguments\n"},
      {"pf(\"%d\", 1, 2)", "W0520225:The format string ends before this argument\n"},
      {"pf(\"100%%\", 1)", "W0520225:The format string ends before this argument\n"},
      {"pf(\"%1$d\", 1)", "W0520226:Invalid format string conversion\n"},
      {"pf(\"%y\", 1)", "W0520226:Invalid format string conversion\n"},
      {"pf(\"%[a]\", cp)", "W0520226:Invalid format string conversion\n"},
      // Only the first finding that ends the pairing is reported.
      {"pf(\"%y %d\")", "W0520226:Invalid format string conversion\n"},
  };
  for (const auto &c : cases) {
    a_call_result r = call(c.text);
    EXPECT_EQ(messages(r.diagnostics), c.messages) << c.text << "\n" << r.diagnostics;
    // Format findings are warnings, so the call has to survive in each row, including those with a
    // bad conversion.
    EXPECT_TRUE(r.is_call) << c.text;
  }
}

// Here the arguments are pointers and nothing is promoted, so %f wants a float pointer and rejects
// &d, which needs %lf. A star suppresses the assignment instead of taking an argument, so "%*d %d"
// needs just ip. A bracket directly after "[" or "[^" belongs to the set, which makes "%[]]" and
// "%[^]x]" complete conversions, while "%[abc" never closes.
TEST(CallFormats, ScanfStyle) {
  struct {
    const char *text;
    const char *messages;
  } cases[] = {
      {"sf(\"%d %i\", ip, &i)", ""},
      {"sf(\"%f %lf\", &fl, &d)", ""},
      {"sf(\"%s %c\", cp, cp)", ""},
      {"sf(\"%hd %ld\", &sh, &l)", ""},
      {"sf(\"%*d %d\", ip)", ""},
      {"sf(\"%[abc] %[^]x] %[]]\", cp, cp, cp)", ""},
      {"sf(\"%d\", i)", "W0520181:Argument is incompatible with corresponding format string conversion\n"},
      {"sf(\"%f\", &d)", "W0520181:Argument is incompatible with corresponding format string conversion\n"},
      {"sf(\"%d %d\", ip)", "W0520224:The format string requires additional arguments\n"},
      {"sf(\"%d\", ip, ip)", "W0520225:The format string ends before this argument\n"},
      {"sf(\"%[abc\", cp)", "W0520226:Invalid format string conversion\n"},
  };
  for (const auto &c : cases) {
    a_call_result r = call(c.text);
    EXPECT_EQ(messages(r.diagnostics), c.messages) << c.text << "\n" << r.diagnostics;
  }
}

TEST(CallNodes, TargetCallChecks) {
  struct {
    const char *text;
    const char *messages;
  } cases[] = {
      {"isr()", "E0523048:Illegal reference to interrupt function\n"},
      {"task_entry()", "E0523048:Illegal reference to interrupt function\n"},
      {"__stack_chk_fail()", "E0523087:Illegal reference to \"__stack_chk_fail\"\n"},
      // Through a pointer nothing is known of the routine.
      {"fp()", ""},
      // Taking the address is not a call.
      {"vp = isr", ""},
      // Unevaluated: no check, no mark.
      {"i = sizeof(isr())", ""},
      {"i = sizeof(task_entry() + 1)", ""},
  };
  // Only the messages are compared, since some rows, such as "vp = isr", are not calls.
  for (const auto &c : cases) {
    a_call_result r = call(c.text);
    EXPECT_EQ(messages(r.diagnostics), c.messages) << c.text << "\n" << r.diagnostics;
  }
  // The checks do not stop the call.
  EXPECT_TRUE(call("isr()").is_call);
}

TEST(CallNodes, CalledMarkOnlyInEvaluatedContexts) {
  for (const char *text : {"f(1)", "sizeof(f(1))"}) {
    // The environment is built here rather than through call() because the symbol has to be
    // inspected after the scan, while its scope is still alive.
    an_expr_env env(text);
    enter_call_objects();
    a_locator l = empty_locator;
    lookup_symbol_header("f", 1, &l);
    // Looked up before the scan, so the mark is read from the very symbol that enter_call_objects
    // declared.
    a_symbol *f = id_lookup(&l, 0);
    ASSERT_NE(f, nullptr);
    scan_statement_expression(true, false, false);
    // The first letter selects the expectation: "f(1)" is evaluated and must set the mark, while
    // "sizeof(f(1))" begins with s and must leave it at 0.
    EXPECT_EQ(routine_of(f)->called, text[0] == 'f' ? 1u : 0u) << text;
  }
}

TEST(CallNodes, IncompleteReturnTypeReportedOncePerType) {
  auto declare = [] {
    // Both calls in the text return this one type object, so the second call meets a type that has
    // already been reported.
    a_type_ptr incomplete = alloc_type(tk_struct);
    incomplete->incomplete = 1;
    enter_function("g1", incomplete);
  };
  a_call_result r = call("g1(), g1()", prepare_qk500_c, declare);
  std::string m = messages(r.diagnostics);
  // The first search requires the message at the very start; the second begins one character later
  // and so finds any repetition.
  EXPECT_EQ(m.find("E0520409:"), 0u) << r.diagnostics;
  EXPECT_EQ(m.find("E0520409", 1), std::string::npos) << r.diagnostics;
}

} // namespace

namespace {

// qkfront on whole files: calls at file scope (in sizeof, or in an initializer).
TEST(CallsEndToEnd, MessagesAndExitCodes) {
  // In these rows the exit code follows the worst message: 0 for none or remarks only, 1 for
  // warnings, 2 for errors.
  struct {
    const char *source;
    const char *options;
    const char *expected; // the whole standard error; a final "*" matches any rest of the line
    int exit_code;
  } cases[] = {
      {"int f(int);\nint a = sizeof(f(1));\n", "", "", 0},
      {"int f(int);\nint a = sizeof(f(1, 2));\n", "",
       "t.c(2):E0520140:Too many arguments in function call\n", 2},
      {"int f(int, int);\nint a = sizeof(f(1));\n", "",
       "t.c(2):E0520165:Too few arguments in function call\n", 2},
      {"int f(int);\nint a = sizeof(f(\"x\"));\n", "",
       "t.c(2):W0520167:Argument of type *", 1},
      {"int h();\nint a = sizeof(h(1, 2.0f));\n", "--remarks ",
       "t.c(1):M0523076:Function declarations should have prototype\n"
       "t.c(2):M0523077:Called function should have prototype\n", 0},
      {"int h();\nint a = sizeof(h(1, 2.0f));\n", "", "", 0},
      {"int p(const char *, ...);\nint a = sizeof(p(\"%d\", 1, 2, 3));\n", "", "", 0},
      {"void __stack_chk_fail(void);\nint a = (__stack_chk_fail(), 1);\n", "",
       "t.c(2):E0523087:Illegal reference to \"__stack_chk_fail\"\n"
       "t.c(2):E0520028:Expression must have a constant value\n",
       2},
      // A void expression passed without a parameter (no prototype, an ellipsis) has no value.
      {"void v(void);\nint h();\nint p(int, ...);\nvoid f(void) { h(v()); p(1, v()); }\n", "",
       "t.c(4):E0520070:Incomplete type is not allowed\nt.c(4):E0520070:Incomplete type is not allowed\n", 2},
      {"void __stack_chk_fail(void);\nvoid (*fp)(void) = __stack_chk_fail;\n"
       "int a = sizeof((__stack_chk_fail(), 1));\n",
       "", "", 0},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    // The options are joined directly to the file name, so a non-empty entry has to end in a
    // space, as "--remarks " does.
    a_front_end_run run = run_front_end(
        dir, std::string("--cpu=qk500 --no_code_gen -m ") + c.options + "t.c");
    std::string expected = c.expected;
    // The empty test guards back(), which is undefined on an empty string.
    if (!expected.empty() && expected.back() == '*') {
      expected.pop_back();
      EXPECT_EQ(run.err.substr(0, expected.size()), expected) << c.source;
      // The first newline must also be the last character, so exactly one line was written. Empty
      // output would pass this comparison through wraparound, but the prefix check above already
      // fails on it.
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.source << run.err;
    } else {
      EXPECT_EQ(run.err, expected) << c.source;
    }
    EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
  }
}

} // namespace

namespace {

// Format checks through the pragmas that give a routine type its format kind.
TEST(CallsEndToEnd, FormatPragmas) {
  const char *source =
      "#pragma __printf_args\n"
      "int myprintf(const char *, ...);\n"
      "#pragma __scanf_args\n"
      "int myscanf(const char *, ...);\n"
      "int a = sizeof(myprintf(\"%d %d\", 1));\n"
      "int b = sizeof(myprintf(\"%f\", 1));\n"
      "int c = sizeof(myscanf(\"%d\", 1));\n"
      "int d = sizeof(myprintf(\"%d\", 1, 2));\n"
      "int e = sizeof(myprintf(\"%1$d\", 1));\n"
      "int f = sizeof(myprintf(\"%d %s\", 1, \"x\"));\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --no_code_gen -m t.c");
  EXPECT_EQ(run.err,
            "t.c(5):W0520224:The format string requires additional arguments\n"
            "t.c(6):W0520181:Argument is incompatible with corresponding format string conversion\n"
            "t.c(7):W0520181:Argument is incompatible with corresponding format string conversion\n"
            "t.c(8):W0520225:The format string ends before this argument\n"
            "t.c(9):W0520226:Invalid format string conversion\n");
  EXPECT_EQ(run.exit_code, 1);
}

TEST(CallsEndToEnd, CallOfAnInterruptHandler) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "#pragma interrupt h\nvoid h(void);\nint a = (h(), 1);\n"
                                   "void (*p)(void) = h;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --no_code_gen -m t.c");
  EXPECT_EQ(run.err, "t.c(3):E0523048:Illegal reference to interrupt function\n"
                     "t.c(3):E0520028:Expression must have a constant value\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
