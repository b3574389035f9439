// The target model: family values, the configuration check for every family, the values
// derived at the start of the primary unit, and the QK500 sizes against gcc -m32.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fe_run.h"
#include "il_test_support.h"

namespace {

// Checks the target model in process, by starting a primary unit for a family and reading the
// globals, and from outside, by running the front end and by comparing sizes with the assembly gcc
// writes. start_primary_unit has to come before any model value is read, because it sets them up
// for the chosen family. Checks that must stop the process run as death tests, so the stop happens
// in a child and the test goes on.
struct a_family_case {
  a_target_family family;
  const char *cpu_name;
};

// Each row pairs the family used in process with the name given to the cpu option, so both must
// mean the same target.
const a_family_case families[] = {
    {tf_j9, "j9sxa"}, {tf_xq, "xq2"}, {tf_n22d, "n22d"}, {tf_vt, "vt200"},
    {tf_qk500, "qk500"}, {tf_zm16, "zm16_s1"}, {tf_gkp, "gkp-y7b"},
};

TEST(TargetModel, ConfigurationCheckPassesForEveryFamily) {
  for (const a_family_case &f : families) {
    start_primary_unit(f.family);  // runs check_target_config and target_init
    EXPECT_TRUE(target_model_initialized) << f.cpu_name;
    // C leaves the sign of plain char to the implementation, so this entry must follow the
    // target's flag.
    EXPECT_EQ(int_kind_is_signed[ik_char], targ_plain_char_is_signed ? 1 : 0) << f.cpu_name;
    EXPECT_EQ(int_kind_is_signed[number_of_integer_kinds], 111) << f.cpu_name;
  }
}

TEST(TargetModel, Qk500Values) {
  start_primary_unit(tf_qk500);
  EXPECT_TRUE(targ_little_endian);
  EXPECT_TRUE(targ_plain_char_is_signed);
  EXPECT_EQ(targ_int_size, 4u);
  EXPECT_EQ(targ_long_size, 4u);
  // Both 8-byte types are aligned to 4 only, which the comparison with gcc -m32 below confirms for
  // struct members.
  EXPECT_EQ(targ_long_long_alignment, 4);
  EXPECT_EQ(targ_double_alignment, 4);
  EXPECT_EQ(targ_size_t_int_kind, ik_unsigned_long);
  EXPECT_EQ(targ_ptrdiff_t_int_kind, ik_int);
  // The largest object, 2147483647 bytes, is also the largest value of the 4-byte int chosen for
  // ptrdiff_t.
  EXPECT_EQ(targ_max_object_size, 0x7FFFFFFFu);
  EXPECT_EQ(targ_jmp_buf_num_elements, 14);
  EXPECT_FALSE(targ_near_far_model);
  // Derived at the start of the primary unit.
  EXPECT_EQ(targ_int8_int_kind, ik_char);
  EXPECT_EQ(targ_uint8_int_kind, ik_unsigned_char);
  EXPECT_EQ(targ_int16_int_kind, ik_short);
  EXPECT_EQ(targ_uint16_int_kind, ik_unsigned_short);
  EXPECT_EQ(targ_int32_int_kind, ik_int);
  EXPECT_EQ(targ_uint32_int_kind, ik_unsigned_int);
  EXPECT_EQ(targ_int64_int_kind, ik_long_long);
  EXPECT_EQ(targ_uint64_int_kind, ik_unsigned_long_long);
  EXPECT_EQ(targ_max_base_class_offset, targ_size_t_max);
  EXPECT_EQ(char_kind_size[1], 2u);
  EXPECT_EQ(char_kind_size[3], 4u);
}

TEST(TargetModel, IntegerKindsBySizeAndBits) {
  start_primary_unit(tf_qk500);
  EXPECT_EQ(int_kind_with_bits(8, true), ik_char);
  EXPECT_EQ(int_kind_with_bits(8, false), ik_unsigned_char);
  EXPECT_EQ(int_kind_with_bits(32, true), ik_int);  // int comes before long
  EXPECT_EQ(int_kind_with_bits(64, false), ik_unsigned_long_long);
  // A width that no kind has yields ik_none, and the caller must test for it. The lookup by size
  // and alignment below ends the process instead.
  EXPECT_EQ(int_kind_with_bits(12, true), ik_none);
  EXPECT_EQ(int_kind_with_bits(128, true), ik_none);
  EXPECT_EQ(int_kind_for_size_and_alignment(2, false, 2), ik_unsigned_short);
  EXPECT_DEATH(int_kind_for_size_and_alignment(3, true, 1), "no integer of right size/alignment");
  EXPECT_DEATH({
    a_targ_size_t s;
    a_byte a;
    get_integer_size_and_alignment(11, &s, &a);
  }, "bad integer kind");
}

TEST(TargetModel, InconsistentConfigurationsStopTheFrontEnd) {
  struct a_case {
    // Lambdas without captures convert to this plain function pointer; they can change the
    // target's values because those are globals.
    void (*spoil)();
    const char *message;
  };
  const a_case cases[] = {
      {[] { targ_char32_t_int_kind = ik_long; }, "target char32_t must be unsigned"},
      {[] { targ_char16_t_int_kind = ik_short; }, "target char16_t must be unsigned"},
      {[] { targ_char16_t_int_kind = ik_unsigned_char; }, "target char16_t is too small"},
      {[] { targ_wchar_t_int_kind = ik_unsigned_long_long; }, "target wchar_t is too large"},
      {[] { targ_size_t_int_kind = ik_unsigned_short; }, "targ_size_t_max is too large"},
      {[] { targ_ptrdiff_t_min = 0; }, "invalid targ_ptrdiff_t_min"},
      {[] { targ_minimum_pack_alignment = 4, targ_maximum_pack_alignment = 2; },
       "invalid targ_maximum_pack_alignment"},
      {[] { targ_minimum_pack_alignment = 0; }, "invalid targ_minimum_pack_alignment"},
      {[] { targ_host_string_char_bit = 9; }, "targ_host_string_char_bit too large"},
  };
  for (const a_case &c : cases) {
    // spoil() runs in the test process itself, so its damage outlasts the death test. A fresh
    // start keeps one case from tripping over the value spoiled by the case before.
    start_primary_unit(tf_qk500);
    c.spoil();
    // The one call inside the death test, so the stop must come from the check. With size_t made
    // unsigned short, for example, the unchanged targ_size_t_max no longer fits the type.
    EXPECT_DEATH(record_character_sizes_and_check(), c.message);
  }
}

TEST(TargetModel, FrontEndRunsTheChecksForEveryFamily) {
  for (const a_family_case &f : families) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), "int x;\n");
    // Selects the family by its option name this time, so the way from the command line to the
    // model is covered as well.
    a_front_end_run run = run_front_end(dir, std::string("-m --cpu=") + f.cpu_name + " -n t.c");
    EXPECT_EQ(run.exit_code, 0) << f.cpu_name << "\n" << run.err;
    EXPECT_EQ(run.err.find("C0520000"), std::string::npos) << f.cpu_name << "\n" << run.err;
  }
}

// The QK500 model agrees with gcc -m32 on these sizes and struct alignments.
TEST(TargetModel, Qk500SizesMatchGccM32) {
  // The order must match model[] further down, as results are paired by index only.
  const char *types[] = {"char", "short", "int", "long", "long long", "float", "double", "void *"};
  a_scratch_folder scratch;
  const std::string &dir = scratch.path();
  std::ofstream src(dir + "/sizes.c");
  src << "int v[] = {\n";
  int n = 0;
  for (const char *t : types) {
    // Each type gives two numbers: its size, and the offset of m after a single char, which is its
    // alignment inside a struct.
    src << "  sizeof(" << t << "), __builtin_offsetof(struct { char c; " << t << " m; }, m),\n";
    n++;
  }
  src << "};\n";
  // Closing writes out the buffered text before gcc reads the file.
  src.close();
  std::string command = "gcc -m32 -S -o " + dir + "/sizes.s " + dir + "/sizes.c 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "gcc -m32 is not available";
  std::ifstream in(dir + "/sizes.s");
  std::vector<unsigned long> values;
  std::string word;
  // Only the number after each ".long" is kept; labels and other directives are passed over.
  while (in >> word)
    if (word == ".long") {
      unsigned long v;
      in >> v;
      values.push_back(v);
    }
  // Eight types must give 16 values, or the indexing below would pair them wrongly or run past the
  // end.
  ASSERT_EQ(values.size(), size_t(2 * n));

  start_primary_unit(tf_qk500);
  a_type_ptr model[] = {integer_type(ik_char), integer_type(ik_short), integer_type(ik_int),
                        integer_type(ik_long), integer_type(ik_long_long), float_type(fk_float),
                        float_type(fk_double), void_pointer_type()};
  for (int i = 0; i < n; i++) {
    // Even indexes hold sizes and odd ones alignments: double is i = 6, so it uses values[12] and
    // values[13].
    EXPECT_EQ(model[i]->size, values[2 * i]) << types[i];
    EXPECT_EQ(model[i]->alignment, values[2 * i + 1]) << types[i];
  }
}

}  // namespace
