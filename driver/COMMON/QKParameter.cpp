// Translation of the QK500 family's options into the programs' argument lists.
#include "COMMON/OptimizeLevelArguments.h"
#include "COMMON/ParameterList.h"
#include "COMMON/TextConversion.h"

namespace {
// Goes into InternalError with a number to mark the place of failure; it is not opened as a file.
const wchar_t *const SOURCE_FILE = L"..\\..\\source\\qkcc\\QKParameter";

std::wstring dec(unsigned long long v) {
  return std::to_wstring(v);
}
// Asks for the level that is translated, not for the level as given. PRM_alias and PRM_cpu use it
// to hold back options at other levels.
bool speedOrSize(const ParameterList &p) {
  return p.PRM_Olevel.value == Param::OPT_SPEED || p.PRM_Olevel.value == Param::OPT_SIZE;
}
// A run without a chosen core is treated like CPU_C1B, so the three patch options that ask this
// behave the same for both.
bool oldCore(const ParameterList &p) {
  return p.PRM_cpu.value == Param::CPU_NONE || p.PRM_cpu.value == Param::CPU_C1B;
}
} // namespace

// The assembler is told a language only when one was chosen. The other programs are told only
// about Japanese and get no word for English.
void PRM_QK_msg_lang::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (value == Param::LANG_JAPANESE)
    sink.addAssemblerOption(L"-Xmsg_lang=japanese");
  else if (value == Param::LANG_ENGLISH)
    sink.addAssemblerOption(L"-Xmsg_lang=english");
  // Without a choice, code page 932 decides. LANG_NONE with 932 gives Japanese messages in the
  // front end, back end and merge step, while the assembler gets no option. The code page must
  // therefore be set before this runs.
  if (value == Param::LANG_JAPANESE ||
      (value == Param::LANG_NONE && p.execute().PRM_code_page.value == 932)) {
    sink.addFrontendOption(L"--japanese_message");
    sink.addBackendOption(L"-jpn-message");
    sink.addMergeOption(L"-jpn-message");
  }
}

// Looks at neither value nor source, so these words are part of each run that walks the registry.
void PRM_predetermined_option::makeOption(OptionSink &sink, const ParameterList &) const {
  // The loop keeps the order of the list. The version has to stay directly behind --debug_version,
  // since it is passed as a separate word.
  for (const wchar_t *w : {L"-n", L"--cif", L"--no_inlining", L"--little_endian", L"--signed_chars",
                           L"--signed_bit_fields", L"--reuse_alloca_of_variable",
                           L"--debug_version", L"2.05.00", L"--stack_model_include"})
    sink.addFrontendOption(w);
  sink.addBackendOption(L"-simplifycfg-select-invalidates-add-condition");
  sink.addBackendOption(L"-selectconversion-disable");
}

// ALIAS_ANSI needs an optimised level to have an effect: at speed or size it adds type-based alias
// options, at other levels it adds nothing. Any other choice switches the use of types off in the
// back end, whatever the level.
void PRM_alias::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (value != Param::ALIAS_ANSI) {
    sink.addBackendOption(L"-fsaa-use-type-disabled");
  } else if (speedOrSize(p)) {
    // The two options belong together: the front end writes the type information into its output
    // and the back end makes use of it.
    sink.addFrontendOption(L"--add_tbaa_metadata");
    sink.addBackendOption(L"-enable-tbaa=true");
  }
}

void PRM_align4::makeOption(OptionSink &sink, const ParameterList &) const {
  // Indexed by the option's value, so the order must follow Param::align4. Entry 0 is null and is
  // kept out by the range test below.
  static const wchar_t *const words[] = {
      nullptr, L"--function_alignment=4function", L"--function_alignment=4loop",
      L"--function_alignment=4innermostloop", L"--function_alignment=4all"};
  if (value >= 1 && value <= 4)
    sink.addFrontendOption(words[value]);
}

void PRM_call_jump::makeOption(OptionSink &sink, const ParameterList &) const {
  // Any value other than CALL_32 is passed as 22, so one of the two words is always present.
  sink.addBackendOption(value == Param::CALL_32 ? L"-branch=32" : L"-branch=22");
}

// 0 means that the check is off. Other values are passed with 48 added: value 2 gives the cause
// code 50.
void PRM_check_div_ov::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value != 0)
    sink.addBackendOption(L"-qk500-division-by-zero-exception-cause-code=" + dec(value + 48));
}

void PRM_check_exclusion_control::makeOption(OptionSink &sink, const ParameterList &) const {
  // The full path is empty when no file was given or its checks refused it. Both cases leave
  // without an option, as the keyword below needs a path behind it.
  if (value.fullPath.empty())
    return;
  sink.addFrontendOption(L"--check_exclusion_control_file");
  sink.addFrontendOption(value.fullPath);
}

void PRM_cpu::makeOption(OptionSink &sink, const ParameterList &p) const {
  // One row per core, indexed by the option's value, so the rows must follow Param::cpu. A null
  // entry means that the program gets no option for this core. Value 2, for example, gives
  // --cpu=qk500_c1bh, -mcpu=qk500c1bh and -Xcpu=c1bh.
  static const struct {
    const wchar_t *frontend;
    const wchar_t *backend;
    const wchar_t *assembler;
  } cores[] = {
      {L"--cpu=qk500", nullptr, nullptr},
      {L"--cpu=qk500", nullptr, L"-Xcpu=c1b"},
      {L"--cpu=qk500_c1bh", L"-mcpu=qk500c1bh", L"-Xcpu=c1bh"},
      {L"--cpu=qk500_c1a", nullptr, L"-Xcpu=c1a"},
      {L"--cpu=qk500_c1ah", L"-mcpu=qk500c1ah", L"-Xcpu=c1ah"},
      {L"--cpu=qk500_c2bh", L"-mcpu=qk500c2bh", L"-Xcpu=c2bh"},
      {L"--cpu=qk500_c2ah", L"-mcpu=qk500c2ah", L"-Xcpu=c2ah"},
  };
  // The limit 6 is the last row of the table and has to grow with it.
  if (value < 0 || value > 6)
    return;
  const auto &core = cores[value];
  sink.addFrontendOption(core.frontend);
  if (core.backend)
    sink.addBackendOption(core.backend);
  // Depends on the optimisation level as well as on the core, so it cannot be a column of the
  // table.
  if (value == Param::CPU_C2BH && speedOrSize(p))
    sink.addBackendOption(L"-machine-post-indexed-load");
  if (core.assembler)
    sink.addAssemblerOption(core.assembler);
}

// The sense is turned round: setting the option tells the back end not to use divq.
void PRM_div::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-qk500-use-divq=false");
}

// Never silent: the default EP_CALLEE is spelled out too, and any other value is treated as fixed.
// The front end hears only of the callee case.
void PRM_ep::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::EP_CALLEE) {
    sink.addFrontendOption(L"--save_ep");
    sink.addBackendOption(L"-qk500-reserve-ep=false");
    sink.addAssemblerOption(L"-Xep=callee");
  } else {
    sink.addBackendOption(L"-qk500-reserve-ep=true");
    sink.addAssemblerOption(L"-Xep=fix");
  }
}

// The path is joined to the option as one word, unlike the exclusion-control file, whose path is a
// word of its own.
void PRM_far_jump::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value.fullPath.empty())
    sink.addBackendOption(L"-Xfar_jump=" + value.fullPath);
}

void PRM_float::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value != Param::FLOAT_SOFT)
    return;
  sink.addFrontendOption(L"--soft_float");
  sink.addBackendOption(L"-soft-float");
}

void PRM_fxu::makeOption(OptionSink &sink, const ParameterList &) const {
  // Tests the source and not the value, so a false that was given is passed on as =false while the
  // default leaves the choice to the back end. NOT_SET would not count as the default here, which
  // is why the constructor must store one.
  if (source == Source::DEFAULT)
    return;
  sink.addBackendOption(value ? L"-qk500-use-fxu=true" : L"-qk500-use-fxu=false");
}

void PRM_inline_strcpy::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addFrontendOption(L"--inlining_library");
}

void PRM_library::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::LIBRARY_INTRINSIC)
    sink.addFrontendOption(L"--intrinsic_library");
}

void PRM_misalign::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-qk500-enable-misaligned-memory-access");
}

// Each level sends its own full set of words. The size limit travels only with level 2.
void PRM_Oinline::makeOption(OptionSink &sink, const ParameterList &p) const {
  switch (value) {
  case 0:
    sink.addBackendOption(L"-inline-level-for-qk=0");
    break;
  case 1:
    sink.addBackendOption(L"-inline-level-for-qk=1");
    sink.addBackendOption(L"-upper-limit-of-force-inlining-insts=0");
    sink.addBackendOption(L"-inline-small-function-max-rate=0");
    break;
  case 2:
    for (const wchar_t *w : {L"-inline-level-for-qk=2", L"-inline-threshold=1000",
                             L"-inline-small-function-max-rate=103",
                             L"-disable-inline-cost-arg-effect", L"-inline-size-for-qk"})
      sink.addBackendOption(w);
    // Completes -inline-size-for-qk above; with inlineSize at its default the word ends in =0.
    sink.addBackendOption(L"-value-of-inline-size-for-qk=" + dec(p.inlineSize.value));
    break;
  case 3:
    sink.addBackendOption(L"-inline-level-for-qk=3");
    sink.addBackendOption(L"-inline-small-function-max-rate=0");
    break;
  // A level above 3 should have been stopped earlier, so it ends the translation with an internal
  // error and not with a message about the option.
  default:
    throw InternalError{SOURCE_FILE, 200};
  }
}

void PRM_Oinline_init::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addFrontendOption(L"--enable_inline_init");
}

// The front end knows three named levels; the back end gets a list of words worked out from the
// level.
void PRM_Olevel::makeOption(OptionSink &sink, const ParameterList &p) const {
  static const wchar_t *const words[] = {nullptr, L"default", L"speed", L"size"};
  // Keeps the index inside words, whose entry 0 is null. For other values the front end gets
  // nothing, but the back-end list below is still asked for.
  if (value >= 1 && value <= 3) {
    sink.addFrontendOption(L"--optimize");
    sink.addFrontendOption(words[value]);
    sink.addFrontendOption(L"--remove_lexical_block");
  }
  // The misalignment option is handed over because the list may depend on it, so it must be final
  // by now.
  for (const std::wstring &w : optimizeLevelArguments(value, p.PRM_misalign.value))
    sink.addBackendOption(w);
}

void PRM_Opipeline::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addBackendOption(L"-preemit-instruction-scheduling=true");
  sink.addBackendOption(L"-prera-instruction-scheduling");
}

// Here it is the option being off that adds the word, and only on an old core. With the defaults,
// false and CPU_NONE, the word is added.
void PRM_patch_br::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (!value && oldCore(p))
    sink.addBackendOption(L"-qk500-disable-br-to-cause-instruction-fetch-fault");
}

// Unlike PRM_patch_br this one acts when it is on and does not ask for the core. It also turns
// switch instructions off, whatever PRM_patch_switch says.
void PRM_patch_br_jr::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addBackendOption(L"-qk500-disable-br-and-jr-to-cause-instruction-fetch-fault");
  sink.addBackendOption(L"-qk500-use-switch=false");
}

void PRM_patch_dw_access::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-qk500-disable-double-word-load-store-instruction");
}

// Has the same reversed sense as PRM_patch_br: a true value keeps the word away.
void PRM_patch_switch::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (!value && oldCore(p))
    sink.addBackendOption(L"-qk500-use-switch=false");
}

// Acts when set, but only on an old core; on the other cores the option is dropped without a
// message.
void PRM_patch_syncp::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (value && oldCore(p))
    sink.addBackendOption(L"-qk500-insert-syncp-at-interrupt-handler-entry");
}

// Shares the relocation model with PRM_pid so that the back end receives a single one: pic alone
// gives ropi, pid alone gives rwpi, and both together give ropi-rwpi, sent from here.
void PRM_pic::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--pic");
  sink.addBackendOption(p.PRM_pid.value ? L"-relocation-model=ropi-rwpi"
                                        : L"-relocation-model=ropi");
  sink.addAssemblerOption(L"-pic");
}

void PRM_pid::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--pid");
  // With pic also on, PRM_pic has named the combined model; a second -relocation-model would
  // conflict with it.
  if (!p.PRM_pic.value)
    sink.addBackendOption(L"-relocation-model=rwpi");
  sink.addAssemblerOption(L"-pid");
}

// Concerns the front end and the assembler only; the back end gets no word for it.
void PRM_pirod::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--pirod");
  sink.addAssemblerOption(L"-pirod");
}

void PRM_r4::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::R4_NONE)
    sink.addFrontendOption(L"--save_gp");
}

void PRM_reg_mode::makeOption(OptionSink &sink, const ParameterList &) const {
  // Indexed by the option's value, so the rows must follow Param::reg_mode. The common mode is
  // spelled cmn for the front end but common for the other two.
  static const struct {
    const wchar_t *frontend;
    const wchar_t *backend;
    const wchar_t *assembler;
  } modes[] = {
      {L"--reg_mode=22", L"-qk500-reg-mode=22", L"-Xreg_mode=22"},
      {L"--reg_mode=32", L"-qk500-reg-mode=32", L"-Xreg_mode=32"},
      {L"--reg_mode=cmn", L"-qk500-reg-mode=common", L"-Xreg_mode=common"},
  };
  if (value < 0 || value > 2)
    return;
  sink.addFrontendOption(modes[value].frontend);
  sink.addBackendOption(modes[value].backend);
  sink.addAssemblerOption(modes[value].assembler);
}

void PRM_relaxed_math::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addBackendOption(L"-enable-unsafe-fp-math");
  sink.addBackendOption(L"-qk500-use-rsqrtf");
  sink.addBackendOption(L"-simplifycfg-enable-select-for-fabs");
}

void PRM_resbank_mode::makeOption(OptionSink &sink, const ParameterList &) const {
  // The source decides because 0 is also a value that can be given: an explicit 0 is passed as =0,
  // the default 0 is not passed.
  if (source != Source::DEFAULT)
    sink.addBackendOption(L"-qk500-resbank-mode=" + dec(value));
}

void PRM_reserve_r2::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--reserve_r2");
  sink.addBackendOption(L"-qk500-reserve-r2=true");
  sink.addAssemblerOption(L"-Xreserve_r2");
}

void PRM_section_const::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value.empty())
    sink.addFrontendOption(L"--section=const=" + value);
}

void PRM_section_data::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value.empty())
    sink.addFrontendOption(L"--section=data=" + value);
}

void PRM_store_reg::makeOption(OptionSink &sink, const ParameterList &) const {
  // The same word serves both programs: value 2 gives --store_reg=list and -insert-sync-mode=list.
  // Values without a word leave before the table is read.
  static const wchar_t *const words[] = {nullptr, L"sync", L"list", L"list_all", L"ignore"};
  if (value < 1 || value > 4)
    return;
  sink.addFrontendOption(std::wstring(L"--store_reg=") + words[value]);
  sink.addBackendOption(std::wstring(L"-insert-sync-mode=") + words[value]);
}

void PRM_switch::makeOption(OptionSink &sink, const ParameterList &) const {
  // Entry 0 is null because no choice leaves the form of a switch to the back end; the range test
  // keeps it from being passed.
  static const wchar_t *const words[] = {nullptr, L"-case=ifthen", L"-case=binary", L"-case=table"};
  if (value >= 1 && value <= 3)
    sink.addBackendOption(words[value]);
}

void PRM_unordered_cmpf::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-qk500-use-unordered-cmpf=true");
}

void PRM_use_fmaf::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-qk500-use-fmaf");
}

void PRM_use_fp16::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addFrontendOption(L"--fp16");
}

void PRM_use_recipf::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-qk500-use-recipf");
}

// Macro emitters, one per state.
namespace {
// hasValue keeps a macro with an empty value apart from one without any: the first gives NAME= and
// the second NAME.
std::wstring macroText(const MacroDB::Entry &e) {
  return e.hasValue ? e.name + L"=" + e.value : e.name;
}
} // namespace

// Goes to the front end as two words and to clang as one. The assembler is not told of a
// predefined macro.
void PRM_QK_define::emitPredefined(OptionSink &sink, const MacroDB::Entry &e) const {
  sink.addFrontendOption(L"-D");
  sink.addFrontendOption(macroText(e));
  sink.addClangOption(L"-D" + macroText(e));
}
void PRM_QK_define::emitDefined(OptionSink &sink, const MacroDB::Entry &e) const {
  sink.addFrontendOption(L"-D");
  sink.addFrontendOption(macroText(e));
  sink.addAssemblerOption(L"-D" + macroText(e));
}
// A macro meant for the assembler alone, so the front end does not see it.
void PRM_QK_define::emitDefinedAsm(OptionSink &sink, const MacroDB::Entry &e) const {
  sink.addAssemblerOption(L"-D" + macroText(e));
}
// The front end gets the bare name, and the value given by the user reaches only the assembler.
void PRM_QK_define::emitPredefUserValue(OptionSink &sink, const MacroDB::Entry &e) const {
  sink.addFrontendOption(L"-D");
  sink.addFrontendOption(e.name);
  sink.addAssemblerOption(L"-D" + macroText(e));
}
void PRM_QK_define::emitUndefined(OptionSink &sink, const MacroDB::Entry &e) const {
  sink.addFrontendOption(L"-U");
  sink.addFrontendOption(e.name);
  sink.addAssemblerOption(L"-U" + e.name);
}
void PRM_QK_define::emitUndefinedAsm(OptionSink &sink, const MacroDB::Entry &e) const {
  sink.addAssemblerOption(L"-U" + e.name);
}
// The two programs are told opposite things: the front end keeps the name defined while the
// assembler has it undefined.
void PRM_QK_define::emitPredefUserUndef(OptionSink &sink, const MacroDB::Entry &e) const {
  sink.addFrontendOption(L"-D");
  sink.addFrontendOption(e.name);
  sink.addAssemblerOption(L"-U" + e.name);
}

// Message-number changes. Windows: front end 20000-29999 (shifted to 0), code
// generator 30000-49999, assembler 50000-59999.
namespace {
constexpr uint32_t FE_LOW = 20000, FE_HIGH = 29999, BE_LOW = 30000, BE_HIGH = 49999,
                   ASM_LOW = 50000, ASM_HIGH = 59999;

// Shared by remarks, warnings and errors. One range of numbers goes to the front end as option and
// list in two words, the other to the back end and the merge step as one joined word. An empty
// list adds no option, so no program sees a keyword without numbers.
void emitKind(OptionSink &sink, const MessageOptionInfo &info, int kind, const wchar_t *feOption,
              const wchar_t *beOption) {
  // The cast comes before the minus so that the offset is really -20000; negating the unsigned
  // constant would give 4294947296. Message 20111 thus reaches the front end as 111.
  std::wstring fe = info.kindText(kind, FE_LOW, FE_HIGH, -static_cast<int32_t>(FE_LOW));
  if (!fe.empty()) {
    sink.addFrontendOption(feOption);
    sink.addFrontendOption(fe);
  }
  std::wstring be = info.kindText(kind, BE_LOW, BE_HIGH, 0);
  if (!be.empty()) {
    sink.addBackendOption(beOption + be);
    sink.addMergeOption(beOption + be);
  }
}
} // namespace

void PRM_QK_change_message::emitFixedWarnings(OptionSink &sink) const {
  sink.addFrontendOption(L"--diag_warning");
  // These are already the front end's own numbers, so 20000 is not taken off.
  sink.addFrontendOption(L"9,111,128,174,549");
}
void PRM_QK_change_message::emitRemarks(OptionSink &sink) const {
  if (value.remarkGiven)
    emitKind(sink, value, MessageOptionInfo::REMARK, L"--diag_remark", L"-diag-information=");
}
void PRM_QK_change_message::emitWarnings(OptionSink &sink) const {
  if (value.warningGiven)
    emitKind(sink, value, MessageOptionInfo::WARNING, L"--diag_warning", L"-diag-warning=");
}
void PRM_QK_change_message::emitErrors(OptionSink &sink) const {
  if (value.errorGiven)
    emitKind(sink, value, MessageOptionInfo::ERROR, L"--diag_error", L"-diag-error=");
}
// Has no flag to ask, unlike the other kinds: an empty list is what shows that nothing is
// suppressed in a range.
void PRM_QK_change_message::emitSuppressed(OptionSink &sink) const {
  std::wstring fe = value.suppressedText(FE_LOW, FE_HIGH, -static_cast<int32_t>(FE_LOW));
  if (!fe.empty()) {
    sink.addFrontendOption(L"--diag_suppress");
    sink.addFrontendOption(fe);
  }
  std::wstring be = value.suppressedText(BE_LOW, BE_HIGH, 0);
  if (!be.empty()) {
    sink.addBackendOption(L"-suppress-message=" + be);
    sink.addMergeOption(L"-suppress-message=" + be);
  }
  // Suppression is the one change the assembler takes part in, so its numbers are handled here
  // too. The call is virtual, which lets a derived class replace this part alone.
  emitAssemblerSuppressed(sink);
}
void PRM_QK_change_message::emitAssemblerSuppressed(OptionSink &sink) const {
  std::wstring as = value.suppressedText(ASM_LOW, ASM_HIGH, 0);
  if (!as.empty())
    sink.addAssemblerOption(L"-Xno_warning=" + as);
}

// The compiler-information file: version, command line and start time, CR LF lines,
// in the encoding the character-set option selects.
void PRM_QK_no_compiler_info::writeCommentFile(OptionSink &sink, const ParameterList &p,
                                               const std::wstring &workFile) const {
  // The first literal is wrapped in std::wstring because two plain literals cannot be joined with
  // +. The text stays wide until the encoding is known.
  std::wstring text = std::wstring(L"V2.05.00  [02 Dec 2022]") + L"\r\n" + p.commandLineText.value +
                      L"\r\n" + p.execute().startTimeText.value + L"\r\n";
  std::wstring locale;
  switch (p.PRM_QK_character_set.value) {
  // Without a chosen character set the file follows the run's own locale. The other cases name a
  // fixed locale whose last part is the Windows code page, for example 65001 for UTF-8.
  case Param::CHARSET_NONE:
    locale = p.execute().localeName.value;
    break;
  case Param::CHARSET_EUC_JP:
    locale = L"japanese_jpn.20932";
    break;
  case Param::CHARSET_SJIS:
    locale = L"japanese_jpn.932";
    break;
  case Param::CHARSET_UTF8:
    locale = L"japanese_jpn.65001";
    break;
  case Param::CHARSET_BIG5:
    locale = L"chinese-traditional_china.950";
    break;
  case Param::CHARSET_GB2312:
    locale = L"chinese-simplified_china.20936";
    break;
  default:
    // Reached by a character set without a case above, so a new one needs its locale added here.
    throw InternalError{SOURCE_FILE, 706};
  }
  sink.setWorkFileContent(workFile, toMultiByte(text, locale));
}

void PRM_insert_dbtag_with_label::makeOption(OptionSink &sink, const ParameterList &p) const {
  // Leaves before a work file is created, so a run without such entries has no empty file and no
  // option naming it.
  if (value.empty())
    return;
  // The front end is given the text returned here, while the content below is stored under the
  // name passed in. The two spellings of that name must stay equal.
  std::wstring file = sink.createWorkFile(L"insert_dbtag_with_label_option");
  sink.addFrontendOption(L"--insert_intrinsic_with_label_file");
  sink.addFrontendOption(file);
  std::wstring lines;
  // Writes one line per entry in the order given, ending in a bare line feed. File a.c with number
  // 12, label L1 and tag 3 becomes "a.c",12,L1,3.
  for (const auto &r : value)
    lines += L"\"" + r.file + L"\"," + dec(r.number) + L"," + r.label + L"," + dec(r.tag) + L"\n";
  sink.setWorkFileContent(L"insert_dbtag_with_label_option",
                          toMultiByte(lines, p.execute().localeName.value));
}
