// Diagnostics at source positions: the file(line) prefix, position fill-ins, the
// source-line echo and the silence of warnings in system headers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "diag_text.h"
#include "il_test_support.h"
#include "stubs.h"

namespace {

class DiagnosticPositions : public ::testing::Test {
protected:
  void SetUp() override {
    start_primary_unit();
    char templ[] = "/tmp/qkfront_pos_XXXXXX";
    dir_ = mkdtemp(templ);
    std::string path = dir_ + "/t.c";
    FILE *src = std::fopen(path.c_str(), "w");
    std::fputs("int a;\n\tint  bad = ;\nint c;\n", src);
    std::fclose(src);
    path_ = path;
    // t.c holds sequence numbers 1-3; the system header s.h holds 4-5.
    add_source_file(nullptr, 1, 1, "t.c", path_.c_str(), nullptr, &main_, false, false, false,
                    false, false, false);
    a_source_file_ptr header = nullptr;
    add_source_file(main_, 4, 1, "s.h", nullptr, nullptr, &header, true, false, false, true, false,
                    true);
    close_source_file(header, 5);
    start_seq_lookup_entry(main_, 6, 4);
    rebuild_seq_lookup_table();
    out_ = std::tmpfile();
    error_output = out_;
  }
  void TearDown() override {
    // Restored before the stream is closed, so that no later diagnostic writes to a closed file.
    error_output = stderr;
    std::fclose(out_);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string dir_, path_;
  a_source_file_ptr main_ = nullptr;
  FILE *out_ = nullptr;
};

TEST_F(DiagnosticPositions, PrefixNamesFileAndLine) {
  // Column 13 is the semicolon of the second line, with the leading tab counted as one column.
  a_source_position pos = {2, 13};
  error_at_pos(29, &pos);
  EXPECT_EQ(read_all(out_), "t.c(2):E0520029:Expected an expression\n");
}

TEST_F(DiagnosticPositions, PositionFillInsNameOtherFilesOnly) {
  a_source_position here = {3, 1};
  a_source_position same = {1, 1};
  // Number 5 is the second line of s.h, which starts at 4; the file is named because it differs
  // from that of "here".
  a_source_position other = {5, 1};
  clear_diag_fill_ins();
  set_diag_pos_fill_in(1, &same);
  build_message_segments("declared %p", &here);
  int column = 0;
  write_message(out_, &column, 0);
  clear_diag_fill_ins();
  set_diag_pos_fill_in(1, &other);
  build_message_segments("declared %p", &here);
  write_message(out_, &column, 0);
  EXPECT_EQ(read_all(out_), "Declared at line 1\nDeclared at line 2 of \"s.h\"\n");
}

// The echo is indented by two spaces and the caret line repeats the tab, so the caret stays under
// the semicolon at any tab width.
TEST_F(DiagnosticPositions, SourceLineEchoWithCaret) {
  brief_diagnostics = 0;
  a_source_position pos = {2, 13};
  error_at_pos(29, &pos);
  EXPECT_EQ(read_all(out_), "t.c(2):E0520029:Expected an expression\n"
                            "  \tint  bad = ;\n"
                            "  \t           ^\n"
                            "\n");
}

// The dropped warning is not counted either, while the error in the same header prints.
TEST_F(DiagnosticPositions, WarningsInSystemHeadersAreSilent) {
  a_source_position in_header = {4, 1};
  warning_at_pos(1222, &in_header);
  error_at_pos(1223, &in_header);
  EXPECT_EQ(read_all(out_), "s.h(1):E0521223:Invalid error tag\n");
  EXPECT_EQ(warning_count, 0u);
}

TEST_F(DiagnosticPositions, RepeatsAreDroppedWhileInstantiating) {
  a_source_position pos = {2, 13};
  // A nonzero depth turns on the check for repeats; back at 0 the same error prints again. The
  // dropped repeats are not counted, hence two errors in total.
  instantiation_context_depth = 1;
  error_at_pos(29, &pos);
  error_at_pos(29, &pos);
  start_error_at_pos(29, &pos); // a repeated group drops its notes too
  add_diag_note_with_str(924, "note");
  end_grouped_diag();
  instantiation_context_depth = 0;
  error_at_pos(29, &pos);
  EXPECT_EQ(read_all(out_), "t.c(2):E0520029:Expected an expression\n"
                            "t.c(2):E0520029:Expected an expression\n");
  EXPECT_EQ(error_count, 2u);
}

// A function of its own, because the comma in the initialiser would split the arguments of the
// EXPECT_EXIT macro.
void report_internal_error_at_line_3() {
  a_source_position pos = {3, 1};
  current_diag_position = pos;
  internal_error("lost track");
}

TEST_F(DiagnosticPositions, InternalErrorNamesTheCurrentPosition) {
  EXPECT_EXIT(
      {
        error_output = stderr;
        report_internal_error_at_line_3();
      },
      ::testing::ExitedWithCode(3), "^t.c\\(3\\):C0520000:Lost track\n$");
}

} // namespace
