// Constant expressions against the values gcc gives for i386 (tools/gen_const_expr_table.py
// wrote the table): each row, written as the condition of an array bound, must fold to 1
// without a message on the QK500 target.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expr_env.h"

namespace {

// Turns each table row into a conditional that folds to 1 when expression and value agree and to
// -1 when they don't. The conditionals are joined with semicolons into one source and scanned in a
// single unit, so the row list and the token stream must advance together. read_table fills the
// rows, condition writes the text and the test pairs each row with the next tokens.
struct a_row {
  std::string expression, value, kind;
};

std::vector<a_row> read_table() {
  // A file that can't be opened gives no lines and so no rows; the size check at the start of the
  // test catches that.
  std::ifstream in(std::string(QK_SOURCE_DIR) +
                   "/frontend/kdx/expr/tests/fixtures/const_expr_table.tsv");
  std::vector<a_row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    a_row row;
    std::getline(fields, row.expression, '\t');
    std::getline(fields, row.value, '\t');
    std::getline(fields, row.kind, '\t');
    rows.push_back(row);
  }
  return rows;
}

std::string condition(const a_row &row) {
  const std::string &e = row.expression;
  if (row.kind == "f")
    return "(int)((" + e + ") == " + row.value + ") ? 1 : -1";
  // A 64-bit value is stored as high:low and compared in two 32-bit halves. For 1:2 the text asks
  // that the expression shifted right by 32 equal 1 and its low half equal 2.
  if (row.kind == "ll") {
    std::string hi = row.value.substr(0, row.value.find(':'));
    std::string lo = row.value.substr(row.value.find(':') + 1);
    return "(unsigned)((" + e + ") >> 32) == " + hi + " && (unsigned)(" + e + ") == " + lo +
           " ? 1 : -1";
  }
  return "(" + e + ") == " + row.value + " ? 1 : -1";
}

void enter_table_types() {
  a_type_ptr c = integer_type(ik_char), s = integer_type(ik_short), i = integer_type(ik_int);
  enter_typedef("S1", make_struct_type({{"a", c, 0}, {"b", i, 0}, {"c", c, 0}}));
  enter_typedef("S2", make_struct_type({{"a", s, 0}, {"b", make_array_type(c, 5), 0}, {"c", i, 0}}));
  a_type_ptr s3 = make_struct_type({{"a", c, 0}, {"b", s, 0}, {"c", c, 0}});
  enter_typedef("S3", s3);
  enter_typedef("U1", make_struct_type({{"a", make_array_type(c, 5), 0}, {"b", i, 0}}, tk_union));
  enter_typedef("S4", make_struct_type({{"a", c, 0}, {"s", s3, 0}, {"c", make_array_type(i, 3), 0}}));
}

TEST(ExprConstTable, FoldsAsGccDoesForI386) {
  std::vector<a_row> rows = read_table();
  ASSERT_GT(rows.size(), 300u);
  std::string text;
  for (const a_row &row : rows)
    text += condition(row) + ";\n";
  an_expr_env env(text);
  enter_table_types();
  size_t failures = 0;
  std::string seen;
  for (const a_row &row : rows) {
    a_constant c;
    scan_constant_expression(&c);
    // diagnostics() returns everything printed since the unit began, so the part already seen is
    // cut off to leave this row's messages.
    std::string diagnostics = env.diagnostics().substr(seen.size());
    seen += diagnostics;
    // A plain constant of several characters folds as gcc's does, with the portability warning.
    const std::string &e = row.expression;
    // A one-character constant such as 'a' is three characters long, so 'ab' is the shortest
    // match. The second quote must be the last character, which rules out sums like 'a' + 'b'.
    bool multicharacter = e.size() > 3 && e.front() == '\'' && e.find('\'', 1) == e.size() - 1 &&
                          e.find('\\') == std::string::npos;
    bool expected_diagnostics =
        multicharacter ? diagnostics.find(":W0521422:") != std::string::npos &&
                             diagnostics.find('\n') + 1 == diagnostics.size()
                       : diagnostics.empty();
    bool ok = c.kind == ck_integer && integer_constant_bits(&c) == 1 && expected_diagnostics &&
              curr_token == tok_semicolon;
    if (!ok && ++failures <= 20)
      ADD_FAILURE() << row.expression << " == " << row.value << ": "
                    << (c.kind == ck_integer ? std::to_string((long long)integer_constant_bits(&c))
                                             : "not an integer")
                    << "\n" << diagnostics;
    // Skips what a failed scan left behind, then the semicolon, so that one bad row doesn't shift
    // the rows after it.
    while (curr_token != tok_semicolon && curr_token != tok_end_of_source)
      get_token();
    get_token();
  }
  EXPECT_EQ(failures, 0u);
}

} // namespace
