#include "IO/IOVfinfo.h"

#include "CD/CDCommandTree.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "DF/DFAccessor.h"
#include "IO/IOOutputStage.h"
#include "OB/OBMemoryAreaMng.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbolList.h"
#include "OT/in_tbl.h"
#include "OT/oc_frtbl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

namespace {

// Index of the option in the command tree; readSettings fetches its values and its printed name
// through it.
const int vfinfoId = 73;

// ZM16 section attribute kinds.
enum : uint8_t {
  KIND_TEXT = 2,
  KIND_TEXTF = 3,
  KIND_TEXTF_UNIT64KP = 4,
  KIND_CONST = 5,
  KIND_CONSTF = 6,
  KIND_SDATA = 7,
  KIND_SBSS = 8,
  KIND_DATA = 9,
  KIND_BSS = 10,
  KIND_DATAF = 11,
  KIND_BSSF = 12,
  KIND_TEXT_AT = 13,
  KIND_DATA_AT = 14,
  KIND_BSS_AT = 15,
};

// Row 0 serves variables and row 1 functions; the column is referenceType. The index needs no
// check in line() because addList drops symbols whose type is negative.
const char *const referenceNames[2][3] = {{",saddr", ",near", ",far"}, {",callt", ",near", ",far"}};

// Among equal priorities the smaller symbol comes first, so that more symbols fit before the area
// is used up. Full ties compare equal, and the stable sort then keeps them in collection order.
bool byPriority(const IOVfinfoRecord &a, const IOVfinfoRecord &b) {
  if (a.priority != b.priority)
    return a.priority > b.priority;
  if (a.size != b.size)
    return a.size < b.size;
  return a.address < b.address;
}

// An odd total is evened before a variable that is not byte-aligned (unless its odd size
// needs no gap).
bool isNecessityGap(const IOVfinfoRecord &r) {
  // Byte data can start on an odd address, so it needs no gap whatever its size.
  if (r.alignFlags & 1)
    return false;
  // A size of 3 with one of the 0x180 bits set gives false; a size of 4, or 3 with neither bit
  // set, gives true.
  return !((r.size & 1) && (r.alignFlags & 0x180));
}

} // namespace

// A variable is weighed by references per byte, a function by its plain reference count. The
// division is integral: 10 references to a 4-byte variable of type 2 give 2 x 2 = 4, while 3
// references to it give 0. Type 0 also ends at priority 0, as it is in the cheap area already. The
// size test keeps a zero-sized variable from dividing by zero.
void IOVfinfoZM16::add(IOVfinfoRecord record) {
  uint32_t weight = record.refCount;
  if (!record.function && record.size)
    weight = record.refCount / record.size;
  record.priority = static_cast<uint32_t>(record.referenceType) * weight;
  vf_lists[record.function ? 1 : 0].push_back(std::move(record));
}

void IOVfinfoZM16::sortLists() {
  for (auto &list : vf_lists)
    std::stable_sort(list.begin(), list.end(), byPriority);
}

// Decides in two passes which variables get an active saddr line. The first admits them by
// priority, counting sizes only; the second lays the admitted ones out by address and drops those
// that no longer fit once gaps are counted. A variable dropped in the second pass does not bring
// back one refused in the first.
void IOVfinfoZM16::setCommentFlgForVar(uint64_t saddrSpace) {
  uint64_t total = 0;
  std::vector<IOVfinfoRecord *> candidates;
  for (IOVfinfoRecord &r : vf_lists[0]) {
    checkInterrupt();
    r.keyword = 0;
    r.invalid = r.referenceType == 0 || r.refCount == 0 || r.isConst || r.fix || r.unrecognizable ||
                r.isStatic;
    if (r.invalid)
      continue;
    // A variable that does not fit is passed over and the search goes on. With 10 free bytes and
    // sizes 6, 6, 4, the first is taken, the second would reach 12 and is refused, and the third
    // fills the area exactly.
    if (total + r.size > saddrSpace) {
      r.invalid = true;
      continue;
    }
    // Pointers into the list stay good because nothing is added or moved here, and sorting them
    // leaves the printed order by priority untouched.
    candidates.push_back(&r);
    total += r.size;
  }
  // Placed by address, a variable that is not byte-aligned starts on an even byte.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const IOVfinfoRecord *a, const IOVfinfoRecord *b) { return a->address < b->address; });
  total = 0;
  for (IOVfinfoRecord *r : candidates) {
    checkInterrupt();
    // With 5 free bytes, a byte variable followed by a 4-byte one passes the first count (1 + 4 =
    // 5). Here the second starts at 2 and would end at 6, so it is marked invalid and total stays
    // 1 for the next candidate.
    uint64_t next = total;
    if ((next & 1) && isNecessityGap(*r))
      ++next;
    next += r->size;
    if (next > saddrSpace)
      r->invalid = true;
    else
      total = next;
  }
}

void IOVfinfoZM16::setCommentFlgForFunc(uint64_t calltSpace, uint64_t nearSpace) {
  // Each callt entry takes 2 bytes. The cost starts at 2 because it already includes the entry
  // under test: with 4 free bytes the tests are 4 >= 2, 4 >= 4, then 4 >= 6 fails, so two
  // functions are accepted.
  uint64_t calltCost = 2, nearTotal = 0;
  for (IOVfinfoRecord &r : vf_lists[1]) {
    checkInterrupt();
    bool valid = false;
    bool unref = r.refCount == 0;
    if (vf_callt) {
      r.keyword = 0;
      if (!(r.referenceType == 0 || unref || r.interrupt || r.unrecognizable || r.isStatic))
        valid = calltSpace >= calltCost;
    }
    if (vf_near && !valid) {
      r.keyword = 1;
      // A function called through the table already is reported under callt, not near, and stays
      // commented out.
      if (r.referenceType == 0)
        r.keyword = 0;
      else if (!(r.referenceType == 1 || unref || r.isConst || r.fix || r.unrecognizable))
        valid = !r.isStatic;
    }
    r.invalid = !valid;
    if (valid && r.referenceType == 2) {
      if (nearTotal + r.size > nearSpace)
        r.invalid = true;
      else
        nearTotal += r.size;
    }
    // Only entries that remain active are paid for, which is why this follows the near check.
    if (!r.invalid && r.keyword == 0)
      calltCost += 2;
  }
}

std::string IOVfinfoZM16::line(const IOVfinfoRecord &r) const {
  std::string out;
  if (r.invalid)
    out += "/* ";
  out += !r.function ? "#pragma saddr " : r.keyword == 0 ? "#pragma callt " : "#pragma near ";
  out += r.name;
  if (r.invalid)
    out += " */";
  char number[48];
  std::snprintf(number, sizeof number, " /* count:%lu", static_cast<unsigned long>(r.refCount));
  out += number;
  if (!r.function) {
    std::snprintf(number, sizeof number, ",size:%lu", static_cast<unsigned long>(r.size));
    out += number;
  }
  out += referenceNames[r.function ? 1 : 0][r.referenceType];
  if (r.refCount == 0)
    out += ",unref";
  if (r.isConst)
    out += ",const";
  if (r.fix)
    out += ",fix";
  if (r.interrupt)
    out += ",interrupt";
  if (r.unrecognizable)
    out += ",unrecognizable";
  if (r.isStatic)
    out += ",static";
  return out + "," + r.module + " */\n";
}

// Both titles are written even when their list is empty. Variables come first, and each list ends
// with a blank line.
std::string IOVfinfoZM16::body() const {
  std::string out;
  static const char *const titles[2] = {"/*** variable information ***/\n",
                                        "/*** function information ***/\n"};
  for (int list = 0; list < 2; ++list) {
    out += titles[list];
    for (const IOVfinfoRecord &r : vf_lists[list]) {
      checkInterrupt();
      out += line(r);
    }
    out += "\n";
  }
  return out;
}

std::string IOVfinfoZM16::headerLine() {
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1))
    CM_INTERNAL_ERROR(311, "time error", "IOVfinfoZM16::writeHeader()");
  // The date is in local time, so it follows the time zone of the environment. tm_year counts from
  // 1900 and tm_mon from 0, hence the two corrections.
  std::tm local;
  if (!localtime_r(&now, &local))
    CM_INTERNAL_ERROR(310, "Null Pointer", "IOVfinfoZM16::writeHeader()");
  char text[80];
  std::snprintf(text, sizeof text,
                "/* CORVANE OPTIMIZING LINKER GENERATED FILE %04d.%02d.%02d */\n",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

namespace {

// The switches and the file name of the option.
struct VfinfoSettings {
  std::string fileName = "vfinfo.h";
  bool callt = false, near = false, romForbid = false, farForbid = false;
};

// "-vfinfo[=<file>][,callt|near|rom_forbid|far_forbid...]": a repeated sub-parameter is
// warned (W1015), an unknown one refused (E2011). False after a refusal.
bool readSettings(const CDCommandTree &commands, VfinfoSettings &out) {
  const CDBuiltinCommand &option = commands[vfinfoId];
  bool ok = true;
  // Shared by all values of the option, so a switch repeated in a later value is noticed too.
  std::set<std::string> seen;
  for (const CMString &value : option.values()) {
    std::vector<std::string> items = splitCommaList(value.str());
    for (size_t i = 0; i < items.size(); ++i) {
      std::string key = items[i];
      // Switches match in any letter case; the file name and the messages keep the spelling given.
      std::string lower = key;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      bool *flag = lower == "callt"        ? &out.callt
                   : lower == "near"       ? &out.near
                   : lower == "rom_forbid" ? &out.romForbid
                   : lower == "far_forbid" ? &out.farForbid
                                           : nullptr;
      if (!flag) {
        // Only the first item of a value can be a file name. If several values give one, the last
        // wins.
        if (i == 0) {
          out.fileName = key;
          continue;
        }
        CMMessage::putMessage(2011, option.getName(), key.c_str());
        // The loop goes on after a refusal so that every unknown sub-parameter is reported in one
        // run.
        ok = false;
        continue;
      }
      if (!seen.insert(lower).second)
        CMMessage::putMessage(1015, option.getName(), key.c_str());
      *flag = true;
    }
  }
  // A name without an extension gets ".h".
  size_t slash = out.fileName.find_last_of("/\\");
  // A dot before the last separator belongs to a folder: "out.d/info" becomes "out.d/info.h",
  // while "info.txt" stays as it is.
  size_t dot = out.fileName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    out.fileName += ".h";
  return ok;
}

// The free bytes the memory-area manager leaves inside the ranges.
uint64_t freeBytes(const OBMemoryAreaMngZM16 &manager, uint64_t first, uint64_t last) {
  uint64_t total = 0;
  uint64_t search = first;
  // Each turn takes the next gap at or after search, adds its size and continues just behind its
  // end, until no gap is left or the range is used up. Both first and last belong to the range.
  while (search <= last) {
    checkInterrupt();
    uint64_t start, end, size;
    if (!const_cast<OBMemoryAreaMngZM16 &>(manager).impossibleRanges().getCrevice(search, last,
                                                                                  start, end, size))
      break;
    total += size;
    search = end + 1;
  }
  return total;
}

// Adds up the free bytes over every area of the given type in the device description. Without such
// an area the result is 0, so nothing that needs the space can be advised.
uint64_t getSpaceSizeForDF(uint16_t type) {
  DFAccessorZM16 *device = dfDeviceZM16();
  OBMemoryAreaMngZM16 *manager = obMemoryAreaMngZM16();
  if (!device || !manager)
    CM_INTERNAL_ERROR(310, "Null Pointer", "IOVfinfoZM16::getSpaceSizeForDF()");
  std::vector<const DFMemoryInfo *> areas;
  device->collectInfosOfType(type, areas);
  uint64_t total = 0;
  for (const DFMemoryInfo *a : areas)
    total += freeBytes(*manager, a->start, a->end);
  return total;
}

uint64_t getSpaceSizeForMng(unsigned area) {
  OBMemoryAreaMngZM16 *manager = obMemoryAreaMngZM16();
  if (!manager)
    CM_INTERNAL_ERROR(310, "Null Pointer", "IOVfinfoZM16::getSpaceSizeForMng()");
  // An area of size 0 has no last address to search up to, so it counts as having no free bytes.
  const OBRangeRecord &range = manager->getRangeInfo(area);
  return range.size ? freeBytes(*manager, range.start, range.last()) : 0;
}

struct Collector {
  IOVfinfoZM16 &writer;
  const VfinfoSettings &settings;
  // Pieces the start list reports as far, compared by address with those of a function's section.
  std::set<const OBSectionSub *> far;

  // Returns the column of referenceNames, or -1 for a symbol that must not be listed. A section
  // that is not an OBSectionZM16 gets kind 0, which matches no kind below.
  int referenceType(const OBSymbol &s, const OBSection &section, const OTSymbolKept &info) {
    const auto *zm16 = dynamic_cast<const OBSectionZM16 *>(&section);
    uint8_t kind = zm16 ? zm16->sz_attributeKind : 0;
    uint8_t type = s.getType();
    if (type == STT_FUNC) {
      // The two forbid switches are tested before callt, so they also remove callt functions. For
      // far_forbid, one far piece in the section is enough.
      if (settings.romForbid && section.checkRomRam(2))
        return -1;
      if (settings.farForbid)
        for (CMPosition p = section.getHeadPosition(); p; p = p->next)
          if (far.count(static_cast<const OBSectionSub *>(p->data)))
            return -1;
      // The callt attribute outranks the section kind: such a function is type 0 even when its
      // section is of a far kind.
      if (info.callt)
        return 0;
      if (kind == KIND_TEXT || kind == KIND_TEXT_AT)
        return 1;
      if (kind == KIND_TEXTF || kind == KIND_TEXTF_UNIT64KP)
        return 2;
      return -1;
    }
    if (type != STT_OBJECT)
      return -1;
    if (kind == KIND_SDATA || kind == KIND_SBSS)
      return 0;
    if (kind == KIND_CONST || kind == KIND_DATA || kind == KIND_BSS || kind == KIND_DATA_AT ||
        kind == KIND_BSS_AT)
      return 1;
    if (kind == KIND_CONSTF || kind == KIND_DATAF || kind == KIND_BSSF)
      return 2;
    return -1;
  }

  // False when the symbol is not listed.
  bool addList(const OBSymbol &s) {
    uint8_t type = s.getType(), binding = s.getBinding();
    if (type != STT_OBJECT && type != STT_FUNC)
      return false;
    // Local symbols pass; global ones pass only when defined and not common. Any other binding,
    // weak included, is left out.
    if (binding != STB_LOCAL &&
        !(binding == STB_GLOBAL && s.sy_shndx != SHN_UNDEF && s.sy_shndx != SHN_COMMON))
      return false;
    if (s.sy_status & OB_SYM_LOCALIZED)
      return false;
    const OBModule *module = OBModuleList::at(s.sy_module);
    // Only symbols of FT_VOD modules that did not come from a library are listed.
    if (!module || module->md_fileType != FT_VOD || module->libraryName().length())
      return false;
    // The optimiser's record of the symbol, through its unit's record, admits it: a unit
    // the compiler wrote.
    const OTSymbolKept *info = otSymbolKept(s);
    if (!info || !info->hasUnit || !(info->unitFlags & 0x02))
      return false;
    const OBSection *section = s.getSection();
    if (!section)
      CM_INTERNAL_ERROR(310, "Null Pointer", "IOVfinfoZM16::getReferenceType()");
    int reference = referenceType(s, *section, *info);
    if (reference < 0)
      return false;
    IOVfinfoRecord r;
    const char *name = s.getName() ? s.getName() : "";
    const auto *zm16 = dynamic_cast<const OBSectionZM16 *>(section);
    uint8_t kind = zm16 ? zm16->sz_attributeKind : 0;
    r.function = type != STT_OBJECT;
    r.referenceType = reference;
    r.refCount = info->refCount;
    r.size = s.sy_size;
    r.address = s.getValue();
    r.isConst = kind == KIND_CONST || kind == KIND_CONSTF;
    r.fix = (section->sb_flags & 0x80000000u) != 0;
    r.interrupt = (info->attr & OT_SYM_INTRUPT) != 0;
    // A name without the leading underscore is printed as it stands and its line commented out. A
    // missing name was replaced by an empty string, so it ends up here too.
    r.unrecognizable = name[0] != '_';
    r.isStatic = binding == STB_LOCAL;
    r.alignFlags = info->sizeinf;
    if (r.unrecognizable) {
      r.name = name;
    } else {
      std::string plain = name;
      // A static name is cut at its first '@' before decoding: "_buf@3" gives "_buf". Without an
      // '@', find returns npos and the whole name is kept.
      if (r.isStatic)
        plain = plain.substr(0, plain.find('@'));
      r.name = decodeSymbolName(plain.c_str(), s.getManglingKind()).str();
    }
    // Only the last path component is kept, with either separator: "lib/src/main.o" gives
    // "main.o". Without a file name the module stays empty.
    const char *file = module->getFileName();
    if (file) {
      std::string path = file;
      size_t slash = path.find_last_of("/\\");
      r.module = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    writer.add(std::move(r));
    return true;
  }

  // The outer loop steps through the groups of a hash and the inner one through the entries
  // chained by nextSame. It stops at the first entry that is listed, so a group adds one record at
  // most. A missing hash adds nothing.
  void fromHash(int kind) {
    OBSymbolList &symbols = obModel().symbols;
    OBSymbolHash *h = symbols.hash(kind);
    uint32_t bucket = 0;
    for (OBSymbolHash::Entry *g = h ? h->getTopHashSub(&bucket) : nullptr; g;
         g = h->getNextHashSub(&bucket, g)) {
      for (OBSymbolHash::Entry *e = g; e; e = e->nextSame) {
        checkInterrupt();
        const OBSymbol *s = OBSymbolList::at(e->position);
        if (!s)
          continue;
        // An undefined reference is replaced by the symbol it was linked to; if it was not linked,
        // the next entry of the group is tried.
        uint8_t t = s->getType();
        if (s->sy_shndx == SHN_UNDEF &&
            (t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_BIT_SYMBOL))
          s = s->sy_linkStatus ? OBSymbolList::at(s->sy_chain) : nullptr;
        if (s && addList(*s))
          break;
      }
    }
  }
};

} // namespace

int ioWriteVfinfoZM16(const CDCommandTree &commands) {
  VfinfoSettings settings;
  if (!readSettings(commands, settings))
    return -1;
  if (!dfDeviceZM16())
    CM_INTERNAL_ERROR(310, "Null Pointer", "IOVfinfoZM16::makeLists()");
  IOVfinfoZM16 writer;
  // Without switches only callt advice is given; "near" alone turns callt off, and "callt,near"
  // gives both.
  writer.vf_callt = settings.callt || !settings.near;
  writer.vf_near = settings.near;
  const auto &far = obModel().startList.farPieces();
  Collector collector{writer, settings, {far.begin(), far.end()}};
  // Globals are collected before statics, and the stable sort keeps that order among records that
  // tie on priority, size and address.
  collector.fromHash(OB_HASH_GLOBAL);
  collector.fromHash(OB_HASH_STATIC);
  writer.sortLists();
  // A sum of 0 for an area leaves all of its advice commented out; the file is still written.
  writer.setCommentFlgForVar(getSpaceSizeForDF(22));
  writer.setCommentFlgForFunc(getSpaceSizeForDF(19), getSpaceSizeForMng(12));
  if (commands.investigate().checkRegistrationItem("VFINFO", 1))
    for (const auto *list : {&writer.variables(), &writer.functions()})
      for (const IOVfinfoRecord &r : *list)
        std::printf("*** VFINFO_TBL information ***\n Name    : %s\n State   : %s\n"
                    " Priority: 0x%x\n Size    : 0x%x\n Address : 0x%x\n",
                    r.name.c_str(), r.invalid ? "Invalid" : "Effective", r.priority, r.size,
                    r.address);
  // Built after the flags are set, because body() turns them into commented-out lines.
  std::string text = IOVfinfoZM16::headerLine() + writer.body();
  return ioStageOutputFile(settings.fileName, text) ? 0 : -1;
}
