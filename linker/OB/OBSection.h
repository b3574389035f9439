// Sections and section pieces. A piece is what one input contributed to a section; pieces
// of one name are gathered into one output section, which keeps them in link order.
#pragma once

#include "CM/CMList.h"
#include "CM/CMPtrList.h"
#include "CM/CMString.h"
#include "OB/OBObject.h"

#include <cstdint>
#include <memory>
#include <vector>

struct OBObjectSectionSub;

// Parameters every creator of a section or piece fills in.
struct OBSectionParam {
  uint32_t name = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  uint32_t address = 0;
  uint32_t size = 0;
  uint32_t alignment = 0;
  uint32_t romSection = 0xFFFFFFFF;
  uint32_t ramSection = 0;
  uint8_t status = 0;
  uint8_t absolute = 0;
  uint32_t overlayGroup = 0;
  uint32_t overlayNumber = 0;
};

// The loader's record: the parameters and a kind word (1 asks for a debug piece).
struct OBLoaderSectionParam : OBSectionParam {
  uint32_t kind = 0;
};

enum : uint32_t {
  OB_ROMRAM_NONE = 0xFFFFFFFF,
  OB_ROMRAM_ROM = 0xFFFFFFFE,
};

class OBSection;
class OBSectionSub;

// Opaque data of the optimiser, shared by copies and released with the last holder.
struct OBOptimiserData {
  virtual ~OBOptimiserData() = default;
};

// The part that sections and pieces share.
class OBSectionBase {
public:
  OBSectionBase();
  explicit OBSectionBase(const OBSectionParam *param);

  // 0 when the name matches the pattern ('*' any run).
  int compare(const char *pattern) const;
  // 0 on exact equality.
  int compareNoAster(const char *text) const;
  const char *getName() const;
  // Kind 0 ROM side, 1 RAM side, 2 either.
  bool checkRomRam(int kind) const;
  // False, with the size unchanged, when the sum exceeds 32 bits or the amount the size.
  bool addSize(uint32_t n);
  bool subSize(uint32_t n);
  void copyBase(const OBSectionBase &other) { *this = other; }

  uint32_t sb_name = 0;
  uint32_t sb_type = 0;
  uint32_t sb_flags = 0;
  uint64_t sb_address = 0;
  uint32_t sb_size = 0;
  uint32_t sb_alignment = 0;
  // OB_ROMRAM_NONE, OB_ROMRAM_ROM, or (RAM side) non-zero: the partner is sb_romPartner.
  uint32_t sb_romSection = OB_ROMRAM_NONE;
  uint32_t sb_ramSection = 0;
  uint8_t sb_status = 0;
  uint8_t sb_absolute = 0;
  uint32_t sb_overlayGroup = 0;
  uint32_t sb_overlayNumber = 0;
  uint16_t sb_optimiserMark = 0;
  uint16_t sb_optimiserMark2 = 0;
  // Pair partners as records: the RAM partner of a ROM side, the ROM partner of a RAM side.
  OBSectionBase *sb_ramPartner = nullptr;
  OBSectionBase *sb_romPartner = nullptr;
};

class OBSection : public OBSectionBase, public CMPtrList {
public:
  OBSection();
  OBSection(const OBSectionParam *param, OBSectionSub *first);
  ~OBSection() override;

  virtual void checkBorder() {}
  virtual void checkRelocationAttribute() {}
  virtual void checkAddressRange() {}
  virtual void checkPieceBorders() {}
  virtual CMString getAttributeName() const;

  // Appends a piece and keeps the invariants: owner, size, object size, alignment, flags
  // and the empty-piece state. False when the size would exceed 32 bits.
  bool appendSectionSub(OBSectionSub *piece);
  // The empty-piece state after a piece with the given empty flag arrives.
  static uint8_t nextEmptyState(uint8_t state, bool empty);
  OBSectionSub *firstPiece() const;
  // Size, object size, type, flags and alignment again from the pieces (after pieces moved).
  void adjustAttribute();

  // Placement. The running address is raised to the alignment and advanced past every
  // piece; false after message 3100 (the address wrapped).
  bool assignPieceAddresses(uint64_t *address, bool *wrapped);
  // From the first piece's address to the end of the last counted piece (kind 0
  // relocatable pieces, 1 absolute pieces, 2 all).
  uint32_t getExtent(int kind) const;
  // An absolute section at its pieces' own addresses; end is the address after it.
  // False after message 3100 or 3102.
  bool solveAbsSectionAddress(uint64_t *end, bool *wrapped);
  // Pieces ordered by address (absolute ones only unless all); false on internal error.
  bool addrSort(bool all);
  // Pieces laid out one after another from 0 (debug sections).
  bool layoutFromZero();
  bool hasContents() const { return sb_type == 1 && sb_size != 0; }
  // VT code words: the section whose pieces decide (a RAM side's ROM partner), whether a
  // section is code (type 1, low flag byte 6), and whether its first or last piece (a RAM
  // piece's ROM partner) holds instructions.
  const OBSection &codeSource() const;
  bool isCodeSection() const { return sb_type == 1 && (sb_flags & 0xFF) == 6; }
  bool firstPieceHoldsCode() const;
  bool lastPieceHoldsCode() const;
  // After optimisation: VT code of a big-endian image is completed to whole words with
  // zero bytes that stay before the next section, and with -padding a paddable section to
  // a multiple of its padding alignment; 0, or -1 after message 3100.
  int fillGapsAndPadding(const OBSection *next);
  // -padding completes it: not absolute, and PROGBITS (QK500 also NOBITS); a RAM side
  // asks its ROM partner.
  bool isPaddable() const;
  // One more piece like the section's own, appended in the module: `size` bytes of
  // `data` (NOBITS when size is 0); a ROM side gets the RAM twin in its partner. False
  // after message 3320.
  bool createSameAtterSub(CMPosition module, uint32_t size, const uint8_t *data,
                          CMPosition *piece, CMPosition *node);
  // A ROM side that grew: its RAM partner, pieces and start-group entry take the new size.
  void syncRamSideSize();

  uint16_t sc_alignMessage = 0;
  uint16_t sc_attributeMessage = 0;
  std::shared_ptr<OBOptimiserData> sc_optimiserData;
  uint32_t sc_objectSize = 0;
  uint16_t sc_startGroup = 0;
  uint16_t sc_binaryInput = 0;
  uint32_t sc_parentName = 0;
  uint8_t sc_dataKind = 0;
  uint8_t sc_vtOrderFirst = 0;
  uint8_t sc_vtOrderEmpty = 0;
  uint8_t sc_vtOrder = 0;
  uint16_t sc_vtMixedCode = 0;
  // The alignment before placement, kept while -padding is in force.
  uint32_t sc_paddingAlignment = 0;
  uint32_t sc_forcedAlignment = 0;
  uint32_t sc_outputName = 0;
  uint8_t sc_emptyState = 255;
  uint16_t sc_contiguous = 0;

protected:
  // The name from the listing table of the family (the RAM side asks its ROM partner).
  virtual const char *attributeName() const;
};

class OBSectionQK500 : public OBSection {
public:
  using OBSection::OBSection;
  uint32_t sq_family = 0;
  uint8_t sq_baseKind = 0;
  uint8_t sq_baseSubKind = 0;
  uint16_t sq_romImage = 0;

protected:
  const char *attributeName() const override;
};

class OBSectionZM16 : public OBSection {
public:
  using OBSection::OBSection;
  void checkBorder() override;
  void checkRelocationAttribute() override;
  void checkAddressRange() override;
  void checkPieceBorders() override;

  uint32_t sz_family = 0;
  uint8_t sz_borderCode = 0;
  uint8_t sz_attributeKind = 0;
  uint8_t sz_related1 = 0;
  uint8_t sz_related2 = 0;

protected:
  const char *attributeName() const override;

private:
  // The section whose pieces decide: the ROM partner for a RAM side.
  const OBSection &pieceSource() const;
};

// Chain of optimiser records attached to a piece.
struct OBPieceOptInfo {
  virtual ~OBPieceOptInfo() = default;
};

class OBSectionSub : public OBSectionBase {
public:
  OBSectionSub() = default;
  explicit OBSectionSub(const OBSectionParam *param);
  virtual ~OBSectionSub();

  OBSection *getSection() const { return ss_section; }
  OBPieceOptInfo *getOptInfo() const { return ss_optInfo.get(); }
  void setOptInfo(std::shared_ptr<OBPieceOptInfo> info) { ss_optInfo = std::move(info); }
  // A piece holds instructions: not binary input, type 1, low flag byte 6.
  bool isInstructions() const;
  // Appends n zero bytes (little-endian range; the piece gets contents and type 1);
  // 0, or -1 after message 3100 when the piece would pass 32 bits.
  int extend(uint32_t n);
  // A NOBITS piece gets contents of its size, every byte the fill value, and becomes type 1;
  // its section's object size grows by the piece. False after message 3320.
  bool chgNobitsSub(uint8_t fill);
  // Copies every field from the reserved word to the text list except contents and chain.
  virtual void copyFields(const OBSectionSub &other);

  // The object files' links to the piece, in a list made by the first link (most pieces
  // have none); objectFileLinks reads an empty list then.
  CMList<OBObjectSectionSub> &objectFileChain();
  const CMList<OBObjectSectionSub> &objectFileLinks() const;
  std::unique_ptr<CMList<OBObjectSectionSub>> ss_objectFileChain;
  uint32_t ss_reserved1 = 0;
  std::unique_ptr<OBObject> ss_contents;
  CMPosition ss_module = nullptr;
  std::shared_ptr<OBPieceOptInfo> ss_optInfo;
  OBSection *ss_section = nullptr;
  uint16_t ss_vtBinaryInput = 0;
  uint16_t ss_zeroFillAllowed = 0;
  uint32_t ss_reserved2 = 0;
  uint16_t ss_empty = 0;
  std::shared_ptr<std::vector<CMString>> ss_textList;
};

class OBSectionSubQK500 : public OBSectionSub {
public:
  using OBSectionSub::OBSectionSub;
  void copyFields(const OBSectionSub &other) override;
  uint16_t sq_baseSymbol = 0;
  uint16_t sq_exclusive = 0;
  uint8_t sq_arrangementKind = 0;
  uint8_t sq_subKind = 0;
};

class OBSectionSubZM16 : public OBSectionSub {
public:
  using OBSectionSub::OBSectionSub;
  void copyFields(const OBSectionSub &other) override;
  void copyRelatedAttribute(const OBSectionSubZM16 *source);
  // Fills the related bytes from the attribute kind.
  void setRelatedAttributes();
  static const char *kindName(uint8_t kind);

  uint8_t sz_attributeKind = 0;
  uint8_t sz_related1 = 0;
  uint8_t sz_related2 = 0;
  uint8_t sz_related3 = 0;
  uint8_t sz_borderCode = 0;
};

// Number of ZM16 attribute kinds ("OTHER" ... "FLASH_SECUR_ID").
constexpr unsigned OB_ZM16_KIND_COUNT = 21;
