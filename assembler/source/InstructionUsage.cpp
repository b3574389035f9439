/*
 * Sorts instruction tokens into usage bits by their mnemonic and number, and decides from those
 * bits, names and number ranges whether a core refuses a token. Both public functions rest on one
 * table of token entries, built from the keyword tables on first use and completed entry by entry
 * as tokens are asked for. Refusals are kept in a second table for one core at a time. Both tables
 * change without locking, so calls must not run in parallel.
 */
#include "InstructionUsage.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "KeywordTable.h"

namespace LibAsm {

namespace {

const char *const kDoubleFpu[] = {
    "absf.d",     "addf.d",    "divf.d",    "maxf.d",     "minf.d",     "mulf.d",    "negf.d",
    "recipf.d",   "rsqrtf.d",  "sqrtf.d",   "subf.d",     "ceilf.dl",   "ceilf.dw",  "ceilf.dul",
    "ceilf.duw",  "cvtf.dl",   "cvtf.ds",   "cvtf.dul",   "cvtf.duw",   "cvtf.dw",   "cvtf.ld",
    "cvtf.sd",    "cvtf.uld",  "cvtf.uwd",  "cvtf.wd",    "floorf.dl",  "floorf.dw", "floorf.dul",
    "floorf.duw", "roundf.dl", "roundf.dw", "roundf.dul", "roundf.duw", "trncf.dl",  "trncf.dul",
    "trncf.duw",  "trncf.dw",  "cmovf.d"};
const char *const kSingleFpu[] = {"absf.s",  "addf.s",   "divf.s",   "maxf.s",  "minf.s", "mulf.s",
                                  "negf.s",  "recipf.s", "rsqrtf.s", "sqrtf.s", "subf.s", "maddf.s",
                                  "msubf.s", "nmaddf.s", "nmsubf.s", "fmaf.s",  "fmsf.s", "fnmaf.s",
                                  "fnmsf.s", "cmovf.s",  "trfsr"};
const char *const kConversionStems[] = {"ceilf.", "cvtf.", "floorf.", "roundf.", "trncf."};
const char *const kTlb[] = {"tlbai", "tlbr", "tlbs", "tlbvi", "tlbw"};
const char *const kFusedMadd[] = {"maddf.s", "msubf.s", "nmaddf.s", "nmsubf.s"};
const char *const kFma[] = {"cvtf.hs", "cvtf.sh", "fmaf.s", "fmsf.s", "fnmaf.s", "fnmsf.s"};
const char *const kHypervisor[] = {"hvcall",  "hvtrap",  "ldvc.sr", "stvc.sr", "dst",
                                   "est",     "ldtc.gr", "ldtc.vr", "ldtc.pc", "ldtc.sr",
                                   "sttc.gr", "sttc.vr", "sttc.pc", "sttc.sr"};
const char *const kMultipleRegisters[] = {"stm.gsr", "stm.mp", "ldm.gsr", "ldm.mp"};
const char *const kThreadContext[] = {"dst",     "est",     "ldtc.gr", "ldtc.vr", "ldtc.pc",
                                      "ldtc.sr", "sttc.gr", "sttc.vr", "sttc.pc", "sttc.sr"};

template <size_t N> bool in_list(const char *const (&list)[N], const std::string &name) {
  for (const char *item : list)
    if (name == item)
      return true;
  return false;
}

bool ends_with(const std::string &s, const char *suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Whatever stands between the prefix and the suffix is not looked at.
bool is_compare_form(const std::string &name, const char *suffix) {
  return name.compare(0, 4, "cmpf") == 0 && ends_with(name, suffix);
}

uint32_t usage_of(const std::string &name, int token) {
  uint32_t bits = 0;
  if (in_list(kDoubleFpu, name) || is_compare_form(name, ".d"))
    bits |= 0x1;
  bool singleConversion = false;
  for (const char *stem : kConversionStems) {
    size_t n = std::strlen(stem);
    if (name.compare(0, n, stem) == 0) {
      std::string suffix = name.substr(n);
      // A conversion counts as single precision when its suffix has an s and no d: cvtf.hs counts,
      // cvtf.ds is left to the double list, and forms ending in 4 are left out. No stem is a
      // prefix of another, so at most one can match and set the flag.
      singleConversion = suffix.find('s') != std::string::npos &&
                         suffix.find('d') == std::string::npos && !ends_with(name, "4");
    }
  }
  if (in_list(kSingleFpu, name) || singleConversion || is_compare_form(name, ".s"))
    bits |= 0x2;
  if (token >= 541 && token <= 646)
    bits |= 0x4;
  if (token == 666 || token == 667)
    bits |= 0x8;
  if (in_list(kTlb, name))
    bits |= 0x10;
  if (in_list(kFusedMadd, name))
    bits |= 0x20;
  if (in_list(kFma, name) && !(bits & 0x20))
    bits |= 0x40;
  if (token >= 309 && token <= 367 && !(bits & 0x60))
    bits |= 0x80;
  if (in_list(kHypervisor, name) && !(bits & 0xE0))
    bits |= 0x100;
  // Independent of the bits before it: token 666 has 0x8 as well, and hvtrap can have 0x100 beside
  // it.
  if (name == "hvtrap" || token == 666 || in_list(kMultipleRegisters, name))
    bits |= 0x200;
  return bits;
}

struct TokenInfo {
  const KeywordRow *firstRow = nullptr; // null for a number no row has
  bool filled = false;                  // name and usage taken from the rows
  uint32_t usage = 0;
  std::string name; // of the first row
};

const int kFirstInstructionToken = 59, kLastInstructionToken = 672;

// Indexed by token - kFirstInstructionToken: every statement asks for its token's entry. The
// usage of a token is read from its rows when it is first asked for: a run uses few of the
// instructions, and the rules compare names.
std::vector<TokenInfo> &token_infos() {
  static std::vector<TokenInfo> infos = [] {
    std::vector<TokenInfo> table(kLastInstructionToken - kFirstInstructionToken + 1);
    // The first row met in keywordTableOrder wins, so that order decides which name stands for a
    // token with several rows.
    for (int number : keywordTableOrder)
      for (const KeywordRow *row = keyword_table(number); row->name[0]; ++row)
        if (row->token >= kFirstInstructionToken && row->token <= kLastInstructionToken &&
            !table[row->token - kFirstInstructionToken].firstRow)
          table[row->token - kFirstInstructionToken].firstRow = row;
    return table;
  }();
  return infos;
}

const TokenInfo *token_info(int token) {
  if (token < kFirstInstructionToken || token > kLastInstructionToken)
    return nullptr;
  TokenInfo &info = token_infos()[token - kFirstInstructionToken];
  if (!info.firstRow)
    return nullptr;
  if (!info.filled) {
    info.name = info.firstRow->name;
    // Several rows may share a token, so the usage joins the bits of all of them, although the
    // name is only the first row's.
    for (int number : keywordTableOrder)
      for (const KeywordRow *row = keyword_table(number); row->name[0]; ++row)
        if (row->token == token)
          info.usage |= usage_of(row->name, token);
    info.filled = true;
  }
  return &info;
}

} // namespace

uint32_t instruction_usage_bits(int token) {
  const TokenInfo *info = token_info(token);
  return info ? info->usage : 0;
}

namespace {

bool core_refuses_token(int coreCode, int token) {
  const TokenInfo *info = token_info(token);
  if (!info)
    return false;
  const std::string &name = info->name;
  uint32_t bits = info->usage;
  bool simd = token >= 541 && token <= 646;
  bool c2 = coreCode == 773 || coreCode == 774;
  // Tokens 300 to 371 are left to cores 773 and 774; for every other code, 769 included, they are
  // refused before the switch.
  if (!c2 && token >= 300 && token <= 371)
    return true;
  switch (coreCode) {
  case 770: // C1A
    // Bit 0x8 alone is no ground for refusal, but token 666 also carries 0x200 and so is refused.
    return (bits & ~0x8u) != 0 || in_list(kThreadContext, name) || name == "hvcall" ||
           name == "hvtrap" || name == "ldvc.sr" || name == "stvc.sr";
  case 772: // C1AH
    return (bits & 0x1) || simd || name == "hvcall" || name == "hvtrap" || name == "ldvc.sr" ||
           name == "stvc.sr";
  case 773:
  case 774: {
    bool refused = name == "hvcall" || name == "ldvc.sr" || name == "stvc.sr" ||
                   in_list(kThreadContext, name) || simd || in_list(kTlb, name) ||
                   in_list(kFusedMadd, name) || name == "dbhvtrap" || name == "rmtrap";
    // 774 refuses all that 773 does and more. Of the range let through above, 309 to 367 are
    // refused here and the rest depend on the name lists.
    if (coreCode == 774)
      refused = refused || name == "hvtrap" || (token >= 309 && token <= 367) || token == 666 ||
                token == 667 || in_list(kMultipleRegisters, name);
    return refused;
  }
  default:
    return false;
  }
}

} // namespace

bool core_refuses(int coreCode, int token) {
  if (token < kFirstInstructionToken || token > kLastInstructionToken)
    return false;
  // Asked for every statement: the answers for the core of the run are kept by token.
  static int keptCore = -1;
  static std::vector<int8_t> kept;
  // In the kept answers -1 marks a token not asked yet, 0 an accepted one and 1 a refused one. A
  // change of core drops them all, as they hold for one core only.
  if (keptCore != coreCode) {
    kept.assign(kLastInstructionToken - kFirstInstructionToken + 1, -1);
    keptCore = coreCode;
  }
  int8_t &answer = kept[token - kFirstInstructionToken];
  if (answer < 0)
    answer = core_refuses_token(coreCode, token) ? 1 : 0;
  return answer != 0;
}

} // namespace LibAsm
