#include "SampleRecords.h"

namespace qkud_sample {

void fillAssemblerRecord(UploadData::AsmData::QK::QKAsmData *record) {
  using namespace UploadData::AsmData::QK;
  UploadData::Header *h = record->mutable_header();
  h->set_format_version(1);
  h->set_out_module(UploadData::OUT_ASSEMBLER);
  h->set_compiler_name(UploadData::CC_QK);
  h->set_compiler_version("V2.05.00.04 [10 Nov 2022]");
  QKAsmOptionInfo *o = record->mutable_qkasm_option();
  o->set_xprn_path(true);
  o->set_g(true);
  o->set_xcpu(XCPU_C2BH);
  o->set_goptimize(true);
  o->set_xcharacter_set(XCHARACTER_SET_GB2312);
  o->set_xreg_mode(XREG_MODE_22);
  o->set_xreserve_r2(true);
  o->set_xep(true);
  o->set_pic(true);
  o->set_pirod(true);
  o->set_pid(true);
  o->set_xasm_far_jump(true);
  o->set_xerror_file(true);
  o->mutable_xno_warning()->add_values("W1001");
  o->mutable_xno_warning()->add_values("\xC3\xBC\xE6\xBC\xA2");
  o->mutable_xno_warning()->add_values("");
  o->mutable_xno_warning()->set_overflow(true);
}

void fillLinkerRecord(UploadData::Linker::LinkerData *record) {
  using namespace UploadData::Linker;
  UploadData::Header *h = record->mutable_header();
  h->set_format_version(1);
  h->set_out_module(UploadData::OUT_LINKER);
  h->set_compiler_name(UploadData::CC_ZM);
  h->set_compiler_version("V3.05.00");

  LinkProcess *first = record->add_link_process();
  Option *o = first->mutable_option_info();
  o->set_form(FORM_STYPE);
  o->set_debug(true);
  o->set_optimize(0xFFFFFFFFu);
  o->set_show(0x1234);
  o->set_memory_low(true);
  o->mutable_message()->set_kind(MessageOp::MESSAGE_NUM);
  o->mutable_message()->mutable_numbers()->add_values("0561320");
  o->mutable_message()->mutable_numbers()->add_values("0561321");
  o->set_library(true);
  o->mutable_change_message()->mutable_information()->add_values("0563101");
  o->mutable_change_message()->mutable_warning();
  o->mutable_change_message()->mutable_error()->add_values("0561110");
  o->mutable_change_message()->mutable_error()->set_overflow(true);
  first->set_link_time(1234567);
  ProgramSize *size = first->mutable_program_size();
  size->set_ramdata_section_size(16);
  size->set_program_section_size(0x80000000u);
  size->set_device_ram_size(1);
  first->set_use_secure_malloc(true);
  first->add_stack_info(0);
  first->add_stack_info(300);
  first->add_stack_info(0xFFFFFFFFu);

  // A second run with nothing but its (empty) option record.
  record->add_link_process()->mutable_option_info();
}

} // namespace qkud_sample
