// The pragma-use hooks of the VT and ZM16 families, each called directly inside a source
// entry, with the arguments no source reaches; the written record is decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decl_parse.h"
#include "fe_options.h"
#include "kdx/tests/fe_run.h"
#include "pragma_target.h"
#include "uploaddata/usage_record.h"
#include "usagedata/FrontendData.pb.h"

namespace {

namespace fd = UploadData::Frontend;

// Records one source entry named file on the family's target and returns its record entry.
template <typename Hooks>
std::string record_entry(a_target_family family, const char *file, Hooks hooks) {
  a_scratch_folder dir;
  std::string path = dir.file("r.frt.ud");
  a_target_family saved_family = target_family;
  target_family = family;
  makeud_file = path.c_str();
  record_source_file_entered(file, 0);
  hooks();
  record_source_file_left();
  write_usage_record();
  makeud_file = nullptr;
  target_family = saved_family;
  fd::FrontendData record;
  EXPECT_TRUE(record.ParseFromString(read_file_text(path)));
  auto it = record.src_data().find(file);
  return it == record.src_data().end() ? "<no entry>" : it->second.ShortDebugString();
}

a_routine_pragma_slot slot(int kind, a_pragma_options *options = nullptr) {
  a_routine_pragma_slot s;
  std::memset(static_cast<void *>(&s), 0, sizeof s);
  s.pragma_kind = static_cast<a_byte>(kind);
  s.options = options;
  if (options != nullptr) {
    s.option_words[0] = options->flags_a;
    s.option_words[1] = options->flags_b;
    s.option_words[2] = options->flags_c;
  }
  return s;
}

TEST(UsageFamilyHooks, VtDirectivesAndAttachedPragmas) {
  a_pragma_options interrupt;
  std::memset(static_cast<void *>(&interrupt), 0, sizeof interrupt);
  interrupt.flags_c = pofc_vect | pofc_fint | pofc_acc | pofc_bank | pofc_tfu;
  interrupt.bank_number = 2;
  a_pragma_options loop;
  std::memset(static_cast<void *>(&loop), 0, sizeof loop);
  loop.flags_c = pofc_instalign_loop;
  std::string entry = record_entry(tf_vt, "vt.c", [&] {
    record_section_pragma_use(1);
    record_section_pragma_use(8);
    record_section_pragma_use(4);
    record_section_pragma_use(5); // not a kind: nothing
    record_stacksize_pragma_use(1, 256);
    record_stacksize_pragma_use(0, 128);
    record_bit_order_pragma_use(2);
    record_endian_pragma_use(1);
    record_endian_pragma_use(0);
    record_pack_pragma_use(9, 1);
    record_pack_pragma_use(41, 0);
    record_pack_pragma_use(114, 2);
    record_attached_pragma_use(slot(32, &interrupt));
    record_attached_pragma_use(slot(32));
    record_attached_pragma_use(slot(38));
    record_attached_pragma_use(slot(124));
    record_attached_pragma_use(slot(125, &loop));
    record_attached_pragma_use(slot(190)); // outside the VT range
  });
  EXPECT_EQ(entry,
            "variable_type_info { } qualifier_info { } vt_pragma_info { section { c_section: 1 "
            "all_section: 2 } stacksize { si: 256 su: 128 } interrupt { count: 2 vect: 1 fint: 1 "
            "acc: 1 bank { key: 2 value: 1 } tfu: 1 } entry: true bit_order { right: 1 } pack: 1 "
            "unpack: 1 packoption: 1 endian { big: 1 option: 1 } instalign4 { all: 1 } "
            "instalign8 { loop: 1 } }");
}

TEST(UsageFamilyHooks, Zm16AttachedPragmasAndKeywords) {
  a_pragma_options brk;
  std::memset(static_cast<void *>(&brk), 0, sizeof brk);
  brk.flags_c = pofc_vect | pofc_bank | pofc_enable_false;
  brk.bank_number = 3;
  std::string entry = record_entry(tf_zm16, "zm.c", [&] {
    record_section_pragma_use(0);
    record_pack_pragma_use(114, 0); // packoption: not counted on ZM16
    record_attached_pragma_use(slot(129, &brk));
    record_attached_pragma_use(slot(130, &brk));
    record_attached_pragma_use(slot(191));
    record_attached_pragma_use(slot(135));
    record_near_far_variable_use(TQ_FAR);
    record_near_far_function_use(TQ_NEAR);
    record_callt_function_use(1UL << 26);
  });
  EXPECT_EQ(entry,
            "variable_type_info { } qualifier_info { callt_function_num: 1 far_variable_num: 1 "
            "near_function_num: 1 } zm_pragma_info { section { text_section: 1 } interrupt { } "
            "interruptbrk { count: 1 bank { key: 3 value: 1 } enable_false: 1 } rtos_interrupt { "
            "count: 1 vect: 1 } saddr: 1 far: 1 }");
}

TEST(UsageFamilyHooks, OtherTargetsGetNoPragmaMember) {
  std::string entry = record_entry(tf_j9, "j9.c", [] {
    record_bit_order_pragma_use(1);
    record_attached_pragma_use(slot(33));
  });
  EXPECT_EQ(entry, "variable_type_info { } qualifier_info { }");
}

} // namespace
