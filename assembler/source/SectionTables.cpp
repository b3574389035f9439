/*
 * Holds the constant data that ties section kind numbers, kind words, default section names, flags
 * and types together, with two linear searches over it. The statement parser searches by word to
 * get the kind and the attributes a section must have, while the start-up code walks the
 * predefined rows to create symbols and records. The kind numbers are the link between the tables,
 * so a kind that appears in more than one must carry the same flags and type in each.
 */
#include "SectionTables.h"

#include <cstring>

namespace LibAsm {

using R = PicRefusal;

// Kinds run without a gap from 759 to 796 in row order. org_forbidden tests ranges of these
// numbers, so inserting or renumbering a row changes which sections accept `.org`. The words must
// stay lower case, because callers lower the source text before searching. The bss words have type
// 8, all others type 1.
const SectionKindRow sectionKindTable[38] = {
    {759, "text", ".text", 6, 1, R::WithPic},
    {760, "zconst", ".zconst", 2, 1, R::WithPirod},
    {761, "zconst23", ".zconst23", 2, 1, R::WithPirod},
    {762, "const", ".const", 2, 1, R::WithPirod},
    {763, "sconst", ".sconst", 2, 1, R::None},
    {764, "sconst23", ".sconst23", 2, 1, R::None},
    {765, "sconst32", ".sconst32", 2, 1, R::None},
    {766, "sdata", ".sdata", 0x10000003, 1, R::None},
    {767, "sbss", ".sbss", 0x10000003, 8, R::None},
    {768, "sdata23", ".sdata23", 3, 1, R::None},
    {769, "sbss23", ".sbss23", 3, 8, R::None},
    {770, "sdata32", ".sdata32", 3, 1, R::WithoutPid},
    {771, "sbss32", ".sbss32", 3, 8, R::WithoutPid},
    {772, "tdata", ".tdata", 3, 1, R::None},
    {773, "tdata4", ".tdata4", 3, 1, R::None},
    {774, "tbss4", ".tbss4", 3, 8, R::None},
    {775, "tdata5", ".tdata5", 3, 1, R::None},
    {776, "tbss5", ".tbss5", 3, 8, R::None},
    {777, "tdata7", ".tdata7", 3, 1, R::None},
    {778, "tbss7", ".tbss7", 3, 8, R::None},
    {779, "tdata8", ".tdata8", 3, 1, R::None},
    {780, "tbss8", ".tbss8", 3, 8, R::None},
    {781, "edata", ".edata", 3, 1, R::None},
    {782, "ebss", ".ebss", 3, 8, R::None},
    {783, "edata23", ".edata23", 3, 1, R::None},
    {784, "ebss23", ".ebss23", 3, 8, R::None},
    {785, "zdata", ".zdata", 3, 1, R::WithPid},
    {786, "zbss", ".zbss", 3, 8, R::WithPid},
    {787, "zdata23", ".zdata23", 3, 1, R::WithPid},
    {788, "zbss23", ".zbss23", 3, 8, R::WithPid},
    {789, "data", ".data", 3, 1, R::WithPid},
    {790, "bss", ".bss", 3, 8, R::WithPid},
    {791, "pctext", ".pctext", 6, 1, R::WithoutPic},
    {792, "pcconst32", ".pcconst32", 2, 1, R::WithoutPirod},
    {793, "pcconst23", ".pcconst23", 2, 1, R::WithoutPirod},
    {794, "pcconst16", ".pcconst16", 2, 1, R::WithoutPirod},
    {795, "edata32", ".edata32", 3, 1, R::WithoutPid},
    {796, "ebss32", ".ebss32", 3, 8, R::WithoutPid},
};

// The pointer refers to the constant table, so it stays valid and must not be freed. Kind 0 has no
// row and gives null.
const SectionKindRow *section_kind_row(uint16_t kind) {
  for (const SectionKindRow &row : sectionKindTable)
    if (row.kind == kind)
      return &row;
  return nullptr;
}

// The comparison is exact and case-sensitive, and `word` must not be null. An empty word matches
// no row.
const SectionKindRow *section_kind_row(const char *word) {
  for (const SectionKindRow &row : sectionKindTable)
    if (std::strcmp(row.word, word) == 0)
      return &row;
  return nullptr;
}

// Row order is the order in which records are created and linked. The first six rows, `$iop` to
// `.bss`, come before the debug sections. Every row with a nonzero kind repeats the flags and type
// of that kind in sectionKindTable; if they differed, `.section` on the predefined name would fail
// its comparison.
const PredefinedSectionRow predefinedSections[40] = {
    {"$iop", 0, 0, 0x80000000},     {".text", 759, 6, 1},          {".data", 789, 3, 1},
    {".sdata", 766, 0x10000003, 1}, {".sbss", 767, 0x10000003, 8}, {".bss", 790, 3, 8},
    {".const", 762, 2, 1},          {".sconst", 763, 2, 1},        {".zconst", 760, 2, 1},
    {".zconst23", 761, 2, 1},       {".sconst23", 764, 2, 1},      {".sconst32", 765, 2, 1},
    {".sdata23", 768, 3, 1},        {".sbss23", 769, 3, 8},        {".sdata32", 770, 3, 1},
    {".sbss32", 771, 3, 8},         {".tdata", 772, 3, 1},         {".tdata4", 773, 3, 1},
    {".tbss4", 774, 3, 8},          {".tdata5", 775, 3, 1},        {".tbss5", 776, 3, 8},
    {".tdata7", 777, 3, 1},         {".tbss7", 778, 3, 8},         {".tdata8", 779, 3, 1},
    {".tbss8", 780, 3, 8},          {".edata", 781, 3, 1},         {".ebss", 782, 3, 8},
    {".edata23", 783, 3, 1},        {".ebss23", 784, 3, 8},        {".zdata", 785, 3, 1},
    {".zbss", 786, 3, 8},           {".zdata23", 787, 3, 1},       {".zbss23", 788, 3, 8},
    {".pctext", 791, 6, 1},         {".pcconst16", 794, 2, 1},     {".pcconst23", 793, 2, 1},
    {".pcconst32", 792, 2, 1},      {".edata32", 795, 3, 1},       {".ebss32", 796, 3, 8},
    {".note.corvane", 0, 0, 7},
};

// Entered separately by open_default_section, after the other tables. Kind 820 has no kind word;
// do_vseg gives the same kind to the sections it creates.
const PredefinedSectionRow versionSection = {".version", 820, 0, 1};

// `.debug_line` has its own kind, 797, and the rest share 798. The names also go into the debug
// set, which makes section_statement refuse COMDAT on them.
const PredefinedSectionRow debugSections[9] = {
    {".debug_info", 798, 0, 1},     {".debug_abbrev", 798, 0, 1},   {".debug_loc", 798, 0, 1},
    {".debug_line", 797, 0, 1},     {".debug_frame", 798, 0, 1},    {".debug_ranges", 798, 0, 1},
    {".debug_pubtypes", 798, 0, 1}, {".debug_pubnames", 798, 0, 1}, {".debug_aranges", 798, 0, 1},
};

} // namespace LibAsm
