// The -O option: a level keyword and optimisation items in one argument, and -Omap.
#include "COMMON/DriverServices.h"
#include "COMMON/OptionAnalyzer.h"

namespace {
struct LevelDefaults {
  uint32_t unroll;
  bool deleteStaticFunc;
  uint32_t inlineLevel;
  uint32_t inlineSize;
  bool inlineInit;
  bool pipeline;
  bool tailCall;
  Param::optimize_align align;
};

// Indexed by level: nothing, default, speed, size.
const LevelDefaults LEVEL_DEFAULTS[] = {
    {0, false, 0, 0, false, false, false, Param::ALIGN_BACKEND},
    {0, true, 1, 0, false, false, false, Param::ALIGN_BACKEND},
    {4, true, 2, 100, true, true, true, Param::ALIGN_ON},
    {0, true, 3, 0, false, false, true, Param::ALIGN_ON},
};

// "on", "off" or no value (on); false for anything else, including an empty value.
bool readSwitch(const std::wstring &value, bool hasValue, bool &on) {
  if (!hasValue) {
    on = true;
    return true;
  }
  if (value == L"on")
    on = true;
  else if (value == L"off")
    on = false;
  else
    return false;
  return true;
}
} // namespace

bool OptionAnalyzer::actOptimize(OptionItem &item) {
  if (ignored(item, 0))
    return false;
  if (item.argument().empty())
    return optimizeElement(item, L"size", L"", false, true);
  bool failed = false;
  bool first = true;
  for (const std::wstring &element : item.values) {
    size_t eq = element.find(L'=');
    std::wstring name = element.substr(0, eq);
    std::wstring value = eq == std::wstring::npos ? L"" : element.substr(eq + 1);
    if (optimizeElement(item, name, value, eq != std::wstring::npos, first))
      failed = true;
    first = false;
  }
  return failed;
}

bool OptionAnalyzer::optimizeElement(OptionItem &item, const std::wstring &name,
                                     const std::wstring &value, bool hasValue, bool first) {
  ParameterList &p = parameters_;
  auto &level = p.optimizeLevel;
  const bool tunable = level.value == Param::OPT_SPEED || level.value == Param::OPT_SIZE ||
                       level.value == Param::OPT_CUSTOMISED;
  auto bad = [&]() {
    addMessage(item, MSG_INVALID_O_ARGUMENT, {name});
    return true;
  };
  auto customise = [&]() { level.set(Param::OPT_CUSTOMISED, Source::USER); };

  static const wchar_t *const levelNames[] = {L"nothing", L"default", L"speed", L"size"};
  for (int l = 0; l < 4; ++l) {
    if (name != levelNames[l])
      continue;
    if (hasValue || !first) {
      addMessage(item, MSG_INVALID_O_OPTION, {name});
      return true;
    }
    if (level.source >= Source::IMPLIED && level.value != l) {
      if (level.value == Param::OPT_CUSTOMISED)
        addMessage(item, MSG_O_ITEMS_CLEARED, {name});
      else
        addMessage(item, MSG_SPECIFIED_TWICE, {L"-O"});
    }
    level.set(static_cast<Param::optimize_level>(l), Source::USER);
    p.PRM_Olevel.set(static_cast<Param::optimize_level>(l), Source::USER);
    const LevelDefaults &d = LEVEL_DEFAULTS[l];
    p.PRM_Ounroll.set(d.unroll, Source::IMPLIED);
    p.PRM_Odelete_static_func.set(d.deleteStaticFunc, Source::IMPLIED);
    p.PRM_Oinline.set(d.inlineLevel, Source::IMPLIED);
    p.inlineSize.set(d.inlineSize, Source::IMPLIED);
    p.PRM_Oinline_init.set(d.inlineInit, Source::IMPLIED);
    p.PRM_Opipeline.set(d.pipeline, Source::IMPLIED);
    p.PRM_Otail_call.set(d.tailCall, Source::IMPLIED);
    p.PRM_Oalign.set(d.align, Source::IMPLIED);
    return false;
  }

  if (name == L"unroll") {
    if (!tunable)
      return false;
    uint32_t n = 4;
    if (hasValue && readNumber(value, n))
      return bad();
    customise();
    p.PRM_Ounroll.set(n > 128 ? 128 : n, Source::USER);
    return false;
  }
  if (name == L"delete_static_func") {
    bool on;
    if (!readSwitch(value, hasValue, on))
      return bad();
    bool low = level.value == Param::OPT_NOTHING || level.value == Param::OPT_DEFAULT;
    if (low && on)
      return false;
    if (!low)
      customise();
    p.PRM_Odelete_static_func.set(on, Source::USER);
    return false;
  }
  if (name == L"inline" || name == L"inline_size") {
    if (!tunable)
      return false;
    bool size = name == L"inline_size";
    uint32_t n = size ? 100 : 2;
    if (hasValue && (readNumber(value, n) || n > (size ? 65535u : 3u)))
      return bad();
    customise();
    if (size)
      p.inlineSize.set(n, Source::USER);
    else
      p.PRM_Oinline.set(n, Source::USER);
    return false;
  }
  if (name == L"inline_init") {
    bool on;
    if (!readSwitch(value, hasValue, on))
      return bad();
    p.PRM_Oinline_init.set(on, Source::USER);
    return false;
  }
  if (name == L"pipeline" || name == L"tail_call" || name == L"align") {
    if (!tunable)
      return false;
    bool on;
    if (!readSwitch(value, hasValue, on))
      return bad();
    customise();
    if (name == L"pipeline")
      p.PRM_Opipeline.set(on, Source::USER);
    else if (name == L"tail_call")
      p.PRM_Otail_call.set(on, Source::USER);
    else
      p.PRM_Oalign.set(on ? Param::ALIGN_ON : Param::ALIGN_OFF, Source::USER);
    return false;
  }
  if (name == L"map") {
    if (hasValue && value.empty())
      return bad();
    if (hasValue) {
      FilePath path;
      if (inputFileCheck(item, value, L"-Omap", path))
        return true;
      if (p.PRM_map.source > Source::DEFAULT)
        addMessage(item, MSG_SPECIFIED_TWICE, {L"-Omap"});
      p.PRM_map.set(path, Source::USER);
      p.twoPassMap.set(false, Source::IMPLIED);
    } else {
      if (p.PRM_map.source == Source::USER)
        addMessage(item, MSG_SPECIFIED_TWICE, {L"-Omap"});
      p.PRM_map.set(FilePath(), Source::IMPLIED);
      p.twoPassMap.set(true, Source::USER);
    }
    return false;
  }
  if (name == L"smap") {
    if (hasValue) {
      addMessage(item, MSG_INVALID_O_OPTION, {L"smap"});
      return true;
    }
    p.PRM_smap.set(true, Source::USER);
    return false;
  }
  addMessage(item, MSG_O_NOT_RECOGNIZED, {name});
  return true;
}
