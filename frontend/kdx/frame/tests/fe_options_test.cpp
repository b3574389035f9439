// Option effects, language-mode rules, sub-option parsers and CPU defaults, applied by the
// real command-line processing in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_line.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "filename.h"
#include "target.h"

namespace {

void process(std::vector<std::string> words) {
  fe_preinit();
  static std::vector<std::string> storage;
  storage = words;
  storage.insert(storage.begin(), "qkfront");
  storage.push_back("a.c");
  static std::vector<char *> argv;
  argv.clear();
  for (std::string &w : storage)
    argv.push_back(&w[0]);
  argv.push_back(nullptr);
  process_command_line(static_cast<int>(storage.size()), argv.data());
}

TEST(FrontEndOptions, Qk500CoreSelectsTheFamilyDefaults) {
  process({"-m", "--cpu=qk500_c2ah"});
  EXPECT_EQ(target_family, tf_qk500);
  EXPECT_EQ(target_cpu_value, 5);
  EXPECT_TRUE(targ_little_endian);
  EXPECT_TRUE(targ_plain_char_is_signed);
  EXPECT_EQ(unsigned_bit_fields, 0);
  EXPECT_EQ(targ_int_size, 4u);
  EXPECT_EQ(targ_long_size, 4u);
  EXPECT_EQ(targ_pointer_size, 4u);
  EXPECT_EQ(targ_long_long_size, 8u);
  EXPECT_EQ(targ_long_long_alignment, 4);
  EXPECT_EQ(targ_size_t_int_kind, ik_unsigned_long);
  EXPECT_EQ(targ_ptrdiff_t_int_kind, ik_int);
  EXPECT_STREQ(section_names.program, "text");
  EXPECT_STREQ(section_names.constant, "const");
  EXPECT_STREQ(section_names.data, "data");
  EXPECT_STREQ(section_names.bss, "bss");
  EXPECT_EQ(targ_jmp_buf_num_elements, 14);
  EXPECT_EQ(targ_maximum_pack_alignment, 4);
  EXPECT_FALSE(targ_bit_fields_use_containers);
  EXPECT_EQ(targ_wchar_t_int_kind, ik_unsigned_short);
  EXPECT_EQ(targ_max_object_size, 2147483647u);
  EXPECT_EQ(microsoft, 0);
  EXPECT_EQ(non_j9_family, 1);
}

TEST(FrontEndOptions, CpuNamesAndSuffixes) {
  process({"--cpu=j9sxa:28"});
  EXPECT_EQ(target_family, tf_j9);
  EXPECT_EQ(j9_address_width, 28);
  process({"--cpu=j9sxa:m"});
  EXPECT_EQ(j9_m_flag, 1);
  process({"--cpu=kw6:m"});
  EXPECT_EQ(target_cpu_value, 9);
  process({"--cpu=zm16_cmn"});
  EXPECT_EQ(target_family, tf_zm16);
  EXPECT_EQ(target_cpu_value, 0);
  EXPECT_EQ(zm16_common_core, 1);
  process({"--cpu=vt600"});
  EXPECT_EQ(microsoft, 1);
  EXPECT_STREQ(section_names.literal, "L");
  process({});
  EXPECT_EQ(target_family, tf_j9);
  EXPECT_EQ(target_cpu_value, 12);
  EXPECT_FALSE(targ_little_endian);
  EXPECT_STREQ(debug_version, "7.00.00");
}

TEST(FrontEndOptions, RefusedCpuNames) {
  EXPECT_EXIT(process({"--cpu=j9sxm:28"}), ::testing::ExitedWithCode(3),
              "F0523000:Invalid cpu name: j9sxm:28");
  EXPECT_EXIT(process({"--cpu=j9sxa:m:x"}), ::testing::ExitedWithCode(3), "F0523000");
  EXPECT_EXIT(process({"--common=qk600"}), ::testing::ExitedWithCode(3),
              "F0523000:Invalid cpu name: qk600");
}

TEST(FrontEndOptions, FamilyValuesWinOverTheirOptions) {
  process({"-m", "--section=C=myconst", "--cpu=qk500", "--size_t_int_kind=uint16"});
  EXPECT_STREQ(section_names.constant, "myconst");
  EXPECT_EQ(targ_size_t_int_kind, ik_unsigned_long);
  EXPECT_EQ(targ_size_t_max, 4294967295UL);
}

TEST(FrontEndOptions, LanguageModesLaterOptionWins) {
  process({"--c", "--c++"});
  EXPECT_EQ(language_mode, lm_cplusplus);
  process({"--c++", "--c"});
  EXPECT_EQ(language_mode, lm_ansi_c);
  process({"--old_c", "--c"});
  EXPECT_EQ(language_mode, lm_kr_c);
  process({"--strict"});
  EXPECT_EQ(microsoft, 0);
}

TEST(FrontEndOptions, DiagnosticSeverityLists) {
  process({"--diag_error=4,7-9", "--diag_warning=9-7"});
  FILE *out = std::tmpfile();
  error_output = out;
  a_source_position pos = {0, 1};
  for (int n : {4, 6, 7, 8, 9, 11})
    warning_at_pos(n, &pos);
  std::fflush(out);
  std::rewind(out);
  char buf[1024] = {};
  size_t got = std::fread(buf, 1, sizeof buf - 1, out);
  std::string text(buf, got);
  error_output = stderr;
  std::fclose(out);
  EXPECT_NE(text.find("E0520004:"), std::string::npos) << text;
  EXPECT_NE(text.find("W0520006:"), std::string::npos) << text;
  EXPECT_NE(text.find("E0520007:"), std::string::npos) << text;
  EXPECT_NE(text.find("E0520009:"), std::string::npos) << text;
  EXPECT_NE(text.find("W0520011:"), std::string::npos) << text;
}

TEST(FrontEndOptions, ValuesAndLists) {
  process({"--pending_instantiations=0", "--dependencies_target_name=a",
           "--dependencies_target_name=b", "-wr", "-Ifoo", "-I", "bar", "-DX=1", "-UY",
           "--no_stuff=all"});
  EXPECT_EQ(pending_instantiations, -1);
  EXPECT_STREQ(dependencies_target_name, "a\x01"
                                         "b");
  EXPECT_EQ(min_severity, es_remark);
  ASSERT_NE(include_directories.head, nullptr);
  EXPECT_STREQ(include_directories.head->text, "foo");
  EXPECT_STREQ(include_directories.head->next->text, "bar");
  ASSERT_NE(macro_definitions.head, nullptr);
  EXPECT_STREQ(macro_definitions.head->text, "X=1");
  EXPECT_EQ(macro_definitions.head->flag, 0);
  EXPECT_EQ(macro_definitions.head->next->flag, 1);
  EXPECT_EQ(stuff_bss + stuff_data + stuff_const + stuff_general, 0);
}

TEST(FrontEndOptions, IncludeSplitStartsAngleSearchAfterTheMark) {
  process({"-Ia", "-I-", "-Ib"});
  ASSERT_NE(angle_include_start, nullptr);
  EXPECT_STREQ(angle_include_start->text, "b");
  EXPECT_EQ(include_current_directory, 0);
}

TEST(FrontEndOptions, OptimizationSubOptions) {
  process({"--option=size,loop=8,case=table"});
  EXPECT_EQ(opt_speed(), 0);
  EXPECT_EQ(opt_loop_count(), 8);
  EXPECT_EQ(opt_case_mode(), 2);
  process({"--option=4,5"});
  EXPECT_EQ(optimization_record.numbers[0], 4);
  EXPECT_EQ(optimization_record.numbers[1], 5);
  EXPECT_EQ(optimization_record.numbers[2], 0);
  process({"--option=optimize=0"});
  EXPECT_EQ(opt_level(), 0);
  EXPECT_EQ(optimization_record.byte_c & 4, 0); // no schedule below level 2
  process({"--option=speed"});
  EXPECT_EQ(opt_loop_count(), 2);               // level 2 with speed
  EXPECT_EQ(optimization_record.byte_c & 5, 5); // schedule and constant division
}

TEST(FrontEndOptions, StackProtectionAndNavigationKinds) {
  process({"--stack_protector=unspecified"});
  EXPECT_EQ(stack_protector_guard, 0xDEADCCCCu);
  EXPECT_EQ(stack_protector_selected_only, 1);
  process({"--stack_protector_all=4294967295", "--navigation_kind=macro,var_public"});
  EXPECT_EQ(stack_protector_guard, 4294967295u);
  EXPECT_EQ(navigation_kinds, 0xA01);
  EXPECT_EXIT(process({"--stack_protector=4294967296"}), ::testing::ExitedWithCode(3), "F0520571");
  EXPECT_EXIT(process({"--cpu=zm16_s1", "--stack_protector=65536"}), ::testing::ExitedWithCode(3),
              "F0520571");
}

TEST(FrontEndOptions, C99AndMicrosoftAdjustments) {
  process({"--c99", "--no_microsoft"});
  EXPECT_EQ(restrict, 1);
  EXPECT_EQ(designators, 1);
  EXPECT_EQ(compound_literals, 1);
  EXPECT_EQ(long_long, 1);
  process({"--c99", "--no_restrict", "--no_microsoft"});
  EXPECT_EQ(restrict, 0);
  process({"--microsoft_version=1400"});
  EXPECT_EQ(language_mode, lm_cplusplus);
  EXPECT_EQ(wchar_t_keyword, 1);
  EXPECT_EQ(type_traits_helpers, 1);
  EXPECT_EQ(restrict_keyword_variants, 1);
  EXPECT_EQ(stack_model_include, 1);
}

TEST(FrontEndOptions, OutputNamesByMode) {
  process({"-E", "-o", "out.i"});
  EXPECT_STREQ(output_file_name, "out.i");
  EXPECT_EQ(preprocessing_only, 1);
  EXPECT_EQ(no_code_gen, 1);
  EXPECT_EQ(cif, 0);
  process({"-m", "--cif", "-n", "--cpu=qk500", "-o", "out.bc", "--init_data", "out.int", "--blk", "out.blk",
           "--src_full_path", "a.c", "--obj_full_path", "a.o"});
  EXPECT_STREQ(output_file_name, "out.bc");
  EXPECT_EQ(suppress_il_lowering, 0); // "--cif" lowers even with "-n"
}

TEST(FrontEndOptions, OptionTableRows) {
  EXPECT_EQ(option_row_source_count, 353);
  fe_preinit();
  build_option_table();
  EXPECT_EQ(option_table_rows, 353);
  const an_option_description *row = find_option_row("no_code", 1, 7);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->keyword, "no_code_gen");
  row = find_option_row("I", 0, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->id, 33);
  EXPECT_TRUE(row->takes_argument);
  row = find_option_row("unsigned_chars", 1, 14);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->id, 14);
  EXPECT_EQ(row->value, 0);
  EXPECT_EQ(find_option_row("#", 0, 1)->id, 25);
  EXPECT_EQ(find_option_row("restrict_nsw", 1, 12)->id, 273);
}

TEST(FrontEndOptions, EveryRowIsFoundByItsKeywordAndLetter) {
  fe_preinit();
  build_option_table();
  int letters = 0;
  for (int i = 0; i < option_table_rows; ++i) {
    const an_option_description& row = option_table[i];
    const an_option_description* found = find_option_row(row.keyword, 1, row.keyword_length);
    ASSERT_NE(found, nullptr) << row.keyword;
    EXPECT_EQ(found, &row) << row.keyword;
    EXPECT_GE(row.id, 1);
    EXPECT_LE(row.id, last_option_id);
    if (row.letter != 0) {
      ++letters;
      EXPECT_EQ(find_option_row(&row.letter, 0, 1), &row) << row.letter;
    }
  }
  EXPECT_EQ(letters, 33);
}

TEST(FrontEndOptions, NumbersAreDecimalWithinPositive32Bits) {
  fe_preinit();
  EXPECT_EQ(parse_option_number(""), 0);
  EXPECT_EQ(parse_option_number("2147483647"), 2147483647);
  EXPECT_EXIT(parse_option_number("2147483648"), ::testing::ExitedWithCode(3),
              "F0520574:Invalid number: 2147483648");
  EXPECT_EXIT(parse_option_number("-1"), ::testing::ExitedWithCode(3), "F0520574");
}

} // namespace
