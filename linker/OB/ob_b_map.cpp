#include "OB/ob_b_map.h"

#include "CD/CDCommandTable.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbolList.h"
#include "IO/IOOutputStage.h"
#include "platform/AtomicOutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

struct OBBMDivide {
  std::string section, module, library; // library empty: not a library member
  bool multiModule = false;
  uint32_t index = 0, value = 0;
};

std::vector<OBBMDivide> &divideNodes() {
  static std::vector<OBBMDivide> nodes;
  return nodes;
}

uint32_t be32(const std::string &b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

uint32_t be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t get(const uint8_t *p, int bytes, uint8_t order) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= uint32_t(p[order == 2 ? bytes - 1 - i : i]) << (8 * i);
  return v;
}

void put32(std::string &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>(v >> shift));
}

void set32(std::string &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

std::string readWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool isMapFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  return in.read(head, 4) && std::memcmp(head, "\x7F" "MAP", 4) == 0;
}

std::string fileBase(const std::string &name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string folderOf(const std::string &name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

constexpr uint8_t CODE_ENDS = 0, CODE_FOLLOWS = 1, CODE_FREE = 2;

} // namespace

std::vector<OBMapUnit> &obMapUnits() {
  static std::vector<OBMapUnit> units;
  return units;
}

void obCollectMapUnits(const uint8_t *section, uint32_t size, uint8_t order, const char *objectName) {
  uint64_t at = 0;
  while (size - at >= 12) {
    const uint8_t *unit = section + at;
    uint32_t entry = get(unit, 4, order);
    uint32_t n = get(unit + 10, 2, order);
    if (entry < 12 + 12ull * n || at + entry > size)
      return;
    const uint8_t *info = unit + 12 + 12ull * n;
    uint64_t infoSize = entry - 12 - 12ull * n;
    at += entry;
    if (infoSize < 16 || std::memcmp(info, "\x7F" "OPT", 4) != 0)
      continue;
    uint32_t entrySize = uint32_t(info[6]) << 8 | info[7];
    uint64_t directory = be32(info + 8), count = be32(info + 12);
    if (entrySize < 10 || directory + entrySize * count > infoSize)
      continue;
    uint64_t strings = 0, stringSize = 0, map = 0, mapSize = 0;
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t *e = info + directory + entrySize * i;
      uint64_t offset = be32(e + 2), blockSize = be32(e + 6);
      if (offset + blockSize > infoSize)
        break;
      if (e[1] == 0x01) {
        strings = offset;
        stringSize = blockSize;
      } else if (e[1] == 0xD0) {
        map = offset;
        mapSize = blockSize;
      }
    }
    if (!stringSize || mapSize < 18)
      continue;
    uint32_t name = be32(info + map);
    if (name >= stringSize || !std::memchr(info + strings + name, 0, stringSize - name))
      continue;
    obMapUnits().push_back({objectName ? objectName : "",
                            reinterpret_cast<const char *>(info + strings + name),
                            std::string(reinterpret_cast<const char *>(info + map + 4), 14)});
  }
}

OBMapManageBinary::OBMapManageBinary(CMMainFrame &frame) : bm_frame(frame) {}

bool OBMapManageBinary::parse(const std::string &b, Loaded &out) {
  out = Loaded();
  size_t size = b.size();
  if (size < 36 || b.compare(0, 4, "\x7F" "MAP") != 0)
    return false;
  out.version = uint8_t(b[5]);
  out.mode = uint8_t(b[6]);
  out.creation = b.substr(8, 14);
  out.base = b.substr(22, 14);
  if (out.mode != 0 || size < 48)
    return false;
  uint64_t stringBlock = be32(b, 36), sectionBlock = be32(b, 40), n1 = be32(b, 44);
  if (48 + 12 * n1 + 4 > size)
    return false;
  out.fileCount = be32(b, 48 + 12 * n1);
  if (52 + 12 * n1 + 8ull * out.fileCount > size || stringBlock + 4 > size)
    return false;
  uint64_t stringSize = be32(b, stringBlock);
  if (stringBlock + 4 + stringSize > size)
    return false;
  bool ok = true;
  auto name = [&](uint32_t offset) {
    if (offset >= stringSize || b.find('\0', stringBlock + 4 + offset) >= stringBlock + 4 + stringSize) {
      ok = false;
      return std::string();
    }
    return std::string(b.c_str() + stringBlock + 4 + offset);
  };
  for (uint64_t i = 0; i < n1 && ok; ++i) {
    size_t at = 48 + 12 * i;
    out.globals.push_back({name(be32(b, at)), be32(b, at + 4), be32(b, at + 8)});
  }
  if (sectionBlock + 4 > size)
    return false;
  uint64_t ns = be32(b, sectionBlock);
  if (sectionBlock + 4 + 12 * ns > size)
    return false;
  for (uint64_t i = 0; i < ns && ok; ++i) {
    size_t at = sectionBlock + 4 + 12 * i;
    Section s;
    s.name = name(be32(b, at));
    s.address = be32(b, at + 4);
    s.code = uint8_t(b[at + 8]);
    s.attributes = uint8_t(b[at + 9]);
    s.overlay = uint8_t(b[at + 10]);
    s.base = uint8_t(b[at + 11]);
    out.sections.push_back(s);
  }
  // The directory at the end must lie inside the file too.
  uint64_t entries = be32(b, size - 4);
  if (8 * entries + 4 > size)
    return false;
  return ok;
}

int OBMapManageBinary::readMapfile() {
  if (bm_readState)
    return bm_readState == 1;
  bm_readState = 2;
  if (bm_frame.mf_machine != 36 && bm_frame.mf_machine != 173)
    return 0;
  const std::vector<OBMapUnit> &units = obMapUnits();
  if (units.empty())
    return 0;
  // Units naming different maps: the newer map is taken.
  std::string candidate = units.front().mapName;
  for (const OBMapUnit &u : units) {
    if (u.mapName == candidate)
      continue;
    CMMessage::putMessage(2411, candidate.c_str());
    bool candidateIsMap = isMapFile(candidate), otherIsMap = isMapFile(u.mapName);
    if (!candidateIsMap && otherIsMap)
      candidate = u.mapName;
    else if (candidateIsMap && otherIsMap) {
      std::string a = readWhole(candidate).substr(0, 36), b = readWhole(u.mapName).substr(0, 36);
      for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
          if (static_cast<signed char>(b[i]) > static_cast<signed char>(a[i]))
            candidate = u.mapName;
          break;
        }
    }
  }
  // As named, then its file name here, then beside each input object.
  std::vector<std::string> tries{candidate, fileBase(candidate)};
  for (const OBMapUnit &u : units)
    tries.push_back(folderOf(u.objectName) + fileBase(candidate));
  std::string found;
  for (const std::string &path : tries)
    if (isMapFile(path)) {
      found = path;
      break;
    }
  if (found.empty()) {
    CMMessage::putMessage(2412, tries.back().c_str());
    return 0;
  }
  std::string bytes = readWhole(found);
  if (bytes.empty()) {
    CMMessage::putMessage(2414, found.c_str());
    return 0;
  }
  if (!parse(bytes, bm_old)) {
    // A disabled map holds no tables: the link goes on without map checks.
    if (bm_old.mode == 0)
      CMMessage::putMessage(2415, found.c_str());
    return 0;
  }
  bm_mapName = candidate;
  if (bm_old.version != 4)
    CMMessage::putMessage(2417, found.c_str());
  bm_readState = 1;
  return 1;
}

void OBMapManageBinary::registerSection() {
  bm_sections.clear();
  std::vector<const OBStartManage *> groups;
  for (const auto &g : bm_frame.model().startList.groups())
    groups.push_back(g.get());
  std::stable_sort(groups.begin(), groups.end(),
                   [](const OBStartManage *a, const OBStartManage *b) { return a->start < b->start; });
  auto executable = [](const OBSectionBase *s) {
    return s && s->sb_type == 1 && (s->sb_flags & 4);
  };
  for (const OBStartManage *g : groups) {
    uint8_t code = CODE_ENDS;
    for (size_t i = 0; i < g->entries.size(); ++i) {
      checkInterrupt();
      OBSection *s = g->entries[i]->section;
      if (!s)
        continue;
      Section record;
      if (executable(s) || executable(s->sb_ramPartner) || executable(s->sb_romPartner)) {
        code = CODE_FREE;
        record.ownAttribute = true;
      } else if (code != CODE_FREE) {
        const OBSection *next = i + 1 < g->entries.size() ? g->entries[i + 1]->section : nullptr;
        const OBSectionBase *nextSide = next && next->sb_romPartner ? next->sb_romPartner : next;
        code = next && !executable(nextSide) ? CODE_FOLLOWS : CODE_ENDS;
      }
      uint64_t address = s->sb_address;
      bool fits = address <= 0xFFFFFFFFu;
      if (code != CODE_FREE && (!fits || (s->sb_size && address + s->sb_size - 1 > 0xFFFFFFFFu)))
        CMMessage::putMessage(3100, s->getName());
      if (!fits)
        continue;
      record.name = s->getName() ? s->getName() : "";
      record.address = static_cast<uint32_t>(address);
      record.size = s->sb_size;
      record.code = code;
      record.attributes = static_cast<uint8_t>(s->sb_flags & 7);
      record.overlay = g->overlayGroup ? 1 : 0;
      bm_sections.push_back(record);
    }
  }
}

void obRegisterDivideNode(const OBSectionSub *piece, uint32_t value) {
  if (!piece)
    CM_INTERNAL_ERROR(7814, "Parameter is Null ", "OBBMDivide::registerDivideNode()");
  OBBMDivide node;
  const OBSection *section = piece->getSection();
  node.section = section && section->getName() ? section->getName() : "";
  if (const OBModule *m = OBModuleList::at(piece->ss_module)) {
    node.module = m->getName() ? m->getName() : "";
    if (m->md_fileType == FT_LIB)
      node.library = m->md_libraryName.str();
    node.multiModule = m->md_container != nullptr;
    node.index = node.multiModule ? m->md_containerIndex : 0;
  }
  node.value = value;
  divideNodes().push_back(node);
}

void obClearDivideNodes() {
  divideNodes().clear();
}

uint32_t OBMapManageBinary::sectionNumber(const char *name) const {
  if (!name)
    return 0;
  for (size_t i = 0; i < bm_sections.size(); ++i)
    if (bm_sections[i].name == name)
      return static_cast<uint32_t>(i + 1);
  return 0;
}

// 2 for no section, the section's code (3 for a free one that is free only by the run it
// is in), 0 for a section that is not registered.
uint8_t OBMapManageBinary::checkKind(uint32_t number) const {
  if (number == 0)
    return 2;
  if (number > bm_sections.size())
    return 0;
  const Section &s = bm_sections[number - 1];
  return s.code == CODE_FREE && !s.ownAttribute ? 3 : s.code;
}

// The sections, then the global data (functions and file records need the compiler's
// optimisation records, which this version does not read).
void OBMapManageBinary::buildTables() {
  registerSection();
  bm_globals.clear();
  OBModel &model = bm_frame.model();
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (!s || s->isDeleted() || (s->sy_status & OB_SYM_LOCALIZED) || s->sy_sectionKind == 1)
      continue;
    if (s->getBinding() != STB_GLOBAL || s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_COMMON ||
        s->getType() == STT_FUNC || s->getType() == STT_ENTRY_POINT || s->value64() >> 32)
      continue;
    const OBSectionSub *piece =
        s->sy_shndx == SHN_ABS || s->sy_sectionKind != 0 ? nullptr : OBSectionSubList::at(s->sy_piece);
    const OBSection *section = piece ? piece->getSection() : nullptr;
    Symbol record{s->getName(), static_cast<uint32_t>(s->value64()),
                  sectionNumber(section ? section->getName() : nullptr)};
    // After the last entry of a smaller section, or of the same section and no greater value.
    auto at = bm_globals.end();
    while (at != bm_globals.begin()) {
      const Symbol &e = *(at - 1);
      if (e.section < record.section || (e.section == record.section && e.value <= record.value))
        break;
      --at;
    }
    bm_globals.insert(at, record);
  }
  bm_built = true;
}

std::string OBMapManageBinary::serialize(const std::string &creation, const std::string &base) const {
  std::string strings;
  std::string lastName;
  uint32_t lastOffset = 0;
  bool any = false;
  auto name = [&](const std::string &text) {
    if (any && text == lastName)
      return lastOffset;
    lastOffset = static_cast<uint32_t>(strings.size());
    lastName = text;
    any = true;
    strings.append(text).push_back('\0');
    return lastOffset;
  };
  std::string out("\x7F" "MAP\x01\x04\x00\x00", 8);
  out.append(creation).append(base);
  uint32_t n1 = static_cast<uint32_t>(bm_globals.size());
  uint32_t headerSize = 52 + 12 * n1; // no file records
  uint32_t sectionSize = 4 + 12 * static_cast<uint32_t>(bm_sections.size());
  put32(out, 0); // string table block, set below
  put32(out, headerSize);
  put32(out, n1);
  for (const Symbol &s : bm_globals) {
    put32(out, name(s.name));
    put32(out, s.value);
    put32(out, s.section);
  }
  put32(out, 0); // NF
  put32(out, static_cast<uint32_t>(bm_sections.size()));
  for (const Section &s : bm_sections) {
    put32(out, name(s.name));
    put32(out, s.address);
    out.push_back(static_cast<char>(s.code));
    out.push_back(static_cast<char>(s.attributes));
    out.push_back(static_cast<char>(s.overlay));
    out.push_back(static_cast<char>(s.base));
  }
  // Division records reuse any equal name of the whole table.
  auto anyName = [&](const std::string &text) {
    for (size_t at = 0; at < strings.size();) {
      size_t end = strings.find('\0', at);
      if (strings.compare(at, end - at, text) == 0)
        return static_cast<uint32_t>(at);
      at = end + 1;
    }
    uint32_t offset = static_cast<uint32_t>(strings.size());
    strings.append(text).push_back('\0');
    return offset;
  };
  std::string divisions;
  put32(divisions, static_cast<uint32_t>(divideNodes().size()));
  for (const OBBMDivide &d : divideNodes()) {
    put32(divisions, anyName(d.section));
    put32(divisions, anyName(d.module));
    put32(divisions, d.library.empty() ? 0xFFFFFFFFu : anyName(d.library));
    divisions.push_back(static_cast<char>(d.multiModule ? 1 : 0));
    divisions.append(3, '\0');
    put32(divisions, d.index);
    put32(divisions, d.value);
  }
  uint32_t stringBlock = headerSize + sectionSize;
  set32(out, 36, stringBlock);
  put32(out, static_cast<uint32_t>(strings.size()));
  out.append(strings);
  uint32_t deleted = static_cast<uint32_t>(out.size());
  put32(out, 0); // deleted symbols come from the optimiser
  uint32_t division = static_cast<uint32_t>(out.size());
  out.append(divisions);
  const uint32_t directory[4][2] = {{1, 44}, {2, 48 + 12 * n1}, {3, deleted}, {5, division}};
  for (const auto &e : directory) {
    put32(out, e[0]);
    put32(out, e[1]);
  }
  put32(out, 4);
  return out;
}

std::string OBMapManageBinary::outputName(const char *extension) const {
  const CDCommandTree &c = bm_frame.commands();
  CMString name(c.output().firstFileName());
  if (name.isEmpty() && c.input().getCount())
    name = c.input().files().front().fileName;
  changeExtension(name, extension);
  return name.str();
}

int OBMapManageBinary::handleMap() {
  if (bm_frame.mf_machine != 36 && bm_frame.mf_machine != 173)
    return 1;
  const CDBuiltinCommand &option = bm_frame.commands()[CD_MAP];
  if (!option.isSpecified())
    return 1;
  if (!bm_built)
    buildTables();
  char creation[15] = {};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local) || std::strftime(creation, sizeof creation, "%Y%m%d%H%M%S", &local) != 14)
    CM_INTERNAL_ERROR(7821, "function strftime() failed", "createHeader");
  // The base stamp of a map that still holds; a fresh one after a mismatch.
  std::string base = bm_readState == 1 && !bm_mismatch ? bm_old.base : std::string(creation, 14);
  std::string name = option.lastValue() && *option.lastValue() ? option.lastValue() : outputName("bls");
  std::string bytes = serialize(std::string(creation, 14), base);
  // After a difference the new map is the link's result even though the link fails.
  if (!bm_mismatch)
    return ioStageOutputFile(name, bytes);
  if (!platform::writeFileAtomically(name, bytes)) {
    CMMessage::putMessage(errno == ENOSPC || errno == EIO ? 3302 : 3300, name.c_str());
    return 0;
  }
  return 1;
}

// The pairing walk of two tables; test(i, j) gives 0 match, 1 mismatch, 2 skip.
template <class Test>
static bool pairingWalk(size_t newCount, size_t oldCount,
                        const std::function<bool(size_t, size_t)> &sameName, Test test) {
  size_t nN = newCount, nO = oldCount, i = 0, j = 0;
  size_t bound = std::min(nN, nO);
  for (size_t step = 0; step < bound; ++step) {
    if (i >= newCount || j >= oldCount)
      break;
    if (nN == nO || sameName(i, j)) {
      int r = test(i, j);
      if (r == 1)
        return false;
      if (r == 0) {
        ++i;
        ++j;
        continue;
      }
    }
    if (bound < nN) {
      ++i;
      ++bound;
      ++nO;
    } else if (bound < nO) {
      ++j;
      ++bound;
      ++nN;
    } else {
      ++i;
      ++j;
    }
  }
  return true;
}

bool OBMapManageBinary::compareGlobals() {
  const std::vector<Symbol> &n = bm_globals, &o = bm_old.globals;
  auto oldSection = [&](uint32_t number) -> const Section * {
    return number && number <= bm_old.sections.size() ? &bm_old.sections[number - 1] : nullptr;
  };
  auto excused = [&](const Symbol &a, const Symbol &b) {
    const Section *os = oldSection(b.section);
    const Section *ns = a.section && a.section <= bm_sections.size() ? &bm_sections[a.section - 1] : nullptr;
    return (os && os->overlay == 2) || (ns && ns->overlay == 2);
  };
  return pairingWalk(n.size(), o.size(), [&](size_t i, size_t j) { return n[i].name == o[j].name; },
                     [&](size_t i, size_t j) {
                       const Symbol &a = n[i], &b = o[j];
                       uint8_t k = checkKind(a.section);
                       bool sameName = a.name == b.name;
                       if (k == 2)
                         return sameName ? 0 : 2;
                       bool differs;
                       if (k == 3) {
                         uint32_t newBase = a.section ? bm_sections[a.section - 1].address : 0;
                         const Section *os = oldSection(b.section);
                         differs = a.value - newBase != b.value - (os ? os->address : 0);
                       } else {
                         differs = a.value != b.value;
                       }
                       if ((differs && !excused(a, b)) || !sameName) {
                         bm_mismatchName = a.name;
                         return 1;
                       }
                       return 0;
                     });
}

bool OBMapManageBinary::compareSections() {
  const std::vector<Section> &n = bm_sections, &o = bm_old.sections;
  return pairingWalk(n.size(), o.size(), [&](size_t i, size_t j) { return n[i].name == o[j].name; },
                     [&](size_t i, size_t j) {
                       const Section &a = n[i], &b = o[j];
                       if (a.code != CODE_FREE && a.size != 0) {
                         if (a.address != b.address || a.name != b.name) {
                           bm_mismatchName = a.name;
                           return 1;
                         }
                         return 0;
                       }
                       return a.name == b.name ? 0 : 2;
                     });
}

int OBMapManageBinary::compareWithMapfile() {
  int form = bm_frame.commands().form().getValue();
  if (form != 0 && form != 4 && form != 5 && form != 6)
    return 1;
  if (!readMapfile())
    return 1;
  buildTables();
  if (compareGlobals() && compareSections())
    return 1;
  bm_mismatch = true;
  outputRecompileFile();
  return 0;
}

void OBMapManageBinary::reportMapMismatch() {
  if (bm_mismatch)
    CMMessage::putMessage(2410, decodeSymbolName(bm_mismatchName.c_str(), bm_frame.mf_language).c_str());
}

// The objects compiled with another map, or with this map at its base stamp or before
// (those assumed the layout that no longer holds).
int OBMapManageBinary::outputRecompileFile() {
  std::string text;
  for (const OBMapUnit &u : obMapUnits())
    if (!u.objectName.empty() && (u.mapName != bm_mapName || u.stamp <= bm_old.base))
      text.append(u.objectName).append("\n");
  std::string name = outputName("bld");
  if (!platform::writeFileAtomically(name, text)) {
    CMMessage::putMessage(3300, name.c_str());
    return 0;
  }
  return 1;
}
