// Microsoft bracketed attributes: their messages and exit codes, the entities they are
// attached to with their source text, and the description table's hash.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "cmd_line.h"
#include "const_ints.h"
#include "decls.h"
#include "fe_init.h"
#include "il_scopes.h"
#include "lex_fixture.h"
#include "ms_attributes.h"
#include "types.h"

namespace {

// Holds one run of the front end: the options, the file to write, and the stderr text and exit
// code that must come back. The parameterized test writes the source into a fresh folder and
// compares both results. Two further tests work in process instead: one parses a unit and reads
// the attribute list of curr_file_scope, the other calls attribute_name_hash directly.
struct a_ms_attribute_case {
  // A readable sentence; ms_attribute_case_name turns it into a test name, and failures print it
  // as it stands.
  const char *name;
  const char *options; // the default family keeps Microsoft mode on
  const char *file;
  const char *source;
  // Compared as one string, so the order of the messages and the indented instantiation lines
  // count too.
  const char *messages; // stderr, exactly
  // 1 where the messages are warnings only, 2 as soon as one of them is an error.
  int exit_code;
};

const a_ms_attribute_case ms_attribute_cases[] = {
    {"every name is unrecognized and its arguments are skipped", "", "t.cpp",
     "[uuid(\"12345678-1234-1234-1234-123456789abc\"), object] struct S { int a; };\n"
     "[foo(1, (2)), bar = 3 + 4] int x;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"uuid\"\n"
     "t.cpp(1):W0521276:Unrecognized attribute \"object\"\n"
     "t.cpp(2):W0521276:Unrecognized attribute \"foo\"\n"
     "t.cpp(2):W0521276:Unrecognized attribute \"bar\"\n",
     1},
    {"lists that follow each other make one list", "", "t.cpp", "[a][b(1)] int x;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"a\"\n"
     "t.cpp(1):W0521276:Unrecognized attribute \"b\"\n",
     1},
    {"a list standing alone belongs to the unit", "", "t.cpp", "[module(name=\"m\")];\nint x;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"module\"\n", 1},
    {"members, member functions, enums, typedefs and function definitions take attributes", "",
     "t.cpp",
     "struct T { [m] int f; [mm] void g(); [alone]; };\n[e] enum E { A };\n"
     "[typ] typedef int I;\n[fn] int h(void) { return 0; }\n"
     "void k(void) { [local] int l = 0; (void)l; }\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"m\"\n"
     "t.cpp(1):W0521276:Unrecognized attribute \"mm\"\n"
     "t.cpp(1):W0521276:Unrecognized attribute \"alone\"\n"
     "t.cpp(2):W0521276:Unrecognized attribute \"e\"\n"
     "t.cpp(3):W0521276:Unrecognized attribute \"typ\"\n"
     "t.cpp(4):W0521276:Unrecognized attribute \"fn\"\n"
     "t.cpp(5):W0521276:Unrecognized attribute \"local\"\n",
     1},
    {"parameters take attributes in C++", "", "t.cpp",
     "void f([in] int x, [out, retval] int *p);\nstruct S { void g([in] int *q); };\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"in\"\n"
     "t.cpp(1):W0521276:Unrecognized attribute \"out\"\n"
     "t.cpp(1):W0521276:Unrecognized attribute \"retval\"\n"
     "t.cpp(2):W0521276:Unrecognized attribute \"in\"\n",
     1},
    {"an attribute without a name", "", "t.cpp", "[] int y;\n[123, ok] int w;\n",
     "t.cpp(1):E0521096:Expected an attribute name\n"
     "t.cpp(2):E0521096:Expected an attribute name\n"
     "t.cpp(2):W0521276:Unrecognized attribute \"ok\"\n",
     2},
    {"a name followed by neither arguments nor a separator", "", "t.cpp", "[baz qux] int z;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"baz\"\n"
     "t.cpp(1):E0521268:Expected an argument list for the \"baz\" attribute\n",
     2},
    {"arguments followed by more tokens", "", "t.cpp", "[frob(1) extra] int v;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"frob\"\n"
     "t.cpp(1):E0521269:Expected a \",\" or \"]\"\n",
     2},
    {"a list without its closing bracket", "", "t.cpp", "[a int x;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"a\"\n"
     "t.cpp(1):E0521268:Expected an argument list for the \"a\" attribute\n"
     "t.cpp(1):E0520017:Expected a \"]\"\n",
     2},
    {"attributes on a declaration that declares nothing", "", "t.cpp", "[a] int;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"a\"\n"
     "t.cpp(1):W0520064:Declaration does not declare anything\n"
     "t.cpp(1):E0521277:Attributes are not allowed here\n",
     2},
    {"a template's standalone member attributes are dropped", "", "t.cpp",
     "template <class T> struct U { [b]; T t; };\nU<int> u;\n",
     "t.cpp(1):W0521276:Unrecognized attribute \"b\"\n"
     "          Instantiation of class \"U<int>\" at line 2\n"
     "t.cpp(1):E0521277:Attributes are not allowed here\n"
     "          Instantiation of class \"U<int>\" at line 2\n",
     2},
    {"Microsoft C takes them too", "-m", "t.c", "[a] int x;\n[b];\n",
     "t.c(1):W0521276:Unrecognized attribute \"a\"\n"
     "t.c(2):W0521276:Unrecognized attribute \"b\"\n",
     1},
    {"outside Microsoft mode a bracket starts no declaration", "--cpu=qk500", "t.c",
     "[a] int x;\n", "t.c(1):E0520169:Expected a declaration\n", 2},
};

class MicrosoftAttributes : public ::testing::TestWithParam<a_ms_attribute_case> {};

TEST_P(MicrosoftAttributes, AreScannedAndReported) {
  const a_ms_attribute_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file(c.file), c.source);
  // With empty options the command starts with a blank and the front end's defaults apply.
  a_front_end_run run = run_front_end(dir, std::string(c.options) + " -n " + c.file);
  EXPECT_EQ(run.err, c.messages) << c.name;
  // Both checks are EXPECT, so a case with wrong messages still shows its exit code.
  EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
}

// googletest refuses blanks and punctuation in a test name, so each becomes an underscore: "a list
// standing alone" gives a_list_standing_alone. Two sentences that differ only in punctuation would
// collide.
std::string ms_attribute_case_name(const ::testing::TestParamInfo<a_ms_attribute_case> &info) {
  std::string name;
  // The cast in the loop matters because isalnum is undefined for a negative char.
  for (const char *p = info.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MicrosoftAttributes, ::testing::ValuesIn(ms_attribute_cases),
                         ms_attribute_case_name);

// Parses a Microsoft C unit in process; the fixture keeps its IL alive.
void ms_attribute_parse(std::unique_ptr<a_lexer_fixture> *fixture, const std::string &source) {
  *fixture = std::make_unique<a_lexer_fixture>(source, 0, [] {
    // The family defaults come before the two assignments, so that Microsoft C is what holds when
    // the target, the integer limits, the keywords and the attribute table are set up.
    select_cpu("qk500");
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    microsoft = 1;
    target_init();
    init_integer_limits();
    enter_keywords();
    init_attribute_table();
  });
  // curr_token is shared with the parser: each call has to move it on, or the loop would not end.
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
}

TEST(MicrosoftAttributeEntities, KeepTheirSourceTextAndTheEntityTheyAreOn) {
  std::unique_ptr<a_lexer_fixture> fixture;
  ms_attribute_parse(&fixture, "[first(1, \"s\"), second = 2] int x;\n"
                               "[tag] struct S { int a; };\n"
                               "[unit];\n"
                               "int plain;\n");
  std::string seen;
  // The list keeps source order, and the expected string relies on it: first, second, tag, unit.
  for (an_attribute_ptr a = curr_file_scope->attributes; a != nullptr; a = a->next) {
    // An attribute left without an entity ends the test here, with its name in the report.
    ASSERT_NE(a->entity, nullptr) << a->name;
    seen += std::string(a->name) + "|" + a->text + "|" + std::to_string(a->entity_kind) + "\n";
  }
  // The text is the attribute as written, arguments or = part included, without brackets or
  // separating comma. The list standing alone has the scope as its entity.
  EXPECT_EQ(seen, "first|first(1, \"s\")|" + std::to_string(iek_variable) + "\n" +
                      "second|second = 2|" + std::to_string(iek_variable) + "\n" +
                      "tag|tag|" + std::to_string(iek_type) + "\n" +
                      "unit|unit|" + std::to_string(iek_scope) + "\n");
  a_variable_ptr x = nullptr;
  a_variable_ptr plain = nullptr;
  for (a_variable_ptr v = curr_file_scope->variables; v != nullptr; v = v->next) {
    // The null check comes first because building a std::string from a null pointer is undefined.
    if (v->source_corresp.name != nullptr && std::string(v->source_corresp.name) == "x")
      x = v;
    if (v->source_corresp.name != nullptr && std::string(v->source_corresp.name) == "plain")
      plain = v;
  }
  // ASSERT, because both pointers are dereferenced below.
  ASSERT_NE(x, nullptr);
  ASSERT_NE(plain, nullptr);
  // The string above proves only the kind of entity; this proves that it is the very variable x.
  EXPECT_EQ(curr_file_scope->attributes->entity, x);
  EXPECT_TRUE(x->source_corresp.has_attributes);
  // The variable declared after the attribute lists must not inherit the flag from them.
  EXPECT_FALSE(plain->source_corresp.has_attributes);
}

// Names up to nine bytes hash every byte; longer ones bytes 0-2, the three around the middle
// and the last three only.
TEST(MicrosoftAttributeTable, HashesTheBytesTheTableNames) {
  // Each step multiplies by 73 and adds the next byte: 97 * 73 + 98 = 7179.
  EXPECT_EQ(attribute_name_hash("ab", 2), 97ul * 73 + 98);
  // Nine bytes is the longest name hashed in full, so a change in byte 3 must show.
  EXPECT_NE(attribute_name_hash("abcdefghi", 9), attribute_name_hash("abcXefghi", 9));
  // Ten bytes: 0, 1, 2, 4, 5, 6, 7, 8 and 9; byte 3 is not read.
  EXPECT_EQ(attribute_name_hash("abcdefghij", 10), attribute_name_hash("abcXefghij", 10));
  // One byte is changed at a time while the length stays 10, so a position the hash fails to read
  // is named by the failure.
  for (int changed : {0, 1, 2, 4, 5, 6, 7, 8, 9}) {
    std::string name = "abcdefghij";
    name[static_cast<size_t>(changed)] = 'X';
    EXPECT_NE(attribute_name_hash(name.c_str(), 10), attribute_name_hash("abcdefghij", 10))
        << changed;
  }
}

} // namespace
