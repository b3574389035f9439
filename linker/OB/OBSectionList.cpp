/*
 * Creates, finds, copies and removes the pieces and sections of a link, choosing the concrete
 * class by the link's machine. Sections only refer to pieces that the piece list owns, so a single
 * piece is detached from its section before it is deleted. Names are held as indexes into a string
 * pool, and a creation that cannot store its name deletes the new object and returns null.
 * createCopy() followed by copySectionSub() gives a second section with pieces of its own, linked
 * as ROM and RAM sides on request.
 */
#include "OB/OBSectionList.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DW/DWManager.h"
#include "OB/OBModule.h"
#include "OB/OBString.h"

#include <cstdio>

// Without a frame the result is 0, which the switches below handle like a machine that has no
// family class.
uint16_t obLinkMachine() {
  CMMainFrame *frame = CMMainFrame::current();
  return frame ? frame->mf_machine : 0;
}

// The debug list is tested before the machine, so its pieces are debug pieces for every family. A
// null parameter selects the default constructor, which createDefault() uses for pieces filled in
// later.
OBSectionSub *OBSectionSubList::makePiece(const OBSectionParam *param) const {
  if (ssl_debug)
    return param ? new DWManager(param) : new DWManager();
  switch (obLinkMachine()) {
  case 36:
    return param ? new OBSectionSubQK500(param) : new OBSectionSubQK500();
  case 197:
    return param ? new OBSectionSubZM16(param) : new OBSectionSubZM16();
  default:
    return param ? new OBSectionSub(param) : new OBSectionSub();
  }
}

// The record's kind is decisive: 1 makes a debug piece even in a program list. In a debug list the
// other kinds become debug pieces too, but through makePiece(), which sees only the plain section
// parameter.
CMPosition OBSectionSubList::create(const OBLoaderSectionParam *record) {
  if (!record)
    CM_INTERNAL_ERROR(7071, "parameter is null", "OBSectionSubList::create()");
  OBSectionSub *piece;
  if (record->kind == 1)
    piece = new DWManager(record);
  else if (ssl_debug)
    piece = makePiece(record);
  else {
    // A family piece even in a program list; only the kind word asks for a debug piece.
    switch (obLinkMachine()) {
    case 36:
      piece = new OBSectionSubQK500(record);
      break;
    case 197:
      piece = new OBSectionSubZM16(record);
      break;
    default:
      piece = new OBSectionSub(record);
    }
  }
  return addTail(piece);
}

CMPosition OBSectionSubList::create(const char *name, OBSectionParam *param) {
  if (!param || !name)
    CM_INTERNAL_ERROR(name ? 7071 : 7072, "parameter or name is null",
                      "OBSectionSubList::create()");
  // The bit is cleared in the caller's own parameter, and before the piece is built from it.
  if (obLinkMachine() == 36)
    param->flags &= ~0x400u;
  OBSectionSub *piece = makePiece(param);
  int64_t index = ssl_names.addString(name);
  // The piece is not in the list yet, so nothing else would free it.
  if (index < 0) {
    delete piece;
    return nullptr;
  }
  piece->sb_name = static_cast<uint32_t>(index);
  return addTail(piece);
}

CMPosition OBSectionSubList::createDefault() {
  return addTail(makePiece(nullptr));
}

// The search includes the start position itself; a caller looking for a further match has to pass
// the node after the last one.
CMPosition OBSectionSubList::findList(const char *name, CMPosition start) const {
  if (!name)
    CM_INTERNAL_ERROR(7073, "name is null", "OBSectionSubList::findList()");
  for (CMPosition p = start ? start : getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (at(p)->compareNoAster(name) == 0)
      return p;
  }
  return nullptr;
}

// Start with *pos null and call until null comes back. With matches at the first and third of
// three nodes, the calls return the first (*pos at the second), the third (*pos at the end), then
// null. The node held in *pos must stay in the list between calls.
OBSectionSub *OBSectionSubList::findNext(const char *name, CMPosition *pos) const {
  if (!name || !pos)
    CM_INTERNAL_ERROR(7074, "name or position holder is null", "OBSectionSubList::findNext()");
  if (*pos == endPosition())
    return nullptr;
  CMPosition p = findList(name, *pos ? *pos : getHeadPosition());
  if (!p) {
    *pos = endPosition();
    return nullptr;
  }
  // Past the tail the holder gets the end position, so the next call does not restart.
  *pos = p->next ? p->next : endPosition();
  return at(p);
}

OBSectionSub *OBSectionSubList::findInModule(const char *name, CMPosition module) const {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSectionSub *piece = at(p);
    // Both must match, so equally named pieces of other modules are passed over; a null module
    // finds only pieces that have none.
    if (piece->ss_module == module && piece->compareNoAster(name) == 0)
      return piece;
  }
  return nullptr;
}

int OBSectionSubList::compareObject(CMPosition a, uint32_t offsetA, CMPosition b, uint32_t offsetB,
                                    uint32_t count) const {
  if (!a || !b)
    CM_INTERNAL_ERROR(7130, "piece is null", "OBSectionSubList::compareObject()");
  // Pieces without contents are an internal error here, so callers have to sort them out
  // beforehand.
  if (!at(a)->ss_contents || !at(b)->ss_contents)
    CM_INTERNAL_ERROR(7131, "piece has no contents", "OBSectionSubList::compareObject()");
  return at(a)->ss_contents->compare(*at(b)->ss_contents, offsetA, offsetB, count);
}

// Removes up to n pieces from start on, stopping early at the end of the list. A section that
// loses its last piece is deleted with it, so section pointers held by the caller may no longer be
// valid afterwards.
void OBSectionSubList::removeRange(CMPosition start, uint32_t n, OBSectionList *sections) {
  if (!start || !sections)
    CM_INTERNAL_ERROR(7076, "start or section list is null", "OBSectionSubList::removeRange()");
  for (CMPosition p = start; p && n > 0; --n) {
    checkInterrupt();
    CMPosition next = p->next;
    OBSectionSub *piece = at(p);
    // Detaching comes before the delete, because it reads the piece's size and the section's list
    // still points to the piece.
    sections->detachSectionSub(piece);
    delete piece;
    removeAt(p);
    p = next;
  }
}

// Unlike removeRange(), this does not tell the sections, whose lists keep pointing to the deleted
// pieces.
void OBSectionSubList::removeAll() {
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    delete at(p);
  CMPtrList::removeAll();
}

void OBSectionSubList::dump() const {
  std::printf("\nSECTION SUB LIST : count = %u\n", getCount());
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    const OBSectionSub *s = at(p);
    std::printf("  %s : type %#x, Flags %#x, address %#llx, size %#x, align %#x, rom %#x, "
                "status %#x, abs %d, overlay %u/%u, object size %#x\n",
                s->getName(), s->sb_type, s->sb_flags, (unsigned long long)s->sb_address,
                s->sb_size, s->sb_alignment, s->sb_romSection, s->sb_status, s->sb_absolute,
                s->sb_overlayGroup, s->sb_overlayNumber,
                s->ss_contents ? s->ss_contents->getSize() : 0);
  }
}

// The result is unnamed and in no list; the caller has to add it or delete it. For machine 36 the
// caller's parameter is changed as well.
OBSection *OBSectionList::makeSection(OBSectionParam *param, OBSectionSub *first) const {
  switch (obLinkMachine()) {
  case 36:
    param->flags &= ~0x400u;
    return new OBSectionQK500(param, first);
  case 197:
    return new OBSectionZM16(param, first);
  default:
    return new OBSection(param, first);
  }
}

CMPosition OBSectionList::create(OBSectionParam *param, OBSectionSub *first) {
  if (!param)
    CM_INTERNAL_ERROR(7064, "parameter is null", "OBSectionList::create()");
  OBSection *s = makeSection(param, first);
  if (first)
    first->ss_section = s;
  return addTail(s);
}

CMPosition OBSectionList::create(const char *name, OBSectionParam *param, OBSectionSub *first) {
  if (!param || !name)
    CM_INTERNAL_ERROR(7065, "parameter or name is null", "OBSectionList::create()");
  OBSection *s = makeSection(param, first);
  int64_t index = sl_names.addString(name);
  // The first piece is linked back only after this check, so a failure leaves it with no pointer
  // to the deleted section.
  if (index < 0) {
    delete s;
    return nullptr;
  }
  s->sb_name = static_cast<uint32_t>(index);
  if (first)
    first->ss_section = s;
  return addTail(s);
}

// Copies the section's fields but makes no pieces; copySectionSub() does that. The source is
// changed only for a pair, and only once the name is stored, so a failed copy leaves it as it was.
CMPosition OBSectionList::createCopy(CMPosition source, const char *name, bool pair) {
  if (!source || !name)
    CM_INTERNAL_ERROR(7077, "source or name is null", "OBSectionList::createCopy()");
  OBSection *src = at(source);
  OBSectionParam param;
  OBSection *copy = makeSection(&param, nullptr);
  copy->copyBase(*src);
  copy->sc_optimiserData = src->sc_optimiserData;
  copy->sc_objectSize = src->sc_objectSize;
  copy->sc_startGroup = src->sc_startGroup;
  int64_t index = sl_names.addString(name);
  if (index < 0) {
    delete copy;
    return nullptr;
  }
  copy->sb_name = static_cast<uint32_t>(index);
  // The source becomes the ROM side and the copy its RAM side, each pointing to the other. The
  // copy turns into type 8, as it takes no bytes in the file.
  if (pair) {
    src->sb_romSection = OB_ROMRAM_ROM;
    src->sb_ramPartner = copy;
    copy->sb_romSection = 1;
    copy->sb_romPartner = src;
    copy->sb_ramPartner = nullptr;
    copy->sb_type = 8;
  }
  return addTail(copy);
}

// Type 8 is NOBITS and flags 3 are write and alloc. A new section is added on every call, without
// a look for an existing ".bss".
CMPosition OBSectionList::createBss() {
  OBSectionParam param;
  param.type = 8;
  param.flags = 3;
  param.alignment = 2;
  return create(".bss", &param, nullptr);
}

// The two positions must differ: copies go to the tail of the destination, so a section copied
// into itself would never reach its end.
bool OBSectionList::copySectionSub(CMPosition destination, CMPosition source, bool pair) {
  if (!destination || !source)
    CM_INTERNAL_ERROR(7078, "position is null", "OBSectionList::copySectionSub()");
  OBSection *dst = at(destination), *src = at(source);
  for (CMPosition p = src->getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(p->data);
    // The piece list gets the copy first and owns it; the destination only refers to it.
    CMPosition made = sl_pieces.createDefault();
    if (!made)
      return false;
    OBSectionSub *copy = OBSectionSubList::at(made);
    copy->copyFields(*piece);
    if (pair) {
      piece->sb_romSection = OB_ROMRAM_ROM;
      piece->sb_ramPartner = copy;
      copy->sb_romSection = 1;
      copy->sb_romPartner = piece;
      copy->sb_ramPartner = nullptr;
      copy->sb_type = 8;
      // The name is taken over as an index, which holds only while both lists use the same string
      // pool.
      copy->sb_name = dst->sb_name;
    }
    copy->ss_section = dst;
    dst->addTail(copy);
  }
  return true;
}

CMPosition OBSectionList::findList(const char *pattern) const {
  if (!pattern)
    CM_INTERNAL_ERROR(7066, "pattern is null", "OBSectionList::findList()");
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (at(p)->compare(pattern) == 0)
      return p;
  }
  return nullptr;
}

CMPosition OBSectionList::findListNoAster(const char *name) const {
  if (!name)
    CM_INTERNAL_ERROR(7066, "name is null", "OBSectionList::findListNoAster()");
  CMPosition from = nullptr;
  // While the reshape count is unchanged, only sections behind the last indexed one are read: with
  // 100 indexed and 3 added, just 3. The count is tested first, because after a reshape the
  // remembered node may be gone.
  if (sl_byNameReshapes == getReshapeCount() && sl_byNameLast) {
    from = sl_byNameLast->next;
  } else {
    sl_byName.clear();
    sl_byNameLast = nullptr;
    sl_byNameReshapes = getReshapeCount();
    from = getHeadPosition();
  }
  for (CMPosition p = from; p; p = p->next) {
    checkInterrupt();
    // emplace() keeps an existing entry, so among equal names the first section in the list wins.
    // A rename in place is not noticed here and needs forgetNameIndex().
    sl_byName.emplace(at(p)->getName(), p);
    sl_byNameLast = p;
  }
  auto found = sl_byName.find(name);
  return found == sl_byName.end() ? nullptr : found->second;
}

// Follows the same position protocol as the piece list's findNext(), walking the list instead of
// using the name index.
OBSection *OBSectionList::findNext(const char *name, CMPosition *pos) const {
  if (!name || !pos)
    CM_INTERNAL_ERROR(7067, "name or position holder is null", "OBSectionList::findNext()");
  if (*pos == endPosition())
    return nullptr;
  for (CMPosition p = *pos ? *pos : getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (at(p)->compareNoAster(name) == 0) {
      *pos = p->next ? p->next : endPosition();
      return at(p);
    }
  }
  *pos = endPosition();
  return nullptr;
}

// Stops at the first section that holds the piece, so a piece is expected in one section at most.
// The piece itself is not deleted.
void OBSectionList::detachSectionSub(OBSectionSub *piece) {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    CMPosition node = s->find(piece);
    if (!node)
      continue;
    s->removeAt(node);
    s->subSize(piece->sb_size);
    // No section stays behind empty: its object is deleted first, then its node.
    if (s->isEmpty()) {
      delete s;
      removeAt(p);
    }
    return;
  }
}

// Deletes the sections but not their pieces. Clearing sl_byNameLast is enough to make the next
// look-up rebuild the index from the head.
void OBSectionList::removeAll() {
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    delete at(p);
  CMPtrList::removeAll();
  sl_initialBss.removeAll();
  sl_byName.clear();
  sl_byNameLast = nullptr;
}

void OBSectionList::dump() const {
  std::printf("\nSECTION LIST : count = %u\n", getCount());
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    const OBSection *s = at(p);
    std::printf("  %s : type %#x, Attribute %#x, address %#llx, size %#x, align %#x, "
                "object size %#x, rom %#x, ram %#x, status %#x, abs %d, overlay %u/%u, "
                "pieces %u\n",
                s->getName(), s->sb_type, s->sb_flags, (unsigned long long)s->sb_address,
                s->sb_size, s->sb_alignment, s->sc_objectSize, s->sb_romSection, s->sb_ramSection,
                s->sb_status, s->sb_absolute, s->sb_overlayGroup, s->sb_overlayNumber,
                s->getCount());
  }
}

// The size is the count times the base class's size, so extra members of family or debug pieces
// are not included. Pieces without contents add nothing to the object size.
void OBSectionSubList::dumpCount() const {
  uint32_t objectSize = 0;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (at(p)->ss_contents)
      objectSize += at(p)->ss_contents->getSize();
  std::printf("\nSECTION SUB LIST : count = %u, size = %zu, object size = %u\n", getCount(),
              getCount() * sizeof(OBSectionSub), objectSize);
}

// Here too the base class's size is used, whatever family the sections belong to.
void OBSectionList::dumpCount() const {
  std::printf("\nSECTION LIST : count = %u, size = %zu\n", getCount(),
              getCount() * sizeof(OBSection));
}
