#pragma once
// The listing's names of the section kinds.
#include <cstdint>

namespace LibAsm {

const uint32_t kSectionKindNameCount = 38;
extern const char *const sectionKindNames[kSectionKindNameCount];
// "" for a token that is no section kind.
const char *section_kind_name(uint32_t token);

} // namespace LibAsm
