// End-to-end tests of the front end's usage record: qkfront compiles a small source with
// "--makeud" and the record it writes is decoded with the schema and with protoc.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kdx/tests/fe_run.h"
#include "usagedata/FrontendData.pb.h"

namespace {

namespace fd = UploadData::Frontend;

const char *const qk500 = "-m -n --cpu=qk500 --sys_include=inc ";

// Compiles t.c (with the files given as name/text pairs) and returns the decoded record.
fd::FrontendData compile_with_record(const a_scratch_folder &dir, const std::string &options,
                                     const std::string &source, a_front_end_run *run = nullptr) {
  mkdir(dir.file("inc").c_str(), 0755);
  write_file_text(dir.file("t.c"), source);
  a_front_end_run r = run_front_end(dir, options + " --makeud t.frt.ud t.c");
  if (run != nullptr)
    *run = r;
  fd::FrontendData record;
  std::string bytes = read_file_text(dir.file("t.frt.ud"));
  EXPECT_TRUE(record.ParseFromString(bytes)) << source;
  return record;
}

std::string per_source(const fd::FrontendData &record, const std::string &key) {
  auto it = record.src_data().find(key);
  return it == record.src_data().end() ? "<no entry>" : it->second.ShortDebugString();
}

// What a QK500 entry holds beside its counters.
const std::string qk_tail = "qk_pragma_info { interrupt { } }";

struct a_count_case {
  const char *title;
  const char *options;
  const char *source;
  const char *expected; // the record's entry for t.c
};

// Each hook through one compile of a file that uses it.
const a_count_case count_cases[] = {
    {"one specifier, three declarators; two arrays", "",
     "int a, b, c; int arr1[2], arr2[3];",
     "variable_type_info { int_num: 1 int_array_num: 2 } qualifier_info { } "
     "qk_pragma_info { interrupt { } }"},
    {"a pointer leaves the type mark clear", "", "int *p, q;",
     "variable_type_info { int_num: 1 } qualifier_info { } qk_pragma_info { interrupt { } }"},
    {"extern declarations count nothing", "", "extern int e; extern const int k;",
     "variable_type_info { } qualifier_info { } qk_pragma_info { interrupt { } }"},
    {"register once per declaration", "", "void g(void) { register int r1, r2; }",
     "variable_type_info { int_num: 1 } qualifier_info { register_num: 1 } "
     "qk_pragma_info { interrupt { } }"},
    {"const once per declaration, const pointers each", "",
     "const int c1 = 1, c2 = 2; int *const p1 = 0, *const p2 = 0;",
     "variable_type_info { int_num: 1 } qualifier_info { const_num: 3 } "
     "qk_pragma_info { interrupt { } }"},
    {"size_t by name and through another typedef", "",
     "typedef unsigned int size_t; typedef size_t my_size; size_t s; my_size m; size_t v[2];",
     "variable_type_info { size_t_num: 2 size_t_array_num: 1 } qualifier_info { } "
     "qk_pragma_info { interrupt { } }"},
    {"arithmetic kinds", "--c99",
     "unsigned char uc; signed char sc; short s; unsigned long ul; long long ll; float f; "
     "double d; long double ld; _Bool b; enum E { X } e; volatile double vd[2]; "
     "unsigned short us[3];",
     "variable_type_info { signed_char_num: 1 unsigned_char_num: 1 short_num: 1 "
     "unsigned_long_num: 1 long_long_num: 1 float_num: 1 double_num: 1 long_double_num: 1 "
     "enum_num: 1 bool_num: 1 unsigned_short_array_num: 1 double_array_num: 1 } "
     "qualifier_info { volatile_num: 1 } qk_pragma_info { interrupt { } }"},
    {"structure members once per type, grouped by declaration", "",
     "struct S { int a, b; char c; unsigned f1 : 3, f2 : 3; int *const p, *const q; };\n"
     "struct S s1, s2; struct S s3; union U { long l; } u[4];",
     "variable_type_info { char_num: 1 int_num: 1 long_num: 1 bit_field_num { key: 3 value: 2 } "
     "struct_num: 2 union_array_num: 1 } qualifier_info { const_num: 2 } "
     "qk_pragma_info { interrupt { } }"},
    {"routines: definitions and later declarations only", "",
     "int h(char c);\nint h(char c) { return c; }\nint h(char c);\n"
     "static inline double k(const int n) { return n; }",
     "variable_type_info { char_num: 2 int_num: 3 double_num: 1 } "
     "qualifier_info { const_num: 1 inline_num: 1 } qk_pragma_info { interrupt { } }"},
    {"library calls, intrinsics and function-like macros", "",
     "#define assert(x) ((void)0)\nvoid *memcpy(void *, const void *, unsigned);\n"
     "void __nop(void); int isblank(int); void (*fp)(void);\n"
     "void f(char *d) { memcpy(d, d, 1); memcpy(d, d, 2); __nop(); isblank(1); assert(1); "
     "fp(); }",
     "variable_type_info { } qualifier_info { } qk_pragma_info { interrupt { } } "
     "std_library_info { key: \"assert\" value: 1 } std_library_info { key: \"memcpy\" value: 2 } "
     "intrinsic_info { key: \"__nop\" value: 1 }"},
    {"C99 adds its library names", "--c99",
     "int isblank(int); void f(void) { isblank(1); }",
     "variable_type_info { } qualifier_info { } qk_pragma_info { interrupt { } } "
     "std_library_info { key: \"isblank\" value: 1 }"},
    {"section pragmas", "",
     "#pragma section\n#pragma section mysec\n#pragma section r0_disp16 \"n\"\n"
     "#pragma section data r0_disp32\n#pragma section zconst\n"
     "#pragma section\nint v;\n",
     "variable_type_info { int_num: 1 } qualifier_info { } qk_pragma_info { section { "
     "user_section: 1 r0_disp16_section: 1 r0_disp32_section: 1 zconst_section: 1 "
     "all_section: 2 } "
     "interrupt { } inline_asm { } pack { } bit_order { } align4 { } register_group { } }"},
    {"pmodule, bit_order and register_group pragmas", "--multi_level=1",
     "#pragma pmodule pm3\n#pragma pmodule cmn\n#pragma pmodule pm3\n#pragma bit_order\n"
     "#pragma bit_order left\n#pragma bit_order right\n"
     "#pragma register_group 1, 2\n#pragma register_group 3, 4, id=\"g\"\nint v;\n",
     "variable_type_info { int_num: 1 } qualifier_info { } qk_pragma_info { section { } "
     "interrupt { } inline_asm { } pack { } bit_order { left: 1 right: 1 option: 1 } cmn: 1 "
     "pm { key: 3 value: 2 } align4 { } register_group { no_id: 1 id: 1 } }"},
    {"pack pragmas by the alignment they leave in force", "",
     "#pragma pack(1)\n#pragma pack 2\n#pragma pack()\n#pragma pack(4)\n#pragma pack(1)\n"
     "#pragma unpack\nint v;\n",
     "variable_type_info { int_num: 1 } qualifier_info { } qk_pragma_info { section { } "
     "interrupt { } inline_asm { } pack { align1: 2 align2: 1 align4: 1 no_align: 2 } "
     "bit_order { } align4 { } register_group { } }"},
    {"pragmas bound to a routine definition", "",
     "#pragma interrupt f1(enable=false, priority=FEINT, fpu=true, callt=false)\n"
     "void f1(void) {}\n#pragma interrupt f2(channel=7, param=(eiic,fpsr))\n"
     "void f2(unsigned long a, unsigned long b) {}\n"
     "#pragma interrupt f3\nvoid f3(void) {}\n#pragma inline_asm f4(size=8)\nvoid f4(void) {}\n"
     "#pragma align4 f5\nvoid f5(void) {}\n#pragma block_interrupt f6\nvoid f6(void) {}\n"
     "#pragma interrupt f7(priority=HVTRAP)\nvoid f7(void) {}\n"
     "#pragma interrupt f8(priority=ITLBE)\nvoid f8(void) {}\n"
     "#pragma interrupt f9(priority=dtlbe)\nvoid f9(void) {}\n",
     "variable_type_info { unsigned_long_num: 2 } qualifier_info { } qk_pragma_info { "
     "section { } interrupt { count: 6 enable_false: 1 priority { key: 0 value: 1 } "
     "priority { key: 11 value: 1 } priority { key: 12 value: 1 } priority { key: 16 value: 1 } "
     "channel { key: 7 value: 1 } "
     "fpu_true: 1 callt_false: 1 param { key: 0 value: 1 } param { key: 2 value: 1 } } "
     "block_interrupt: 1 inline_asm { size: 1 } pack { } bit_order { } align4 { function: 1 } "
     "register_group { } }"},
};

// The directive hooks of the VT and ZM16 handlers, and the pragmas bound to variables; an
// ignored pragma counts nothing.
TEST(UsageRecordCounts, VtAndZm16DirectivesThroughOneCompile) {
  const struct {
    const char *cpu;
    const char *source;
    const char *expected;
  } cases[] = {
      {"vt200",
       "#pragma section C myconst\n#pragma section\n#pragma section allsec\n"
       "#pragma section Q ignored\n#pragma stacksize si=256\n#pragma stacksize su=128\n"
       "#pragma endian big\n#pragma endian\n#pragma address v = 0x1000\nint v;\n",
       "variable_type_info { int_num: 1 } qualifier_info { } vt_pragma_info { section { "
       "c_section: 1 all_section: 2 } stacksize { si: 256 su: 128 } interrupt { } bit_order { } "
       "address: 1 endian { big: 1 option: 1 } instalign4 { } instalign8 { } }"},
      {"zm16_s1",
       "#pragma section\n#pragma section const kc\n#pragma section data kd\n"
       "#pragma section whole\n#pragma saddr v\nint v;\n",
       "variable_type_info { int_num: 1 } qualifier_info { } zm_pragma_info { section { "
       "const_section: 1 data_section: 1 all_section: 2 } interrupt { } interruptbrk { } "
       "rtos_interrupt { } saddr: 1 }"},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    a_front_end_run run;
    fd::FrontendData record =
        compile_with_record(dir, std::string("-m -n --sys_include=inc --cpu=") + c.cpu, c.source,
                            &run);
    EXPECT_LE(run.exit_code, 1) << c.cpu << "\n" << run.err;
    EXPECT_EQ(per_source(record, "t.c"), c.expected) << c.cpu;
  }
}

TEST(UsageRecordCounts, EachHookThroughOneCompile) {
  for (const a_count_case &c : count_cases) {
    a_scratch_folder dir;
    a_front_end_run run;
    fd::FrontendData record =
        compile_with_record(dir, std::string(qk500) + c.options, c.source, &run);
    EXPECT_LE(run.exit_code, 1) << c.title << "\n" << run.err;
    EXPECT_EQ(per_source(record, "t.c"), c.expected) << c.title;
  }
}

// The layout of the record's start and the counts of a small file, read by protoc without
// the schema.
TEST(UsageRecordFile, HeaderBytesAndRawDecoding) {
  a_scratch_folder dir;
  mkdir(dir.file("inc").c_str(), 0755);
  write_file_text(dir.file("inc/string.h"),
                  "typedef unsigned int size_t;\nvoid *memcpy(void *, const void *, size_t);\n"
                  "int in_header;\n");
  write_file_text(dir.file("a.c"), "#include <string.h>\nint a, b, c; int arr1[2], arr2[3];\n"
                                   "void f(char *d, const char *s) { memcpy(d, s, 1); "
                                   "memcpy(d, s, 2); }\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500) + "--makeud a.frt.ud a.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string bytes = read_file_text(dir.file("a.frt.ud"));
  const std::string start("\x0a\x0f\x08\x01\x10\x02\x18\x02\x22\x07" "0.00.00", 17);
  EXPECT_EQ(bytes.substr(0, start.size()), start);
  EXPECT_NE(bytes.find(std::string("\x32\x0a\x0a\x06memcpy\x10\x02", 12)), std::string::npos);

  std::string cmd = "protoc --decode_raw < '" + dir.file("a.frt.ud") + "' > '" +
                    dir.file("raw.txt") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string raw = read_file_text(dir.file("raw.txt"));
  EXPECT_NE(raw.find("1 {\n  1: 1\n  2: 2\n  3: 2\n  4: \"0.00.00\"\n}"), std::string::npos) << raw;

  fd::FrontendData record;
  ASSERT_TRUE(record.ParseFromString(bytes));
  EXPECT_EQ(record.source_kind(), fd::LANG_C);
  EXPECT_EQ(per_source(record, "a.c"),
            "variable_type_info { int_num: 1 int_array_num: 2 } qualifier_info { } " + qk_tail +
                " std_library_info { key: \"memcpy\" value: 2 }");
  // The system header declares a variable, yet its entry counts nothing.
  EXPECT_EQ(per_source(record, "inc/string.h"),
            "variable_type_info { } qualifier_info { } " + qk_tail);
}

TEST(UsageRecordFile, CollectorReadsTheRecord) {
  a_scratch_folder dir;
  mkdir(dir.file("inc").c_str(), 0755);
  write_file_text(dir.file("t.c"), "int a;\n");
  ASSERT_EQ(run_front_end(dir, std::string(qk500) + "--makeud t.frt.ud t.c").exit_code, 0);
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() +
                    "/qkusage' -output=c.bin -dump t.frt.ud -v > dump.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("dump.txt"));
  std::string dump = read_file_text(dir.file("dump.txt"));
  EXPECT_NE(dump.find("[t.frt.ud]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"intNum\": 1"), std::string::npos) << dump;
}

// Through the driver: the record of each compiled C source lands in the usage-data folder
// beside the driver's own.
TEST(UsageRecordFile, DriverPassesTheRecordPath) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int a, b;\nunsigned char buf[4];\n");
  mkdir(dir.file("ud").c_str(), 0755);
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() +
                    "/qkcc' -MAKEUD=ud -Xquit=fe t.c > out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("out.txt"));
  fd::FrontendData record;
  ASSERT_TRUE(record.ParseFromString(read_file_text(dir.file("ud/t.frt.ud"))));
  EXPECT_EQ(record.header().compiler_name(), UploadData::CC_QK);
  // The source and the installed builtin.h, which is a system header.
  ASSERT_EQ(record.src_data().size(), 2u) << record.ShortDebugString();
  EXPECT_EQ(per_source(record, "t.c"),
            "variable_type_info { int_num: 1 unsigned_char_array_num: 1 } qualifier_info { } " +
                qk_tail);
}

TEST(UsageRecordFile, NoRecordAfterErrorsOrWithoutTheOption) {
  a_scratch_folder dir;
  mkdir(dir.file("inc").c_str(), 0755);
  write_file_text(dir.file("t.frt.ud"), "old record");
  write_file_text(dir.file("t.c"), "int a = ;\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500) + "--makeud t.frt.ud t.c");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(read_file_text(dir.file("t.frt.ud")), "old record");

  write_file_text(dir.file("u.c"), "int a;\n");
  run = run_front_end(dir, std::string(qk500) + "u.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(access(dir.file("u.frt.ud").c_str(), F_OK), 0);
  // A folder that does not exist: nothing written, nothing reported, status unchanged.
  run = run_front_end(dir, std::string(qk500) + "--makeud nosuch/u.frt.ud u.c");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

TEST(UsageRecordSources, EntriesKeysAndSystemHeaders) {
  a_scratch_folder dir;
  mkdir(dir.file("inc").c_str(), 0755);
  write_file_text(dir.file("twice.h"), "#pragma bit_order left\nstruct T { int x : 5; } t;\n");
  write_file_text(dir.file("\x81" "x.h"), "double d;\n");
  write_file_text(dir.file("inc/sys.h"), "#pragma bit_order left\nlong l;\n");
  fd::FrontendData record = compile_with_record(
      dir, qk500,
      "#include \"twice.h\"\n#define t t2\n#define T T2\n#include \"twice.h\"\n"
      "#include \"\x81x.h\"\n#include <sys.h>\nint after;\n");
  // Counters of the second inclusion, maps summed over both.
  EXPECT_EQ(per_source(record, "twice.h"),
            "variable_type_info { bit_field_num { key: 5 value: 2 } struct_num: 1 } "
            "qualifier_info { } qk_pragma_info { section { } interrupt { } inline_asm { } "
            "pack { } bit_order { left: 1 } align4 { } register_group { } }");
  EXPECT_EQ(per_source(record, "?81x.h"),
            "variable_type_info { double_num: 1 } qualifier_info { } " + qk_tail);
  EXPECT_EQ(per_source(record, "inc/sys.h"), "variable_type_info { } qualifier_info { } " + qk_tail);
  // Counting resumes in the includer after each include.
  EXPECT_EQ(per_source(record, "t.c"),
            "variable_type_info { int_num: 1 } qualifier_info { } " + qk_tail);
  EXPECT_EQ(record.src_data().size(), 4u);
}

TEST(UsageRecordOptions, MisraOptionsAndSourceKind) {
  a_scratch_folder dir;
  write_file_text(dir.file("rules.txt"), "  2.2\n\t2.3\n");
  fd::FrontendData record = compile_with_record(
      dir, std::string(qk500) + "--misra2004_apply=2.2,2.3 --misra2004_rule_file=rules.txt "
                                "--misra2004_check_language_extension --c99",
      "int a;\n");
  EXPECT_EQ(record.misra_option().ShortDebugString(),
            "year_kind: MISRA_2004 check_language_extension_option: true rule_num: \"2.2\" "
            "rule_num: \"2.3\" rule_num: \"2.2\" rule_num: \"2.3\"");
  EXPECT_EQ(record.source_kind(), fd::LANG_C99);

  a_scratch_folder other;
  record = compile_with_record(other, std::string(qk500) + "--misra2012_required", "int a;\n");
  EXPECT_EQ(record.misra_option().ShortDebugString(),
            "year_kind: MISRA_2012 kind: MISRA_REQUIRED");
}

} // namespace
