#include "OB/OBSymbolList.h"

#include "CD/CDCommandTree.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBString.h"
#include "demangle/decodeOldStyleName.h"

#include <llvm/Demangle/Demangle.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CMString decodeSymbolName(const char *name, uint8_t manglingKind) {
  if (!name)
    return CMString();
  if (manglingKind <= 3)
    return CMString(decodeOldStyleName(name));
  if (std::strncmp(name, "_Z", 2) == 0 || std::strncmp(name, "__Z", 3) == 0 ||
      std::strncmp(name, "___Z", 4) == 0) {
    const char *mangled = name;
    while (mangled[0] == '_' && mangled[1] == '_')
      ++mangled; // "__Z" and "___Z" carry extra leading underscores
    if (char *d = llvm::itaniumDemangle(mangled, nullptr, nullptr, nullptr)) {
      CMString result(d);
      std::free(d);
      // Texts that need the whole result buffer, or that say nothing new, are not shown.
      if (result.length() < 15000 && result.compare(name) != 0)
        return result;
    }
  }
  return CMString(name);
}

CMPosition OBSymbolRecords::linkAfter(CMPosition pos, OBSymbol *s) {
  CMPosition n = s->position();
  n->next = nullptr;
  if (!pos)
    pos = sr_tail;
  if (pos && pos->next)
    ++sr_reshapes;
  if (!pos) {
    setPrev(n, nullptr);
    sr_head = sr_tail = n;
  } else {
    setPrev(n, pos);
    n->next = pos->next;
    if (pos->next)
      setPrev(pos->next, n);
    else
      sr_tail = n;
    pos->next = n;
  }
  ++sr_count;
  return n;
}

CMPosition OBSymbolRecords::linkBefore(CMPosition pos, OBSymbol *s) {
  CMPosition n = s->position();
  n->next = nullptr;
  setPrev(n, nullptr);
  if (!pos)
    pos = sr_head;
  if (pos)
    ++sr_reshapes;
  if (!pos) {
    sr_head = sr_tail = n;
  } else {
    CMPosition before = prev(pos);
    n->next = pos;
    setPrev(n, before);
    if (before)
      before->next = n;
    else
      sr_head = n;
    setPrev(pos, n);
  }
  ++sr_count;
  return n;
}

void OBSymbolRecords::removeAt(CMPosition pos) {
  if (!pos)
    return;
  ++sr_reshapes;
  CMPosition before = prev(pos);
  if (before)
    before->next = pos->next;
  else
    sr_head = pos->next;
  if (pos->next)
    setPrev(pos->next, before);
  else
    sr_tail = before;
  pos->next = nullptr;
  setPrev(pos, nullptr);
  --sr_count;
}

CMPosition OBSymbolRecords::findIndex(uint32_t index) const {
  CMPosition p = sr_head;
  while (p && index--)
    p = p->next;
  return p;
}

CMPosition OBSymbolRecords::findData(const OBSymbol *s) const {
  for (CMPosition p = sr_head; p; p = p->next)
    if (getAt(p) == s)
      return p;
  return nullptr;
}

void OBSymbolRecords::deleteAll() {
  for (CMPosition p = sr_head; p;) {
    OBSymbol *s = getNext(p); // its node goes with it
    delete s;
  }
  sr_head = sr_tail = nullptr;
  sr_count = 0;
  ++sr_reshapes;
}

OBSymbolList::OBSymbolList() {
  syl_index.reserve(initialIndexCapacity);
}

OBSymbolList::~OBSymbolList() {
  removeAll();
}

void OBSymbolList::removeAll() {
  syl_symbols.deleteAll();
  for (auto &h : syl_hash)
    h.reset();
  syl_allPending = true;
  syl_allAtTail = 0;
  syl_allInserted.clear();
  syl_names.reset();
  syl_sectionNamesCopy = -1;
  syl_sectionNamesCopyLength = 0;
  syl_index.clear();
  syl_undefined.removeAll();
  syl_erDefinitions.removeAll();
  syl_firstEntry = nullptr;
  syl_absoluteValues = syl_relocatableValues = 0;
  syl_hasGroupSignatures = false;
  syl_hasWeakSymbols = false;
  syl_hasEntryPoints = false;
  syl_romTop = syl_ramTop = syl_pidTop = nullptr;
}

OBString &OBSymbolList::names() {
  if (!syl_names) {
    syl_names = std::make_unique<OBString>();
    syl_names->initialize(2);
    syl_names->add("");
  }
  return *syl_names;
}

void OBSymbolList::ensureHashes() {
  for (auto &h : syl_hash)
    if (!h)
      h = std::make_unique<OBSymbolHash>(&names());
}

int64_t OBSymbolList::addName(const char *text) {
  if (!syl_names) {
    syl_names = std::make_unique<OBString>();
    syl_names->initialize(static_cast<uint32_t>(std::strlen(text ? text : "")) + 2);
    syl_names->add("");
  }
  return syl_names->addString(text);
}

void OBSymbolList::enterPendingNames() const {
  syl_allPending = false;
  OBSymbolHash *all = syl_hash[OB_HASH_ALL].get();
  if (!all)
    return; // no symbol yet
  std::vector<CMPosition> inserted;
  for (const auto &entry : syl_allInserted)
    inserted.push_back(entry.second);
  std::sort(inserted.begin(), inserted.end(), std::less<CMPosition>());
  size_t next = 0;
  uint32_t tail = 0;
  auto enterInserted = [&](uint32_t before) {
    for (; next < syl_allInserted.size() && syl_allInserted[next].first <= before; ++next)
      all->setSymbol(at(syl_allInserted[next].second)->sy_name, syl_allInserted[next].second);
  };
  for (CMPosition p = syl_symbols.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (!inserted.empty() &&
        std::binary_search(inserted.begin(), inserted.end(), p, std::less<CMPosition>()))
      continue;
    enterInserted(tail);
    all->setSymbol(at(p)->sy_name, p);
    ++tail;
  }
  enterInserted(UINT32_MAX);
  syl_allInserted.clear();
}

// Hash 0 and, for kinds 1 to 3, that kind's hash.
void OBSymbolList::enterHashes(CMPosition pos, int classKind) {
  ensureHashes();
  uint32_t name = at(pos)->sy_name;
  if (!syl_allPending)
    syl_hash[OB_HASH_ALL]->setSymbol(name, pos);
  else if (pos == syl_symbols.getTailPosition())
    ++syl_allAtTail;
  else
    syl_allInserted.emplace_back(syl_allAtTail, pos);
  if (classKind > 0 && classKind <= 3)
    syl_hash[classKind]->setSymbol(name, pos);
}

CMPosition OBSymbolList::addSymbol(int hashKind, const char *name) {
  if (!name || hashKind < 0 || hashKind > 3)
    CM_INTERNAL_ERROR(7082, "name is null or hash kind above 3", "OBSymbolList::addSymbol()");
  int64_t index = addName(name);
  if (index < 0)
    return nullptr;
  auto *s = new OBSymbol;
  s->sy_name = static_cast<uint32_t>(index);
  CMPosition pos = syl_symbols.linkAfter(nullptr, s);
  enterHashes(pos, hashKind);
  return pos;
}

CMPosition OBSymbolList::insertBeforeSymbol(int after, CMPosition position, const char *name,
                                            uint8_t info, CMPosition module, CMPosition piece) {
  if (!name)
    CM_INTERNAL_ERROR(7096, "name is null", "OBSymbolList::insertBeforeSymbol()");
  int64_t index = addName(name);
  if (index < 0)
    return nullptr;
  auto *s = new OBSymbol;
  s->sy_name = static_cast<uint32_t>(index);
  s->sy_info = info;
  syl_hasWeakSymbols |= s->getBinding() == STB_WEAK;
  syl_hasEntryPoints |= s->getType() == STT_ENTRY_POINT;
  s->sy_module = module;
  s->sy_piece = piece;
  CMPosition pos = after ? syl_symbols.linkAfter(position, s) : syl_symbols.linkBefore(position, s);
  enterHashes(pos, s->getHashKind());
  return pos;
}

CMPosition OBSymbolList::addSymbolInModule(uint8_t info, const char *name, CMPosition module,
                                           CMPosition piece, CMPosition start) {
  if (!name || !module)
    CM_INTERNAL_ERROR(7144, "Parameter is Null ", "OBSymbolList::addSymbolInModule()");
  OBModule *m = OBModuleList::at(module);
  if (start && at(start)->sy_module != module)
    CM_INTERNAL_ERROR(7147, "LastSymbol is Another Module ", "OBSymbolList::addSymbolInModule()");
  CMPosition from = start ? start : m->md_firstSymbol;
  CMPosition pos;
  if (!from) {
    pos = insertBeforeSymbol(1, syl_symbols.getTailPosition(), name, info, module, piece);
    if (!pos)
      CM_INTERNAL_ERROR(7146, "Insert Symbol Error ", "OBSymbolList::addSymbolInModule()");
    m->md_firstSymbol = pos;
  } else {
    CMPosition last = from;
    for (CMPosition p = from; p && at(p)->sy_module == module; p = p->next) {
      checkInterrupt();
      last = p;
    }
    if (!last)
      CM_INTERNAL_ERROR(7145, "SymbolPosition is Null ", "OBSymbolList::addSymbolInModule()");
    pos = insertBeforeSymbol(1, last, name, info, module, piece);
    if (!pos)
      CM_INTERNAL_ERROR(7146, "Insert Symbol Error ", "OBSymbolList::addSymbolInModule()");
  }
  ++m->md_symbolCount;
  return pos;
}

int OBSymbolList::createSymbolList(const uint8_t *fileBuffer, uint32_t bufferSize,
                                   uint32_t memberStart, const OBElfSectionHeader &symtab,
                                   const OBElfSectionHeader &strtab, CMPosition module,
                                   const std::vector<OBModuleSectionInfo> &sections,
                                   uint32_t baseNameIndex) {
  if (!fileBuffer)
    CM_INTERNAL_ERROR(7080, "buffer is null", "OBSymbolList::createSymbolList()");
  OBModule *m = OBModuleList::at(module);
  auto inside = [&](uint32_t offset, uint32_t size) {
    return uint64_t(memberStart) + offset + size <= bufferSize;
  };
  // Tables outside the file, or entries that cannot step, would read past the buffer.
  if (!inside(symtab.offset, symtab.size) || symtab.entsize < 16 ||
      (!m->md_container && !inside(strtab.offset, strtab.size))) {
    CMMessage::putMessage(2200, m->getFileName() ? m->getFileName() : m->md_name.c_str());
    return 0;
  }
  // A module's own names are read from its string table (which must end its last name):
  // each goes into the names once, a name that a hash the symbol enters already has is
  // shared with the symbols there. A container's names are in the names already.
  const char *strings = nullptr;
  if (!m->md_container) {
    strings = reinterpret_cast<const char *>(fileBuffer) + memberStart + strtab.offset;
    if (strtab.size == 0 || strings[strtab.size - 1] != 0) {
      CMMessage::putMessage(2200, m->getFileName() ? m->getFileName() : m->md_name.c_str());
      return 0;
    }
  }
  ensureHashes();
  CMMainFrame *frame = CMMainFrame::current();
  bool nodebug = frame && frame->commands()[16].isSpecified() &&
                 frame->commands()[16].lastValue() &&
                 std::strcmp(frame->commands()[16].lastValue(), "0") == 0;
  OBString &sectionNames = obModel().sectionNames;
  int64_t sectionNameCopy = -1; // index of this module's section names inside the symbol names
  uint32_t count = symtab.size / symtab.entsize;
  // The names' hashes, a window of symbols ahead: the memory that entering them in the
  // hashes reads is asked for early, the name index's slots first and then the groups
  // they point at, so that the window's look-ups wait for memory together. Bit 32 marks a
  // hash made; a symbol without one (a section symbol named below, a name outside the
  // table) is entered as before.
  constexpr uint32_t window = 64;
  uint64_t hashes[window];
  const OBSymbolHash::Entry *groups[window];
  auto prepare = [&](uint32_t from) {
    uint32_t to = std::min(count, from + window);
    uint32_t namesSize = names().getSize();
    for (uint32_t i = from; i < to; ++i) {
      const uint8_t *e = fileBuffer + memberStart + symtab.offset + i * symtab.entsize;
      uint32_t stName = cm_get4(e);
      uint32_t index = baseNameIndex + stName;
      uint64_t &h = hashes[i - from];
      h = 0;
      if (((e[12] & 0xF) == STT_SECTION && stName == 0) ||
          (strings ? stName >= strtab.size : index < stName || index >= namesSize))
        continue;
      uint32_t hash =
          OBSymbolHash::nameHash(strings ? strings + stName : names().getStringPtr(index));
      h = (uint64_t(1) << 32) | hash;
      if (!syl_allPending)
        if (const void *slot = syl_hash[OB_HASH_ALL]->slotAddress(hash))
          __builtin_prefetch(slot);
      int kind = OBSymbol::hashKindOf(e[12]);
      if (kind != OB_HASH_ALL)
        if (const void *slot = syl_hash[kind]->slotAddress(hash))
          __builtin_prefetch(slot);
    }
    for (uint32_t i = from; i < to; ++i) {
      uint64_t h = hashes[i - from];
      if (!(h >> 32))
        continue;
      const uint8_t *e = fileBuffer + memberStart + symtab.offset + i * symtab.entsize;
      if (!syl_allPending)
        if (const void *group = syl_hash[OB_HASH_ALL]->groupAddress(static_cast<uint32_t>(h)))
          __builtin_prefetch(group);
      int kind = OBSymbol::hashKindOf(e[12]);
      groups[i - from] =
          kind != OB_HASH_ALL ? syl_hash[kind]->groupAddress(static_cast<uint32_t>(h)) : nullptr;
      if (groups[i - from])
        __builtin_prefetch(groups[i - from]);
    }
    // The symbols first in those groups, whose names the look-ups compare.
    for (uint32_t i = from; i < to; ++i)
      if (hashes[i - from] >> 32 && groups[i - from])
        __builtin_prefetch(&OBSymbol::ofNode(groups[i - from]->position)->sy_name);
  };
  auto enter = [&](int kind, uint32_t i, OBSymbol *s, CMPosition pos) {
    uint64_t h = hashes[i % window];
    if (h >> 32)
      syl_hash[kind]->setSymbolHashed(s->sy_name, static_cast<uint32_t>(h), pos);
    else
      syl_hash[kind]->setSymbol(s->sy_name, pos);
  };
  for (uint32_t i = 0; i < count; ++i) {
    checkInterrupt();
    if (i % window == 0)
      prepare(i);
    const uint8_t *e = fileBuffer + memberStart + symtab.offset + i * symtab.entsize;
    auto *s = new OBSymbol;
    uint32_t stName = cm_get4(e);
    s->sy_name = baseNameIndex + stName;
    s->sy_valueLow = cm_get4(e + 4);
    s->sy_size = cm_get4(e + 8);
    s->sy_info = e[12];
    syl_hasWeakSymbols |= s->getBinding() == STB_WEAK;
    syl_hasEntryPoints |= s->getType() == STT_ENTRY_POINT;
    s->sy_other = e[13];
    s->sy_shndx = static_cast<uint16_t>(cm_get2(e + 14));
    s->sy_module = module;
    if (strings && stName >= strtab.size) {
      delete s; // a name outside the module's string table
      CMMessage::putMessage(2200, m->getFileName() ? m->getFileName() : m->md_name.c_str());
      return 0;
    }
    const OBModuleSectionInfo *info =
        s->sy_shndx < sections.size() ? &sections[s->sy_shndx] : nullptr;
    if (info) {
      // Symbols of sections the link does not keep (tables, dropped sections) are gone.
      bool inSection = s->sy_shndx >= 1 && s->sy_shndx <= 65279;
      bool dropped = (info->sectionClass > 1 && (inSection || s->getType() == STT_SECTION)) ||
                     (nodebug && s->sy_shndx < 65280 && info->sectionClass == 1);
      if (dropped)
        s->sy_status |= OB_SYM_DELETE;
      if (dropped && inSection && s->getType() != STT_SECTION) {
        // A label of a section that is no piece of the link has no section left to ask
        // for, like a symbol of an excluded group member.
        s->sy_shndx = SHN_UNDEF;
      } else if (inSection) {
        s->sy_piece = info->piece;
        s->sy_sectionKind = info->sectionClass;
      }
    }
    OBSymbolHash::Entry *group = nullptr; // the group of the name in the symbol's kind's hash
    if (s->getType() == STT_SECTION && stName == 0 && info && sectionNames.getBlockCount() > 0) {
      if (sectionNameCopy < 0) {
        // This module's section names (the last block the loader filled) are copied into
        // the names. Modules mostly name their sections alike: the last copy serves again
        // when its bytes are the same.
        uint32_t last = sectionNames.getBlockCount() - 1;
        uint32_t used = sectionNames.blockUsed(last);
        OBString &n = names();
        const char *bytes = used ? sectionNames.getStringPtrFromLastBlock(0) : nullptr;
        if (used && used == syl_sectionNamesCopyLength &&
            std::memcmp(n.getStringPtr(static_cast<uint32_t>(syl_sectionNamesCopy)), bytes, used) ==
                0) {
          sectionNameCopy = syl_sectionNamesCopy;
        } else {
          sectionNameCopy = n.addStrings(bytes, used);
          syl_sectionNamesCopy = sectionNameCopy;
          syl_sectionNamesCopyLength = used;
        }
      }
      s->sy_name = static_cast<uint32_t>(sectionNameCopy) + info->shName;
    } else if (strings) {
      const char *name = strings + stName;
      int kind = s->getHashKind();
      uint64_t h = hashes[i % window];
      if (i && kind != OB_HASH_ALL && (h >> 32))
        group = syl_hash[kind]->findSymbolHashed(name, static_cast<uint32_t>(h));
      s->sy_name = group ? group->nameIndex()
                         : names().addStrings(name, static_cast<uint32_t>(std::strlen(name)) + 1);
    }
    CMPosition pos = syl_symbols.linkAfter(nullptr, s);
    if (s->getType() == STT_ENTRY_POINT && !syl_firstEntry)
      syl_firstEntry = pos;
    if (!syl_allPending)
      enter(OB_HASH_ALL, i, s, pos);
    else
      ++syl_allAtTail;
    if (i == 0)
      continue;
    if (s->getBinding() == STB_LOCAL && s->sy_shndx == SHN_UNDEF) {
      s->sy_status |= OB_SYM_DELETE;
      continue;
    }
    int kind = s->getHashKind();
    if (group)
      syl_hash[kind]->addToGroup(group, pos);
    else if (kind != OB_HASH_ALL)
      enter(kind, i, s, pos);
  }
  return 1;
}

int OBSymbolList::buildIndexTable(uint32_t neededCapacity, CMPosition first) {
  if (syl_index.capacity() < neededCapacity)
    syl_index.reserve(neededCapacity);
  syl_index.clear();
  for (CMPosition p = first ? first : syl_symbols.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    syl_index.push_back(p);
  }
  return 1;
}

void OBSymbolList::removeSymbols(CMPosition position, uint32_t count) {
  hash(OB_HASH_ALL); // the hash keeps what it held of them
  for (CMPosition p = position; p && count > 0; --count) {
    CMPosition next = p->next;
    OBSymbol *s = at(p);
    syl_symbols.removeAt(p);
    delete s; // its node with it
    p = next;
  }
}

OBSymbolHash::Entry *OBSymbolList::findSymbol(int hashKind, const char *name) const {
  if (!name || hashKind < 0 || hashKind > 3)
    CM_INTERNAL_ERROR(7085, "name is null or hash kind above 3", "OBSymbolList::findSymbol()");
  OBSymbolHash *h = hash(hashKind);
  return h ? h->findSymbol(name) : nullptr;
}

OBSymbolHash::Entry *OBSymbolList::findSymbolNotDeleted(int hashKind, const char *name) const {
  for (OBSymbolHash::Entry *e = findSymbol(hashKind, name); e; e = e->nextSame)
    if (!at(e->position)->isDeleted())
      return e;
  return nullptr;
}

static CMString withoutBlanks(const CMString &text) {
  CMString out;
  for (int i = 0; i < text.length(); ++i)
    if (text.getAt(i) != ' ' && text.getAt(i) != '\t')
      out.append(text.getAt(i));
  return out;
}

OBSymbolHash::Entry *OBSymbolList::findDecodeSymbol(const char *text) const {
  if (!text)
    CM_INTERNAL_ERROR(7099, "text is null", "OBSymbolList::findDecodeSymbol()");
  if (OBSymbolHash::Entry *e = findSymbol(OB_HASH_GLOBAL, text))
    return e;
  OBSymbolHash *h = syl_hash[OB_HASH_GLOBAL].get();
  if (!h)
    return nullptr;
  CMString given(text);
  int paren = given.find('(');
  CMString head = paren >= 0 ? given.left(paren) : given;
  int colons = -1;
  for (int i = head.find("::"); i >= 0; i = head.find("::", i + 1))
    colons = i;
  CMString last = colons >= 0 ? head.mid(colons + 2) : head;
  CMString pattern = CMString("*").concat(last.c_str()).concat("*");
  CMString wanted = withoutBlanks(given);
  CMMainFrame *frame = CMMainFrame::current();
  uint8_t kind = frame ? frame->mf_manglingKind : 0;
  uint32_t bucket = 0;
  for (OBSymbolHash::Entry *g = h->getTopHashSub(&bucket); g; g = h->getNextHashSub(&bucket, g)) {
    checkInterrupt();
    const char *name = syl_names->getStringPtr(g->nameIndex());
    if (CMString::compareAsterisk(name, pattern.c_str()) != 0)
      continue;
    if (withoutBlanks(decodeSymbolName(name, kind)).compare(wanted.c_str()) == 0)
      return g;
  }
  return nullptr;
}

OBSymbolHash::Entry *OBSymbolList::findSymbolForOption(int hashKind, const char *text) const {
  return hashKind == OB_HASH_GLOBAL ? findDecodeSymbol(text) : findSymbol(hashKind, text);
}

CMPosition OBSymbolList::findSymbolInModule(int hashKind, const char *text,
                                            CMPosition module) const {
  for (OBSymbolHash::Entry *e = findSymbolForOption(hashKind, text); e; e = e->nextSame) {
    if (!e->position)
      CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::findSymbolInModule()");
    if (at(e->position)->sy_module == module)
      return e->position;
  }
  return nullptr;
}

CMPosition OBSymbolList::findSymbolByValue(uint32_t value) const {
  for (CMPosition p = syl_symbols.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = at(p);
    uint8_t t = s->getType();
    if (t != STT_NOTYPE && t != STT_OBJECT && t != STT_FUNC && t != STT_ENTRY_POINT)
      continue;
    if (t == STT_NOTYPE && syl_names && *syl_names->getStringPtr(s->sy_name) == 0 && value == 0)
      continue;
    if (s->getValue() == value)
      return p;
  }
  return nullptr;
}

OBSymbol *OBSymbolList::findLastFunctionSymbol(CMPosition piece, CMPosition *piecePosition,
                                               CMPosition *symbolPosition) const {
  OBSectionSub *sub = OBSectionSubList::at(piece);
  if (!sub)
    return nullptr;
  OBModule *m = OBModuleList::at(sub->ss_module);
  OBSymbol *best = nullptr;
  CMPosition bestPos = nullptr;
  CMPosition p = m ? m->md_firstSymbol : syl_symbols.getHeadPosition();
  for (uint32_t n = 0; p && (!m || n < m->md_symbolCount); p = p->next, ++n) {
    checkInterrupt();
    OBSymbol *s = at(p);
    if (s->sy_piece != piece || s->sy_size == 0)
      continue;
    if (s->getType() != STT_FUNC && s->getType() != STT_ENTRY_POINT)
      continue;
    if (!best || s->sy_valueLow >= best->sy_valueLow) {
      best = s;
      bestPos = p;
    }
  }
  if (piecePosition)
    *piecePosition = piece;
  if (symbolPosition)
    *symbolPosition = bestPos;
  return best;
}

CMPosition OBSymbolList::findSectionSubName(CMPosition piece) const {
  if (!piece)
    CM_INTERNAL_ERROR(7141, "piece is null", "OBSymbolList::findSectionSubName()");
  OBSectionSub *sub = OBSectionSubList::at(piece);
  const char *name = sub->ss_section ? sub->ss_section->getName() : sub->getName();
  for (OBSymbolHash::Entry *e = findSymbol(OB_HASH_SECTION, name); e; e = e->nextSame)
    if (at(e->position)->sy_piece == piece)
      return e->position;
  return nullptr;
}

CMPosition OBSymbolList::getDefineSymPos(const char *name) const {
  for (OBSymbolHash::Entry *e = findSymbol(OB_HASH_GLOBAL, name); e; e = e->nextSame) {
    if (!e->position)
      CM_INTERNAL_ERROR(7146, "getSymbolPos==NULL", "OBSymbolList::getDefineSymPos()");
    OBSymbol *s = at(e->position);
    if (s->getBinding() == STB_GLOBAL && s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON)
      return e->position;
  }
  return nullptr;
}

const char *OBSymbolList::getStringPointer(CMPosition position) const {
  if (!position)
    CM_INTERNAL_ERROR(7091, "position is null", "OBSymbolList::getStringPointer()");
  return syl_names->getStringPtr(at(position)->sy_name);
}

uint64_t OBSymbolList::getSymbolAddress(CMPosition position) const {
  OBSymbol *s = at(position);
  if (!s)
    return 0;
  uint8_t t = s->getType();
  if (!(t >= 3 && t <= 14) && s->sy_shndx == SHN_UNDEF) {
    if (!s->sy_linkStatus || !s->sy_chain)
      return 0;
    s = at(s->sy_chain);
  }
  if (syl_absoluteValues || s->getType() == STT_SECTION || s->sy_shndx == SHN_ABS)
    return s->sy_valueLow;
  OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
  if (!piece)
    return 0;
  uint64_t sectionAddress = piece->ss_section ? piece->ss_section->sb_address : 0;
  return sectionAddress + piece->sb_address + s->sy_valueLow;
}

void OBSymbolList::dump(bool index, bool er) const {
  static const char *const bindings[] = {"STB_LOCAL", "STB_GLOBAL", "STB_WEAK"};
  std::printf("\nSYMBOL LIST : count = %u\n", syl_symbols.getCount());
  for (CMPosition p = syl_symbols.getHeadPosition(); p; p = p->next) {
    const OBSymbol *s = at(p);
    std::printf("  ----------------\n  %p\n", static_cast<void *>(p));
    std::printf("  Symbol name = %#x : %s\n", s->sy_name, syl_names->getStringPtr(s->sy_name));
    std::printf("    Binding = %#x : %s\n", s->getBinding(),
                s->getBinding() <= 2 ? bindings[s->getBinding()] : "Invalid type");
    const char *type;
    switch (s->getType()) {
    case 0:
      type = "STT_NOTYPE";
      break;
    case 1:
      type = "STT_OBJECT";
      break;
    case 2:
      type = "STT_FUNC";
      break;
    case 3:
      type = "STT_SECTION";
      break;
    case 4:
      type = "STT_FILE";
      break;
    case 13:
      type = "STT_SECTIN_SIZE";
      break;
    case 14:
      type = "STT_ENTRY_POINT";
      break;
    case 15:
      type = "TAMSIN_STT_BIT_SYMBOL";
      break;
    default:
      type = "Invalid type";
    }
    std::printf("    Type = %#x : %s\n", s->getType(), type);
    std::printf("    Value = %#x, Size = %#x, Other = %#x\n", s->sy_valueLow, s->sy_size,
                s->sy_other);
    const char *shn = s->sy_shndx == SHN_UNDEF    ? "SHN_UNDEF"
                      : s->sy_shndx == SHN_ABS    ? "SHN_ABS"
                      : s->sy_shndx == SHN_COMMON ? "SHN_COMMON"
                                                  : "index number";
    std::printf("    Section header index = %#x : %s\n", s->sy_shndx, shn);
    std::printf("    Status = %#x : Delete %s, Rename %s, Define %s, Optimize delete %s\n",
                s->sy_status, s->sy_status & 1 ? "On" : "Off", s->sy_status & 2 ? "On" : "Off",
                s->sy_status & 4 ? "On" : "Off", s->sy_status & 8 ? "On" : "Off");
    std::printf("    ED/ER link(status : chain) = %#x : %p\n", s->sy_linkStatus,
                static_cast<void *>(s->sy_chain));
    OBModule *m = OBModuleList::at(s->sy_module);
    std::printf("    Module = %s\n", m ? m->md_name.c_str() : "");
    if (s->sy_sectionKind == 1)
      std::printf("    Debug section : %p\n", static_cast<void *>(s->sy_piece));
    else
      std::printf("    Program section : %p\n", static_cast<void *>(s->sy_piece));
  }
  std::printf("\nSTRING TABLE\n");
  if (syl_names)
    syl_names->dump();
  std::printf("\nHASH TABLE\n");
  static const char *const titles[] = {"All symbol", "Global symbol", "Static symbol",
                                       "Section symbol"};
  for (int i = 0; i < 4; ++i) {
    std::printf("%s\n", titles[i]);
    if (OBSymbolHash *h = hash(i))
      h->dump();
  }
  if (index) {
    std::printf("\nIndex Table\n");
    for (size_t i = 0; i < syl_index.size(); ++i)
      std::printf("%3zu : %p\n", i, static_cast<void *>(syl_index[i]));
  }
  if (er)
    std::printf("\n sym_erdef_p = %p\n", static_cast<const void *>(&syl_erDefinitions));
}

void OBSymbolList::dumpCount() const {
  std::printf("\nSYMBOL LIST : count = %u, size = %zu\n", syl_symbols.getCount(),
              syl_symbols.getCount() * sizeof(OBSymbol));
}
