/*
 * Collects the option values of a run into one protobuf message and writes it in binary to the
 * registered files or as JSON to a stream. The base class owns the message, the locale for
 * narrowing text and the file list; the derived class fills in the option part. Options have to be
 * gathered before the record is written or printed, because both output paths only serialize what
 * the message holds at that moment. Failures while writing stay silent.
 */
#include "qkcc/GatherDriverInfo.h"

#include "COMMON/OutputStream.h"
#include "COMMON/ParameterList.h"
#include "COMMON/TextConversion.h"
#include "qkcc/FileSystem.h"
#include "qkcc/PathUtil.h"
#include "platform/AtomicOutputFile.h"

#include <cstdio>
#include <cstdlib>
#include <google/protobuf/util/json_util.h>

using namespace UploadData::Driver;
using namespace UploadData::Driver::QK;

namespace {

// Maps a driver constant to its record enumerator by a linear search. The first matching row wins,
// and a value without a row gives `other`, so a new driver constant is recorded as the fallback
// until it gets a row here.
template <class E> E byName(int value, std::initializer_list<std::pair<int, E>> table, E other) {
  for (const auto &row : table)
    if (row.first == value)
      return row.second;
  return other;
}

} // namespace

GatherDriverInfo::GatherDriverInfo(std::wstring localeName) : localeName_(std::move(localeName)) {
  UploadData::Header *header = record_.mutable_header();
  header->set_format_version(1);
  header->set_out_module(UploadData::OUT_DRIVER);
  header->set_compiler_name(UploadData::CC_QK);
  // narrowText reads localeName_, which is already set here because members are initialized before
  // the constructor body runs.
  header->set_compiler_version(narrowText(L"2.05.00"));
}

std::string GatherDriverInfo::narrowText(const std::wstring &text) const {
  return toMultiByte(text, localeName_);
}

// Each file carries its own source language next to its path; writeRecordFiles puts it into the
// record.
void GatherDriverInfo::addRecordFile(const std::wstring &path) {
  files_.emplace_back(DriverData::C_SOURCE, path);
}

void GatherDriverInfo::writeRecordFiles() {
  for (const auto &file : files_) {
    // The one shared record is changed for each file in turn, so the files differ only in this
    // field. After the loop it keeps the language of the last file.
    record_.set_source_lang(static_cast<DriverData::SourceLang>(file.first));
    std::string bytes;
    // A record that cannot be serialized skips this file only; the loop goes on with the next one.
    if (!record_.SerializeToString(&bytes))
      continue;
    // Written under a temporary name and renamed; a failure is skipped silently.
    platform::writeFileAtomically(toFsPath(file.second), bytes);
  }
}

void GatherDriverInfo::printRecordText(OutputStream &out) const {
  google::protobuf::util::JsonPrintOptions options;
  options.add_whitespace = true;
  // Fields at their default value, such as a false switch, are printed too, so the text shows
  // options that are off and not just those that are on.
  options.always_print_primitive_fields = true;
  // Enumerators appear by name and field names in lowerCamelCase.
  options.always_print_enums_as_ints = false;
  options.preserve_proto_field_names = false;
  std::string json;
  (void)google::protobuf::util::MessageToJsonString(record_, &json, options);
  // The empty test must come first, since back() on an empty string is undefined. Even a
  // conversion that yields no text prints a line end.
  if (json.empty() || json.back() != '\n')
    json += "\n";
  out.putBytes(json);
  out.flushPending();
}

// The base class gets the locale name, but the parameters are held by reference: they must outlive
// this object, and gatherOptionInfo sees their values as they are when it is called.
QKGatherDriverInfo::QKGatherDriverInfo(const ParameterList &parameters)
    : GatherDriverInfo(parameters.execute().localeName.value), parameters_(parameters) {}

// Copies the option store field by field into the record. Meant to run once per record: a second
// call would overwrite the plain fields but append the message lists at the end again.
void QKGatherDriverInfo::gatherOptionInfo() {
  const ParameterList &p = parameters_;
  // The mutable_ accessors create the submessage on first use; the record keeps ownership of it.
  QKOptionInfo *o = record_.mutable_qk_option_info();
  o->set_g(p.PRM_debug.value);
  o->set_g_line(p.PRM_g_line.value);
  o->set_xcommon(byName<XcommonOp>(
      p.series.value,
      {{Param::SERIES_TQ40E3V5, XCOMMON_TQ40E3V5}, {Param::SERIES_QK500, XCOMMON_QK500}},
      XCOMMON_NO));
  // Unlike most tables here, the fallback is a real choice: a CPU value without a row is recorded
  // as C1B.
  o->set_xcpu(byName<XcpuOp>(p.PRM_cpu.value,
                             {{Param::CPU_C1B, XCPU_C1B},
                              {Param::CPU_C1A, XCPU_C1A},
                              {Param::CPU_C1BH, XCPU_C1BH},
                              {Param::CPU_C1AH, XCPU_C1AH},
                              {Param::CPU_C2BH, XCPU_C2BH},
                              {Param::CPU_C2AH, XCPU_C2AH}},
                             XCPU_C1B));
  o->set_lang(p.PRM_lang.value == Param::LANG_C99 ? LANG_C99 : LANG_C90);
  o->set_strict_std(p.PRM_strict_std.value);
  // Where the record has only a yes/no field, one option value is singled out as true and the
  // others all become false.
  o->set_xenum_type(p.PRM_enum_type.value == Param::ENUM_AUTO);
  o->set_xvolatile(p.PRM_volatile.value);
  o->set_xcheck(p.PRM_check.value == Param::COMPAT_XQC);
  o->set_xuse_fp16(p.PRM_use_fp16.value);
  o->set_xcharacter_set(byName<XcharacterSetOp>(p.PRM_QK_character_set.value,
                                                {{Param::CHARSET_NONE, XCHARACTER_SET_NONE},
                                                 {Param::CHARSET_EUC_JP, XCHARACTER_SET_EUC},
                                                 {Param::CHARSET_SJIS, XCHARACTER_SET_SJIS},
                                                 {Param::CHARSET_UTF8, XCHARACTER_SET_UTF8},
                                                 {Param::CHARSET_BIG5, XCHARACTER_SET_BIG5},
                                                 {Param::CHARSET_GB2312, XCHARACTER_SET_GB2312}},
                                                XCHARACTER_SET_NONE));
  // OLEVEL_DEFAULT covers each level that has no row of its own.
  o->set_o_level(byName<OlevelOp>(p.optimizeLevel.value,
                                  {{Param::OPT_NOTHING, OLEVEL_NOTHING},
                                   {Param::OPT_SPEED, OLEVEL_SPEED},
                                   {Param::OPT_SIZE, OLEVEL_SIZE}},
                                  OLEVEL_DEFAULT));
  o->set_o_unroll(p.PRM_Ounroll.value);
  // The level is stored as a number: 2 gives OINLINE_2, while a number outside 0..3 gives
  // OINLINE_NONE.
  o->set_o_inline(byName<OinlineOp>(
      static_cast<int>(p.PRM_Oinline.value),
      {{0, OINLINE_0}, {1, OINLINE_1}, {2, OINLINE_2}, {3, OINLINE_3}}, OINLINE_NONE));
  o->set_o_inline_size(p.inlineSize.value);
  o->set_o_inline_init(p.PRM_Oinline_init.value);
  o->set_o_delete_static_func(p.PRM_Odelete_static_func.value);
  o->set_o_pipeline(p.PRM_Opipeline.value);
  o->set_o_tail_call(p.PRM_Otail_call.value);
  // Later tests override earlier ones, so their order is the precedence. With both a map file and
  // PRM_smap set, map becomes OMAP_MAP first and ends as OMAP_SMAP.
  OmapOp map = OMAP_NONE;
  if (!p.PRM_map.value.fullPath.empty() || !p.PRM_map.value.text.empty())
    map = OMAP_MAP;
  if (p.twoPassMap.value)
    map = OMAP_MAP;
  if (p.PRM_smap.value)
    map = OMAP_SMAP;
  o->set_o_map(map);
  o->set_o_align(p.PRM_Oalign.value == Param::ALIGN_ON);
  o->set_xintermodule(p.PRM_interprocedural.value);
  o->set_xinline_strcpy(p.PRM_inline_strcpy.value);
  o->set_xmerge_string(p.PRM_merge_string.value);
  o->set_xalias(p.PRM_alias.value == Param::ALIAS_ANSI);
  o->set_xmerge_files(p.mergeFiles.value);
  o->set_xwhole_program(p.PRM_whole_program.value);
  o->set_library(p.PRM_library.value == Param::LIBRARY_INTRINSIC);
  o->set_goptimize(p.PRM_goptimize.value);
  o->set_xpack(byName<XpackOp>(
      p.PRM_pack.value,
      {{Param::PACK_1, XPACK_1}, {Param::PACK_2, XPACK_2}, {Param::PACK_4, XPACK_4}}, XPACK_NONE));
  o->set_misalign(p.PRM_misalign.value);
  o->set_xbit_order(p.PRM_bit_order.value == Param::BIT_LEFT);
  o->set_xswitch(byName<XswitchOp>(p.PRM_switch.value,
                                   {{Param::SWITCH_IFELSE, XSWITCH_IFELSE},
                                    {Param::SWITCH_BINARY, XSWITCH_BINARY},
                                    {Param::SWITCH_TABLE, XSWITCH_TABLE}},
                                   XSWITCH_NONE));
  // The 32-register mode is the fallback here, not an explicit row.
  o->set_xreg_mode(byName<XregModeOp>(
      p.PRM_reg_mode.value, {{Param::REG_COMMON, XREG_MODE_COMMON}, {Param::REG_22, XREG_MODE_22}},
      XREG_MODE_32));
  o->set_xreserve_r2(p.PRM_reserve_r2.value);
  o->set_r4(p.PRM_r4.value == Param::R4_NONE);
  o->set_xep(p.PRM_ep.value == Param::EP_FIX);
  o->set_xfloat(p.PRM_float.value == Param::FLOAT_SOFT);
  o->set_xfxu(p.PRM_fxu.value);
  o->set_xcall_jump(p.PRM_call_jump.value == Param::CALL_32);
  // Only the fact that a file was given is recorded, never its path; the exclusion control check
  // below is treated the same way.
  o->set_xfar_jump(!p.PRM_far_jump.value.fullPath.empty());
  o->set_xdiv(p.PRM_div.value);
  o->set_xcheck_div_ov(p.PRM_check_div_ov.value);
  o->set_xuse_fmaf(p.PRM_use_fmaf.value);
  o->set_use_recipf(p.PRM_use_recipf.value);
  o->set_relaxed_math(p.PRM_relaxed_math.value);
  o->set_xunordered_cmpf(p.PRM_unordered_cmpf.value);
  o->set_xmulti_level(p.PRM_multi_level.value == 1);
  XpatchOp *patch = o->mutable_xpatch();
  patch->set_dw_access(p.PRM_patch_dw_access.value);
  patch->set_switch_(p.PRM_patch_switch.value);
  patch->set_syncp(p.PRM_patch_syncp.value);
  patch->set_br(p.PRM_patch_br.value);
  patch->set_br_jr(p.PRM_patch_br_jr.value);
  // True stands for a double size of 4; any other size is recorded as false.
  o->set_xdbl_size(p.PRM_QK_dbl_size.value == 4);
  o->set_xround(p.PRM_round.value == Param::ROUND_ZERO);
  o->set_xalign4(byName<Xalign4Op>(p.PRM_align4.value,
                                   {{Param::ALIGN4_FUNCTION, XALIGN4_FUNCTION},
                                    {Param::ALIGN4_LOOP, XALIGN4_LOOP},
                                    {Param::ALIGN4_INNERMOSTLOOP, XALIGN4_INNERMOSTLOOP},
                                    {Param::ALIGN4_ALL, XALIGN4_ALL}},
                                   XALIGN4_NONE));
  // The variants with a number share the enumerator of the plain ones, so the number itself does
  // not reach the record.
  o->set_xstack_protector(
      byName<XstackProtectorOp>(p.PRM_stack_protector.value,
                                {{Param::STACK_PROTECTOR, XSTACK_PROTECTOR},
                                 {Param::STACK_PROTECTOR_NUMBER, XSTACK_PROTECTOR},
                                 {Param::STACK_PROTECTOR_ALL, XSTACK_PROTECTOR_ALL},
                                 {Param::STACK_PROTECTOR_ALL_NUMBER, XSTACK_PROTECTOR_ALL}},
                                XSTACK_PROTECTOR_NONE));
  XsectionOp *section = o->mutable_xsection();
  // The section is stored as text and compared exactly; an empty or different text gives
  // DATA_SEC_NONE. The constant section below follows the same pattern.
  const std::wstring &data = p.PRM_section_data.value;
  section->set_data_sec(data == L"r0_disp16"   ? XsectionOp::DATA_SEC_R0_DISP16
                        : data == L"r0_disp23" ? XsectionOp::DATA_SEC_R0_DISP23
                        : data == L"ep_disp16" ? XsectionOp::DATA_SEC_EP_DISP16
                        : data == L"ep_disp23" ? XsectionOp::DATA_SEC_EP_DISP23
                        : data == L"gp_disp16" ? XsectionOp::DATA_SEC_GP_DISP16
                        : data == L"gp_disp23" ? XsectionOp::DATA_SEC_GP_DISP23
                                               : XsectionOp::DATA_SEC_NONE);
  const std::wstring &constant = p.PRM_section_const.value;
  section->set_const_sec(constant == L"zconst"      ? XsectionOp::CONST_SEC_ZCONST
                         : constant == L"zconst23"  ? XsectionOp::CONST_SEC_ZCONST23
                         : constant == L"pcconst16" ? XsectionOp::CONST_SEC_PCCONST16
                         : constant == L"pcconst23" ? XsectionOp::CONST_SEC_PCCONST23
                                                    : XsectionOp::CONST_SEC_NONE);
  StuffOp *stuff = o->mutable_stuff();
  // PRM_stuff is a bit set: 1 for bss, 2 for const, 4 for data. A value of 5 therefore sets bss
  // and data but not const.
  stuff->set_bss_section(p.PRM_stuff.value & 1);
  stuff->set_data_section(p.PRM_stuff.value & 4);
  stuff->set_const_section(p.PRM_stuff.value & 2);
  o->set_xcheck_exclusion_control(!p.PRM_check_exclusion_control.value.fullPath.empty());
  o->set_xresbank_mode(p.PRM_resbank_mode.value == 1);
  // Records the size of the stored value, not its contents.
  o->set_insert_dbtag_with_label(static_cast<uint32_t>(p.PRM_insert_dbtag_with_label.value.size()));
  o->set_store_reg(byName<StoreRegOp>(p.PRM_store_reg.value,
                                      {{Param::STORE_REG_SYNC, STORE_REG_SYNC},
                                       {Param::STORE_REG_LIST, STORE_REG_LIST},
                                       {Param::STORE_REG_LIST_ALL, STORE_REG_LIST_ALL},
                                       {Param::STORE_REG_IGNORE, STORE_REG_IGNORE}},
                                      STORE_REG_NONE));
  o->set_control_flow_integrity(p.PRM_control_flow_integrity.value);
  o->set_pic(p.PRM_pic.value);
  o->set_pirod(p.PRM_pirod.value);
  o->set_pid(p.PRM_pid.value);
  const MessageOptionInfo &messages = p.PRM_QK_change_message.value;
  std::vector<std::wstring> items;
  splitCommaList(messages.suppressedText(0, 99999, 0), items);
  // With nothing suppressed, xno_warning is not touched and stays absent from the record.
  if (!items.empty())
    for (const std::wstring &item : items)
      o->mutable_xno_warning()->add_values(narrowText(item));
  if (messages.errorGiven) {
    // The vector is reused, so the suppressed numbers have to go before the changed ones are split
    // into it.
    items.clear();
    splitCommaList(messages.kindText(MessageOptionInfo::ERROR, 0, 99999, 0), items);
    // Created before the loop, so the submessage is present whenever errorGiven is set, even if
    // the list turns out empty.
    UploadData::Strings *changed = o->mutable_change_message();
    for (const std::wstring &item : items)
      changed->add_values(narrowText(item));
  }
  o->set_approximate(p.PRM_approximate.value);
}
