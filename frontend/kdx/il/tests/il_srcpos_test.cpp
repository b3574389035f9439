// Mapping source sequence numbers to files and lines, in the user view (after #line)
// and the physical view; the text buffer and unique numbers.
#include <cstring>

#include "il_test_support.h"

namespace {

// t.c: lines 1-4 at sequence numbers 1-4, line 4 includes h.h (lines 1-3 at 5-7);
// t.c resumes with line 5 at 8; a #line at 10 (physical line 7) sets line 100 for 11;
// the file ends with sequence number 15 (physical line 12).
class IlSrcposTest : public IlTest {
 protected:
  a_source_file_ptr t = nullptr, h = nullptr;

  void SetUp() override {
    IlTest::SetUp();
    t = add_source_file(nullptr, 1, 1, "t.c", nullptr, nullptr, nullptr, false, false, false, false,
                        false, false);
    // h.h is a system file included with angle brackets.
    h = add_source_file(t, 5, 1, "h.h", nullptr, nullptr, nullptr, false, false, false, true, false,
                        true);
    close_source_file(h, 7);
    start_seq_lookup_entry(t, 8, 5);
    start_seq_lookup_entry(t, 11, 100);  // #line 100
    close_source_file(t, 15);
  }

  struct a_lookup {
    a_source_file_ptr file;
    unsigned long line;
    bool at_end;
  };
  a_lookup lookup(a_seq_number seq, int mode) {
    a_lookup r;
    a_boolean end = false;
    r.file = seq_to_source_file_and_line(seq, &r.line, &end, mode);
    r.at_end = end;
    return r;
  }
};

TEST_F(IlSrcposTest, UserAndPhysicalViews) {
  struct a_case {
    a_seq_number seq;
    int mode;
    const char *file;
    unsigned long line;
    bool at_end;
  };
  const a_case cases[] = {
      {3, 0, "t.c", 3, false},   {6, 0, "h.h", 2, false},   {7, 0, "h.h", 3, false},
      {8, 0, "t.c", 5, false},   {10, 0, "t.c", 7, false},  {11, 0, "t.c", 100, false},
      {12, 0, "t.c", 101, false}, {15, 0, "t.c", 104, false}, {16, 0, "t.c", 104, true},
      {3, 1, "t.c", 3, false},   {6, 1, "h.h", 2, false},   {8, 1, "t.c", 5, false},
      {12, 1, "t.c", 9, false},  {15, 1, "t.c", 12, false}, {16, 1, "t.c", 12, true},
  };
  // Each case twice in a row: the second answer comes from the position cache.
  for (const a_case &c : cases) {
    for (int round = 0; round < 2; round++) {
      a_lookup r = lookup(c.seq, c.mode);
      ASSERT_NE(r.file, nullptr) << c.seq;
      EXPECT_STREQ(r.file->file_name, c.file) << "seq " << c.seq << " mode " << c.mode;
      EXPECT_EQ(r.line, c.line) << "seq " << c.seq << " mode " << c.mode;
      EXPECT_EQ(r.at_end, c.at_end) << "seq " << c.seq << " mode " << c.mode;
    }
  }
}

TEST_F(IlSrcposTest, NoPositionAndFileQueries) {
  a_lookup r = lookup(0, 0);
  EXPECT_EQ(r.file, nullptr);
  EXPECT_EQ(r.line, 0u);
  const char *name = nullptr, *full = nullptr;
  unsigned long line = 99;
  seq_to_file_names_and_line(0, &name, &full, &line, nullptr);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(line, 0u);
  seq_to_file_names_and_line(12, &name, &full, &line, nullptr);
  EXPECT_STREQ(name, "t.c");
  EXPECT_EQ(line, 101u);

  EXPECT_EQ(source_file_for_seq(6), t);  // the top-level file
  EXPECT_TRUE(seq_is_in_system_header(6));
  EXPECT_FALSE(seq_is_in_system_header(3));
  EXPECT_TRUE(seq_is_in_angle_bracket_include(6));
  EXPECT_FALSE(seq_is_in_angle_bracket_include(3));
  EXPECT_EQ(primary_source_file(), t);
  EXPECT_TRUE(seq_is_outside_primary_file(6));
  EXPECT_FALSE(seq_is_outside_primary_file(3));
  a_source_position in_header = {6, 1}, in_primary = {3, 1};
  EXPECT_STREQ(included_file_name_of_position(&in_header), "h.h");
  EXPECT_EQ(included_file_name_of_position(&in_primary), nullptr);
}

TEST_F(IlSrcposTest, PositionsCompareBySequenceThenColumn) {
  a_source_position a = {5, 9}, b = {6, 1}, c = {6, 2};
  EXPECT_EQ(compare_source_positions(&a, &b), -1);
  EXPECT_EQ(compare_source_positions(&c, &b), 1);
  EXPECT_EQ(compare_source_positions(&b, &b), 0);
}

TEST_F(IlSrcposTest, TextBufferAndUniqueNumbers) {
  text_buffer_used = 0;
  add_to_text_buffer("");
  EXPECT_GE(text_buffer_size, 1u);
  EXPECT_EQ(text_buffer_used, 0u);
  add_to_text_buffer("ab");
  add_char_to_text_buffer('c');
  EXPECT_EQ(std::string(text_buffer, text_buffer_used), "abc");

  int x, y;
  EXPECT_EQ(unique_number_for_entity(&x), 1000000u);
  EXPECT_EQ(unique_number_for_entity(&y), 1000001u);
  EXPECT_EQ(unique_number_for_entity(&x), 1000000u);
}

// t.c line 2 (sequence number 2) includes the empty e.h, which opens and closes at 3 with
// no line of its own; t.c resumes with line 3 at 3.
TEST_F(IlTest, LinesAfterAnEmptyIncludedFileBelongToTheIncluder) {
  a_source_file_ptr t = add_source_file(nullptr, 1, 1, "t.c", nullptr, nullptr, nullptr, false,
                                        false, false, false, false, false);
  a_source_file_ptr e = add_source_file(t, 3, 1, "e.h", nullptr, nullptr, nullptr, false, false,
                                        false, false, false, true);
  close_source_file(e, 2);
  start_seq_lookup_entry(t, 3, 3);
  close_source_file(t, 5);
  for (a_seq_number seq = 3; seq <= 5; seq++) {
    clear_seq_position_cache();
    unsigned long line = 0;
    a_source_file_ptr f = seq_to_source_file_and_line(seq, &line, nullptr, 0);
    ASSERT_EQ(f, t) << "seq " << seq;
    EXPECT_EQ(line, seq) << "seq " << seq;
    EXPECT_FALSE(seq_is_outside_primary_file(seq)) << "seq " << seq;
  }
}

TEST(IlOneTimeInit, TablesPassTheirChecks) {
  start_primary_unit();
  EXPECT_STREQ(name_linkage_kind_names[4], "last");
  EXPECT_EQ(unsigned_int_kind_of[ik_short], ik_unsigned_short);
  EXPECT_EQ(unsigned_int_kind_of[number_of_integer_kinds], 111);
}

}  // namespace
