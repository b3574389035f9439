#pragma once
// The QK500 section kinds and the sections that exist before the first statement.
#include <cstdint>

namespace LibAsm {

// Which position-independence option refuses a kind word.
enum class PicRefusal : uint8_t {
  None,
  WithPic,
  WithPirod,
  WithPid,
  WithoutPic,
  WithoutPirod,
  WithoutPid
};

struct SectionKindRow {
  uint16_t kind;
  const char *word;
  const char *defaultSection;
  uint32_t flags;
  uint32_t type;
  PicRefusal refusal;
};
extern const SectionKindRow sectionKindTable[38];
// The row of a kind token or of a kind word (lower case), null when there is none.
const SectionKindRow *section_kind_row(uint16_t kind);
const SectionKindRow *section_kind_row(const char *word);

struct PredefinedSectionRow {
  const char *name;
  uint16_t kind;
  uint32_t flags;
  uint32_t type;
};
// In creation order; the debug sections are entered after the first
// `predefinedSectionsBeforeDebug` rows.
extern const PredefinedSectionRow predefinedSections[40];
const int predefinedSectionsBeforeDebug = 6;
extern const PredefinedSectionRow versionSection;
// Entered but not emitted: flags 0, type 1.
extern const PredefinedSectionRow debugSections[9];

} // namespace LibAsm
