/*
 * Fills the option store with its defaults, each marked with the source DEFAULT, and then lists
 * the translated options in the order in which a walk over them adds their arguments. Options that
 * get no default here keep the zero or empty value of their type and the source NOT_SET. The list
 * holds plain pointers to members of the store and to one member of the execution settings, so
 * both objects must stay in place while it is in use. A small formatter for the check record
 * stands beside this and shares no state with it.
 */
#include "COMMON/ParameterList.h"

// The number lines come in ascending order without repeats because numbers is a set. A number with
// no entry in values is written as 0, and an entry in values whose number is not in numbers is
// left out. With numbers {3, 7} and values {3: 5} the lines are 3=5 and 7=0.
std::wstring BugCheckOptionInfo::text(const std::wstring &firstLine) const {
  std::wstring out = firstLine + L"\r\n" + first + L"\r\n" + second + L"\r\n";
  for (uint32_t n : numbers) {
    // find is used because the method is const: operator[] would insert the missing number and
    // does not compile here.
    auto it = values.find(n);
    out +=
        std::to_wstring(n) + L"=" + std::to_wstring(it == values.end() ? 0 : it->second) + L"\r\n";
  }
  // This leaves one empty line after the last number, so texts joined one after another stay
  // apart.
  out += L"\r\n";
  return out;
}

// The body is empty because the starting values come from the member initialisers in the class.
ExecuteParameter::ExecuteParameter() {}

ParameterList::ParameterList(ExecuteParameter *execute) : execute_(execute) {
  // Must come before the list below takes the address of execute_->PRM_code_page. The thrown value
  // is an unsigned int, so a handler for int does not catch it.
  if (!execute)
    throw 228u;
  // With this source setByOption() stays false until a later set() brings a higher one.
  const int D = Source::DEFAULT;
  exitPhase.set(Param::EXIT_LINK, D);
  optimizeLevel.set(Param::OPT_DEFAULT, D);
  // The translations read this level, while optimizeLevel keeps the level as given, so the two
  // start alike.
  PRM_Olevel.set(Param::OPT_DEFAULT, D);
  PRM_Ounroll.set(0, D);
  PRM_Odelete_static_func.set(true, D);
  // Level 1 is not silent: PRM_Oinline::makeOption adds three back-end options for it.
  PRM_Oinline.set(1, D);
  inlineSize.set(0, D);
  PRM_Oinline_init.set(false, D);
  PRM_Opipeline.set(false, D);
  PRM_Otail_call.set(false, D);
  PRM_Oalign.set(Param::ALIGN_BACKEND, D);
  twoPassMap.set(false, D);
  PRM_smap.set(false, D);
  PRM_debug.set(false, D);
  PRM_g_line.set(false, D);
  series.set(Param::SERIES_NONE, D);
  // CPU_NONE counts as an old core in the translation, so PRM_patch_br and PRM_patch_switch, both
  // false by default, add their options in a run that changes nothing.
  PRM_cpu.set(Param::CPU_NONE, D);
  preprocessComment.set(false, D);
  preprocessLine.set(false, D);
  dependencyOutput.set(false, D);
  PRM_MM.set(false, D);
  PRM_MP.set(false, D);
  PRM_strict_std.set(false, D);
  PRM_enum_type.set(Param::ENUM_DEFAULT, D);
  PRM_volatile.set(false, D);
  PRM_QK_dbl_size.set(8, D);
  PRM_round.set(Param::ROUND_NEAREST, D);
  PRM_align4.set(Param::ALIGN4_NONE, D);
  PRM_store_reg.set(Param::STORE_REG_NONE, D);
  PRM_section_data.set(L"", D);
  PRM_section_const.set(L"", D);
  PRM_stuff.set(0, D);
  PRM_check.set(Param::COMPAT_NONE, D);
  PRM_QK_character_set.set(Param::CHARSET_NONE, D);
  PRM_interprocedural.set(false, D);
  PRM_inline_strcpy.set(false, D);
  PRM_merge_string.set(false, D);
  PRM_alias.set(Param::ALIAS_NOANSI, D);
  mergeFiles.set(false, D);
  PRM_whole_program.set(false, D);
  PRM_library.set(Param::LIBRARY_FUNCTION, D);
  PRM_pack.set(Param::PACK_NONE, D);
  PRM_misalign.set(false, D);
  PRM_bit_order.set(Param::BIT_RIGHT, D);
  PRM_pass_source.set(false, D);
  PRM_QK_no_compiler_info.set(false, D);
  PRM_switch.set(Param::SWITCH_NONE, D);
  PRM_reg_mode.set(Param::REG_32, D);
  PRM_reserve_r2.set(false, D);
  PRM_ep.set(Param::EP_CALLEE, D);
  PRM_float.set(Param::FLOAT_FPU, D);
  // The source matters as much as the value here: PRM_fxu::makeOption stays silent only for
  // DEFAULT, so false from an option is passed on and this false is not.
  PRM_fxu.set(false, D);
  PRM_call_jump.set(Param::CALL_22, D);
  PRM_div.set(false, D);
  PRM_check_div_ov.set(0, D);
  PRM_use_fmaf.set(false, D);
  PRM_use_recipf.set(false, D);
  PRM_relaxed_math.set(false, D);
  PRM_approximate.set(false, D);
  PRM_unordered_cmpf.set(false, D);
  PRM_QK_msg_lang.set(Param::LANG_NONE, D);
  PRM_multi_level.set(0, D);
  PRM_patch_dw_access.set(false, D);
  PRM_patch_switch.set(false, D);
  PRM_patch_syncp.set(false, D);
  PRM_patch_br.set(false, D);
  PRM_patch_br_jr.set(false, D);
  PRM_misra.set(Param::MISRA_NONE, D);
  misraOption.set(Param::MISRA_OPT_NONE, D);
  PRM_check_language_extension.set(false, D);
  sourceCheckOnly.set(false, D);
  PRM_use_fp16.set(false, D);
  PRM_stack_protector.set(Param::STACK_PROTECTOR_NONE, D);
  PRM_check_exclusion_control.set(FilePath(), D);
  PRM_resbank_mode.set(0, D);
  PRM_pic.set(false, D);
  PRM_pirod.set(false, D);
  PRM_pid.set(false, D);
  PRM_r4.set(Param::R4_FIX, D);
  PRM_lang.set(Param::LANG_C, D);
  // Only the source is written, so the message record stays as its own constructor left it.
  PRM_QK_change_message.source = D;
  PRM_control_flow_integrity.set(false, D);
  PRM_goptimize.set(false, D);
  PRM_printerrormessage.set(false, D);
  PRM_sys_preinclude.set(L"", D);
  PRM_gdb_compatible.set(false, D);
  PRM_makeud.set(FilePath(), D);
  PRM_particular.set(false, D);
  ignoreFeWarning.set(true, D);
  keepOldWork.set(true, D);
  dumpCommandTable1.set(false, D);
  dumpCommandTable2.set(false, D);
  feBug.set(0, D);
  beBug.set(0, D);
  asmBug.set(0, D);
  lkBug.set(0, D);
  unusedFlag1.set(true, D);
  unusedFlag2.set(false, D);
  unusedFlag3.set(false, D);

  // Moving an entry moves its arguments on the programs' command lines. A new option class needs
  // an entry here, or a walk over registry() does not reach its makeOption.
  // PRM_predetermined_option is listed without a default because its makeOption looks at neither
  // value nor source.
  registry_ = {&PRM_QK_msg_lang,
               &execute_->PRM_code_page,
               &PRM_predetermined_option,
               &PRM_QK_dbl_size,
               &PRM_Odelete_static_func,
               &PRM_volatile,
               &PRM_check,
               &PRM_misra,
               &PRM_ignore_files_misra,
               &PRM_check_language_extension,
               &PRM_bit_order,
               &PRM_align4,
               &PRM_lang,
               &PRM_strict_std,
               &PRM_use_fp16,
               &PRM_stack_protector,
               &PRM_Oinline_init,
               &PRM_inline_strcpy,
               &PRM_merge_string,
               &PRM_section_data,
               &PRM_section_const,
               &PRM_multi_level,
               &PRM_check_exclusion_control,
               &PRM_insert_dbtag_with_label,
               &PRM_interprocedural,
               &PRM_Ounroll,
               &PRM_Oinline,
               &PRM_Opipeline,
               &PRM_Otail_call,
               &PRM_Oalign,
               &PRM_whole_program,
               &PRM_pass_source,
               &PRM_QK_no_compiler_info,
               &PRM_switch,
               &PRM_round,
               &PRM_store_reg,
               &PRM_fxu,
               &PRM_call_jump,
               &PRM_div,
               &PRM_far_jump,
               &PRM_check_div_ov,
               &PRM_use_fmaf,
               &PRM_unordered_cmpf,
               &PRM_resbank_mode,
               &PRM_Olevel,
               &PRM_alias,
               &PRM_cpu,
               &PRM_reg_mode,
               &PRM_patch_dw_access,
               &PRM_patch_switch,
               &PRM_patch_syncp,
               &PRM_patch_br,
               &PRM_patch_br_jr,
               &PRM_ep,
               &PRM_reserve_r2,
               &PRM_pic,
               &PRM_pirod,
               &PRM_pid,
               &PRM_enum_type,
               &PRM_QK_character_set,
               &PRM_QK_include,
               &PRM_pack,
               &PRM_map,
               &PRM_smap,
               &PRM_QK_change_message,
               &PRM_QK_define,
               &PRM_r4,
               &PRM_float,
               &PRM_control_flow_integrity,
               &PRM_debug,
               &PRM_g_line,
               &PRM_library,
               &PRM_use_recipf,
               &PRM_relaxed_math,
               &PRM_approximate,
               &PRM_goptimize,
               &PRM_misra_intermodule,
               &PRM_printerrormessage,
               &PRM_sys_preinclude,
               &PRM_preinclude,
               &PRM_stuff,
               &PRM_MM,
               &PRM_MP,
               &PRM_MT,
               &PRM_gdb_compatible,
               &PRM_misalign};
}
