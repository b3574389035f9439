// The table of target intrinsics: entries are parsed once from their textual form (name,
// then the function type in IR notation, T standing for the overload type).
#include "TargetIntrinsics.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Module.h>

namespace llvm {
namespace intrinsic {

namespace {

// The target-independent entries the front end produces or knows.
const char *const kGenericEntries =
    "abs i32(i32); atomic.lcs T(T*, T, T); bswap T(T); convert.from.fp16 float(i16); "
    "convert.to.fp16 i16(float); copysign T(T, T); fabs T(T); fma T(T, T, T); maxnum T(T, T); "
    "minnum T(T, T); memchr.i32 i8*(i8*, i32, i32, i32); memcmp.i32 i32(i8*, i8*, i32, i32); "
    "memcpy.i16 void(i8*, i8*, i16, i32, i1); memcpy.i32 void(i8*, i8*, i32, i32, i1); "
    "memcpy.i64 void(i8*, i8*, i64, i32, i1); memmove.i32 void(i8*, i8*, i32, i32, i1); "
    "memmove.i64 void(i8*, i8*, i64, i32, i1); memset.i16 void(i8*, i8, i16, i32, i1); "
    "memset.i32 void(i8*, i8, i32, i32, i1); memset.i64 void(i8*, i8, i64, i32, i1); "
    "sqrt T(T); strcat void(i8*, i8*, i32); strcmp i32(i8*, i8*, i32); "
    "strcpy void(i8*, i8*, i32); strlen i32(i8*, i32); strncat.i32 void(i8*, i8*, i32, i32); "
    "strncmp.i32 i32(i8*, i8*, i32, i32); strncpy.i32 void(i8*, i8*, i32, i32); trap void(); "
    "va_copy void(i8*, i8*); va_end void(i8*); va_start void(i8*)";

struct FamilyText {
  const char *prefix;
  const char *entries;
};

const FamilyText kFamilies[] = {
    {"tq40",
     "DI void(); EI void(); bsh i32(i32); clipb i32(i32); clipbu i32(i32); cliph i32(i32); "
     "cliphu i32(i32); clr1 void(i8*, i32); dbcp void(); dbpush void(i32, i32); dbtag void(i32); "
     "dbtag_with_label void(i32, i8*); halt void(); hsw i32(i32); ldlbu i32(i8*); ldlhu i32(i8*); "
     "ldlw i32(i8*); ldsr_qk void(i32, i32, i32); mul32 i32(i32, i32); mul32u i32(i32, i32); "
     "nop void(); not1 void(i8*, i32); satadd i32(i32, i32); satsub i32(i32, i32); "
     "sch0l i32(i32); sch0r i32(i32); sch1l i32(i32); sch1r i32(i32); set1 void(i8*, i32); "
     "set_il void(i32, i8*); set_il_qk void(i32, i8*); stcb i32(i8*, i32); stch i32(i8*, i32); "
     "stcw i32(i8*, i32); stsr_qk i32(i32, i32); synce void(); synci void(); syncm void(); "
     "syncp void(); tracefvalue void(float); traceivalue void(i32); "},
    {"vt",
     "bclr void(i8*, i32); bnot void(i8*, i32); brk void(); bset void(i8*, i32); "
     "chg_pmusr void(); clrpsw_i void(); emul i64(i32, i32); emulu i64(i32, i32); get_acc i64(); "
     "get_bpc i8*(); get_bpsw i32(); get_decnt i32(); get_depc i8*(); get_dpsw i32(); "
     "get_extb i8*(); get_fintv i8*(); get_fpsw i32(); get_intb i8*(); get_ipl i32(); "
     "get_isp i8*(); get_psw i32(); get_usp i8*(); int_exception void(i32); "
     "macl i32(i8*, i8*, i32); macw1 i32(i8*, i8*, i32); macw2 i32(i8*, i8*, i32); "
     "max i32(i32, i32); min i32(i32, i32); nop void(); nop_with_label void(i8*); revl i32(i32); "
     "revw i32(i32); rmpab i64(i64, i32, i8*, i8*); rmpal i64(i64, i32, i8*, i8*); "
     "rmpaw i64(i64, i32, i8*, i8*); rolc i32(i32); rorc i32(i32); rotl i32(i32, i32); "
     "rotr i32(i32, i32); set_acc void(i64); set_bpc void(i8*); set_bpsw void(i32); "
     "set_decnt void(i32); set_dpsw void(i32); set_extb void(i8*); set_fintv void(i8*); "
     "set_fpsw void(i32); set_intb void(i8*); set_ipl void(i32); set_isp void(i8*); "
     "set_psw void(i32); set_usp void(i8*); setpsw_i void(); strlen i32(i8*, i32); "
     "tfu.atan2f float(float, float, float*); tfu.atan2fx i32(i32, i32, i32*); "
     "tfu.atan2hypotf void(float, float, float*, float*, float*); "
     "tfu.atan2hypotfx void(i32, i32, i32*, i32*, i32*); tfu.cosf float(float, float*); "
     "tfu.cosfx i32(i32, i32*); tfu.hypotf float(float, float, float*); "
     "tfu.hypotfx i32(i32, i32, i32*); tfu.init void(); "
     "tfu.sincosf void(float, float*, float*, float*); tfu.sincosfx void(i32, i32*, i32*, i32*); "
     "tfu.sinf float(float, float*); tfu.sinfx i32(i32, i32*); wait void(); xchg void(i8*, i8*); "},
    {"zm16",
     "DI void(); EI void(); brk void(); callmove void(i8*, i8*, i16, i8, i8, i8); "
     "clr1 void(i8*, i8); farptr.load T(i16, i8, i8); farptr.store void(T, i16, i8, i8); "
     "farptr.volatile.load T(i16, i8, i8); farptr.volatile.store void(T, i16, i8, i8); "
     "get_psw i8(); halt void(); mulh i32(i16, i16); mulhu i32(i16, i16); mulu i16(i8, i8); "
     "nop void(); nop_with_label void(i8*); not1 void(i8*, i8); rolb i8(i8, i8); "
     "rolw i16(i16, i8); rorb i8(i8, i8); rorw i16(i16, i8); set1 void(i8*, i8); "
     "set_psw void(i8); stop void(); "},
    {"gkp",
     "abs i32(i32); abs16 <4 x i16>(<4 x i16>); abs8 <8 x i8>(<8 x i8>); actst void(i32); "
     "actstf void(float); adddbl i64(i64, i32); adds i32(i32, i32); "
     "addss16 <4 x i16>(<4 x i16>, <4 x i16>); addss8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "addus16 <4 x i16>(<4 x i16>, <4 x i16>); addus8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "asmul <2 x i32>(<2 x i32>, <2 x i32>); btst i32(i32, i32); "
     "cmp_eq16 <4 x i16>(<4 x i16>, <4 x i16>); cmp_eq8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "cmp_ne16 <4 x i16>(<4 x i16>, <4 x i16>); cmp_ne8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "cmp_sle16 <4 x i16>(<4 x i16>, <4 x i16>); cmp_sle8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "cmp_slt16 <4 x i16>(<4 x i16>, <4 x i16>); cmp_slt8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "cmp_ule16 <4 x i16>(<4 x i16>, <4 x i16>); cmp_ule8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "cmp_ult16 <4 x i16>(<4 x i16>, <4 x i16>); cmp_ult8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "cmv16 <4 x i16>(<4 x i16>, i64, i32); cmv8 <8 x i8>(<8 x i8>, i64, i32); "
     "cospif float(float); count0 i32(i32); count1 i32(i32); "
     "csuss <4 x i8>(<4 x i8>, <4 x i8>, <4 x i8>); csusu <4 x i8>(<4 x i8>, <4 x i8>, <4 x i8>); "
     "dec_cmp_lpc i32(i32); dmawaits void(i32); exp2f float(float); fabsf float(float); "
     "floorf float(float); fmaxf float(float, float); fminf float(float, float); "
     "frac float(float); gaddbs i32(i32, <8 x i8>, <8 x i8>); "
     "gaddbu i32(i32, <8 x i8>, <8 x i8>); gaddhs i32(i32, <4 x i16>, <4 x i16>); "
     "gaddhu i32(i32, <4 x i16>, <4 x i16>); getCoreID i32(); getFunctionStackUsageSize i32(); "
     "getSrc i32(i32, i32); getSrcf float(i32, i32); getStackPointer i32(); getThreadID i32(); "
     "getX i32(); getY i32(); gmadbs i32(i32, <8 x i8>, <8 x i8>); "
     "gmadbsl i64(i64, <8 x i8>, <8 x i8>); gmadbu i32(i32, <8 x i8>, <8 x i8>); "
     "gmadbul i64(i64, <8 x i8>, <8 x i8>); gmadhs i32(i32, <4 x i16>, <4 x i16>); "
     "gmadhsl i64(i64, <4 x i16>, <4 x i16>); gmadhu i32(i32, <4 x i16>, <4 x i16>); "
     "gmadhul i64(i64, <4 x i16>, <4 x i16>); gsadbs i32(i32, <8 x i8>, <8 x i8>); "
     "gsadbu i32(i32, <8 x i8>, <8 x i8>); gsadhs i32(i32, <4 x i16>, <4 x i16>); "
     "gsadhu i32(i32, <4 x i16>, <4 x i16>); gsubbs i32(i32, <8 x i8>, <8 x i8>); "
     "gsubbu i32(i32, <8 x i8>, <8 x i8>); gsubhs i32(i32, <4 x i16>, <4 x i16>); "
     "gsubhu i32(i32, <4 x i16>, <4 x i16>); i32tov2i16 <2 x i16>(i32); i32tov4i8 <4 x i8>(i32); "
     "i64tov2i32 <2 x i32>(i64); i64tov4i16 <4 x i16>(i64); i64tov8i8 <8 x i8>(i64); int void(); "
     "llrot i64(i64, i32); lmbd i32(i32); log2f float(float); macs i64(i64, i32, i32); "
     "macss i32(i32, i32, i32); macssre i32(i32, i32, i32); max i32(i32, i32); "
     "maxs16 <4 x i16>(<4 x i16>, <4 x i16>); maxs8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "maxu16 <4 x i16>(<4 x i16>, <4 x i16>); maxu8 <8 x i8>(<8 x i8>, <8 x i8>); "
     "middlef float(float, float); min i32(i32, i32); mins16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "mins8 <8 x i8>(<8 x i8>, <8 x i8>); minu16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "minu8 <8 x i8>(<8 x i8>, <8 x i8>); mulls i64(i32, i32); "
     "mulls16 <2 x i32>(<2 x i16>, <2 x i16>); mulls8 <4 x i16>(<4 x i8>, <4 x i8>); "
     "mullu16 <2 x i32>(<2 x i16>, <2 x i16>); mullu8 <4 x i16>(<4 x i8>, <4 x i8>); "
     "muls i32(i32, i32); mulss16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "mulss8 <8 x i8>(<8 x i8>, <8 x i8>); mulus16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "mulus8 <8 x i8>(<8 x i8>, <8 x i8>); ncscs i32(i32, i32, i32); no_uniform i32(i32); "
     "no_uniformf float(float); no_uniforml i64(i64); nop void(); packb0 i32(i64, i64); "
     "packb1 i32(i64, i64); packb2 i32(i64, i64); packb3 i32(i64, i64); packh0 i32(i32, i32); "
     "packh1 i32(i32, i32); pcmpaeq i32(<2 x i32>, <2 x i32>); pcmpagt i32(<2 x i32>, <2 x i32>); "
     "pcmpalt i32(<2 x i32>, <2 x i32>); pcmpoeq i32(<2 x i32>, <2 x i32>); "
     "pcmpogt i32(<2 x i32>, <2 x i32>); pcmpolt i32(<2 x i32>, <2 x i32>); plsb16 i32(i32, i32); "
     "plsb8 i32(i32, i32); rcp0f float(float); rcp1f float(float); rmbd i32(i32); "
     "rxch <2 x i32>(<2 x i32>); scscs i32(i32, i32, i32); setDst void(i32, i32, i32); "
     "setDstImageID void(i32); setDstf void(i32, i32, float); setRoundMode void(i32); "
     "setRoundModeForConvert void(i32); setRoundModeForFloor void(i32); "
     "setSBO void(i32, i32, i32); setSBOMask void(i32); setSBOf void(i32, i32, float); "
     "setSrcImageID void(i32); setStackPointer void(i32); setX void(i32); setY void(i32); "
     "set_lpc void(i32, i32, i32); sethi i32(i32, i32); sha16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "sha8 <8 x i8>(<8 x i8>, <8 x i8>); shai16 <4 x i16>(<4 x i16>, i32); "
     "shai8 <8 x i8>(<8 x i8>, i32); shl16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "shl8 <8 x i8>(<8 x i8>, <8 x i8>); shli16 <4 x i16>(<4 x i16>, i32); "
     "shli8 <8 x i8>(<8 x i8>, i32); shuf i64(i64, i64, i64); sinpif float(float); "
     "sqrtf float(float); subs i32(i32, i32); subss16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "subss8 <8 x i8>(<8 x i8>, <8 x i8>); subus16 <4 x i16>(<4 x i16>, <4 x i16>); "
     "subus8 <8 x i8>(<8 x i8>, <8 x i8>); syncg void(); syncp void(i32); "
     "uniform_load_f32 float(i8*, i32, i32); uniform_load_i32 i32(i8*, i32, i32); "
     "uplsb16 i32(i32, i32); uplsb8 i32(i32, i32); v2i16toi32 i32(<2 x i16>); "
     "v2i16tov4i8 <4 x i8>(<2 x i16>); v2i32toi64 i64(<2 x i32>); "
     "v2i32tov4i16 <4 x i16>(<2 x i32>); v2i32tov8i8 <8 x i8>(<2 x i32>); "
     "v4i16toi64 i64(<4 x i16>); v4i16tov2i32 <2 x i32>(<4 x i16>); "
     "v4i16tov8i8 <8 x i8>(<4 x i16>); v4i8toi32 i32(<4 x i8>); v4i8tov2i16 <2 x i16>(<4 x i8>); "
     "v8i8toi64 i64(<8 x i8>); v8i8tov2i32 <2 x i32>(<8 x i8>); v8i8tov4i16 <4 x i16>(<8 x i8>); "
     "vconcatenate i64(i32, i32); waitdma void(); "},
    {"halcy",
     "abs.i16 i16(i16); abs.i32 i32(i32); abs.i8 i8(i8); combine_blocker.i16 i16(i16); "
     "combine_blocker.i32 i32(i32); combine_blocker.i8 i8(i8); smax.i16 i16(i16, i16); "
     "smax.i32 i32(i32, i32); smax.i8 i8(i8, i8); smin.i16 i16(i16, i16); smin.i32 i32(i32, i32); "
     "smin.i8 i8(i8, i8); umax.i16 i16(i16, i16); umax.i32 i32(i32, i32); umax.i8 i8(i8, i8); "
     "umin.i16 i16(i16, i16); umin.i32 i32(i32, i32); umin.i8 i8(i8, i8); "},
};

struct Entry {
  std::string name; // without "llvm."
  std::string type; // textual function type
  bool overloaded = false;
};

std::string trim(const std::string &text) {
  size_t b = text.find_first_not_of(' ');
  size_t e = text.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

void addEntries(std::vector<Entry> &entries, const std::string &prefix, const std::string &text) {
  std::vector<Entry> family;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos)
      end = text.size();
    std::string item = trim(text.substr(start, end - start));
    start = end + 1;
    if (item.empty())
      continue;
    size_t blank = item.find(' ');
    Entry entry;
    entry.name = (prefix.empty() ? "" : prefix + ".") + item.substr(0, blank);
    entry.type = trim(item.substr(blank + 1));
    entry.overloaded = entry.type.find('T') != std::string::npos;
    family.push_back(entry);
  }
  std::sort(family.begin(), family.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
  entries.insert(entries.end(), family.begin(), family.end());
}

const std::vector<Entry> &table() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> all(1); // 0: not_intrinsic
    all[0].name = "not_intrinsic";
    addEntries(all, "", kGenericEntries);
    for (const FamilyText &family : kFamilies)
      addEntries(all, family.prefix, family.entries);
    return all;
  }();
  return entries;
}

const std::map<std::string, IntrinsicID> &byName() {
  static const std::map<std::string, IntrinsicID> names = [] {
    std::map<std::string, IntrinsicID> map;
    const std::vector<Entry> &entries = table();
    for (IntrinsicID id = 1; id < entries.size(); ++id)
      map.emplace(entries[id].name, id);
    return map;
  }();
  return names;
}

const Entry &entryOf(IntrinsicID id, const char *text) {
  if (id == 0 || id >= table().size())
    throw IntrinsicTableError(text);
  return table()[id];
}

// A small parser of the textual types.
class TypeParser {
public:
  TypeParser(LLVMContext &context, const std::string &text, const std::vector<Type *> &overloads)
      : context_(context), text_(text), overloads_(overloads) {}

  FunctionType *function() {
    Type *result = type();
    expect('(');
    std::vector<Type *> parameters;
    skipBlanks();
    if (peek() != ')') {
      parameters.push_back(type());
      while (skipBlanks(), peek() == ',') {
        ++pos_;
        parameters.push_back(type());
      }
    }
    expect(')');
    return FunctionType::get(result, parameters, false);
  }

private:
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void skipBlanks() {
    while (peek() == ' ')
      ++pos_;
  }
  void expect(char c) {
    skipBlanks();
    if (peek() != c)
      throw IntrinsicTableError("malformed intrinsic type: " + text_);
    ++pos_;
  }
  unsigned number() {
    unsigned n = 0;
    bool any = false;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      n = n * 10 + static_cast<unsigned>(peek() - '0');
      ++pos_;
      any = true;
    }
    if (!any)
      throw IntrinsicTableError("malformed intrinsic type: " + text_);
    return n;
  }
  bool word(const char *w) {
    size_t n = std::char_traits<char>::length(w);
    if (text_.compare(pos_, n, w) != 0)
      return false;
    pos_ += n;
    return true;
  }
  Type *type() {
    skipBlanks();
    Type *base = nullptr;
    if (word("void")) {
      base = Type::getVoidTy(context_);
    } else if (word("float")) {
      base = Type::getFloatTy(context_);
    } else if (word("double")) {
      base = Type::getDoubleTy(context_);
    } else if (peek() == 'i') {
      ++pos_;
      base = IntegerType::get(context_, number());
    } else if (peek() == 'T') {
      ++pos_;
      unsigned index = std::isdigit(static_cast<unsigned char>(peek())) ? number() : 0;
      if (index >= overloads_.size() || overloads_[index] == nullptr)
        throw IntrinsicTableError("missing overload type for an intrinsic");
      base = overloads_[index];
    } else if (peek() == '<') {
      ++pos_;
      skipBlanks();
      unsigned n = number();
      skipBlanks();
      if (!word("x"))
        throw IntrinsicTableError("malformed intrinsic type: " + text_);
      Type *element = type();
      expect('>');
      base = FixedVectorType::get(element, n);
    } else {
      throw IntrinsicTableError("malformed intrinsic type: " + text_);
    }
    while (peek() == '*') {
      ++pos_;
      base = PointerType::get(base, 0);
    }
    return base;
  }

  LLVMContext &context_;
  const std::string &text_;
  const std::vector<Type *> &overloads_;
  size_t pos_ = 0;
};

} // namespace

unsigned count() { return static_cast<unsigned>(table().size() - 1); }

IntrinsicID lookup(const std::string &name, bool noCheck) {
  if (name.size() < 5 || name.compare(0, 5, "llvm.") != 0)
    return 0;
  if (name.size() == 5) {
    if (noCheck)
      return 0;
    throw IntrinsicTableError("'llvm.' is an invalid intrinsic name!");
  }
  std::string rest = name.substr(5);
  const auto &names = byName();
  auto exact = names.find(rest);
  if (exact != names.end() && !table()[exact->second].overloaded)
    return exact->second;
  // An overloaded entry matches its name followed by "." and the suffixes.
  for (size_t dot = rest.rfind('.'); dot != std::string::npos && dot > 0; dot = rest.rfind('.', dot - 1)) {
    auto it = names.find(rest.substr(0, dot));
    if (it != names.end() && table()[it->second].overloaded)
      return it->second;
  }
  if (noCheck)
    return 0;
  throw IntrinsicTableError("Invalid LLVM intrinsic name");
}

IntrinsicID entryNamed(const std::string &name) {
  if (name.compare(0, 5, "llvm.") == 0) {
    auto it = byName().find(name.substr(5));
    if (it != byName().end())
      return it->second;
  }
  throw IntrinsicTableError("no intrinsic entry named " + name);
}

const std::string &baseName(IntrinsicID id) { return entryOf(id, "Invalid intrinsic ID!").name; }

bool isOverloaded(IntrinsicID id) { return entryOf(id, "Invalid intrinsic ID!").overloaded; }

std::string valueTypeName(Type *type) {
  if (type->isIntegerTy())
    return "i" + std::to_string(type->getIntegerBitWidth());
  if (type->isFloatTy())
    return "f32";
  if (type->isDoubleTy())
    return "f64";
  if (type->isPointerTy())
    return "p" + std::to_string(type->getPointerAddressSpace()) + valueTypeName(type->getPointerElementType());
  if (auto *vector = dyn_cast<FixedVectorType>(type))
    return "v" + std::to_string(vector->getNumElements()) + valueTypeName(vector->getElementType());
  throw IntrinsicTableError("no value-type name for an overload type");
}

std::string getName(IntrinsicID id, const std::vector<Type *> &overloads) {
  std::string name = "llvm." + entryOf(id, "Invalid intrinsic ID!").name;
  for (Type *type : overloads)
    name += "." + valueTypeName(type);
  return name;
}

FunctionType *getType(LLVMContext &context, IntrinsicID id, const std::vector<Type *> &overloads) {
  const Entry &entry = entryOf(id, "Invalid intrinsic!");
  return TypeParser(context, entry.type, overloads).function();
}

Function *getDeclaration(Module *module, IntrinsicID id, const std::vector<Type *> &overloads) {
  std::string name = getName(id, overloads);
  if (Function *existing = module->getFunction(name))
    return existing;
  return Function::Create(getType(module->getContext(), id, overloads), GlobalValue::ExternalLinkage, name, module);
}

} // namespace intrinsic
} // namespace llvm
