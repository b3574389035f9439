// The action of every option-table row: accepted values and what is stored.
#include <algorithm>
#include <cwctype>
#include <initializer_list>
#include <utility>

#include "COMMON/DriverServices.h"
#include "COMMON/OptionAnalyzer.h"

namespace {
using Choice = std::pair<const wchar_t *, int>;

// The value of a keyword, or false when the argument is none of them.
bool pick(const std::wstring &arg, std::initializer_list<Choice> choices, int &out) {
  for (const Choice &c : choices) {
    if (arg == c.first) {
      out = c.second;
      return true;
    }
  }
  return false;
}

std::vector<std::wstring> splitAtCommas(const std::wstring &text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(L',', start);
    parts.push_back(
        text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (comma == std::wstring::npos)
      return parts;
    start = comma + 1;
  }
}
} // namespace

// Stores a keyword's value through the repeat-warning setter; E0511113 for others.
#define SET_CHOICE(PARAM, TYPE, ...)                                                               \
  do {                                                                                             \
    int v_;                                                                                        \
    if (!pick(item.argument(), {__VA_ARGS__}, v_))                                                 \
      return invalidArgument(item);                                                                \
    setValue(item, PARAM, static_cast<TYPE>(v_));                                                  \
    return false;                                                                                  \
  } while (0)

// Short options

bool OptionAnalyzer::actOutput(OptionItem &item) {
  if (parameters_.exitPhase.value <= Param::EXIT_OBJECT && parameters_.inputFileCount.value >= 2) {
    addMessage(item, MSG_MULTIPLE_WITH_O, {exitPhaseName()});
    return true;
  }
  setPath(item, parameters_.outputFile, item.paths.front());
  return false;
}

bool OptionAnalyzer::actDebug(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_debug, true);
  return false;
}

bool OptionAnalyzer::actPreprocessOnly(OptionItem &item) {
  return setExitPhase(item, Param::EXIT_PREPROCESS, L"-P");
}

bool OptionAnalyzer::actDependencies(OptionItem &item) {
  if (parameters_.PRM_MM.value) {
    addMessage(item, MSG_INCONSISTENT, {L"-M", L"-MM"});
    return true;
  }
  setDirect(parameters_.dependencyOutput, true);
  return setExitPhase(item, Param::EXIT_PREPROCESS, L"-M");
}

bool OptionAnalyzer::actMM(OptionItem &item) {
  if (parameters_.dependencyOutput.value) {
    addMessage(item, MSG_INCONSISTENT, {L"-MM", L"-M"});
    return true;
  }
  setDirect(parameters_.PRM_MM, true);
  return setExitPhase(item, Param::EXIT_PREPROCESS, L"-MM");
}

bool OptionAnalyzer::actAssemblyOnly(OptionItem &item) {
  return setExitPhase(item, Param::EXIT_ASSEMBLY, L"-S");
}

bool OptionAnalyzer::actObjectOnly(OptionItem &item) {
  return setExitPhase(item, Param::EXIT_OBJECT, L"-c");
}

bool OptionAnalyzer::actDefine(OptionItem &item) {
  return macros(item, true);
}
bool OptionAnalyzer::actUndefine(OptionItem &item) {
  return macros(item, false);
}

bool OptionAnalyzer::macros(OptionItem &item, bool define) {
  item.readNameValues();
  MacroDB &db = parameters_.PRM_QK_define.value;
  parameters_.PRM_QK_define.source = Source::USER;
  bool failed = false;
  const std::wstring row = item.rowName();
  for (const NameAndValuePlus &m : item.macros) {
    int previous;
    if (OptionItem::isCIdentifier(m.name)) {
      bool reserved = m.name == L"__LINE__" || m.name == L"__FILE__" || m.name == L"__DATE__" ||
                      m.name == L"__TIME__";
      if (reserved && parameters_.cSourceCount.value > 0)
        addMessage(item, MSG_MACRO_ASSEMBLER_ONLY, {row, m.name});
      previous =
          define ? db.define(m.name, m.value, m.hasValue, reserved) : db.undefine(m.name, reserved);
    } else if (OptionItem::isAssemblerSymbol(m.name)) {
      previous = define ? db.define(m.name, m.value, m.hasValue, true) : db.undefine(m.name, true);
      addMessage(item, MSG_MACRO_ASSEMBLER_ONLY, {row, m.name});
    } else {
      addMessage(item, MSG_MACRO_NOT_AVAILABLE, {row, m.name});
      failed = true;
      continue;
    }
    bool wasDefined = previous == MacroDB::DEFINED || previous == MacroDB::DEFINED_ASM;
    bool wasUndefined = previous == MacroDB::UNDEFINED_ASM || previous == MacroDB::UNDEFINED;
    if (define && wasDefined)
      addMessage(item, MSG_SPECIFIED_TWICE, {L"-D" + m.name});
    else if (define && wasUndefined)
      addMessage(item, MSG_IGNORED_INCONSISTENT, {L"-D" + m.name, L"-U" + m.name});
    else if (!define && wasDefined)
      addMessage(item, MSG_IGNORED_INCONSISTENT, {L"-U" + m.name, L"-D" + m.name});
  }
  return failed;
}

bool OptionAnalyzer::actInclude(OptionItem &item) {
  auto &include = parameters_.PRM_QK_include;
  for (const FilePath &path : item.paths)
    if (!path.fullPath.empty())
      include.value.push_back(path);
  include.source = Source::USER;
  return false;
}

bool OptionAnalyzer::actUnknown(OptionItem &item) {
  addMessage(item, MSG_NOT_RECOGNIZED, {item.optionName()});
  return true;
}

// Long options

bool OptionAnalyzer::actObjPath(OptionItem &item) {
  if (!ignored(item, 3))
    setPath(item, parameters_.objectFolder, item.paths.front());
  return false;
}

bool OptionAnalyzer::actAsmPath(OptionItem &item) {
  if (!ignored(item, 2))
    setPath(item, parameters_.asmFolder, item.paths.front());
  return false;
}

bool OptionAnalyzer::actPrepPath(OptionItem &item) {
  setPath(item, parameters_.preprocessFolder, item.paths.front());
  return false;
}

bool OptionAnalyzer::actGLine(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_g_line, true);
  return false;
}

bool OptionAnalyzer::actCommon(OptionItem &item) {
  int v;
  if (!pick(item.argument(),
            {{L"tq40e3v5", Param::SERIES_TQ40E3V5}, {L"qk500", Param::SERIES_QK500}}, v))
    return invalidArgument(item, L"-Xcommon");
  setDirect(parameters_.series, static_cast<Param::series>(v));
  return false;
}

bool OptionAnalyzer::actCpu(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_cpu, Param::cpu, {L"c1b", 1}, {L"c1bh", 2}, {L"c1a", 3}, {L"c1ah", 4},
             {L"c2bh", 5}, {L"c2ah", 6});
}

bool OptionAnalyzer::actQuit(OptionItem &item) {
  if (item.argument() == L"fe")
    return setExitPhase(item, Param::EXIT_FRONTEND, L"-Xquit=fe");
  if (item.argument() == L"opt")
    return setExitPhase(item, Param::EXIT_OPTIMIZE, L"-Xquit=opt");
  return invalidArgument(item, L"-Xquit");
}

bool OptionAnalyzer::actPreinclude(OptionItem &item) {
  auto &list = parameters_.PRM_preinclude;
  for (const FilePath &path : item.paths) {
    bool known = std::any_of(list.value.begin(), list.value.end(),
                             [&](const FilePath &f) { return f.fullPath == path.fullPath; });
    if (!known)
      list.value.push_back(path);
  }
  list.source = Source::USER;
  return false;
}

bool OptionAnalyzer::actPreprocessItems(OptionItem &item) {
  if (parameters_.exitPhase.value != Param::EXIT_PREPROCESS) {
    addMessage(item, MSG_IGNORED_WITHOUT, {L"-P", L"-Xpreprocess"});
    return false;
  }
  bool bad = false;
  for (const std::wstring &v : item.values) {
    if (v == L"comment")
      setDirect(parameters_.preprocessComment, true);
    else if (v == L"line")
      setDirect(parameters_.preprocessLine, true);
    else
      bad = true;
  }
  return bad ? invalidArgument(item, L"-Xpreprocess") : false;
}

bool OptionAnalyzer::actStrictStd(OptionItem &) {
  setDirect(parameters_.PRM_strict_std, true);
  return false;
}

bool OptionAnalyzer::actEnumType(OptionItem &item) {
  if (item.argument() != L"auto")
    return invalidArgument(item, L"-Xenum_type");
  setDirect(parameters_.PRM_enum_type, Param::ENUM_AUTO);
  return false;
}

bool OptionAnalyzer::actReserveR2(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_reserve_r2, true);
  return false;
}

bool OptionAnalyzer::actEp(OptionItem &item) {
  if (ignored(item, 0))
    return false;
  SET_CHOICE(parameters_.PRM_ep, Param::reg_save_mode, {L"fix", 0}, {L"callee", 1});
}

bool OptionAnalyzer::actVolatile(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_volatile, true);
  return false;
}

bool OptionAnalyzer::actDblSize(OptionItem &item) {
  if (item.number != 4 && item.number != 8)
    return invalidArgument(item);
  setValue<uint32_t>(item, parameters_.PRM_QK_dbl_size, item.number);
  return false;
}

bool OptionAnalyzer::actRound(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_round, Param::round, {L"nearest", 2}, {L"zero", 1});
}

bool OptionAnalyzer::actAlign4(OptionItem &item) {
  if (ignored(item, 0))
    return false;
  if (item.argument().empty()) {
    setValue(item, parameters_.PRM_align4, Param::ALIGN4_FUNCTION);
    return false;
  }
  SET_CHOICE(parameters_.PRM_align4, Param::align4, {L"function", 1}, {L"loop", 2},
             {L"innermostloop", 3}, {L"all", 4});
}

bool OptionAnalyzer::actStoreReg(OptionItem &item) {
  if (ignored(item, 0))
    return false;
  if (item.argument().empty()) {
    setValue(item, parameters_.PRM_store_reg, Param::STORE_REG_LIST);
    return false;
  }
  SET_CHOICE(parameters_.PRM_store_reg, Param::store_reg, {L"sync", 1}, {L"list", 2},
             {L"list_all", 3}, {L"ignore", 4});
}

bool OptionAnalyzer::actSection(OptionItem &item) {
  // One or two kind=value pairs; a second comma belongs to the second pair's value.
  const std::wstring &arg = item.argument();
  std::vector<std::wstring> pairs;
  size_t comma = arg.find(L',');
  pairs.push_back(arg.substr(0, comma));
  if (comma != std::wstring::npos)
    pairs.push_back(arg.substr(comma + 1));
  static const wchar_t *const dataValues[] = {L"r0_disp16", L"r0_disp23", L"ep_disp16",
                                              L"ep_disp23", L"gp_disp16", L"gp_disp23"};
  static const wchar_t *const constValues[] = {L"zconst", L"zconst23", L"pcconst16", L"pcconst23"};
  struct Pair {
    bool data;
    std::wstring value;
  };
  std::vector<Pair> parsed;
  for (const std::wstring &p : pairs) {
    size_t eq = p.find(L'=');
    if (eq == std::wstring::npos)
      return invalidArgument(item, L"-Xsection");
    std::wstring kind = p.substr(0, eq), value = p.substr(eq + 1);
    auto in = [&](const auto &list) {
      return std::any_of(std::begin(list), std::end(list),
                         [&](const wchar_t *v) { return value == v; });
    };
    if (kind == L"data" && in(dataValues))
      parsed.push_back({true, value});
    else if (kind == L"const" && in(constValues))
      parsed.push_back({false, value});
    else
      return invalidArgument(item, L"-Xsection");
  }
  for (const Pair &p : parsed) {
    Parameter<std::wstring> &target =
        p.data ? static_cast<Parameter<std::wstring> &>(parameters_.PRM_section_data)
               : static_cast<Parameter<std::wstring> &>(parameters_.PRM_section_const);
    if (!target.value.empty())
      addMessage(item, MSG_SPECIFIED_TWICE, {item.rowName()});
    target.set(p.value, Source::USER);
  }
  return false;
}

bool OptionAnalyzer::actStuff(OptionItem &item) {
  auto &stuff = parameters_.PRM_stuff;
  if (item.argument().empty()) {
    setDirect<uint32_t>(stuff, 7);
    return false;
  }
  uint32_t bits = 0;
  for (const std::wstring &v : splitAtCommas(item.argument())) {
    int bit;
    if (!pick(v, {{L"bss", 1}, {L"const", 2}, {L"data", 4}}, bit))
      return invalidArgument(item);
    bits |= static_cast<uint32_t>(bit);
  }
  setDirect<uint32_t>(stuff, stuff.value | bits);
  return false;
}

bool OptionAnalyzer::actCheck(OptionItem &item) {
  if (item.argument() != L"xqc")
    return invalidArgument(item);
  if (!ignored(item, 0))
    setValue(item, parameters_.PRM_check, Param::COMPAT_XQC);
  return false;
}

bool OptionAnalyzer::actMisra(OptionItem &item) {
  if (ignored(item, 0))
    return false;
  bool is2012 = std::wstring(item.rowName()) == L"-Xmisra2012";
  Param::misra_type edition = is2012 ? Param::MISRA_2012 : Param::MISRA_2004;
  Param::misra_type other = is2012 ? Param::MISRA_2004 : Param::MISRA_2012;
  auto &misra = parameters_.PRM_misra;
  if (misra.value == other) {
    addMessage(item, MSG_INCONSISTENT, {is2012 ? L"-Xmisra2004" : L"-Xmisra2012", item.rowName()});
    return true;
  }
  if (misra.value == Param::MISRA_NONE)
    misra.set(edition, Source::USER);

  const std::wstring &arg = item.argument();
  Param::misra_option selection;
  std::wstring rules, file;
  size_t eq = arg.find(L'=');
  int v;
  if (eq == std::wstring::npos) {
    if (pick(arg, {{L"all", Param::MISRA_ALL}, {L"required", Param::MISRA_REQUIRED}}, v)) {
      selection = static_cast<Param::misra_option>(v);
    } else {
      selection = Param::MISRA_RULE_FILE;
      file = arg;
    }
  } else {
    std::wstring word = arg.substr(0, eq);
    rules = arg.substr(eq + 1);
    if (rules.empty() || !pick(word,
                               {{L"apply", Param::MISRA_APPLY},
                                {L"ignore", Param::MISRA_IGNORE},
                                {L"required_add", Param::MISRA_REQUIRED_ADD},
                                {L"required_remove", Param::MISRA_REQUIRED_REMOVE}},
                               v))
      return invalidArgument(item);
    selection = static_cast<Param::misra_option>(v);
  }

  FilePath rulePath;
  if (selection == Param::MISRA_RULE_FILE && inputFileCheck(item, file, item.rowName(), rulePath)) {
    // The input check printed E0511101/E0511102; the row name and text are what it reports.
    return true;
  }
  auto &option = parameters_.misraOption;
  auto &stored = parameters_.misraRules;
  if (option.source >= Source::USER && option.value != selection)
    stored.set(L"", Source::DEFAULT);
  option.set(selection, Source::USER);
  if (!rules.empty()) {
    stored.set(stored.value.empty() ? rules : stored.value + L"," + rules, Source::USER);
  }
  if (selection == Param::MISRA_RULE_FILE)
    parameters_.misraRuleFile.set(rulePath.fullPath, Source::USER);
  return false;
}

bool OptionAnalyzer::actIgnoreFilesMisra(OptionItem &item) {
  if (parameters_.PRM_misra.source <= Source::DEFAULT) {
    addMessage(item, MSG_IGNORED_WITHOUT, {L"-Xmisra2004/-Xmisra2012", L"-Xignore_files_misra"});
    return false;
  }
  bool failed = false;
  auto &list = parameters_.PRM_ignore_files_misra;
  for (const std::wstring &v : item.values) {
    FilePath path;
    if (inputFileCheck(item, v, item.rowName(), path))
      failed = true;
    else
      list.value.push_back(path);
  }
  list.source = Source::USER;
  return failed;
}

bool OptionAnalyzer::actCheckLanguageExtension(OptionItem &item) {
  if (parameters_.PRM_misra.source <= Source::DEFAULT) {
    addMessage(item, MSG_IGNORED_WITHOUT,
               {L"-Xmisra2004/-Xmisra2012", L"-Xcheck_language_extension"});
    return false;
  }
  setDirect(parameters_.PRM_check_language_extension, true);
  return false;
}

bool OptionAnalyzer::actMisraIntermodule(OptionItem &item) {
  if (parameters_.exitPhase.value == Param::EXIT_PREPROCESS)
    return false;
  if (parameters_.PRM_misra.value != Param::MISRA_2012) {
    addMessage(item, MSG_IGNORED_WITHOUT, {L"-Xmisra2012", L"-misra_intermodule"});
    return false;
  }
  setValue(item, parameters_.PRM_misra_intermodule, item.argument());
  return false;
}

bool OptionAnalyzer::actSourceCheckOnly(OptionItem &item) {
  setValue(item, parameters_.sourceCheckOnly, true);
  return false;
}

bool OptionAnalyzer::actUseFp16(OptionItem &item) {
  if (item.argument().empty()) {
    setValue(item, parameters_.PRM_use_fp16, true);
    return false;
  }
  SET_CHOICE(parameters_.PRM_use_fp16, bool, {L"on", 1}, {L"off", 0});
}

bool OptionAnalyzer::stackProtector(OptionItem &item, bool all) {
  auto &sp = parameters_.PRM_stack_protector;
  bool conflict =
      all ? (sp.value == Param::STACK_PROTECTOR || sp.value == Param::STACK_PROTECTOR_NUMBER)
          : (sp.value == Param::STACK_PROTECTOR_ALL ||
             sp.value == Param::STACK_PROTECTOR_ALL_NUMBER);
  if (conflict) {
    addMessage(item, MSG_INCONSISTENT,
               all ? std::vector<std::wstring>{L"-Xstack_protector_all", L"-Xstack_protector"}
                   : std::vector<std::wstring>{L"-Xstack_protector", L"-Xstack_protector_all"});
    return true;
  }
  if (item.argument().empty()) {
    setValue(item, sp, all ? Param::STACK_PROTECTOR_ALL : Param::STACK_PROTECTOR);
    return false;
  }
  uint32_t n;
  if (readNumber(item.argument(), n))
    return invalidArgument(item);
  setDirect<unsigned long>(parameters_.stackProtectorNumber, n);
  setValue(item, sp, all ? Param::STACK_PROTECTOR_ALL_NUMBER : Param::STACK_PROTECTOR_NUMBER);
  return false;
}

bool OptionAnalyzer::actStackProtector(OptionItem &item) {
  return stackProtector(item, false);
}
bool OptionAnalyzer::actStackProtectorAll(OptionItem &item) {
  return stackProtector(item, true);
}

bool OptionAnalyzer::actCharacterSet(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_QK_character_set, Param::character_set, {L"none", 0}, {L"euc_jp", 1},
             {L"sjis", 2}, {L"utf8", 4}, {L"big5", 5}, {L"gb2312", 6});
}

bool OptionAnalyzer::actIntermodule(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_interprocedural, true);
  return false;
}

bool OptionAnalyzer::actInlineStrcpy(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_inline_strcpy, true);
  return false;
}

bool OptionAnalyzer::actMergeString(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_merge_string, true);
  return false;
}

bool OptionAnalyzer::actAlias(OptionItem &item) {
  int v;
  if (!pick(item.argument(), {{L"ansi", 0}, {L"noansi", 1}}, v))
    return invalidArgument(item);
  if (!ignored(item, 0))
    setValue(item, parameters_.PRM_alias, static_cast<Param::alias_option>(v));
  return false;
}

bool OptionAnalyzer::actMergeFiles(OptionItem &item) {
  if (!ignored(item, 1))
    setDirect(parameters_.mergeFiles, true);
  return false;
}

bool OptionAnalyzer::actWholeProgram(OptionItem &item) {
  if (!ignored(item, 1))
    setDirect(parameters_.PRM_whole_program, true);
  return false;
}

bool OptionAnalyzer::actLibrary(OptionItem &item) {
  if (ignored(item, 0))
    return false;
  SET_CHOICE(parameters_.PRM_library, Param::library, {L"function", 0}, {L"intrinsic", 1});
}

bool OptionAnalyzer::actPack(OptionItem &item) {
  if (item.number != 1 && item.number != 2 && item.number != 4)
    return invalidArgument(item, L"-Xpack");
  if (!ignored(item, 0))
    setValue(item, parameters_.PRM_pack, static_cast<Param::pack_size>(item.number));
  return false;
}

bool OptionAnalyzer::actMisalign(OptionItem &) {
  setDirect(parameters_.PRM_misalign, true);
  return false;
}

bool OptionAnalyzer::actBitOrder(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_bit_order, Param::bit_order, {L"left", 0}, {L"right", 1});
}

bool OptionAnalyzer::actPassSource(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_pass_source, true);
  return false;
}

bool OptionAnalyzer::actNoCompilerInfo(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_QK_no_compiler_info, true);
  return false;
}

bool OptionAnalyzer::actSwitch(OptionItem &item) {
  int v;
  if (!pick(item.argument(), {{L"ifelse", 1}, {L"binary", 2}, {L"table", 3}}, v))
    return invalidArgument(item);
  if (!ignored(item, 0))
    setValue(item, parameters_.PRM_switch, static_cast<Param::switch_type>(v));
  return false;
}

bool OptionAnalyzer::actRegMode(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_reg_mode, Param::reg_mode, {L"22", 0}, {L"32", 1}, {L"common", 2});
}

bool OptionAnalyzer::actFloat(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_float, Param::float_mode, {L"fpu", 0}, {L"soft", 1});
}

bool OptionAnalyzer::actFxu(OptionItem &item) {
  if (item.argument().empty()) {
    setValue(item, parameters_.PRM_fxu, true);
    return false;
  }
  SET_CHOICE(parameters_.PRM_fxu, bool, {L"on", 1}, {L"off", 0});
}

bool OptionAnalyzer::actCallJump(OptionItem &item) {
  int v;
  if (!pick(item.argument(), {{L"22", 0}, {L"32", 1}}, v))
    return invalidArgument(item);
  if (!ignored(item, 0))
    setValue(item, parameters_.PRM_call_jump, static_cast<Param::call_jump>(v));
  return false;
}

bool OptionAnalyzer::actFarJump(OptionItem &item) {
  if (!ignored(item, 0))
    setPath(item, parameters_.PRM_far_jump, item.paths.front());
  return false;
}

bool OptionAnalyzer::actDiv(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_div, true);
  return false;
}

bool OptionAnalyzer::actCref(OptionItem &item) {
  if (!ignored(item, 0))
    setPath(item, parameters_.crossReferenceFile, item.paths.front());
  return false;
}

bool OptionAnalyzer::actCheckDivOv(OptionItem &item) {
  if (item.number < 1 || item.number > 15)
    return invalidArgument(item, L"-Xcheck_div_ov");
  if (!ignored(item, 0))
    setValue<uint32_t>(item, parameters_.PRM_check_div_ov, item.number);
  return false;
}

bool OptionAnalyzer::actUseFmaf(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_use_fmaf, true);
  return false;
}

bool OptionAnalyzer::actUseRecipf(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_use_recipf, true);
  return false;
}

bool OptionAnalyzer::actRelaxedMath(OptionItem &item) {
  if (ignored(item, 0))
    return false;
  setDirect(parameters_.PRM_relaxed_math, true);
  parameters_.PRM_use_fmaf.set(true, Source::IMPLIED);
  parameters_.PRM_use_recipf.set(true, Source::IMPLIED);
  parameters_.PRM_approximate.set(true, Source::IMPLIED);
  return false;
}

bool OptionAnalyzer::actApproximate(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_approximate, true);
  return false;
}

bool OptionAnalyzer::actUnorderedCmpf(OptionItem &item) {
  if (!ignored(item, 0))
    setDirect(parameters_.PRM_unordered_cmpf, true);
  return false;
}

bool OptionAnalyzer::actMultiLevel(OptionItem &item) {
  if (item.number > 1)
    return invalidArgument(item, L"-Xmulti_level");
  setValue<uint32_t>(item, parameters_.PRM_multi_level, item.number);
  return false;
}

bool OptionAnalyzer::actNothing(OptionItem &) {
  return false;
}

bool OptionAnalyzer::actPatch(OptionItem &item) {
  static const wchar_t *const names[] = {L"dw_access", L"switch", L"syncp", L"br", L"br_jr"};
  Parameter<bool> *flags[] = {&parameters_.PRM_patch_dw_access, &parameters_.PRM_patch_switch,
                              &parameters_.PRM_patch_syncp, &parameters_.PRM_patch_br,
                              &parameters_.PRM_patch_br_jr};
  std::vector<Parameter<bool> *> chosen;
  bool bad = false;
  for (const std::wstring &v : item.values) {
    auto it =
        std::find_if(std::begin(names), std::end(names), [&](const wchar_t *n) { return v == n; });
    if (it == std::end(names))
      bad = true;
    else
      chosen.push_back(flags[it - std::begin(names)]);
  }
  if (bad)
    return invalidArgument(item);
  if (ignored(item, 0))
    return false;
  for (Parameter<bool> *f : chosen)
    f->set(true, Source::USER);
  return false;
}

bool OptionAnalyzer::actErrorFile(OptionItem &item) {
  setPath(item, parameters_.errorFile, item.paths.front());
  return false;
}

bool OptionAnalyzer::actExecTime(OptionItem &item) {
  parameters_.execute().execTimeLog.set(item.paths.front(), Source::USER);
  return false;
}

bool OptionAnalyzer::actNoWarning(OptionItem &item) {
  auto &info = parameters_.PRM_QK_change_message;
  info.source = Source::USER;
  if (info.value.suppressed.parse(item.argument(), 1))
    return invalidArgument(item);
  return false;
}

bool OptionAnalyzer::actPassThroughRow(OptionItem &) {
  services_.internalError(IERR_PASS_THROUGH_ROW);
  return true;
}

bool OptionAnalyzer::actCheckExclusionControl(OptionItem &item) {
  if (!ignored(item, 0))
    setPath(item, parameters_.PRM_check_exclusion_control, item.paths.front());
  return false;
}

bool OptionAnalyzer::actResbankMode(OptionItem &item) {
  if (item.number > 1)
    return invalidArgument(item, L"-Xresbank_mode");
  setValue<uint32_t>(item, parameters_.PRM_resbank_mode, item.number);
  return false;
}

bool OptionAnalyzer::actInsertDbtag(OptionItem &item) {
  if (item.values.size() != 4)
    return invalidArgument(item);
  uint32_t number, tag;
  if (readNumber(item.values[1], number) || number == 0 || readNumber(item.values[3], tag) ||
      tag > 1023)
    return invalidArgument(item);
  auto &list = parameters_.PRM_insert_dbtag_with_label;
  list.value.push_back({joined(item.values[0]), number, item.values[2], tag});
  list.source = Source::USER;
  return false;
}

bool OptionAnalyzer::actPic(OptionItem &item) {
  setValue(item, parameters_.PRM_pic, true);
  return false;
}

bool OptionAnalyzer::actPirod(OptionItem &item) {
  setValue(item, parameters_.PRM_pirod, true);
  return false;
}

bool OptionAnalyzer::actPid(OptionItem &item) {
  setValue(item, parameters_.PRM_pid, true);
  return false;
}

bool OptionAnalyzer::actR4(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_r4, Param::r4_option, {L"fix", 0}, {L"none", 1});
}

bool OptionAnalyzer::actLang(OptionItem &item) {
  SET_CHOICE(parameters_.PRM_lang, Param::lang, {L"c", 1}, {L"c99", 4});
}

bool OptionAnalyzer::actChangeMessage(OptionItem &item) {
  const std::wstring &arg = item.argument();
  size_t eq = arg.find(L'=');
  std::wstring kind = arg.substr(0, eq);
  for (wchar_t &c : kind)
    c = static_cast<wchar_t>(std::towlower(c));
  auto invalid = [&]() {
    addMessage(item, MSG_INVALID_PARAMETER, {item.optionName()});
    return true;
  };
  if (arg.empty() || kind != L"error")
    return invalid();
  auto &info = parameters_.PRM_QK_change_message;
  if (eq != std::wstring::npos) {
    std::wstring list = arg.substr(eq + 1);
    if (list.empty() || info.value.errors.parse(list, 1))
      return invalid();
  }
  info.value.errorGiven = true;
  info.source = Source::USER;
  return false;
}

bool OptionAnalyzer::actControlFlowIntegrity(OptionItem &) {
  setDirect(parameters_.PRM_control_flow_integrity, true);
  return false;
}

bool OptionAnalyzer::actGoptimize(OptionItem &) {
  setDirect(parameters_.PRM_goptimize, true);
  return false;
}

bool OptionAnalyzer::actMP(OptionItem &) {
  if (parameters_.dependencyOutput.value || parameters_.PRM_MM.value)
    setDirect(parameters_.PRM_MP, true);
  return false;
}

bool OptionAnalyzer::actMT(OptionItem &item) {
  if (parameters_.dependencyOutput.value || parameters_.PRM_MM.value) {
    parameters_.PRM_MT.value.push_back(item.argument());
    parameters_.PRM_MT.source = Source::USER;
  }
  return false;
}

bool OptionAnalyzer::actGdbCompatible(OptionItem &) {
  setDirect(parameters_.PRM_gdb_compatible, true);
  return false;
}

bool OptionAnalyzer::actMakeud(OptionItem &item) {
  setPath(item, parameters_.PRM_makeud, item.paths.front());
  return false;
}

bool OptionAnalyzer::actParticular(OptionItem &) {
  setDirect(parameters_.PRM_particular, true);
  return false;
}

// Input files: C sources, assembler sources and objects must exist as files.
bool OptionAnalyzer::actInputFile(OptionItem &item) {
  const std::wstring &path = item.item->fullPath;
  if (services_.isFolder(path)) {
    addMessage(item, MSG_INPUT_IS_FOLDER, {item.item->fileText});
    return true;
  }
  if (!services_.isFile(path)) {
    addMessage(item, MSG_INPUT_NOT_FOUND, {item.item->fileText});
    return true;
  }
  return false;
}

// Debug keywords: stored as given, without repeat warnings.
bool OptionAnalyzer::actIgnoreFeWarning(OptionItem &item) {
  setDirect(parameters_.ignoreFeWarning, item.flagValue);
  return false;
}
bool OptionAnalyzer::actRemoveTempFile(OptionItem &item) {
  setDirect(parameters_.execute().removeTempFile, item.flagValue);
  return false;
}
bool OptionAnalyzer::actDoNotCleanOldWork(OptionItem &item) {
  setDirect(parameters_.keepOldWork, item.flagValue);
  return false;
}
bool OptionAnalyzer::actDumpPhaseBefore(OptionItem &item) {
  setDirect(parameters_.execute().dumpPhaseBefore, item.flagValue);
  return false;
}
bool OptionAnalyzer::actDumpPhaseAfter(OptionItem &item) {
  setDirect(parameters_.execute().dumpPhaseAfter, item.flagValue);
  return false;
}
bool OptionAnalyzer::actDumpCommandTable1(OptionItem &item) {
  setDirect(parameters_.dumpCommandTable1, item.flagValue);
  return false;
}
bool OptionAnalyzer::actDumpCommandTable2(OptionItem &item) {
  setDirect(parameters_.dumpCommandTable2, item.flagValue);
  return false;
}
bool OptionAnalyzer::actRedirectStdout(OptionItem &item) {
  setDirect(parameters_.stdoutCopyFile, item.paths.front());
  return false;
}
bool OptionAnalyzer::actFakeExecute(OptionItem &item) {
  setDirect(parameters_.execute().fakeExecute, item.flagValue);
  return false;
}
bool OptionAnalyzer::debugNumber(OptionItem &item, Parameter<unsigned long> &p) {
  setDirect<unsigned long>(p, item.number);
  return false;
}
bool OptionAnalyzer::actFeBug(OptionItem &item) {
  return debugNumber(item, parameters_.feBug);
}
bool OptionAnalyzer::actBeBug(OptionItem &item) {
  return debugNumber(item, parameters_.beBug);
}
bool OptionAnalyzer::actAsmBug(OptionItem &item) {
  return debugNumber(item, parameters_.asmBug);
}
bool OptionAnalyzer::actLkBug(OptionItem &item) {
  return debugNumber(item, parameters_.lkBug);
}
bool OptionAnalyzer::actQuitFe(OptionItem &item) {
  if (!item.flagValue)
    return false;
  return setExitPhase(item, Param::EXIT_FRONTEND, L"-Xquit=fe");
}
