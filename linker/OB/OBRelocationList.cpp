#include "OB/OBRelocationList.h"
#include "OB/OBRelocationListEx.h"
#include "OB/OBVodSolveVT.h"
#include "OB/OBVodSolveZM16.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OB/OBVodTypeQK500.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <type_traits>

static_assert(sizeof(OBRelocation) == 32, "a relocation header takes 32 bytes");
static_assert(std::is_standard_layout<OBRelocation>::value, "a chain finds its header");
static_assert(sizeof(OBRelocationItem) == 16, "a relocation item takes 16 bytes");

// ---- headers ----

uint32_t OBRelocation::chainLength() const {
  if (!items)
    return 0;
  uint32_t n = 1;
  while (items[n - 1].continued)
    ++n;
  return n;
}

bool OBRelocation::containsSymbol(CMPosition symbol) const {
  for (uint32_t i = 0, n = chainLength(); i < n; ++i)
    if (items[i].symbol == symbol)
      return true;
  return false;
}

void OBRelocation::shiftAddends(int mode, uint32_t limit, uint32_t point, uint32_t amount) {
  for (uint32_t i = 0, n = chainLength(); i < n; ++i) {
    OBRelocationItem &item = items[i];
    if (!item.symbol)
      continue;
    uint32_t a = static_cast<uint32_t>(item.addend);
    if (point < a || (a == point && mode == 1 && limit < a))
      item.addend = static_cast<int32_t>(mode ? a + amount : a - amount);
  }
}

void OBRelocation::replaceAddend(int32_t oldAddend, int32_t newAddend) {
  for (uint32_t i = 0, n = chainLength(); i < n; ++i)
    if (items[i].addend == oldAddend) {
      items[i].addend = newAddend;
      return;
    }
}

OBObject *OBRelocation::getObjectPtr(const OBSectionSubList &) const {
  OBSectionSub *p = OBSectionSubList::at(piece);
  return p ? p->ss_contents.get() : nullptr;
}

// ---- the list ----

OBRelocationList::OBRelocationList(bool debug)
    : CMList<OBRelocation>(500), rl_debug(debug), rl_form(debug ? COMPACT : FULL) {}

OBRelocationList::~OBRelocationList() { removeAllEntries(); }

void OBRelocationList::makeReloadable() {
  if (!rl_reload)
    rl_reload = std::make_unique<OBRelocationListEx>(*this);
}

void OBRelocationList::linkTables() {
  if (rl_waiting.empty())
    return;
  for (const Waiting &w : rl_waiting)
    for (uint32_t i = 0; i < w.count; ++i)
      CMListBase::addTail(&w.headers[i]);
  rl_waiting.clear();
  rl_waitingCount = 0;
  ++rl_links;
}

void OBRelocationList::truncate(uint32_t count) {
  while (getCount() > count && !rl_waiting.empty()) {
    Waiting &last = rl_waiting.back();
    uint32_t excess = getCount() - count;
    if (last.count > excess) {
      last.count -= excess;
      rl_waitingCount -= excess;
    } else {
      rl_waitingCount -= last.count;
      rl_waiting.pop_back();
    }
  }
  uint32_t linked = CMListBase::getCount();
  if (linked > count)
    removeRange(CMListBase::findIndex(count), linked - count);
}

int OBRelocationList::makeOrdinary() {
  if (!rl_reload)
    return 1;
  linkTables();
  // The decoded tables go ahead of the nodes others added, as loading would have put them.
  std::vector<OBRelocation *> kept;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    kept.push_back(at(p));
  CMListBase::removeAll();
  std::unique_ptr<OBRelocationListEx> tables = std::move(rl_reload);
  // The items were counted when the tables were remembered.
  uint32_t items = rl_itemCount;
  int result = tables->replaceOriginalVodList(*this);
  rl_itemCount = items;
  for (OBRelocation *h : kept)
    addTail(h);
  return result;
}

bool OBRelocationList::hasRelocations() const {
  return !isEmpty() || (rl_reload && !rl_reload->isEmpty());
}

int OBRelocationList::forEachRelocation(const std::function<int(OBRelocation &)> &fn) {
  if (rl_reload) {
    OBRelocationListEx &tables = *rl_reload;
    for (uint32_t p = tables.getHeadPosition(); p;) {
      checkInterrupt();
      OBRelocation *h = tables.getNext(p);
      if (!h || !fn(*h))
        return 0;
    }
  }
  for (CMPosition p = CMListBase::getHeadPosition(); p;) {
    checkInterrupt();
    CMPosition next = p->next;
    if (!fn(*at(p)))
      return 0;
    p = next;
  }
  uint32_t links = rl_links;
  WaitingAhead far(rl_waiting, 32), near(rl_waiting, 16);
  for (size_t t = 0; t < rl_waiting.size(); ++t)
    for (uint32_t i = 0; i < rl_waiting[t].count; ++i) {
      checkInterrupt();
      far.prefetchSymbol();
      near.prefetchDefinition();
      if (!fn(rl_waiting[t].headers[i]))
        return 0;
      if (rl_links != links)
        CM_INTERNAL_ERROR(7052, "relocation list changed during its walk",
                          "OBRelocationList::forEachRelocation()");
    }
  return 1;
}

namespace {
void prefetchSymbolRecord(CMPosition symbol) {
  const char *record = reinterpret_cast<const char *>(symbol);
  __builtin_prefetch(record);
  __builtin_prefetch(record + sizeof(OBSymbol) - 1);
}
} // namespace

OBRelocationList::WaitingAhead::WaitingAhead(const std::vector<Waiting> &waiting, uint32_t distance)
    : wa_waiting(waiting) {
  skipEnded();
  for (uint32_t k = 0; k < distance && wa_run < wa_waiting.size(); ++k)
    advance();
}

void OBRelocationList::WaitingAhead::advance() {
  ++wa_index;
  skipEnded();
}

void OBRelocationList::WaitingAhead::skipEnded() {
  while (wa_run < wa_waiting.size() && wa_index >= wa_waiting[wa_run].count) {
    ++wa_run;
    wa_index = 0;
  }
}

const OBRelocation *OBRelocationList::WaitingAhead::next() {
  if (wa_run >= wa_waiting.size())
    return nullptr;
  const OBRelocation *h = &wa_waiting[wa_run].headers[wa_index];
  advance();
  return h;
}

void OBRelocationList::WaitingAhead::prefetchSymbol() {
  if (const OBRelocation *h = next())
    if (h->items && h->items[0].symbol)
      prefetchSymbolRecord(h->items[0].symbol);
}

void OBRelocationList::WaitingAhead::prefetchDefinition() {
  if (const OBRelocation *h = next())
    if (h->items)
      if (const OBSymbol *s = OBSymbolList::at(h->items[0].symbol))
        if (s->sy_chain)
          prefetchSymbolRecord(s->sy_chain);
}

OBRelocationItem *OBRelocationList::newItems(uint32_t count) {
  OBRelocationItem *items = new (std::nothrow) OBRelocationItem[count]();
  if (!items) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  rl_itemArrays.emplace_back(items);
  return items;
}

OBRelocation *OBRelocationList::newHeaders(uint32_t count) {
  // Headers are cut from shared arrays, so that the tables of consecutive modules lie side
  // by side; a table larger than such an array gets one of its own.
  static constexpr uint32_t shared = 2048;
  if (count <= rl_headersLeft) {
    OBRelocation *headers = rl_nextHeader;
    rl_nextHeader += count;
    rl_headersLeft -= count;
    return headers;
  }
  uint32_t size = count > shared ? count : shared;
  OBRelocation *headers = new (std::nothrow) OBRelocation[size]();
  if (!headers) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  rl_headerArrays.emplace_back(headers);
  if (size == shared) {
    rl_nextHeader = headers + count;
    rl_headersLeft = shared - count;
  }
  return headers;
}

namespace {
// Bytes of the contents a QK500 field of the type touches from its place: instruction
// fields of odd size take the halfword that starts one byte lower.
void qk500FieldExtent(uint8_t type, uint32_t place, int64_t *start, uint32_t *size) {
  const OBVodTypeQK500 *row = obFindVodTypeQK500(type);
  *start = place;
  *size = row ? row->size : 0;
  if (row && !row->data && (*size & 1)) {
    *size += 1;
    *start -= 1;
  }
}
} // namespace

int OBRelocationList::makeRelocationTable(CMPosition module, CMPosition piece, uint32_t pieceSize,
                                          uint32_t entrySize, uint32_t count, int kind,
                                          const uint8_t *buffer, uint64_t bufferSize,
                                          uint64_t offset, uint32_t symbolCount,
                                          const int32_t *addends) {
  if (count == 0)
    return 0;
  if (kind != 2 && kind != 3)
    CM_INTERNAL_ERROR(7057, "Not support relocation section name",
                      "OBRelocationList::makeRelocationTable()");
  uint32_t needed = kind == 2 ? 12 : 8;
  if (entrySize < needed || offset + uint64_t(entrySize) * count > bufferSize)
    return 2200;
  // The entries are decoded into one array that serves every table of the link.
  try {
    rl_decoding.assign(count, OBRelocationItem());
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320);
    return 3320;
  }
  OBRelocationItem *items = rl_decoding.data();
  uint32_t chains = 0;
  int result = decodeEntries(module, piece, pieceSize, entrySize, count, kind, buffer + offset,
                             symbolCount, items, &chains, addends, nullptr);
  if (result)
    return result;
  OBRelocation *headers = newHeaders(chains);
  if (!headers)
    return 3320;
  // Chains of one item go into their headers; a copy of the array stays for the longer ones.
  if (chains < count) {
    items = newItems(count);
    if (!items)
      return 3320;
    std::copy(rl_decoding.begin(), rl_decoding.end(), items);
  }
  uint32_t chain = 0;
  for (uint32_t i = 0; i < count && chain < chains; ++chain) {
    OBRelocation &h = headers[chain];
    h.piece = piece;
    h.module = module;
    h.optimiserReference = rl_form == FULL ? 0xFFFFFFFF : 0;
    if (items[i].continued)
      h.items = &items[i];
    else
      h.holdItem(items[i]);
    i += h.chainLength();
  }
  if (!rl_waiting.empty() && rl_waiting.back().headers + rl_waiting.back().count == headers)
    rl_waiting.back().count += chain;
  else
    rl_waiting.push_back({headers, chain});
  rl_waitingCount += chain;
  rl_itemCount += count;
  // The array of a large table is not kept for the next.
  if (rl_decoding.capacity() > 4096)
    std::vector<OBRelocationItem>().swap(rl_decoding);
  return 0;
}

int OBRelocationList::decodeEntries(CMPosition module, CMPosition piece, uint32_t pieceSize,
                                    uint32_t entrySize, uint32_t count, int kind,
                                    const uint8_t *entries, uint32_t symbolCount,
                                    OBRelocationItem *items, uint32_t *chains,
                                    const int32_t *addends, int32_t *addendsOut) {
  OBModule *m = OBModuleList::at(module);
  OBSectionSub *target = OBSectionSubList::at(piece);
  if (!m || !target)
    CM_INTERNAL_ERROR(7051, "Illegal pointer", "OBRelocationList::makeRelocationTable()");
  uint16_t machine = obLinkMachine();
  *chains = 0;
  for (uint32_t i = 0; i < count; ++i) {
    checkInterrupt();
    const uint8_t *e = entries + uint64_t(i) * entrySize;
    OBRelocationItem &item = items[i];
    item.offset = cm_get4(e);
    uint32_t info = cm_get4(e + 4);
    item.type = static_cast<uint8_t>(info & 0xFF);
    uint32_t symbolIndex = info >> 8;
    // A place outside the piece would make the calculation write beyond its contents.
    if (symbolIndex >= symbolCount || item.offset >= pieceSize)
      return 2200;
    item.symbol = m->getSymbolAt(symbolIndex);
    if (kind == 2) {
      item.addend = static_cast<int32_t>(cm_get4(e + 8));
    } else if (addends) {
      item.addend = addends[i];
    } else {
      int result = getVodAddend(target->ss_contents.get(), item.type, item.offset, &item.addend);
      if (result)
        return result;
      if (addendsOut)
        addendsOut[i] = item.addend;
    }
    bool closes = machine == 36 ? item.type < 224 || i + 1 == count : (item.type & 0x80) == 0;
    item.continued = !closes;
    *chains += closes;
  }
  if (*chains == 0)
    return 2200; // no entry closes a calculation
  if (machine != 36)
    return 0;
  // The field of each chain's governing type (the first that is no operator) lies in the piece.
  for (uint32_t i = 0; i < count;) {
    uint32_t n = 1;
    while (items[i + n - 1].continued)
      ++n;
    uint8_t governing = items[i + n - 1].type;
    for (uint32_t j = 0; j < n; ++j)
      if (items[i + j].type < 224) {
        governing = items[i + j].type;
        break;
      }
    int64_t start;
    uint32_t size;
    qk500FieldExtent(governing, items[i].offset, &start, &size);
    if (start < 0 || start + size > pieceSize)
      return 2200;
    i += n;
  }
  return 0;
}

namespace {
struct VtRelField {
  uint8_t width;
  uint32_t mask;
};

// The field of a VT type in a table without addends; width 0 has none, -1 is invalid.
int vtRelField(uint8_t type, VtRelField *field) {
  static const uint8_t word[] = {1, 16, 65, 80};
  static const uint8_t three[] = {2, 9, 66, 73};
  static const uint8_t half[] = {3, 4, 5, 10, 12, 13, 17, 67, 68, 69, 74, 76, 77, 81};
  static const uint8_t byte[] = {6, 7, 8, 11, 14, 15, 70, 71, 72, 75, 78, 79};
  auto in = [type](const uint8_t *list, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (list[i] == type)
        return true;
    return false;
  };
  if (type == 0 || (type >= 128 && type <= 148))
    *field = {0, 0};
  else if (in(word, sizeof word))
    *field = {4, 0xFFFFFFFF};
  else if (in(three, sizeof three))
    *field = {3, 0x00FFFFFF};
  else if (in(half, sizeof half))
    *field = {2, 0xFFFF};
  else if (in(byte, sizeof byte))
    *field = {1, 0xFF};
  else if (type == 18 || type == 82)
    *field = {1, 0x07};
  else
    return -1;
  return 0;
}
} // namespace

int OBRelocationList::getVodAddend(OBObject *contents, uint8_t type, uint32_t place,
                                   int32_t *addend) {
  *addend = 0;
  uint16_t machine = obLinkMachine();
  if (machine == 36 || machine == 197) {
    if (type >= 224)
      return 0;
    if (type >= 142)
      return 3112;
    CM_INTERNAL_ERROR(7059, "Illegal CPU type", "(OBRelocationList::getVodAddend)");
  }
  VtRelField field;
  if (vtRelField(type, &field) < 0)
    return 3112;
  if (field.width == 0)
    return 0;
  if (!contents)
    CM_INTERNAL_ERROR(7058, "Illegal pointer", "(OBRelocationList::getVodAddend)");
  if (uint64_t(place) + field.width > contents->getSize())
    return 2200;
  uint32_t v = field.width == 1   ? contents->get1(place)
               : field.width == 2 ? contents->get2(place)
               : field.width == 3 ? contents->get3(place)
                                  : contents->get4(place);
  uint32_t cleared = v & ~field.mask;
  if (field.width == 1)
    contents->set1(place, cleared);
  else if (field.width == 2)
    contents->set2(place, cleared);
  else if (field.width == 3)
    contents->set3(place, cleared);
  else
    contents->set4(place, cleared);
  *addend = static_cast<int32_t>(v & field.mask);
  return 0;
}

OBRelocation *OBRelocationList::createRelocation(CMPosition module, CMPosition piece,
                                                 uint32_t offset, OBRelocationItem **items,
                                                 uint32_t count) {
  OBRelocation *h = newHeaders(1);
  OBRelocationItem *chain = !h ? nullptr : count > 1 ? newItems(count) : h->holdItem({});
  if (!chain)
    return nullptr;
  h->module = module;
  h->piece = piece;
  h->items = chain;
  h->optimiserReference = rl_form == FULL ? 0xFFFFFFFF : 0;
  chain[0].offset = offset;
  if (items)
    *items = chain;
  rl_itemCount += count;
  return h;
}

CMPosition OBRelocationList::insertRelocation(CMPosition position, CMPosition module,
                                              CMPosition piece, uint32_t offset,
                                              OBRelocationItem **items, uint32_t count) {
  if (count == 0)
    return nullptr;
  OBRelocation *h = createRelocation(module, piece, offset, items, count);
  if (!h)
    return nullptr;
  if (rl_form == COMPACT && position) {
    if (offset < at(position)->offset())
      return insertBefore(position, h);
    return insertAfter(position, h);
  }
  return addTail(h);
}

CMPosition OBRelocationList::insertRelocationAfter(CMPosition position, CMPosition module,
                                                   CMPosition piece, uint32_t offset,
                                                   OBRelocationItem **items, uint32_t count) {
  if (count == 0)
    return nullptr;
  OBRelocation *h = createRelocation(module, piece, offset, items, count);
  return h ? insertAfter(position, h) : nullptr;
}

CMPosition OBRelocationList::insertRelocationBefore(CMPosition position, CMPosition module,
                                                    CMPosition piece, uint32_t offset,
                                                    OBRelocationItem **items, uint32_t count) {
  if (count == 0)
    return nullptr;
  OBRelocation *h = createRelocation(module, piece, offset, items, count);
  return h ? insertBefore(position, h) : nullptr;
}

OBRelocation *OBRelocationList::copyRelocation(CMPosition position) {
  const OBRelocation *source = at(position);
  if (!source)
    return nullptr;
  uint32_t n = source->chainLength();
  OBRelocationItem *items = nullptr;
  OBRelocation *h = createRelocation(source->module, source->piece, source->offset(), &items, n);
  if (!h)
    return nullptr;
  for (uint32_t i = 0; i < n; ++i)
    items[i] = source->items[i];
  h->status = source->status;
  h->optimiserReference = source->optimiserReference;
  return h;
}

void OBRelocationList::removeRange(CMPosition position, uint32_t count) {
  for (CMPosition p = position; p && count > 0; --count) {
    CMPosition next = p->next;
    removeAt(p);
    p = next;
  }
}

void OBRelocationList::removeAllEntries() {
  CMListBase::removeAll();
  rl_waiting.clear();
  rl_waitingCount = 0;
  rl_headerArrays.clear();
  rl_nextHeader = nullptr;
  rl_headersLeft = 0;
  rl_itemArrays.clear();
}

void OBRelocationList::removeAll() {
  removeAllEntries();
  rl_reload.reset();
  rl_itemCount = 0;
  rl_sectionOperators.removeAll();
  rl_collected = 0;
}

void OBRelocationList::dumpRelocations(const OBSectionSubList &) {
  forEachRelocation([](OBRelocation &header) {
    const OBRelocation *h = &header;
    const OBSectionSub *piece = OBSectionSubList::at(h->piece);
    const OBModule *m = OBModuleList::at(h->module);
    std::printf("  Offset=%#x, ", h->offset());
    std::printf("  SectionSub=%s:%s,", piece && piece->getName() ? piece->getName() : "",
                m && m->getName() ? m->getName() : "");
    std::printf("  Module=%s:%s\n", m && m->getName() ? m->getName() : "",
                m && m->getFileName() ? m->getFileName() : "");
    std::printf("    Type  Addend  Symbol\n");
    for (uint32_t i = 0, n = h->chainLength(); i < n; ++i) {
      const OBRelocationItem &item = h->items[i];
      const OBSymbol *s = OBSymbolList::at(item.symbol);
      uint16_t machine = obLinkMachine();
      const char *name = machine == 36    ? obRelocationTypeNameQK500(item.type)
                         : machine == 173 ? obRelocationTypeNameVT(item.type)
                         : machine == 197 ? obRelocationTypeNameZM16(item.type)
                                          : "";
      if (*name)
        std::printf("    %s", name);
      else
        std::printf("    %u", item.type);
      std::printf("  %#x  %s\n", static_cast<uint32_t>(item.addend),
                  s && s->getName() ? s->getName() : "");
      std::printf("    ---\n");
    }
    return 1;
  });
}
