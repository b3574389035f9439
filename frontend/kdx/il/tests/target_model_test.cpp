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

struct a_family_case {
  a_target_family family;
  const char *cpu_name;
};

const a_family_case families[] = {
    {tf_j9, "j9sxa"}, {tf_xq, "xq2"}, {tf_n22d, "n22d"}, {tf_vt, "vt200"},
    {tf_qk500, "qk500"}, {tf_zm16, "zm16_s1"}, {tf_gkp, "gkp-y7b"},
};

TEST(TargetModel, ConfigurationCheckPassesForEveryFamily) {
  for (const a_family_case &f : families) {
    start_primary_unit(f.family);  // runs check_target_config and target_init
    EXPECT_TRUE(target_model_initialized) << f.cpu_name;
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
  EXPECT_EQ(targ_long_long_alignment, 4);
  EXPECT_EQ(targ_double_alignment, 4);
  EXPECT_EQ(targ_size_t_int_kind, ik_unsigned_long);
  EXPECT_EQ(targ_ptrdiff_t_int_kind, ik_int);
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

// The values the family step stores, one row per family.
TEST(TargetModel, FamilyValues) {
  struct a_row {
    a_target_family family;
    unsigned int_size;
    int common_alignment;  // int, long, pointers, float kinds
    int short_alignment;   // short, near pointers
    int long_long_alignment;
    bool little_endian, plain_char_signed, near_far;
    an_integer_kind bool_kind, size_t_kind, ptrdiff_t_kind;
    int max_pack, zero_width_alignment;
    bool containers;
    an_integer_kind index_kind, delta_kind;
    unsigned ptr_to_data_member_size;
  };
  const a_row rows[] = {
      // J9 as the test set-up leaves it: a far-data model.
      {tf_j9, 2, 2, 2, 2, false, true, true, ik_char, ik_unsigned_long, ik_long, 2, -1, true,
       ik_short, ik_long, 4},
      {tf_xq, 4, 4, 2, 4, false, true, false, ik_int, ik_unsigned_long, ik_int, 4, -1, true,
       ik_long, ik_long, 4},
      {tf_n22d, 2, 1, 1, 1, true, false, true, ik_char, ik_unsigned_long, ik_long, 2, 0, true,
       ik_short, ik_short, 2},
      {tf_vt, 4, 4, 2, 4, true, false, false, ik_char, ik_unsigned_long, ik_long, 4, -1, true,
       ik_long, ik_long, 4},
      {tf_qk500, 4, 4, 2, 4, true, true, false, ik_char, ik_unsigned_long, ik_int, 4, -1, false,
       ik_long, ik_long, 4},
      {tf_zm16, 2, 2, 2, 2, true, false, true, ik_char, ik_unsigned_int, ik_int, 2, -1, false,
       ik_long, ik_long, 4},
      {tf_gkp, 4, 4, 2, 8, true, true, false, ik_char, ik_unsigned_long, ik_int, 4, -1, false,
       ik_long, ik_long, 4},
  };
  for (const a_row &r : rows) {
    start_primary_unit(r.family);
    SCOPED_TRACE(r.family);
    if (r.family == tf_j9) ASSERT_TRUE(far_data_pointers);
    EXPECT_EQ(targ_int_size, r.int_size);
    EXPECT_EQ(targ_short_size, 2u);
    EXPECT_EQ(targ_int_alignment, r.common_alignment);
    EXPECT_EQ(targ_long_alignment, r.common_alignment);
    EXPECT_EQ(targ_long_long_alignment, r.long_long_alignment);
    EXPECT_EQ(targ_pointer_alignment, r.common_alignment);
    EXPECT_EQ(targ_far_pointer_alignment, r.common_alignment);
    EXPECT_EQ(targ_float_alignment, r.common_alignment);
    EXPECT_EQ(targ_long_double_alignment, r.common_alignment);
    EXPECT_EQ(targ_short_alignment, r.short_alignment);
    EXPECT_EQ(targ_near_pointer_alignment, r.short_alignment);
    EXPECT_EQ(targ_little_endian, r.little_endian);
    EXPECT_EQ(targ_plain_char_is_signed, r.plain_char_signed);
    EXPECT_EQ(targ_near_far_model, r.near_far);
    EXPECT_EQ(targ_wchar_t_int_kind, ik_unsigned_short);
    EXPECT_EQ(targ_bool_int_kind, r.bool_kind);
    EXPECT_EQ(targ_size_t_int_kind, r.size_t_kind);
    EXPECT_EQ(targ_ptrdiff_t_int_kind, r.ptrdiff_t_kind);
    EXPECT_EQ(targ_elem_count_param_int_kind, r.ptrdiff_t_kind);
    EXPECT_EQ(targ_maximum_pack_alignment, r.max_pack);
    EXPECT_EQ(targ_zero_width_bit_field_alignment, r.zero_width_alignment);
    EXPECT_EQ(targ_bit_fields_use_containers, r.containers);
    EXPECT_EQ(targ_virtual_function_index_int_kind, r.index_kind);
    EXPECT_EQ(targ_delta_int_kind, r.delta_kind);
    EXPECT_EQ(targ_ptr_to_data_member_size, r.ptr_to_data_member_size);
    EXPECT_EQ(targ_ptr_to_data_member_alignment,
              r.delta_kind == ik_short ? r.short_alignment : r.common_alignment);
    unsigned code_pointer = r.int_size == 4 || r.family == tf_n22d || far_code_pointers ? 4 : 2;
    EXPECT_EQ(targ_ptr_to_member_function_size,
              (r.index_kind == ik_short ? 2u : 4u) + r.ptr_to_data_member_size + code_pointer);
    EXPECT_EQ(targ_ptr_to_member_function_alignment, r.common_alignment);
    EXPECT_EQ(targ_virtual_function_info_pointer_size, 4u);
    EXPECT_EQ(targ_virtual_function_info_pointer_alignment, r.common_alignment);
    EXPECT_EQ(targ_virtual_base_pointer_alignment, r.common_alignment);
  }
  start_primary_unit(tf_qk500);
  EXPECT_EQ(targ_ptr_to_member_function_size, 12u);
}

TEST(TargetModel, PackAlignmentLimits) {
  struct a_case {
    a_target_family family;
    int value;
    int accepted;
  };
  const a_case cases[] = {
      {tf_qk500, 1, 1}, {tf_qk500, 2, 1}, {tf_qk500, 4, 1}, {tf_qk500, 8, 0},
      {tf_qk500, 3, 0}, {tf_qk500, 0, 0}, {tf_qk500, -4, 0}, {tf_xq, 2, 0},
      {tf_xq, 4, 1},    {tf_gkp, 2, 0},   {tf_j9, 2, 1},     {tf_j9, 4, 0},
  };
  for (const a_case &c : cases) {
    start_primary_unit(c.family);
    int stored = -1;
    EXPECT_EQ(is_valid_pack_alignment(c.value, &stored), c.accepted)
        << c.family << " " << c.value;
    EXPECT_EQ(stored, c.accepted ? c.value : -1) << c.family << " " << c.value;
  }
}

TEST(TargetModel, IntegerKindsBySizeAndBits) {
  start_primary_unit(tf_qk500);
  EXPECT_EQ(int_kind_with_bits(8, true), ik_char);
  EXPECT_EQ(int_kind_with_bits(8, false), ik_unsigned_char);
  EXPECT_EQ(int_kind_with_bits(32, true), ik_int);  // int comes before long
  EXPECT_EQ(int_kind_with_bits(64, false), ik_unsigned_long_long);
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
    start_primary_unit(tf_qk500);
    c.spoil();
    EXPECT_DEATH(record_character_sizes_and_check(), c.message);
  }
}

TEST(TargetModel, FrontEndRunsTheChecksForEveryFamily) {
  for (const a_family_case &f : families) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), "int x;\n");
    a_front_end_run run = run_front_end(dir, std::string("-m --cpu=") + f.cpu_name + " -n t.c");
    EXPECT_EQ(run.exit_code, 0) << f.cpu_name << "\n" << run.err;
    EXPECT_EQ(run.err.find("C0520000"), std::string::npos) << f.cpu_name << "\n" << run.err;
  }
}

// The QK500 model agrees with gcc -m32 on these sizes and struct alignments.
TEST(TargetModel, Qk500SizesMatchGccM32) {
  const char *types[] = {"char", "short", "int", "long", "long long", "float", "double", "void *"};
  a_scratch_folder scratch;
  const std::string &dir = scratch.path();
  std::ofstream src(dir + "/sizes.c");
  src << "int v[] = {\n";
  int n = 0;
  for (const char *t : types) {
    src << "  sizeof(" << t << "), __builtin_offsetof(struct { char c; " << t << " m; }, m),\n";
    n++;
  }
  src << "};\n";
  src.close();
  std::string command = "gcc -m32 -S -o " + dir + "/sizes.s " + dir + "/sizes.c 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "gcc -m32 is not available";
  std::ifstream in(dir + "/sizes.s");
  std::vector<unsigned long> values;
  std::string word;
  while (in >> word)
    if (word == ".long") {
      unsigned long v;
      in >> v;
      values.push_back(v);
    }
  ASSERT_EQ(values.size(), size_t(2 * n));

  start_primary_unit(tf_qk500);
  a_type_ptr model[] = {integer_type(ik_char), integer_type(ik_short), integer_type(ik_int),
                        integer_type(ik_long), integer_type(ik_long_long), float_type(fk_float),
                        float_type(fk_double), void_pointer_type()};
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(model[i]->size, values[2 * i]) << types[i];
    EXPECT_EQ(model[i]->alignment, values[2 * i + 1]) << types[i];
  }
}

}  // namespace
