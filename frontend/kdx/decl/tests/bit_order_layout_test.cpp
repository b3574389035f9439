// Where bit fields are stored: under bit order left (the QK500 default) a run of bit fields
// is mirrored over its unit once it ends, so the first field holds the most significant bits
// and the member after the run starts at the run's alignment; under bit order right fields
// fill their unit from the lowest bit, and the word-unit families (VT) count that position
// from the unit's most significant end. Sizes and positions come from the IL; the stored
// bytes from the converter's initializer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cmd_line.h"
#include "const_ints.h"
#include "decl_parse.h"
#include "fe_init.h"
#include "fe_options.h"
#include "fe_run.h"
#include "pragma.h"
#include "section_table.h"
#include "target.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

struct a_bit_order_case {
  const char *cpu;
  bool right;          // --bit_order_is_right
  const char *source;  // declares a variable v of the struct or union
  const char *layout;  // size/alignment, then each member: name@byte.bit
};

std::string bit_order_cpu;
bool bit_order_right;

void bit_order_prepare() {
  select_cpu(bit_order_cpu.c_str());
  bit_order_is_right = bit_order_right;
  apply_target_family_defaults();
  language_mode = lm_ansi_c;
  microsoft = 0;
  target_init();
  init_integer_limits();
  enter_keywords();
  init_section_table();
  init_pragma_kinds();
}

std::string bit_order_describe(a_type_ptr type) {
  type = skip_typedefs(type);
  std::string text = std::to_string(type->size) + "/" + std::to_string(type->alignment);
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    text += std::string(" ") + (f->source_corresp.name != nullptr ? f->source_corresp.name : "?");
    if (f->is_bit_field)
      text += "@" + std::to_string(f->storage_byte_offset) + "." +
              std::to_string(f->storage_bit_offset);
    else
      text += "@" + std::to_string(f->offset);
  }
  return text;
}

class BitOrderLayout : public ::testing::TestWithParam<a_bit_order_case> {
protected:
  void TearDown() override {
    clear_pragma_kinds();
    bit_order_is_right = 0;
  }
};

TEST_P(BitOrderLayout, SizesAndStoragePositions) {
  const a_bit_order_case &c = GetParam();
  bit_order_cpu = c.cpu;
  bit_order_right = c.right;
  a_lexer_fixture fixture(c.source, 1, bit_order_prepare);
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  EXPECT_EQ(fixture.env.output(), "") << c.source;
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header("v", 1, &locator);
  while (symbol != nullptr && symbol->kind != sk_variable)
    symbol = symbol->next;
  ASSERT_NE(symbol, nullptr) << c.source;
  EXPECT_EQ(bit_order_describe(symbol->kind_data.variable->type), c.layout) << c.source;
}

const a_bit_order_case bit_order_cases[] = {
    // The example of the layout rules: b and c end in byte 3, d at offset 4.
    {"qk500", false, "struct S { char a; int b:3; int c:5; short d; } v;",
     "8/4 a@0 b@3.5 c@3.0 d@4"},
    {"qk500", true, "struct S { char a; int b:3; int c:5; short d; } v;",
     "4/4 a@0 b@1.0 c@1.3 d@2"},
    {"qk500", false, "#pragma bit_order right\nstruct S { char a; int b:3; int c:5; short d; } v;",
     "4/4 a@0 b@1.0 c@1.3 d@2"},
    {"qk500", true, "#pragma bit_order left\nstruct S { char a; int b:3; int c:5; short d; } v;",
     "8/4 a@0 b@3.5 c@3.0 d@4"},
    // One-bit flags take the top bits of their int; the char after them is 4-aligned.
    {"qk500", false, "struct S { unsigned a:1, b:1; char c; } v;", "8/4 a@3.7 b@3.6 c@4"},
    // A field that does not fit ends the run: each char unit is mirrored on its own.
    {"qk500", false, "struct S { unsigned char a:3, b:4; unsigned char c:5; } v;",
     "2/1 a@0.5 b@0.1 c@1.3"},
    // A wider field widens the open unit: both are mirrored over the int.
    {"qk500", false, "struct S { short a:4; int b:20; } v;", "4/4 a@3.4 b@1.0"},
    {"qk500", false, "union U { int a:3; char b; } v;", "4/4 a@3.5 b@0"},
    // A zero-width field closes the run and aligns to its type.
    {"qk500", false, "struct S { int a:3; int :0; int b:3; } v;", "8/4 a@3.5 ?@4.0 b@7.5"},
    // The word-unit family under bit order right: positions from the unit's top.
    {"vt600", true, "struct S { int a:3; int b:5; } v;", "4/4 a@3.5 b@3.0"},
    {"vt600", true, "struct S { char c; short a:4; } v;", "4/2 c@0 a@3.4"},
    // Under bit order left the storage is the allocation itself.
    {"vt600", false, "struct S { int a:3; int b:5; } v;", "4/4 a@0.0 b@0.3"},
};
INSTANTIATE_TEST_SUITE_P(Table, BitOrderLayout, ::testing::ValuesIn(bit_order_cases));

// The bytes an initializer stores, read from the converted global.
std::string bit_order_initializer(const std::string &options) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"),
                  "struct S { char a; int b:3; int c:5; short d; } v = {1, 5, 17, 0x1234};\n");
  a_front_end_run run = run_front_end(
      dir, "-n --cif -m --cpu=qk500 --init_data t.int --blk t.blk --filename t.fnm "
           "--src_full_path t.c --obj_full_path t.obj -o t.bc " + options + " t.c");
  if (run.exit_code != 0)
    return "qkfront: " + run.err;
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" +
                    dir.file("t.ll") + "'";
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  std::string ir = read_file_text(dir.file("t.ll"));
  size_t at = ir.find("@v = global");
  return at == std::string::npos ? ir : ir.substr(at, ir.find('\n', at) - at);
}

// b = 5 in bits 5-7 and c = 17 in bits 0-4 of byte 3 give 0xB1; under bit order right both
// share byte 1: 5 | 17 << 3 = 0x8D.
TEST(BitOrderLayoutBytes, InitializerStoresTheMirroredRun) {
  EXPECT_NE(bit_order_initializer("").find("<{ i8 1, i8 0, i8 0, i8 -79, i16 4660, i8 0, i8 0 }>"),
            std::string::npos)
      << bit_order_initializer("");
  EXPECT_NE(bit_order_initializer("--bit_order_is_right").find("<{ i8 1, i8 -115, i16 4660 }>"),
            std::string::npos)
      << bit_order_initializer("--bit_order_is_right");
}

} // namespace
