// Rules between options after every option was stored, the predefined macros and
// the built-in header.
#include "COMMON/DriverServices.h"
#include "COMMON/OptionAnalyzer.h"

namespace {
// Exact comparison, so an empty section name matches neither of the names passed here.
bool oneOf(const std::wstring &v, const wchar_t *a, const wchar_t *b) {
  return v == a || v == b;
}
} // namespace

// The order of the rules matters, because later ones read values that earlier ones have changed:
// rule 17 may force soft floating point, which rule 18 then tests. All rules run even after an
// error, and the result tells whether any message counted as one.
bool OptionAnalyzer::applyRules() {
  ParameterList &p = parameters_;
  const uint32_t C = p.cSourceCount.value;
  const uint32_t A = p.asmSourceCount.value;
  const int R = Source::RULE;
  bool error = false;
  // show returns true when the message counts as an error; the flag is only ever raised, so later
  // messages cannot clear it.
  auto show = [&](uint32_t number, const std::vector<std::wstring> &args) {
    if (services_.show(number, args))
      error = true;
  };
  // Errors that fail the run only when C sources are compiled.
  auto showForC = [&](uint32_t number, const std::vector<std::wstring> &args) {
    if (services_.show(number, args) && C > 0)
      error = true;
  };
  // Taken before rule 14 can switch twoPassMap off, so rules 25 and 26 still report a conflict
  // with an -Omap that has been dropped by then.
  const bool hasMap = p.twoPassMap.value || !p.PRM_map.value.fullPath.empty();
  const std::wstring &data = p.PRM_section_data.value;
  const std::wstring &constSection = p.PRM_section_const.value;

  // 1. Inputs
  if (C == 0) {
    // Nothing to process ends the run without an error. The remaining rules are still applied, and
    // their messages still appear.
    if (A == 0 && p.objectCount.value == 0 && p.libraryCount.value == 0)
      stop_ = true;
    p.PRM_QK_no_compiler_info.set(true, R);
  } else if (p.exitPhase.value == Param::EXIT_PREPROCESS) {
    p.PRM_QK_no_compiler_info.set(true, R);
  }
  // 2.
  if (p.PRM_use_fp16.setByOption() &&
      (p.PRM_strict_std.value || p.PRM_cpu.value == Param::CPU_C1A ||
       p.PRM_float.value == Param::FLOAT_SOFT || p.PRM_round.value == Param::ROUND_ZERO)) {
    // The CPU is tested by itself because rule 17 has not yet forced the float setting that goes
    // with it.
    show(MSG_IGNORED_WITH, {L"-strict_std|-Xcpu|-Xfloat|-Xround", L"-Xuse_fp16"});
    p.PRM_use_fp16.set(false, Source::DEFAULT);
  }
  // 3.
  if (p.PRM_lang.value == Param::LANG_C99 && p.PRM_misra.value == Param::MISRA_2004) {
    show(MSG_IGNORED_WITH, {L"-lang=c99", L"-Xmisra2004"});
    p.PRM_misra.set(Param::MISRA_NONE, Source::DEFAULT);
  }
  // 4.
  if (!p.PRM_store_reg.setByOption())
    p.PRM_store_reg.set(Param::STORE_REG_LIST, R);
  // 5.
  if (p.PRM_whole_program.value) {
    // With one C source only the interprocedural flag follows; with two or more, merging is
    // switched on as well. Without C sources the option is dropped silently.
    if (C > 0) {
      p.PRM_interprocedural.set(true, R);
      if (C != 1)
        p.mergeFiles.set(true, R);
    } else {
      p.PRM_whole_program.set(false, R);
    }
  }
  // 6.
  if (p.mergeFiles.value && C < 2)
    p.mergeFiles.set(false, R);
  // 7.
  switch (p.PRM_Olevel.value) {
  // Inlining must be off at this level. Values that are already 0 pass without a message, so only
  // a real conflict is reported.
  case Param::OPT_NOTHING:
    if (p.PRM_Oinline.value != 0) {
      p.PRM_Oinline.set(0, R);
      show(MSG_IGNORED_WITH, {L"-Onothing", L"-Oinline"});
    }
    if (p.inlineSize.value != 0) {
      p.inlineSize.set(0, R);
      show(MSG_IGNORED_WITH, {L"-Onothing", L"-Oinline_size"});
    }
    break;
  // This level fixes inlining at 1 and the size at 0; any other setting needs -Ospeed or -Osize
  // and is replaced with a warning.
  case Param::OPT_DEFAULT:
    if (p.PRM_Oinline.value != 1) {
      p.PRM_Oinline.set(1, R);
      show(MSG_IGNORED_WITHOUT, {L"-Ospeed/-Osize", L"-Oinline"});
    }
    if (p.inlineSize.value != 0) {
      p.inlineSize.set(0, R);
      show(MSG_IGNORED_WITHOUT, {L"-Ospeed/-Osize", L"-Oinline_size"});
    }
    break;
  case Param::OPT_SPEED:
  case Param::OPT_SIZE:
    // -stuff switches alignment off. The warning is limited to users who asked for alignment
    // themselves, so a default that is overridden stays silent.
    if (p.PRM_stuff.setByOption()) {
      if (p.PRM_Oalign.givenByUser() && p.PRM_Oalign.value == Param::ALIGN_ON)
        show(MSG_IGNORED_WITH, {L"-stuff", L"-Oalign"});
      p.PRM_Oalign.set(Param::ALIGN_OFF, R);
    }
    break;
  default:
    services_.internalError(IERR_OLEVEL);
  }
  // 8.
  if (p.PRM_misalign.value && !p.PRM_Oalign.givenByUser()) {
    // An alignment chosen by the user is left alone. Otherwise size optimization turns it off and
    // speed optimization turns it on; at the other levels it keeps its value.
    if (p.PRM_Olevel.value == Param::OPT_SIZE)
      p.PRM_Oalign.set(Param::ALIGN_OFF, R);
    else if (p.PRM_Olevel.value == Param::OPT_SPEED)
      p.PRM_Oalign.set(Param::ALIGN_ON, R);
  }
  // 9.
  if (p.inlineSize.value != 0 && p.PRM_Oinline.value != 2) {
    // Must be read before the set, which replaces the source. Only -Ospeed and -Osize can get here
    // with a size, since rule 7 has cleared it for the other levels.
    bool given = p.inlineSize.givenByUser();
    p.inlineSize.set(0, R);
    if (given)
      show(MSG_IGNORED_WITHOUT, {L"-Oinline=2", L"-Oinline_size"});
  }
  // 10.
  if (p.twoPassMap.source != Source::DEFAULT && p.PRM_smap.value) {
    // The test looks at the source of twoPassMap, not its value, so any setting other than the
    // default displaces -Osmap.
    show(MSG_IGNORED_WITH, {L"-Omap", L"-Osmap"});
    p.PRM_smap.set(false, Source::IMPLIED);
  }
  // Read after rule 10, so an -Osmap that was just dropped is not reported again as a conflict in
  // the rules below.
  const bool smapNow = p.PRM_smap.value;
  // 11.
  const bool epSection = oneOf(data, L"ep_disp16", L"ep_disp23");
  if (epSection) {
    // The message is shown in any case, but it fails the run only if there are C sources.
    if (hasMap)
      showForC(MSG_INCONSISTENT, {L"-Xsection", L"-Omap"});
    if (smapNow)
      showForC(MSG_INCONSISTENT, {L"-Xsection", L"-Osmap"});
  }
  // 12.
  if (p.PRM_ep.value == Param::EP_FIX) {
    if (hasMap)
      showForC(MSG_INCONSISTENT, {L"-Xep", L"-Omap"});
    if (smapNow)
      showForC(MSG_INCONSISTENT, {L"-Xep", L"-Osmap"});
  }
  // 13.
  if (epSection && p.PRM_ep.value == Param::EP_CALLEE) {
    // Remembered before the set overwrites the source. The change comes after rule 12, so an -Xep
    // value forced here does not add a second map conflict to the one rule 11 has reported.
    bool given = p.PRM_ep.givenByUser();
    p.PRM_ep.set(Param::EP_FIX, Source::IMPLIED);
    if (given)
      show(MSG_IGNORED_INCONSISTENT, {L"-Xsection", L"-Xep"});
  }
  // 14.
  if (p.twoPassMap.value) {
    // The two-pass map needs C sources and a run that reaches the link. Without C sources it goes
    // silently; with an earlier exit phase the user is told which option caused it.
    if (C == 0) {
      p.twoPassMap.set(false, R);
    } else if (p.exitPhase.value != Param::EXIT_LINK) {
      show(MSG_IGNORED_WITH, {exitPhaseName(), L"-Omap"});
      p.twoPassMap.set(false, R);
    }
  }
  // 15.
  if (p.PRM_pack.value != Param::PACK_NONE && p.PRM_inline_strcpy.value)
    showForC(MSG_INCONSISTENT, {L"-Xpack", L"-Xinline_strcpy"});
  // 16.
  struct FolderRule {
    // A single file cannot take the output of several sources. With one C and one assembler
    // source, count is 2 for -Xobj_path, so a file there is reported, while -Xasm_path has count 1
    // and may name a file.
    const Parameter<FilePath> &path;
    const wchar_t *name;
    uint32_t count;
  } folderRules[] = {{p.asmFolder, L"-Xasm_path", C},
                     {p.preprocessFolder, L"-Xprep_path", C},
                     {p.objectFolder, L"-Xobj_path", C + A},
                     {p.crossReferenceFile, L"-Xcref", C}};
  for (const FolderRule &r : folderRules)
    if (r.count >= 2 && r.path.givenByUser() && r.path.value.isFile)
      show(MSG_MUST_BE_FOLDER, {r.name});
  // 17.
  if (p.PRM_cpu.value == Param::CPU_C1A) {
    // This CPU gets soft floating point whatever was set; the message appears only if the user
    // explicitly asked for the FPU.
    if (p.PRM_float.givenByUser() && p.PRM_float.value == Param::FLOAT_FPU)
      show(MSG_NO_FPU, {});
    p.PRM_float.set(Param::FLOAT_SOFT, Source::DEFAULT);
  }
  // 18.
  if (p.PRM_float.value == Param::FLOAT_SOFT && p.PRM_round.value == Param::ROUND_ZERO) {
    // Also catches the soft setting that rule 17 has just made, so -Xround=zero does not survive
    // on that CPU.
    show(MSG_IGNORED_WITH, {L"-Xfloat", L"-Xround"});
    p.PRM_round.set(Param::ROUND_NEAREST, R);
  }
  // 19.
  if (!p.PRM_insert_dbtag_with_label.value.empty() && !p.PRM_debug.value) {
    // Has to come before rule 20: debug output switched on here also keeps a -g_line that would
    // otherwise be dropped for lack of -g.
    show(MSG_EFFECTIVE_BECAUSE, {L"-insert_dbtag_with_label", L"-g"});
    p.PRM_debug.set(true, R);
  }
  // 20.
  if (p.PRM_g_line.value && !p.PRM_debug.value) {
    show(MSG_IGNORED_WITHOUT, {L"-g", L"-g_line"});
    p.PRM_g_line.set(false, R);
  }
  // 21.
  if (p.PRM_fxu.source == Source::DEFAULT) {
    // Left at its default, the option follows the CPU. A setting from another source is kept on
    // this CPU and reset with a message on the others.
    if (p.PRM_cpu.value == Param::CPU_C2BH)
      p.PRM_fxu.set(true, Source::IMPLIED);
  } else if (p.PRM_cpu.value != Param::CPU_C2BH) {
    show(MSG_IGNORED_WITHOUT, {L"-Xcpu=c2bh", L"-Xfxu"});
    p.PRM_fxu.set(false, Source::DEFAULT);
  }
  // 22.
  if (p.PRM_resbank_mode.setByOption() && p.PRM_cpu.value != Param::CPU_C2BH &&
      p.PRM_cpu.value != Param::CPU_C2AH)
    show(MSG_INCONSISTENT, {L"-Xcpu", L"-Xresbank_mode"});
  // 23.
  if (p.PRM_patch_br_jr.value && p.PRM_cpu.value != Param::CPU_C1AH)
    p.PRM_patch_br_jr.set(false, Source::IMPLIED);
  // 24.
  if (p.PRM_pic.value && !p.PRM_pirod.value)
    show(MSG_NEEDS, {L"-pic", L"-pirod"});
  // Together with the test above this makes the two options a pair: giving both or neither is
  // silent, and one alone names the other as needed.
  if (p.PRM_pirod.value && !p.PRM_pic.value)
    show(MSG_NEEDS, {L"-pirod", L"-pic"});
  // 25.
  if (p.PRM_pirod.value) {
    // Constants that move with the program cannot use the fixed zero-based sections, and the
    // reverse case below reports the program-relative sections when -pirod is absent.
    if (oneOf(constSection, L"zconst", L"zconst23"))
      show(MSG_INCONSISTENT, {L"-pirod", L"-Xsection=const={zconst|zconst23}"});
    if (hasMap)
      show(MSG_INCONSISTENT, {L"-pirod", L"-Omap"});
    if (smapNow)
      show(MSG_INCONSISTENT, {L"-pirod", L"-Osmap"});
  } else if (oneOf(constSection, L"pcconst16", L"pcconst23")) {
    show(MSG_NEEDS, {L"-Xsection=const={pcconst16|pcconst23}", L"-pirod"});
  }
  // 26.
  if (p.PRM_pid.value) {
    // Each conflict is tested separately, so one command line can produce several of these
    // messages.
    if (oneOf(data, L"r0_disp16", L"r0_disp23"))
      show(MSG_INCONSISTENT, {L"-pid", L"-Xsection=data={r0_disp16|r0_disp23}"});
    if (p.PRM_r4.value == Param::R4_NONE)
      show(MSG_INCONSISTENT, {L"-pid", L"-r4=none"});
    if (hasMap)
      show(MSG_INCONSISTENT, {L"-pid", L"-Omap"});
    if (smapNow)
      show(MSG_INCONSISTENT, {L"-pid", L"-Osmap"});
  }
  // 27.
  if (p.PRM_pic.value && p.PRM_control_flow_integrity.value)
    show(MSG_INCONSISTENT, {L"-pic", L"-control_flow_integrity"});
  // 28.
  if (p.PRM_r4.value == Param::R4_NONE && oneOf(data, L"gp_disp16", L"gp_disp23"))
    show(MSG_INCONSISTENT, {L"-r4=none", L"-Xsection=data={gp_disp16|gp_disp23}"});
  // 29.
  predefineMacros(error);
  // 30.
  if (p.exitPhase.value != Param::EXIT_PREPROCESS) {
    // Needed only when compilation goes beyond preprocessing. A missing header is reported through
    // show, so it can fail the run.
    std::wstring header = services_.combinePath(p.installFolder.value, L"inc/builtin.h");
    if (services_.isFile(header))
      p.PRM_sys_preinclude.set(header, Source::IMPLIED);
    else
      show(MSG_COMPONENT_MISSING, {header});
  }
  // 31.
  return error;
}

// Builds the macro list from the final parameter values, so it must follow the rules that can
// still change the CPU-dependent settings, rounding and floating point.
void OptionAnalyzer::predefineMacros(bool &error) {
  ParameterList &p = parameters_;
  MacroDB &db = p.PRM_QK_define.value;
  p.PRM_QK_define.source = Source::USER;

  // A user's own definition of the compiler's name macros is kept for the assembler only;
  // names the user left alone are predefined with the list below.
  if (p.cSourceCount.value > 0) {
    // This has to run before the defaults are added at the end, because those include the same two
    // names and would hide what the user did with them.
    for (const wchar_t *name : {L"__QKCC__", L"__QKCC"}) {
      const MacroDB::Entry *e = db.find(name);
      if (!e)
        continue;
      switch (e->state) {
      case MacroDB::DEFINED:
        // A plain -D__QKCC__ or a value of 1 agrees with the compiler's own definition and passes
        // silently. A value such as 2 is reported, and the name is marked with addDefaultUndefine.
        if (e->hasValue && e->value != L"1") {
          if (services_.show(MSG_MACRO_ASSEMBLER_ONLY, {L"-D", name}))
            error = true;
          db.addDefaultUndefine(name);
        }
        break;
      case MacroDB::UNDEFINED:
        if (services_.show(MSG_MACRO_ASSEMBLER_ONLY, {L"-U", name}))
          error = true;
        db.addDefaultUndefine(name);
        break;
      // These states belong to names that were already predefined, which cannot be the case on a
      // first call, so they are treated as an internal error.
      case MacroDB::PREDEFINED:
      case MacroDB::PREDEF_USER_UNDEF:
        services_.internalError(IERR_PREDEFINED_TWICE);
        break;
      default:
        services_.internalError(IERR_PREDEFINED_STATE);
        break;
      }
    }
  }

  // For macros without an explicit value; those with one call addDefault directly and pass a
  // pointer to the text.
  auto add = [&](const wchar_t *name) { db.addDefault(name); };
  for (const wchar_t *name : {L"__tq40e3v5", L"__tq40e3v5__", L"__QK500", L"__QK500__"})
    add(name);
  if (p.PRM_enum_type.value == Param::ENUM_AUTO)
    add(L"__AUTO_ENUM");
  else if (p.PRM_enum_type.value != Param::ENUM_DEFAULT)
    services_.internalError(IERR_ENUM_TYPE);
  // Any size other than 4 or 8 adds no macro and raises no error, unlike an unexpected enum type
  // or bit order.
  if (p.PRM_QK_dbl_size.value == 4) {
    add(L"__DBL4");
    add(L"__DOUBLE_IS_32BITS__");
  } else if (p.PRM_QK_dbl_size.value == 8) {
    add(L"__DBL8");
    add(L"__DOUBLE_IS_64BITS__");
  }
  // Sees the rounding mode after rule 18, so -Xround=zero with soft floating point gives the _RON
  // pair.
  if (p.PRM_round.value == Param::ROUND_ZERO) {
    add(L"_ROZ");
    add(L"__ROZ");
  } else if (p.PRM_round.value == Param::ROUND_NEAREST) {
    add(L"_RON");
    add(L"__RON");
  }
  if (p.PRM_bit_order.value == Param::BIT_LEFT)
    add(L"__BITLEFT");
  else if (p.PRM_bit_order.value == Param::BIT_RIGHT)
    add(L"__BITRIGHT");
  else
    services_.internalError(IERR_BIT_ORDER);
  // Exactly one register macro is added for a valid mode; another value is an internal error.
  switch (p.PRM_reg_mode.value) {
  case Param::REG_22:
    add(L"__reg22__");
    break;
  case Param::REG_32:
    add(L"__reg32__");
    break;
  case Param::REG_COMMON:
    add(L"__reg_common__");
    break;
  default:
    services_.internalError(IERR_REG_MODE);
  }
  if (p.PRM_float.value == Param::FLOAT_FPU)
    add(L"__FPU");
  // Defined for every level, with the number as its text: level 2 gives L"2". The named string
  // exists because addDefault takes a pointer.
  std::wstring multiLevel = std::to_wstring(p.PRM_multi_level.value);
  db.addDefault(L"__MULTI_LEVEL__", &multiLevel);
  if (p.PRM_pic.value)
    add(L"__PIC");
  if (p.PRM_pirod.value)
    add(L"__PIROD");
  if (p.PRM_pid.value)
    add(L"__PID");
  add(L"_LIT");
  add(L"__CORVANE__");
  std::wstring version = L"0x02050000";
  db.addDefault(L"__CORVANE_VERSION__", &version);
  // Added whatever the loop above found; that loop has already recorded the names the user
  // redefined or undefined.
  add(L"__QKCC");
  add(L"__QKCC__");
  add(L"__CHAR_SIGNED__");
}
