// Translation of the common options into the programs' argument lists, and the frame
// that visits every option in registry order.
#include "COMMON/CommandLineTable.h"
#include "COMMON/ParameterList.h"
#include "COMMON/TextConversion.h"

namespace {
// Goes into every InternalError thrown here. The number beside it is a fixed literal, not
// __LINE__, so it stays the same when code moves.
const wchar_t *const SOURCE_FILE = L"..\\..\\source\\COMMON\\Parameter";

std::wstring dec(unsigned long long v) {
  return std::to_wstring(v);
}
std::wstring quoted(const std::wstring &s) {
  return L"\"" + s + L"\"";
}
} // namespace

void translateOptions(const ParameterList &p, const CommandLineTable &table, OptionSink &sink) {
  if (!p.execute().verbose.value)
    sink.addLinkerOption(L"-nologo");
  // One option may append to several lists. Within each list the words follow registry order, so
  // moving an option in the registry moves its arguments. The whole parameter list is passed along
  // because some options depend on the values of others.
  for (const ParameterImpl *option : p.registry())
    option->makeOption(sink, p);
  // Pass-through items come last, so their words stand behind all those generated from options.
  for (const auto &item : table.items()) {
    switch (item->kind) {
    // The front end and clang both receive the word unchanged.
    case CommandLineItem::FRONTEND_ARG:
      sink.addFrontendOption(item->name);
      sink.addClangOption(item->name);
      break;
    case CommandLineItem::ADJUST_ARG:
      sink.addAdjustOption(item->name);
      break;
    case CommandLineItem::MERGE_ARG:
      sink.addMergeOption(item->name);
      break;
    case CommandLineItem::BACKEND_ARG:
      sink.addBackendOption(item->name);
      break;
    case CommandLineItem::ASSEMBLER_ARG:
      sink.addAssemblerOption(item->name);
      break;
    case CommandLineItem::LINKER_ARG:
      sink.addLinkerOption(item->name);
      break;
    // Items of other kinds add no argument here.
    default:
      break;
    }
  }
}

void PRM_approximate::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-instcombine-approxdiv=const_only");
}

void PRM_bit_order::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::BIT_RIGHT)
    sink.addFrontendOption(L"--bit_order_is_right");
}

void PRM_check::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::COMPAT_XQC) {
    sink.addFrontendOption(L"--check");
    sink.addFrontendOption(L"xqc");
  } else if (value != Param::COMPAT_NONE) {
    // The store should hold no other value, so this is reported as a program fault and not as a
    // user error.
    throw InternalError{SOURCE_FILE, 259};
  }
}

void PRM_check_language_extension::makeOption(OptionSink &sink, const ParameterList &p) const {
  // Has an effect only together with a MISRA option; the word is the same for MISRA_2004 and
  // MISRA_2012.
  if (value && p.PRM_misra.value != Param::MISRA_NONE)
    sink.addFrontendOption(L"--misra2004_check_language_extension");
}

// Only these three code pages have a name to pass on. With any other, such as 1252, both words are
// left out.
void PRM_code_page::makeOption(OptionSink &sink, const ParameterList &) const {
  const wchar_t *code = value == 932   ? L"sjis"
                        : value == 936 ? L"gb2312"
                        : value == 950 ? L"big5"
                                       : nullptr;
  if (!code)
    return;
  sink.addFrontendOption(L"--os_kanji_code");
  sink.addFrontendOption(code);
}

void PRM_control_flow_integrity::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--control_flow_integrity");
  // The front end is told in any case, the backend only when the option has a text for it.
  if (!optionText().empty())
    sink.addBackendOption(optionText());
}

void PRM_debug::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value) {
    sink.addAdjustOption(L"-dwarf-inlined-strings=Enable");
    sink.addAdjustOption(L"-dwarf-sections-as-references=Enable");
    sink.addBackendOption(L"-enable-debug-info");
  }
  // The two texts are tested outside the check of value, so the assembler and the linker can get
  // their words even when debug information is off.
  if (!optionText().empty())
    sink.addAssemblerOption(optionText());
  if (!secondOptionText().empty())
    sink.addLinkerOption(secondOptionText());
}

// The front end and the assembler are told the same character set, but with different rules.
// CHARSET_NONE adds nothing for the front end, while the assembler gets an explicit "none". The
// name for EUC-JP also differs between them.
void PRM_QK_character_set::makeOption(OptionSink &sink, const ParameterList &) const {
  const wchar_t *n;
  switch (value) {
  case Param::CHARSET_NONE:
    n = nullptr;
    break;
  case Param::CHARSET_EUC_JP:
    n = L"euc";
    break;
  case Param::CHARSET_SJIS:
    n = L"sjis";
    break;
  case Param::CHARSET_UTF8:
    n = L"utf8";
    break;
  case Param::CHARSET_BIG5:
    n = L"big5";
    break;
  case Param::CHARSET_GB2312:
    n = L"gb2312";
    break;
  default:
    throw InternalError{SOURCE_FILE, 210};
  }
  // Input and output encoding are set to the same name.
  if (n) {
    sink.addFrontendOption(L"--kin");
    sink.addFrontendOption(n);
    sink.addFrontendOption(L"--kout");
    sink.addFrontendOption(n);
  }
  // With CHARSET_EUC_JP the front end has "euc" and the assembler's word ends in "euc_jp". For the
  // remaining sets n is reused; it is null only for CHARSET_NONE, which is caught first, so the
  // concatenation below never sees a null pointer.
  const wchar_t *a = value == Param::CHARSET_NONE     ? L"none"
                     : value == Param::CHARSET_EUC_JP ? L"euc_jp"
                                                      : n;
  sink.addAssemblerOption(optionText() + a);
}

void PRM_QK_dbl_size::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == 4) {
    sink.addFrontendOption(L"--replace_double_with_float");
    sink.addFrontendOption(L"--replace_long_double_with_float");
  } else if (value == 8) {
    // clang's driver hands on only the one word after each -Xclang, so the feature switch and its
    // value each need their own.
    for (const wchar_t *w : {L"-Xclang", L"-target-feature", L"-Xclang", L"+dbl8"})
      sink.addClangOption(w);
  }
  // The backend gets the size for every value, not just for 4 and 8.
  sink.addBackendOption(optionText() + dec(value));
}

void PRM_enum_type::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::ENUM_AUTO)
    sink.addFrontendOption(L"--byteenum");
}

void PRM_g_line::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-output-unknown-line-number");
}

void PRM_gdb_compatible::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--gdb_compatible");
  sink.addBackendOption(L"-db2-dwarf-emit-debug-information-for-gdb");
  sink.addAssemblerOption(L"-gdb_compatible");
}

void PRM_goptimize::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addBackendOption(L"-generate-module-optimize-info");
  sink.addAssemblerOption(L"-goptimize");
}

void PRM_ignore_files_misra::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (p.PRM_misra.value == Param::MISRA_NONE)
    return;
  // One argument per file, with the path in quotes inside the same word.
  for (const FilePath &f : value)
    sink.addFrontendOption(L"--misra2004_ignore_files=" + quoted(f.fullPath));
}

void PRM_QK_include::makeOption(OptionSink &sink, const ParameterList &p) const {
  // The front end takes switch and folder as two words, clang as one.
  for (const FilePath &f : value) {
    sink.addFrontendOption(L"-I");
    sink.addFrontendOption(f.fullPath);
    sink.addClangOption(L"-I" + f.fullPath);
  }
  // The installation's inc folder follows the user's folders and goes to the front end only.
  sink.addFrontendOption(L"-I");
  std::wstring inst = p.installFolder.value;
  // The slash is added only where it is missing: "/opt/x" and "/opt/x/" both give "/opt/x/inc". An
  // empty install folder stays empty and gives the relative "inc".
  if (!inst.empty() && inst.back() != L'/')
    inst += L'/';
  sink.addFrontendOption(inst + L"inc");
  // Without an option text there is no prefix for the assembler, so it gets no folders.
  if (optionText().empty())
    return;
  for (const FilePath &f : value)
    sink.addAssemblerOption(optionText() + f.fullPath);
}

void PRM_interprocedural::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addBackendOption(L"-inter-procedures-opts");
  sink.addBackendOption(L"-aa-type=ipaa");
}

void PRM_lang::makeOption(OptionSink &sink, const ParameterList &) const {
  // The option text refines plain C only; C99 ignores it, and other values add nothing.
  if (value == Param::LANG_C) {
    sink.addFrontendOption(L"-m");
    if (!optionText().empty())
      sink.addFrontendOption(optionText());
  } else if (value == Param::LANG_C99) {
    sink.addFrontendOption(L"--c99");
  }
}

void PRM_map::makeOption(OptionSink &sink, const ParameterList &) const {
  // An empty path means that no map file was given.
  if (value.fullPath.empty())
    return;
  sink.addFrontendOption(L"--bls_full_path");
  sink.addFrontendOption(value.fullPath);
  sink.addBackendOption(L"-map=" + value.fullPath);
}

void PRM_merge_string::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addFrontendOption(L"--merge_string");
}

// Builds one switch from the edition and the kind of rule selection, both stored as separate
// options, followed by the rule list or the rule file as a word of its own.
void PRM_misra::makeOption(OptionSink &sink, const ParameterList &p) const {
  if (value == Param::MISRA_NONE)
    return;
  std::wstring base = value == Param::MISRA_2004 ? L"--misra2004" : L"--misra2012";
  // Indexed by Param::misra_option, so the order must match that enum. MISRA_2012 with
  // MISRA_REQUIRED, 4, gives "--misra2012_required".
  static const wchar_t *const suffix[] = {
      L"", L"_all", L"_apply", L"_ignore", L"_required", L"_required_add", L"_required_remove"};
  int kind = p.misraOption.value;
  // The bounds keep the index inside the seven suffixes. Kind 0 falls through both branches and
  // emits nothing; so does MISRA_RULE_FILE without a file name.
  if (kind >= 1 && kind <= 6) {
    sink.addFrontendOption(base + suffix[kind]);
    if (!p.misraRules.value.empty())
      sink.addFrontendOption(p.misraRules.value);
  } else if (kind == Param::MISRA_RULE_FILE && !p.misraRuleFile.value.empty()) {
    sink.addFrontendOption(base + L"_rule_file");
    sink.addFrontendOption(quoted(p.misraRuleFile.value));
  }
}

void PRM_misra_intermodule::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value.empty())
    sink.addFrontendOption(L"--misra2012_info=" + value);
}

void PRM_MM::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addFrontendOption(L"--dependencies_exclude_system_files");
}

void PRM_MP::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--dependencies_make_phony_target");
  sink.addClangOption(L"-MP");
}

void PRM_MT::makeOption(OptionSink &sink, const ParameterList &) const {
  // Every target name repeats its switch, so several names stay separate for both programs.
  for (const std::wstring &name : value) {
    sink.addFrontendOption(L"--dependencies_target_name");
    sink.addFrontendOption(name);
    sink.addClangOption(L"-MT");
    sink.addClangOption(name);
  }
}

void PRM_multi_level::makeOption(OptionSink &sink, const ParameterList &) const {
  // Emitted for every value, with no test for a default.
  sink.addFrontendOption(L"--multi_level");
  sink.addFrontendOption(dec(value));
}

void PRM_Oalign::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::ALIGN_OFF)
    sink.addBackendOption(L"-storemerge-disable-alignment-modification");
}

void PRM_Odelete_static_func::makeOption(OptionSink &sink, const ParameterList &) const {
  // The sense is reversed: arguments are needed only when static functions are to be kept. All
  // three programs must be told, since one that still deleted them would undo what the others
  // keep.
  if (value)
    return;
  sink.addFrontendOption(L"--keep_static_func");
  sink.addClangOption(L"-femit-all-decls");
  sink.addBackendOption(L"-disable-delete-static-func");
}

void PRM_Otail_call::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-tailcallopt=true");
}

void PRM_Ounroll::makeOption(OptionSink &sink, const ParameterList &) const {
  // A stored 0 is sent as 1, and other values pass unchanged: 0 gives "-unrolling-max-factor=1", 4
  // gives "-unrolling-max-factor=4". Both backend limits get the same number.
  std::wstring u = dec(value == 0 ? 1 : value);
  sink.addBackendOption(L"-unrolling-max-factor=" + u);
  sink.addBackendOption(L"-while-unroll-count=" + u);
}

void PRM_pack::makeOption(OptionSink &sink, const ParameterList &) const {
  // PACK_NONE and any unexpected value leave the programs at their own packing. A value of 2 gives
  // "--pack_alignment", "2" for the front end and "-fpack-struct=2" for clang.
  if (value != 1 && value != 2 && value != 4)
    return;
  sink.addFrontendOption(L"--pack_alignment");
  sink.addFrontendOption(dec(value));
  sink.addClangOption(L"-fpack-struct=" + dec(value));
}

void PRM_pass_source::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--pass_source");
  sink.addBackendOption(L"-source-output");
}

void PRM_preinclude::makeOption(OptionSink &sink, const ParameterList &) const {
  for (const FilePath &f : value) {
    sink.addFrontendOption(L"--preinclude");
    sink.addFrontendOption(f.fullPath);
    // clang gets switch and path joined: "/a/b.h" becomes "-include/a/b.h".
    sink.addClangOption(L"-include" + f.fullPath);
  }
}

void PRM_printerrormessage::makeOption(OptionSink &sink, const ParameterList &) const {
  if (!value)
    return;
  sink.addFrontendOption(L"--backend_verbose");
  // The front end receives the backend's switch wrapped in --backend_option=, in addition to the
  // backend's own copy below. The two spellings must stay in step.
  sink.addFrontendOption(L"--backend_option=-printerrormessage");
  sink.addBackendOption(L"-printerrormessage");
  sink.addMergeOption(L"-printerrormessage");
}

void PRM_round::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value == Param::ROUND_ZERO) {
    sink.addFrontendOption(L"--no_round");
    sink.addFrontendOption(L"--backend_option=-rounding-mode=toward-zero");
    sink.addBackendOption(L"-rounding-mode=toward-zero");
  } else if (value != Param::ROUND_NEAREST) {
    // ROUND_NEAREST adds no words; anything else, 0 included, is a program fault.
    throw InternalError{SOURCE_FILE, 923};
  }
}

void PRM_smap::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-smap");
}

void PRM_stack_protector::makeOption(OptionSink &sink, const ParameterList &p) const {
  // Converted up front for the two cases that use it; the others say "unspecified" or emit
  // nothing.
  std::wstring number = dec(p.stackProtectorNumber.value);
  switch (value) {
  case Param::STACK_PROTECTOR:
    sink.addFrontendOption(L"--stack_protector=unspecified");
    break;
  case Param::STACK_PROTECTOR_NUMBER:
    sink.addFrontendOption(L"--stack_protector=" + number);
    break;
  case Param::STACK_PROTECTOR_ALL:
    sink.addFrontendOption(L"--stack_protector_all=unspecified");
    break;
  case Param::STACK_PROTECTOR_ALL_NUMBER:
    sink.addFrontendOption(L"--stack_protector_all=" + number);
    break;
  // STACK_PROTECTOR_NONE and unknown values are passed over silently, unlike in the options that
  // throw an InternalError.
  default:
    break;
  }
}

void PRM_strict_std::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addFrontendOption(L"-A");
}

void PRM_stuff::makeOption(OptionSink &sink, const ParameterList &) const {
  // No bit set is written as the single word "all" instead of three letters.
  if (value == 0) {
    sink.addFrontendOption(L"--no_stuff");
    sink.addFrontendOption(L"all");
    return;
  }
  static const struct {
    uint32_t bit;
    const wchar_t *letter;
  } bits[] = {{1, L"B"}, {2, L"C"}, {4, L"D"}};
  // The arguments name what is switched off, so a set bit is skipped. The value 5 has bits 1 and 4
  // set and yields only "--no_stuff", "C"; the value 7 yields nothing.
  for (const auto &b : bits) {
    if (value & b.bit)
      continue;
    sink.addFrontendOption(L"--no_stuff");
    sink.addFrontendOption(b.letter);
  }
}

void PRM_sys_preinclude::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value.empty())
    return;
  sink.addFrontendOption(L"--sys_preinclude");
  sink.addFrontendOption(value);
}

void PRM_volatile::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addFrontendOption(L"--volatile");
}

void PRM_whole_program::makeOption(OptionSink &sink, const ParameterList &) const {
  if (value)
    sink.addBackendOption(L"-ipaa-whole-program=safe");
}

// Macros: the front end gets option and macro as two words, the assembler and
// qkclang one word.
void PRM_QK_define::makeOption(OptionSink &sink, const ParameterList &) const {
  // Entries are handled in stored order, and the state alone picks the emitter. A new state needs
  // its own case, otherwise it ends in the InternalError below.
  for (const MacroDB::Entry &e : value.entries()) {
    switch (e.state) {
    case MacroDB::DEFINED:
      emitDefined(sink, e);
      break;
    case MacroDB::DEFINED_ASM:
      emitDefinedAsm(sink, e);
      break;
    case MacroDB::PREDEF_USER_VALUE:
      emitPredefUserValue(sink, e);
      break;
    case MacroDB::PREDEFINED:
      emitPredefined(sink, e);
      break;
    case MacroDB::UNDEFINED_ASM:
      emitUndefinedAsm(sink, e);
      break;
    case MacroDB::PREDEF_USER_UNDEF:
      emitPredefUserUndef(sink, e);
      break;
    case MacroDB::UNDEFINED:
      emitUndefined(sink, e);
      break;
    default:
      throw InternalError{SOURCE_FILE, 385};
    }
  }
}

void PRM_QK_change_message::makeOption(OptionSink &sink, const ParameterList &) const {
  // The words appear in the lists in the order of these calls.
  emitFixedWarnings(sink);
  emitRemarks(sink);
  emitWarnings(sink);
  emitSuppressed(sink);
  emitErrors(sink);
}

void PRM_QK_no_compiler_info::makeOption(OptionSink &sink, const ParameterList &p) const {
  // The sense is reversed: true means the information is left out.
  if (value)
    return;
  std::wstring text = optionText();
  // Tested before the work file is created, so an option without text leaves no file behind.
  if (text.empty())
    return;
  // The file has to be created before it is filled, and both steps must use the same logical name.
  // The returned text, not the logical name, goes into the argument, because the sink decides how
  // the file is named there.
  std::wstring file = sink.createWorkFile(L"comment");
  sink.addBackendOption(text + L"=" + file);
  writeCommentFile(sink, p, L"comment");
}
