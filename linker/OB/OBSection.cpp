/*
 * Builds sections and pieces from parameter records, keeps a section's totals in step with the
 * pieces appended to it, and checks and names sections for the listing. Names are offsets into one
 * string table of the model, which sections and pieces share. The ZM16 checks depend on each
 * other: checkPieceBorders takes the border code from the pieces and checkBorder then uses it,
 * just as checkRelocationAttribute supplies the kind that attributeName prints. For the RAM side
 * of a pair, the ROM partner's pieces are read instead of its own.
 */
#include "OB/OBSection.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "OB/OBMemoryAreaMng.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBString.h"

OBSectionBase::OBSectionBase() = default;

// The parameter record of a constructor, or the internal error of that constructor.
static const OBSectionParam *required(const OBSectionParam *param, int code, const char *label) {
  // Runs in the initialiser lists, before the base constructor sees the pointer, so a null record
  // is reported with the code and label of the class being built and not with 7060.
  if (!param)
    CMMessage::internalError(code, __FILE__, __LINE__, "parameter is null", label);
  return param;
}

// Copies the record field by field. The partner pointers and optimiser marks are not part of it
// and keep their defaults.
OBSectionBase::OBSectionBase(const OBSectionParam *p) {
  if (!p)
    CM_INTERNAL_ERROR(7060, "parameter is null", "OBSectionBase::OBSectionBase()");
  sb_name = p->name;
  sb_type = p->type;
  sb_flags = p->flags;
  sb_address = p->address;
  sb_size = p->size;
  sb_alignment = p->alignment;
  sb_romSection = p->romSection;
  sb_ramSection = p->ramSection;
  sb_status = p->status;
  sb_absolute = p->absolute;
  sb_overlayGroup = p->overlayGroup;
  sb_overlayNumber = p->overlayNumber;
}

const char *OBSectionBase::getName() const {
  // An offset beyond the table gives an empty string, so callers can compare or print the result
  // without a null test.
  OBString &names = obModel().sectionNames;
  if (sb_name >= names.getSize())
    return "";
  return names.getStringPtr(sb_name);
}

int OBSectionBase::compare(const char *pattern) const {
  if (!pattern)
    CM_INTERNAL_ERROR(7061, "pattern is null", "OBSectionBase::compare()");
  return CMString::compareAsterisk(getName(), pattern);
}

int OBSectionBase::compareNoAster(const char *text) const {
  if (!text)
    CM_INTERNAL_ERROR(7132, "text is null", "OBSectionBase::compareNoAster()");
  return CMString(getName()).compare(text);
}

// sb_romSection holds either one of two reserved values or something else, which marks a RAM side.
// A value of 5 is thus true for kinds 1 and 2 and false for kind 0.
bool OBSectionBase::checkRomRam(int kind) const {
  switch (kind) {
  case 0:
    return sb_romSection == OB_ROMRAM_ROM;
  case 1:
    return sb_romSection != OB_ROMRAM_ROM && sb_romSection != OB_ROMRAM_NONE;
  case 2:
    return sb_romSection != OB_ROMRAM_NONE;
  default:
    CM_INTERNAL_ERROR(7532, "illegal kind", "OBSectionBase::checkRomRam()");
  }
}

// The sum is formed in 64 bits: a size of 0xFFFFFFF0 accepts 0x0F more, but 0x10 would reach
// 0x100000000 and is refused.
bool OBSectionBase::addSize(uint32_t n) {
  if (uint64_t(sb_size) + n > 0xFFFFFFFFu)
    return false;
  sb_size += n;
  return true;
}

bool OBSectionBase::subSize(uint32_t n) {
  if (n > sb_size)
    return false;
  sb_size -= n;
  return true;
}

OBSection::OBSection() : CMPtrList(10) {}

OBSection::OBSection(const OBSectionParam *param, OBSectionSub *first)
    : OBSectionBase(required(param, 7062, "OBSection::OBSection()")), CMPtrList(10) {
  // Size, flags and alignment come from the record, so the first piece is only linked in;
  // appendSectionSub is the call that adds a piece to the totals and sets its owner.
  sc_objectSize = sb_type == 1 ? sb_size : 0;
  if (first)
    addTail(first);
}

OBSection::~OBSection() {
  removeAll();
}

OBSectionSub *OBSection::firstPiece() const {
  CMPosition p = getHeadPosition();
  return p ? static_cast<OBSectionSub *>(p->data) : nullptr;
}

// 255 means no piece yet, 1 only empty pieces, 0 only non-empty ones and 2 a mixture, which is
// final. Empty, empty, non-empty goes 255, 1, 1, 2.
uint8_t OBSection::nextEmptyState(uint8_t state, bool empty) {
  switch (state) {
  case 255:
    return empty ? 1 : 0;
  case 1:
    return empty ? 1 : 2;
  case 0:
    return empty ? 2 : 0;
  default:
    return state;
  }
}

// The size is tried first, so a null piece or an overflow returns false before anything is linked
// or changed. Afterwards the piece carries the section's name, the section has the strictest
// alignment of its pieces, and its flags are the union of theirs.
bool OBSection::appendSectionSub(OBSectionSub *piece) {
  if (!piece || !addSize(piece->sb_size))
    return false;
  addTail(piece);
  piece->ss_section = this;
  piece->sb_name = sb_name;
  // Only pieces with contents count towards the object size, so it can be smaller than sb_size.
  if (piece->ss_contents)
    sc_objectSize += piece->sb_size;
  if (piece->sb_alignment > sb_alignment)
    sb_alignment = piece->sb_alignment;
  sb_flags |= piece->sb_flags;
  sc_emptyState = nextEmptyState(sc_emptyState, piece->ss_empty != 0);
  return true;
}

// The listing tables of the families; the RAM side of a pair names its ROM partner's
// attribute followed by "(R)".
CMString OBSection::getAttributeName() const {
  // The partner's attributeName is virtual, so the table of its own family answers: a ROM partner
  // listed as ROMDATA makes this side "ROMDATA(R)". A RAM side without a partner record falls back
  // to its own name.
  if (checkRomRam(1) && sb_romPartner) {
    CMString name(static_cast<const OBSection *>(sb_romPartner)->attributeName());
    return name.append("(R)");
  }
  return CMString(attributeName());
}

const char *OBSection::attributeName() const {
  // The top flag bit is ignored, so 0x80000006 still counts as 6; a further bit elsewhere makes
  // the section OTHER.
  uint32_t flags = sb_flags & 0x7FFFFFFF;
  if (sb_type == 1 && flags == 6)
    return "CODE";
  if (sb_type == 1 && flags == 2)
    return "ROMDATA";
  if (sb_type == 8 && flags == 3)
    return "DATA";
  return "OTHER";
}

const char *OBSectionQK500::attributeName() const {
  uint32_t flags = sb_flags & 0x7FFFFFFF;
  if (sb_type == 1 && flags == 6)
    return "TEXT";
  if (sb_type == 1 && flags == 2)
    return sq_romImage ? "DATA" : "CONST";
  if (sb_type == 1 && flags == 3)
    return "DATA";
  if (sb_type == 8 && flags == 3)
    return "BSS";
  return "OTHER";
}

// The kind is 0 until checkRelocationAttribute has copied it from the pieces, and until then the
// listing shows OTHER.
const char *OBSectionZM16::attributeName() const {
  return OBSectionSubZM16::kindName(sz_attributeKind);
}

const OBSection &OBSectionZM16::pieceSource() const {
  if (checkRomRam(1) && sb_romPartner)
    return *static_cast<const OBSection *>(sb_romPartner);
  return *this;
}

void OBSectionZM16::checkBorder() {
  // ROM sides and border code 0 are exempt. The size test also protects the next step, where a
  // size of 0 would put the last byte before the start.
  if (sb_size == 0 || checkRomRam(0) || sz_borderCode == 0)
    return;
  // Start and last byte must share their upper address bits. At 0xFFF0, a size of 0x20 ends at
  // 0x1000F and is reported, while 0x10 ends at 0xFFFF and stays inside. That last byte is itself
  // reported for border code 2, unless command 62 is specified.
  uint64_t last = sb_address + sb_size - 1;
  if ((last >> 16) != (sb_address >> 16)) {
    CMMessage::putMessage(2325, getName(), "64K");
    return;
  }
  CMMainFrame *frame = CMMainFrame::current();
  bool only64k = frame && frame->commands()[62].isSpecified();
  if (sz_borderCode == 2 && !only64k && (last & 0xFFFF) == 0xFFFF)
    CMMessage::putMessage(2325, getName(), "64K-1");
}

void OBSectionZM16::checkRelocationAttribute() {
  const OBSection &source = pieceSource();
  bool first = true;
  for (CMPosition p = source.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<const OBSectionSubZM16 *>(p->data);
    // Empty pieces have no say beside real ones, but in a section made only of empty pieces (state
    // 1) they are all there is to decide by.
    if (piece->ss_empty && source.sc_emptyState != 1)
      continue;
    if (first) {
      sz_attributeKind = piece->sz_attributeKind;
      sz_related1 = piece->sz_related1;
      sz_related2 = piece->sz_related2;
      first = false;
    } else if (piece->sz_attributeKind != sz_attributeKind) {
      // One message per section: the first piece that disagrees with the first counted one ends
      // the check.
      CMMessage::putMessage(2224, getName());
      return;
    }
  }
}

// The section must lie in one of the candidate domains of its attribute, and off the
// device's areas of type 15.
void OBSectionZM16::checkAddressRange() {
  OBMemoryAreaMngZM16 *areas = obMemoryAreaMngZM16();
  if (!areas)
    return;
  // An empty section is checked as if it occupied just its start address.
  uint64_t last = sb_size ? sb_address + sb_size - 1 : sb_address;
  bool reserved = false;
  if (DFAccessorZM16 *device = dfDeviceZM16()) {
    std::vector<const DFMemoryInfo *> blocked;
    device->collectInfosOfType(15, blocked);
    // Both ends are inclusive, so sharing a single byte with a blocked area is enough. Once set,
    // reserved makes each candidate range below fail.
    for (const DFMemoryInfo *area : blocked)
      reserved = reserved || (sb_address <= area->end && last >= area->start);
  }
  // Candidates are tried in turn until one holds the whole section. When they run out, n tells two
  // cases apart: 0 means the attribute has no candidate and nothing is reported, and more means
  // that all were tried in vain, which gives message 2320.
  for (unsigned n = 0;; ++n) {
    uint8_t index = areas->getAttrRangeIndex(*this, n);
    if (index == OBMemoryAreaMngZM16::none) {
      if (n > 0)
        CMMessage::putMessage(2320, getName());
      return;
    }
    const OBRangeRecord &range = areas->getRangeInfo(index);
    if (range.size && sb_address >= range.start && sb_address <= range.last() &&
        last <= range.last() && !reserved)
      return;
  }
}

void OBSectionZM16::checkPieceBorders() {
  if (checkRomRam(0))
    return;
  const OBSection &source = pieceSource();
  bool first = true;
  for (CMPosition p = source.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<const OBSectionSubZM16 *>(p->data);
    if (piece->ss_empty && source.sc_emptyState != 1)
      continue;
    if (first) {
      sz_borderCode = piece->sz_borderCode;
      // The first counted piece sets the code that checkBorder works with. Unlike the attribute
      // check, the loop goes on after a difference, so each deviating piece is reported with its
      // module.
      first = false;
    } else if (piece->sz_borderCode != sz_borderCode) {
      CMString module;
      if (OBModule *m = OBModuleList::at(piece->ss_module))
        m->getFullName(module);
      CMMessage::putMessage(1328, getName(), module.c_str());
    }
  }
}

OBSectionSub::OBSectionSub(const OBSectionParam *param)
    : OBSectionBase(required(param, 7070, "OBSectionSub::OBSectionSub()")) {}

OBSectionSub::~OBSectionSub() = default;

CMList<OBObjectSectionSub> &OBSectionSub::objectFileChain() {
  if (!ss_objectFileChain)
    ss_objectFileChain = std::make_unique<CMList<OBObjectSectionSub>>(10);
  return *ss_objectFileChain;
}

const CMList<OBObjectSectionSub> &OBSectionSub::objectFileLinks() const {
  // A static list lets the function return a reference without creating a chain for a piece that
  // has none. Such a reference does not follow a chain made later, so it has to be fetched again
  // after the first link.
  static const CMList<OBObjectSectionSub> none;
  return ss_objectFileChain ? *ss_objectFileChain : none;
}

bool OBSectionSub::isInstructions() const {
  return ss_vtBinaryInput == 0 && sb_type == 1 && (sb_flags & 0xFF) == 6;
}

// The optimiser info and the text list are shared, not duplicated, so a change made through one
// piece shows in the other. The owner is copied too, but the piece does not join that section's
// list here.
void OBSectionSub::copyFields(const OBSectionSub &o) {
  copyBase(o);
  ss_reserved1 = o.ss_reserved1;
  ss_module = o.ss_module;
  ss_optInfo = o.ss_optInfo;
  ss_section = o.ss_section;
  ss_vtBinaryInput = o.ss_vtBinaryInput;
  ss_zeroFillAllowed = o.ss_zeroFillAllowed;
  ss_reserved2 = o.ss_reserved2;
  ss_empty = o.ss_empty;
  ss_textList = o.ss_textList;
}

void OBSectionSubQK500::copyFields(const OBSectionSub &other) {
  OBSectionSub::copyFields(other);
  // A source from another family gives only the common fields; the ones below then keep their
  // present values.
  if (auto *q = dynamic_cast<const OBSectionSubQK500 *>(&other)) {
    sq_baseSymbol = q->sq_baseSymbol;
    sq_exclusive = q->sq_exclusive;
    sq_arrangementKind = q->sq_arrangementKind;
    sq_subKind = q->sq_subKind;
  }
}

void OBSectionSubZM16::copyFields(const OBSectionSub &other) {
  OBSectionSub::copyFields(other);
  if (auto *z = dynamic_cast<const OBSectionSubZM16 *>(&other))
    copyRelatedAttribute(z);
}

void OBSectionSubZM16::copyRelatedAttribute(const OBSectionSubZM16 *source) {
  if (!source)
    CM_INTERNAL_ERROR(7380, "source is null", "OBSectionSubZM16::copyRelatedAttribute()");
  sz_attributeKind = source->sz_attributeKind;
  sz_related1 = source->sz_related1;
  sz_related2 = source->sz_related2;
  sz_related3 = source->sz_related3;
  sz_borderCode = source->sz_borderCode;
}

namespace {
// The row position is the kind number, so the order of the table must not change: row 2 is TEXT
// and row 5 is CONST. Rows and OB_ZM16_KIND_COUNT have to grow together.
struct ZM16Kind {
  const char *name;
  bool sets;
  uint8_t related1, related2, related3, border;
};
// ZM16 attribute kinds and the related bytes their pieces get ("sets" false: unchanged).
const ZM16Kind zm16Kinds[OB_ZM16_KIND_COUNT] = {
    {"OTHER", false, 0, 0, 0, 0},         {"CALLT0", true, 4, 1, 1, 2},
    {"TEXT", true, 1, 1, 1, 2},           {"TEXTF", true, 1, 2, 2, 0},
    {"TEXTF_UNIT64KP", true, 1, 2, 2, 2}, {"CONST", true, 6, 1, 1, 2},
    {"CONSTF", true, 1, 2, 2, 2},         {"SDATA", true, 1, 3, 1, 2},
    {"SBSS", false, 0, 0, 0, 0},          {"DATA", true, 1, 1, 1, 2},
    {"BSS", false, 0, 0, 0, 0},           {"DATAF", true, 1, 2, 2, 2},
    {"BSSF", false, 0, 0, 0, 0},          {"TEXT_AT", false, 0, 0, 0, 0},
    {"DATA_AT", false, 0, 0, 0, 0},       {"BSS_AT", false, 0, 0, 0, 0},
    {"OPT_BYTE", true, 7, 1, 3, 2},       {"SECUR_ID", true, 8, 1, 3, 2},
    {"FAA_CODE", true, 1, 2, 2, 2},       {"FAA_DATA", true, 1, 2, 2, 2},
    {"FLASH_SECUR_ID", true, 9, 1, 3, 2},
};
} // namespace

const char *OBSectionSubZM16::kindName(uint8_t kind) {
  return kind < OB_ZM16_KIND_COUNT ? zm16Kinds[kind].name : "OTHER";
}

void OBSectionSubZM16::setRelatedAttributes() {
  // The bound is tested before the table is indexed. An unknown kind, or one that sets nothing
  // such as BSS, leaves the bytes as they are. CONST gives 6, 1, 1 and border 2, while TEXTF gets
  // border 0, the code that checkBorder exempts.
  if (sz_attributeKind >= OB_ZM16_KIND_COUNT || !zm16Kinds[sz_attributeKind].sets)
    return;
  const ZM16Kind &k = zm16Kinds[sz_attributeKind];
  sz_related1 = k.related1;
  sz_related2 = k.related2;
  sz_related3 = k.related3;
  sz_borderCode = k.border;
}
